/*
 * Paints a rounded card, fill first and border on top, along one shared path inset by half a pixel
 * so the thin line stays sharp and inside the widget. Colours are looked up at each paint, so none
 * are stored.
 */
#include "shared/widgets/posoutlinedcard.h"

#include "core/theme/postheme.h"

#include <QPainter>
#include <QPainterPath>

PosOutlinedCard::PosOutlinedCard(QWidget *parent)
    : QWidget(parent)
{}

void PosOutlinedCard::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void PosOutlinedCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PosColors &colors = PosTheme::colors();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    painter.fillPath(shape, colors.card);
    painter.setPen(QPen(PosTheme::withOpacity(colors.line, 0.7), 1));
    painter.drawPath(shape);
}
