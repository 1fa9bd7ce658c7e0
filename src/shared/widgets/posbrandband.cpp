/*
 * Fills its whole area with a rounded gradient between two shades of the theme's brand colour. The
 * shades are kept as functions and run at each paint, so setGradient() must be given callable
 * ones.
 */
#include "shared/widgets/posbrandband.h"

#include "core/theme/postheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <utility>

PosBrandBand::PosBrandBand(QWidget *parent)
    : QWidget(parent)
    , m_start([](const QColor &brand) { return brand; })
    , m_end([](const QColor &brand) { return brand.darker(135); })
{}

void PosBrandBand::setGradient(Qt::Corner from, Shade start, Shade end)
{
    m_from = from;
    m_start = std::move(start);
    m_end = std::move(end);
    update();
}

void PosBrandBand::paintEvent(QPaintEvent *)
{
    const QRectF area = rect();
    const auto corner = [&area](Qt::Corner which) {
        switch (which) {
        case Qt::TopLeftCorner:
            return area.topLeft();
        case Qt::TopRightCorner:
            return area.topRight();
        case Qt::BottomLeftCorner:
            return area.bottomLeft();
        case Qt::BottomRightCorner:
            // Left to the return below the switch, so every path yields a point.
            break;
        }
        return area.bottomRight();
    };
    // Qt numbers the corners row by row from 0, so opposite ones add up to 3: top right (1) gives
    // 3 - 1 = 2, bottom left.
    const Qt::Corner opposite = Qt::Corner(3 - int(m_from)); // 0 ↔ 3, 1 ↔ 2
    const QColor brand = PosTheme::colors().brand;
    QLinearGradient fill(corner(m_from), corner(opposite));
    fill.setColorAt(0, m_start(brand));
    fill.setColorAt(1, m_end(brand));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(area, PosTheme::cardRadius, PosTheme::cardRadius);
    painter.fillPath(shape, fill);
}
