/*
 * Lays one child out inside the given padding and paints a rounded card behind it, reading the
 * theme's colours at each paint, so a repaint is enough to pick up a mode change.
 */
#include "shared/widgets/pospanel.h"

#include "core/theme/postheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

PosPanel::PosPanel(QWidget *child, const QMargins &padding, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    setObjectName(QStringLiteral("posPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->addWidget(child);
}

void PosPanel::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Drawn half a pixel in from each side, the 1-pixel border covers whole pixels and is not cut
    // off at the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, colors.card);
    painter.setPen(QPen(PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.25 : 0.7), 1));
    painter.drawPath(shape);
}
