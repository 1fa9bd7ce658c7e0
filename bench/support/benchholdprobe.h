#pragma once

#include <QElapsedTimer>
#include <QTimer>

// How long the main event loop is held: a 1 ms timer on the main thread notes, between two of
// its ticks, the longest span of the thread's own CPU time (time it spent descheduled on a
// busy machine does not count) and of wall time. Start it, let the loop run, stop it.
class BenchHoldProbe
{
public:
    BenchHoldProbe();

    void start();
    void stop();

    double longestCpuMs() const { return double(m_longestCpu) / 1e6; }
    double longestWallMs() const { return double(m_longestWall) / 1e6; }
    // The main thread's CPU time from start to stop.
    double totalCpuMs() const { return double(m_lastCpu - m_startCpu) / 1e6; }

    static qint64 threadCpuNs();

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastWall = 0;
    qint64 m_lastCpu = 0;
    qint64 m_startCpu = 0;
    qint64 m_longestWall = 0;
    qint64 m_longestCpu = 0;
};
