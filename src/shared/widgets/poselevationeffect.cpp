/*
 * Draws a widget's shadow and then the widget itself under one shared opacity and transform. The
 * setters skip values that have not changed and otherwise go through changed(), which refreshes
 * the bounding rectangle and schedules a repaint. boundingRectFor() and draw() both use
 * transformFor(), so the reserved area follows what is painted.
 */
#include "shared/widgets/poselevationeffect.h"

#include "shared/widgets/posshadowpainter.h"

#include <QPainter>
#include <QPixmap>

PosElevationEffect::PosElevationEffect(QObject *parent)
    : QGraphicsEffect(parent)
{}

void PosElevationEffect::setShadow(const PosShadow &shadow)
{
    // qFuzzyCompare() is relative and does not work against zero; adding 1 to both sides lets a
    // blur of 0 compare properly.
    if (shadow.color == m_shadow.color && shadow.offset == m_shadow.offset
        && qFuzzyCompare(shadow.blur + 1, m_shadow.blur + 1))
        return;
    m_shadow = shadow;
    changed();
}

void PosElevationEffect::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius + 1, m_radius + 1))
        return;
    m_radius = radius;
    changed();
}

void PosElevationEffect::setOpacity(qreal opacity)
{
    opacity = qBound<qreal>(0, opacity, 1);
    if (qFuzzyCompare(opacity + 1, m_opacity + 1))
        return;
    m_opacity = opacity;
    changed();
}

void PosElevationEffect::setScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    changed();
}

void PosElevationEffect::setTranslation(const QPointF &translation)
{
    if (translation == m_translation)
        return;
    m_translation = translation;
    changed();
}

void PosElevationEffect::changed()
{
    // The shadow, scale and shift alter the painted area, so Qt must ask for the bounds again or
    // the outer parts would be clipped or left behind.
    updateBoundingRect();
    update();
}

QTransform PosElevationEffect::transformFor(const QRectF &rect) const
{
    QTransform transform;
    transform.translate(m_translation.x(), m_translation.y());
    if (!qFuzzyCompare(m_scale, 1.0)) {
        const QPointF c = rect.center();
        // Moving the centre to the origin around the scaling keeps it in place: a box from 0 to
        // 100 at 0.92 covers 4 to 96.
        transform.translate(c.x(), c.y());
        transform.scale(m_scale, m_scale);
        transform.translate(-c.x(), -c.y());
    }
    return transform;
}

QRectF PosElevationEffect::boundingRectFor(const QRectF &rect) const
{
    QRectF area = rect;
    if (m_shadow.color.alpha() > 0)
        area |= rect.marginsRemoved(m_boxMargins).marginsAdded(PosShadowPainter::reach(m_shadow));
    // One spare pixel around: antialiased edges of a scaled copy land on fractional pixels.
    return transformFor(rect).mapRect(area).adjusted(-1, -1, 1, 1);
}

void PosElevationEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0)
        return;
    const QRectF rect = sourceBoundingRect(Qt::LogicalCoordinates);
    const bool atRest
        = qFuzzyCompare(m_opacity, 1.0) && qFuzzyCompare(m_scale, 1.0) && m_translation.isNull();
    painter->save();
    painter->setTransform(transformFor(rect), true);
    painter->setOpacity(painter->opacity() * m_opacity);
    PosShadowPainter::paint(painter, rect.marginsRemoved(m_boxMargins), m_radius, m_shadow);
    if (atRest) {
        drawSource(painter);
    } else {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        QPoint offset;
        // NoPad keeps the copy to the source's own bounds, and `offset` receives where to draw it.
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        painter->drawPixmap(offset, pixmap);
    }
    painter->restore();
}
