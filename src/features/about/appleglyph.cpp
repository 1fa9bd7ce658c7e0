#include "features/about/appleglyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

AppleGlyph::AppleGlyph(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(24, 24);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppleGlyph::paint(QPainter *painter, const QRectF &square, const QColor &color)
{
    const qreal s = qMin(square.width(), square.height());
    const QPointF o = square.topLeft();
    const auto box = [&](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(o.x() + x * s, o.y() + y * s, w * s, h * s);
    };
    // Two lobes make the body, with a dip at the top and a smaller one at the bottom; the bite
    // is taken out of the right side.
    QPainterPath body;
    body.addEllipse(box(0.12, 0.28, 0.44, 0.64));
    body.addEllipse(box(0.44, 0.28, 0.44, 0.64));
    body.setFillRule(Qt::WindingFill);
    QPainterPath bite;
    bite.addEllipse(box(0.74, 0.36, 0.26, 0.26));
    const QPainterPath apple = body.simplified().subtracted(bite);
    // The leaf, leaning to the right above the dip.
    QPainterPath leaf;
    const QRectF leafBox = box(0.46, 0.02, 0.14, 0.26);
    leaf.addEllipse(leafBox);
    QTransform turn;
    turn.translate(leafBox.center().x(), leafBox.center().y());
    turn.rotate(40);
    turn.translate(-leafBox.center().x(), -leafBox.center().y());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(apple, color);
    painter->fillPath(turn.map(leaf), color);
    painter->restore();
}

void AppleGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, QRectF(rect()), m_color);
}
