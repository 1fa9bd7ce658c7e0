#pragma once

#include "shared/widgets/poswindowoverlay.h"

#include <QPointer>

class QAbstractButton;
class QVariantAnimation;

// The one modal layer of the application, over a whole window: a black barrier and some
// content (a card, a side panel, a bottom sheet) that come in over a transition and go back
// out the same way. While it is open the window's other widgets get neither pointer, keys nor
// shortcuts, and focus that wanders behind it comes back to its focus target.
//
// It answers once with a Result: yes or no from its own buttons (accept(), reject()), none
// when it is dismissed (a tap on the barrier, Escape, a close button) or when its window goes
// away first. finished() carries the answer as closing starts; closed() follows at once, for
// callers that only wait for the end. Typed dialogs add a signal of their own carrying
// std::optional of what they hand back. While busy() it cannot be dismissed; accept(),
// reject() and finish() still close it. Return and keypad Enter press the focused button, or
// else the default button, unless the focus is in a text field (which keeps its own Enter).
// No event loop is entered: call open() and react to
// finished(). The overlay deletes itself once its closing transition has run.
//
// Subclasses build their content, place it in followWindow(), say where it lies in
// contentGeometry() and animate it in progressChanged().
class PosModalOverlay : public PosWindowOverlay
{
    Q_OBJECT

public:
    enum class Result { none, no, yes };
    Q_ENUM(Result)

    PosModalOverlay(QWidget *window, qreal barrierOpacity, int transitionMs);
    ~PosModalOverlay() override;

    // Shows the overlay, gives the focus target the focus and starts the transition in.
    void open();
    bool isOpen() const { return m_opened && !m_closing; }
    bool isClosing() const { return m_closing; }
    Result result() const { return m_result; }

    // While busy, taps on the barrier, Escape and dismiss() do nothing.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Whether a tap on the barrier dismisses (the default); Escape always does.
    void setBarrierDismisses(bool dismisses) { m_barrierDismisses = dismisses; }
    bool barrierDismisses() const { return m_barrierDismisses; }

    // Closes with `result`; only the first answer counts.
    void finish(Result result);
    void accept() { finish(Result::yes); }
    void reject() { finish(Result::no); }
    // Closes with none, unless busy.
    void dismiss();

signals:
    void finished(PosModalOverlay::Result result);
    void closed();
    void busyChanged(bool busy);

protected:
    // The widget that takes the focus on open() and gets it back when it wanders behind
    // (the overlay itself by default).
    void setFocusTarget(QWidget *target) { m_focusTarget = target; }
    // What Return and keypad Enter press when the focus is on no button of the overlay and
    // in no text field (none by default).
    void setDefaultButton(QAbstractButton *button);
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
    void pressForReturn();

    qreal m_barrierOpacity;
    QVariantAnimation *m_transition;
    QPointer<QWidget> m_previousFocus;
    QPointer<QWidget> m_focusTarget;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QWidget> m_returnOrigin;
    const QEvent *m_returnEvent = nullptr; // only compared, never read
    qreal m_barrier = 0;
    quint64 m_opening = 0; // order of opening among all overlays: later ones lie above
    Result m_result = Result::none;
    bool m_opened = false;
    bool m_closing = false;
    bool m_busy = false;
    bool m_barrierDismisses = true;
    bool m_pressOnBarrier = false;
};
