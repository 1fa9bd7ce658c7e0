#pragma once

#include "shared/widgets/poswindowoverlay.h"

#include <QPointer>

class QVariantAnimation;

// A modal layer over a whole window: a black barrier and some content (a card, a panel) that
// come in over a transition and go back out the same way. A tap on the barrier or Escape
// closes it; closed() is emitted once, as closing starts, or when the window goes away first.
// While it is open the window's other widgets get neither pointer, keys nor shortcuts, and
// focus that wanders behind it comes back to its focus target.
//
// Subclasses build their content, then call open(); they place the content in followWindow()
// and animate it in progressChanged().
class PosModalOverlay : public PosWindowOverlay
{
    Q_OBJECT

public:
    PosModalOverlay(QWidget *window, qreal barrierOpacity, int transitionMs);
    ~PosModalOverlay() override;

    bool isClosing() const { return m_closing; }

    // Starts closing; the first call emits closed(), later ones do nothing.
    void dismiss();

signals:
    void closed();

protected:
    // Shows the overlay, gives `focusTarget` the focus and starts the transition in.
    void open(QWidget *focusTarget);
    QVariantAnimation *transition() const { return m_transition; }

    // Where the content lies: presses inside it are not barrier taps.
    virtual QRect contentGeometry() const = 0;
    // The transition's progress, 0 (gone) to 1 (open).
    virtual void progressChanged(qreal t) = 0;
    // How dark the barrier is at progress t, as a share of its full opacity.
    virtual qreal barrierLevel(qreal t) const { return t; }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyProgress(qreal t);
    bool isOutside(QObject *object) const;

    qreal m_barrierOpacity;
    QVariantAnimation *m_transition;
    QPointer<QWidget> m_previousFocus;
    QPointer<QWidget> m_focusTarget;
    qreal m_barrier = 0;
    bool m_closing = false;
    bool m_completed = false;
    bool m_pressOnBarrier = false;
};
