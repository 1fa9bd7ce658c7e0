/*
 * Paints a rounded card and its shadow inside the widget's own rectangle. The constructor reserves
 * room for the shadow as contents margins, and painting takes what they leave as the card's box,
 * so a layout on the card stays within that box.
 */
#include "shared/widgets/posshadowcard.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posshadowpainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

PosShadowCard::PosShadowCard(QWidget *parent)
    : QWidget(parent)
    , m_radius(PosTheme::cardRadius)
{
    // Room for the shadow's visible part only: at 4 % its outer blur is lost in the page.
    const QMarginsF reach = PosShadowPainter::reach(PosTheme::shadowSm());
    const auto side = [](qreal wanted, int cap) { return qMin(int(std::ceil(wanted)), cap); };
    // Where a cap is below the reach, the widget's edge clips the shadow: a left reach of 7.2
    // rounds up to 8 and is held at 6.
    setContentsMargins(side(reach.left(), 6),
                       side(reach.top(), 4),
                       side(reach.right(), 6),
                       side(reach.bottom(), 8));
}

void PosShadowCard::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void PosShadowCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PosColors &colors = PosTheme::colors();
    const QRectF box = QRectF(contentsRect());
    PosShadowPainter::paint(&painter, box, m_radius, PosTheme::shadowSm());
    QPainterPath shape;
    // Half a pixel inwards, the 1-pixel pen stays inside the box instead of straddling its edge.
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    painter.fillPath(shape, colors.card);
    painter.setPen(QPen(PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.3 : 0.6), 1));
    painter.drawPath(shape);
}
