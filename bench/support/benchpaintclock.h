#pragma once

#include <QObject>

class QElapsedTimer;

// Stops a timer once a widget's paint event has run, the moment its new pixels exist. Install
// it as the event filter of the widget to watch, then hand it a started timer.
class BenchPaintClock : public QObject
{
public:
    using QObject::QObject;

    // Read at the next paint and forgotten.
    QElapsedTimer *timer = nullptr;
    // Milliseconds from the timer's start to the end of the last paint timed; -1 before one.
    double lastMs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_inside = false;
};
