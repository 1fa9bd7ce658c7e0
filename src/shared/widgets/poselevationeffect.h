#pragma once

#include "core/theme/postheme.h"

#include <QGraphicsEffect>

// The one effect a shared component needs on itself: a soft shadow under its rounded box,
// plus opacity, a scale about its centre and a shift (for entrances and hover growth).
// All of it is painted outside the widget's own rectangle without changing its layout, the
// way a card's shadow and a hovered tile's growth spill over their neighbours' gaps.
// At rest (opaque, unscaled, unshifted) the widget paints straight through, without an
// offscreen copy, so a resting card costs one cached shadow blit.
class PosElevationEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit PosElevationEffect(QObject *parent = nullptr);

    void setShadow(const PosShadow &shadow);
    PosShadow shadow() const { return m_shadow; }
    void setRadius(qreal radius);
    qreal radius() const { return m_radius; }

    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }
    void setScale(qreal scale);
    qreal scale() const { return m_scale; }
    void setTranslation(const QPointF &translation);
    QPointF translation() const { return m_translation; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    QTransform transformFor(const QRectF &rect) const;
    void changed();

    PosShadow m_shadow{QColor(Qt::transparent), QPointF(), 0};
    qreal m_radius = 0;
    QMarginsF m_boxMargins;
    qreal m_opacity = 1.0;
    qreal m_scale = 1.0;
    QPointF m_translation;
};
