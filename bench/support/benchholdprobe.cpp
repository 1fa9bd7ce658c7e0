/*
 * Measures the gaps between timer ticks on two clocks at once, wall time and the calling thread's
 * CPU time.
 */
#include "benchholdprobe.h"

#include <algorithm>
#include <ctime>

BenchHoldProbe::BenchHoldProbe()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    // The timer is also the context object, so the connection ends with it and `this` stays valid
    // in the lambda.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
}

qint64 BenchHoldProbe::threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void BenchHoldProbe::tick()
{
    const qint64 wall = m_clock.nsecsElapsed();
    const qint64 cpu = threadCpuNs();
    m_longestWall = std::max(m_longestWall, wall - m_lastWall);
    m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
    m_lastWall = wall;
    m_lastCpu = cpu;
}

void BenchHoldProbe::start()
{
    m_clock.start();
    m_lastWall = m_longestWall = m_longestCpu = 0;
    m_lastCpu = m_startCpu = threadCpuNs();
    m_timer.start();
}

void BenchHoldProbe::stop()
{
    // Closes the span still open since the last tick, which would otherwise be missing from the
    // longest and total times.
    tick();
    m_timer.stop();
}
