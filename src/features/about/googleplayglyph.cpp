/*
 * Draws the mark as four filled polygons whose corners are fractions of the square's side, so it
 * scales to any size. The widget's own paintEvent goes through the same static paint() that other
 * code can call.
 */
#include "features/about/googleplayglyph.h"

#include "core/theme/postheme.h"

#include <QPainter>
#include <QPainterPath>

GooglePlayGlyph::GooglePlayGlyph(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(24, 24);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GooglePlayGlyph::paint(QPainter *painter, const QRectF &square)
{
    // The shorter side sets the scale and the mark starts at the top left corner: with a side of
    // 24, the tip at (0.90, 0.50) lands on (21.6, 12).
    const qreal s = qMin(square.width(), square.height());
    const QPointF o = square.topLeft();
    const auto at = [&](qreal x, qreal y) { return o + QPointF(x * s, y * s); };
    // The triangle's corners and its middle, inset from the square's edges.
    const QPointF topLeft = at(0.16, 0.08);
    const QPointF bottomLeft = at(0.16, 0.92);
    const QPointF point = at(0.90, 0.50);
    const QPointF middle = at(0.56, 0.50);
    // This corner and the next lie almost on the triangle's slanted sides, so the yellow tip
    // continues the outline without a visible kink.
    const QPointF upperEdge = at(0.70, 0.39);
    const QPointF lowerEdge = at(0.70, 0.61);

    const auto facet = [painter](std::initializer_list<QPointF> corners, const QColor &color) {
        QPainterPath path;
        auto it = corners.begin();
        path.moveTo(*it);
        for (++it; it != corners.end(); ++it)
            path.lineTo(*it);
        path.closeSubpath();
        painter->fillPath(path, color);
    };
    // Gives the caller's painter back with its own render hints.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Each facet over the ones before.
    const PosColors &colors = PosTheme::colors();
    facet({topLeft, upperEdge, middle}, colors.playRed);
    facet({topLeft, middle, bottomLeft}, colors.playBlue);
    facet({middle, lowerEdge, bottomLeft}, colors.playGreen);
    facet({upperEdge, point, lowerEdge, middle}, colors.playYellow);
    painter->restore();
}

void GooglePlayGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, QRectF(rect()));
}
