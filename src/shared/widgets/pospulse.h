#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QTimer;

// Makes its content breathe while it needs attention: while active the opacity runs back
// and forth between 0.72 and 1.0, 1200 ms each way; inactive it is fully opaque and still.
//
// The content is never drawn offscreen: a veil in the page's colour lies over it and only
// its strength changes, which is the same picture as the content at that opacity over the
// page. So a breath repaints this strip alone, at the steps the eye can tell apart, and
// nothing at all while it is hidden. Its clock ticks once a painted step, not at the
// animation frame rate: a banner that breathes for hours wakes the loop as little as it can.
class PosPulse : public QWidget
{
    Q_OBJECT

public:
    static constexpr int halfCycleMs = 1200;
    // The veil is painted again only when the opacity has moved by this much...
    static constexpr qreal paintedStep = 0.28 / 16;
    // ...which is what one tick moves it.
    static constexpr int tickMs = halfCycleMs / 16;

    explicit PosPulse(QWidget *child, bool active = false, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isPulsing() const;
    qreal contentOpacity() const;
    // The opacity the veil was last painted for.
    qreal paintedOpacity() const { return m_paintedOpacity; }
    QWidget *child() const { return m_child; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void startFromCurrentValue();
    void tick();
    // Where in a breath (0 .. 2 * halfCycleMs) the clock stands now.
    int phaseMs() const;
    void apply(qreal value);

    QWidget *m_child;
    QWidget *m_veil = nullptr;
    bool m_active = false;
    qreal m_value = 0;
    qreal m_opacity = 1.0;
    qreal m_paintedOpacity = 1.0;
    QTimer *m_ticker = nullptr;
    QElapsedTimer m_clock;
    // The phase the clock started from; kept while paused (hidden).
    int m_phaseStartMs = 0;
    bool m_paused = false;
};
