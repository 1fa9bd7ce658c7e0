/*
 * Swaps the button's icon for a spinner child while work is going on. setBusy() flips the flag
 * that the two icon overrides read, and the spinner is placed again on that change and on every
 * resize.
 */
#include "shared/widgets/posbusybutton.h"

#include "core/theme/postheme.h"

#include "shared/widgets/posspinner.h"

PosBusyButton::PosBusyButton(const QString &text, const QString &iconName, QWidget *parent)
    : PosFilledButton(text, iconName, parent)
    , m_spinner(new PosSpinner(this))
{
    m_spinner->setColor(PosTheme::colors().onBrand);
    m_spinner->setStrokeWidth(2.2);
    m_spinner->hide();
}

void PosBusyButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    setEnabledKeepingFocus(!busy);
    m_spinner->setVisible(busy);
    // Comes after m_busy has changed, because showsIconSlot() answers by it.
    placeSpinner();
    update();
}

bool PosBusyButton::showsIconSlot() const
{
    return m_busy || PosFilledButton::showsIconSlot();
}

void PosBusyButton::paintIcon(QPainter *painter, const QRectF &rect, const QColor &color)
{
    // While busy the spinner child sits in the icon's place.
    if (!m_busy)
        PosFilledButton::paintIcon(painter, rect, color);
}

void PosBusyButton::resizeEvent(QResizeEvent *event)
{
    PosFilledButton::resizeEvent(event);
    placeSpinner();
}

void PosBusyButton::placeSpinner()
{
    const int side = 16;
    const QRectF slot = iconRect();
    // A slot centred at x 30.5 puts the spinner's left edge at 30 - 8 = 22.
    m_spinner->setGeometry(
        QRect(int(slot.center().x()) - side / 2, int(slot.center().y()) - side / 2, side, side));
}
