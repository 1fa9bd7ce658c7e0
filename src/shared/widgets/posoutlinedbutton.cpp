/*
 * Turns the filled button into an outlined one by making its fills transparent and painting a
 * border over what the base class draws. The label colour is stored in the base, so applyTheme()
 * has to set it again whenever the palette or style changes, while the border colour is read
 * afresh at each paint.
 */
#include "shared/widgets/posoutlinedbutton.h"

#include "core/theme/postheme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

PosOutlinedButton::PosOutlinedButton(const QString &text, const QString &iconName, QWidget *parent)
    : PosFilledButton(text, iconName, parent)
{
    applyTheme();
}

void PosOutlinedButton::applyTheme()
{
    setFillColor(Qt::transparent);
    setDisabledFillColor(Qt::transparent);
    setForegroundColor(PosTheme::colors().accentText);
}

bool PosOutlinedButton::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyTheme();
    return PosFilledButton::event(event);
}

void PosOutlinedButton::paintEvent(QPaintEvent *event)
{
    PosFilledButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = isEnabled() ? PosTheme::colors().accent
                                      : PosTheme::withOpacity(PosTheme::colors().ink, 0.12);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel so that the one-pixel line falls on whole pixels and is not cut off at
    // the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius(), radius());
}
