#include "features/pos/posscandetector.h"

#include <QKeyEvent>

#include <chrono>

PosScanDetector::PosScanDetector(Clock clock)
{
    setClock(std::move(clock));
}

void PosScanDetector::setClock(Clock clock)
{
    if (clock) {
        m_clock = std::move(clock);
        return;
    }
    m_clock = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
}

std::optional<QString> PosScanDetector::feed(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return std::nullopt;

    const bool stamped = event.timestamp() != 0;
    const qint64 now = stamped ? qint64(event.timestamp()) : m_clock();
    // A time of the other kind, or one that goes back (the window system's clock wrapped),
    // tells nothing of the pause: it counts as a long one.
    if (m_lastKeyAt
        && (stamped != m_lastStamped || now < *m_lastKeyAt || now - *m_lastKeyAt > maxGapMs))
        m_buffer.clear();
    m_lastKeyAt = now;
    m_lastStamped = stamped;

    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) {
        // Control characters (Backspace, Tab, Delete) are never part of a code.
        const QString text = event.text();
        if (!text.isEmpty() && text.front().isPrint())
            m_buffer += text;
        return std::nullopt;
    }
    if (m_buffer.size() < minCodeLength)
        return std::nullopt;
    return std::exchange(m_buffer, QString());
}
