#pragma once

#include "shared/widgets/posmodaloverlay.h"

class PosElevationEffect;
class PosFilledButton;

// The success dialog over a whole window: a barrier of black at 54 % and a centred card
// (the card colour, corners of 22, 340 wide, padding 24) with a tinted check, the title,
// the message and a "متابعة" button. It opens over 280 ms, the card fading in while it
// scales up along an ease-out-back curve, and closes the same way back. A tap on the
// barrier, the button or Escape closes it; closed() is emitted once, as closing starts.
// Built closed: open() shows it.
class PosCelebrationDialog : public PosModalOverlay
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

protected:
    QRect contentGeometry() const override;
    void progressChanged(qreal t) override;
    qreal barrierLevel(qreal t) const override;
    void followWindow(const QSize &windowSize) override;

private:
    QString m_title;
    QString m_message;
    QWidget *m_card;
    PosFilledButton *m_button;
    PosElevationEffect *m_effect;
};
