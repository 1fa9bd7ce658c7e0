#include "benchframes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>

BenchFrames::BenchFrames(QWidget *window)
    : m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

BenchFrames::~BenchFrames()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void BenchFrames::restart(const QElapsedTimer *clock, QWidget *watched)
{
    m_clock = clock;
    m_watched = watched;
    m_frames.clear();
    m_paintedWatched = false;
    m_picturedWatched = false;
    m_pictured.clear();
}

void BenchFrames::setWatched(QWidget *watched)
{
    m_watched = watched;
    m_picturedWatched = watched && m_pictured.contains(watched);
}

double BenchFrames::firstWatchedMs() const
{
    for (const Frame &frame : m_frames) {
        if (frame.watchedPainted)
            return frame.ms;
    }
    return -1;
}

double BenchFrames::firstMarkedMs() const
{
    for (const Frame &frame : m_frames) {
        if (frame.markerPainted)
            return frame.ms;
    }
    return -1;
}

// Both ends are inclusive, and frames without the watched widget are skipped rather than ending a
// gap: watched frames at 10, 26 and 60 ms give 34.
double BenchFrames::longestWatchedGap(double fromMs, double toMs) const
{
    double previous = -1;
    double longest = -1;
    for (const Frame &frame : m_frames) {
        if (!frame.watchedPainted || frame.ms < fromMs || frame.ms > toMs)
            continue;
        if (previous >= 0)
            longest = std::max(longest, frame.ms - previous);
        previous = frame.ms;
    }
    return longest;
}

int BenchFrames::watchedFrames(double fromMs, double toMs) const
{
    int count = 0;
    for (const Frame &frame : m_frames)
        count += frame.watchedPainted && frame.ms >= fromMs && frame.ms <= toMs ? 1 : 0;
    return count;
}

bool BenchFrames::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window || !m_clock)
        return false;
    if (event->type() == QEvent::Paint && !m_inside)
        m_pictured.insert(watched);
    if (event->type() == QEvent::Paint && m_inside && !m_marker.isEmpty()
        && watched->objectName() == m_marker)
        m_paintedMarker = true;
    if (event->type() == QEvent::Paint && watched == m_watched) {
        // Painted outside a frame, it is being pictured.
        if (m_inside)
            m_paintedWatched = true;
        else
            m_picturedWatched = true;
        return false;
    }
    if (event->type() == QEvent::Paint && m_inside && m_picturedWatched && !m_standIn.isEmpty()
        && watched->objectName() == m_standIn) {
        m_paintedWatched = true;
        return false;
    }
    // A widget window repaints on its update request, or on an expose of its native window.
    const bool repaint
        = (event->type() == QEvent::UpdateRequest
           && (watched == m_window || watched == m_window->windowHandle()))
          || (event->type() == QEvent::Expose && watched == m_window->windowHandle());
    if (!repaint || m_inside)
        return false;
    m_inside = true;
    m_paintedWatched = false;
    m_paintedMarker = false;
    // Calls the handler directly so the painting is finished when it returns; the nested paint
    // events still pass through this filter with `m_inside` set.
    watched->event(event);
    m_inside = false;
    m_frames.push_back({double(m_clock->nsecsElapsed()) / 1e6, m_paintedWatched, m_paintedMarker});
    m_paintedWatched = false;
    // The event has already been handled above; returning false would deliver it a second time.
    return true;
}
