#include "shared/widgets/possurface.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posboxpatch.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/poslightisland.h"

#include <QPainter>
#include <QVBoxLayout>

PosSurface::PosSurface(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_effect(new PosElevationEffect(this))
{
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(0);
    m_effect->setShadow(PosTheme::shadowSm());
    m_effect->setRadius(m_radius);
    setGraphicsEffect(m_effect);
    // White in both modes, its content in the light look.
    PosLightIsland::apply(this);
}

PosSurface::PosSurface(QWidget *child, const QMargins &padding, QWidget *parent)
    : PosSurface(parent)
{
    setPadding(padding);
    setChild(child);
}

void PosSurface::setChild(QWidget *child)
{
    if (child == m_child)
        return;
    PosDispose::widget(m_child);
    m_child = child;
    if (child) {
        m_layout->addWidget(child);
        // A child built before it came here was polished in the window's look.
        PosLightIsland::apply(child);
    }
}

void PosSurface::setPadding(const QMargins &padding)
{
    m_layout->setContentsMargins(padding);
}

QMargins PosSurface::padding() const
{
    return m_layout->contentsMargins();
}

void PosSurface::setRadius(qreal radius)
{
    m_radius = radius;
    m_effect->setRadius(radius);
    update();
}

void PosSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // White in both modes, outlined on the half pixel inside the box.
    PosBoxPatch::paint(&painter, rect(), {m_radius - 0.5, Qt::white, PosTheme::colors().chip});
}
