#include "benchpaintclock.h"

#include <QElapsedTimer>
#include <QEvent>

bool BenchPaintClock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || !timer || m_inside)
        return false;
    // The paint itself runs here, so the time taken includes it.
    m_inside = true;
    watched->event(event);
    m_inside = false;
    lastMs = double(timer->nsecsElapsed()) / 1e6;
    timer = nullptr;
    return true;
}
