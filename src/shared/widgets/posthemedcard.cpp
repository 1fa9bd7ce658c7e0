/*
 * Lays one child inside a padding and paints a rounded card behind it, reading the colours at each
 * paint so a repaint picks up the current mode.
 */
#include "shared/widgets/posthemedcard.h"

#include "core/theme/postheme.h"

#include <QPainter>
#include <QVBoxLayout>

PosThemedCard::PosThemedCard(QWidget *child, const QMargins &padding, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding);
    column->addWidget(child);
}

void PosThemedCard::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.18 : 0.6), 1));
    painter.setBrush(colors.card);
    // The half pixel inset keeps the pen of 1 inside the widget and on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}
