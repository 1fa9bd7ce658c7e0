/*
 * Draws a rounded card around one child: paintEvent fills and outlines the box, and the elevation
 * effect set on the widget adds the shadow. The corner radius is held both here and in the effect,
 * so setRadius writes the two together. The constructor that takes a child delegates first, so the
 * layout exists before padding and child are set.
 */
#include "shared/widgets/possurface.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posboxpatch.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/poselevationeffect.h"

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
}

PosSurface::PosSurface(QWidget *child, const QMargins &padding, QWidget *parent)
    : PosSurface(parent)
{
    setPadding(padding);
    setChild(child);
}

void PosSurface::setChild(QWidget *child)
{
    // Setting the same child again must stop here; going on would dispose of it and then put it
    // back in the layout.
    if (child == m_child)
        return;
    PosDispose::widget(m_child);
    m_child = child;
    // A null child leaves the card empty.
    if (child) {
        m_layout->addWidget(child);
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
    // The card colour of the mode (white in light), outlined on the half pixel inside the box.
    const PosColors &colors = PosTheme::colors();
    // The radius shrinks by the same half pixel as the outline's inset: 18 gives 17.5.
    PosBoxPatch::paint(&painter, rect(), {m_radius - 0.5, colors.card, colors.cardOutline});
}
