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

    const qint64 now = m_clock();
    if (m_lastKeyAt && now - *m_lastKeyAt > maxGapMs)
        m_buffer.clear();
    m_lastKeyAt = now;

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
