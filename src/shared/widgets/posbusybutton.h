#pragma once

#include "shared/widgets/posfilledbutton.h"

class PosSpinner;

// The filled button with a busy state: while busy a small white spinner takes the icon's
// place and the button is disabled. No graphics effect of its own, so it can sit on a card
// that fades with one (a dialog's footer).
class PosBusyButton : public PosFilledButton
{
    Q_OBJECT

public:
    PosBusyButton(const QString &text, const QString &iconName, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    bool showsIconSlot() const override;
    void paintIcon(QPainter *painter, const QRectF &rect, const QColor &color) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSpinner();

    PosSpinner *m_spinner;
    bool m_busy = false;
};
