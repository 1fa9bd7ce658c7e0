#pragma once

#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

// Tells a barcode scanner from a person by the pause between key presses: a scanner types the
// whole code and an Enter within a few milliseconds, a person never fills the buffer past one
// character. One time comparison per key press, no timer.
class PosScanDetector
{
public:
    // A pause longer than this starts a new buffer; exactly this long keeps it.
    static constexpr qint64 maxGapMs = 80;
    // An Enter after fewer characters is not a scan.
    static constexpr int minCodeLength = 4;

    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    // A key is timed by the moment the window system saw it, which the event carries, so keys
    // that waited behind a busy event loop (a page being built) keep the rhythm they were typed
    // at. The clock times keys made in code, which carry no time. Without a clock, the steady
    // clock.
    explicit PosScanDetector(Clock clock = {});
    void setClock(Clock clock);

    // Feeds one key event. Returns the scanned code (and empties the buffer) when the event is
    // the Enter of a scan, which the caller then takes away from the focused field; none
    // otherwise. Key releases and auto-repeats change nothing.
    std::optional<QString> feed(const QKeyEvent &event);

    QString buffer() const { return m_buffer; }
    std::optional<qint64> lastKeyAt() const { return m_lastKeyAt; }

private:
    Clock m_clock;
    QString m_buffer;
    std::optional<qint64> m_lastKeyAt;
    // Whether the last key's time came from its event, not from the clock.
    bool m_lastStamped = false;
};
