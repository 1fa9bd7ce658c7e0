#pragma once

#include "shared/widgets/poswindowoverlay.h"

#include <QPointer>

class PosElevationEffect;
class PosFilledButton;
class QVariantAnimation;

// The success dialog over a whole window: a barrier of black at 54 % and a centred card
// (the card colour, corners of 22, 340 wide, padding 24) with a tinted check, the title,
// the message and a "متابعة" button. It opens over 280 ms, the card fading in while it
// scales up along an ease-out-back curve, and closes the same way back. A tap on the
// barrier, the button or Escape closes it; closed() is emitted once, as closing starts.
// While it is open the window's other widgets get neither pointer, keys nor shortcuts.
class PosCelebrationDialog : public PosWindowOverlay
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 280;
    static constexpr qreal barrierOpacity = 0.54;
    static constexpr qreal startScale = 0.85;

    PosCelebrationDialog(QWidget *window, const QString &title, const QString &message);
    ~PosCelebrationDialog() override;

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QWidget *card() const { return m_card; }
    PosFilledButton *continueButton() const { return m_button; }
    bool isClosing() const { return m_closing; }

    // Starts closing; the first call emits closed(), later ones do nothing.
    void dismiss();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void followWindow(const QSize &windowSize) override;

private:
    void applyProgress(qreal t);
    bool isOutside(QObject *object) const;

    QString m_title;
    QString m_message;
    QWidget *m_card;
    PosFilledButton *m_button;
    PosElevationEffect *m_effect;
    QVariantAnimation *m_transition;
    QPointer<QWidget> m_previousFocus;
    qreal m_barrier = 0;
    bool m_closing = false;
    bool m_completed = false;
    bool m_pressOnBarrier = false;
};
