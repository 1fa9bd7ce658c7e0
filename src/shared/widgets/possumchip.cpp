/*
 * Stacks a small caption over a larger value on a rounded, translucent panel. The text's fonts and
 * colours are taken from the theme once, in the constructor, while the panel's colour is looked up
 * at each paint.
 */
#include "shared/widgets/possumchip.h"

#include "core/theme/postheme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

PosSumChip::PosSumChip(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_value(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(2);
    auto *caption = new QLabel(label, this);
    caption->setFont(PosTheme::font(12, QFont::DemiBold));
    QPalette light = caption->palette();
    // About 80 % opacity keeps the caption quieter than the value, which uses the same colour in
    // full.
    light.setColor(QPalette::WindowText,
                   PosTheme::withOpacity(PosTheme::colors().onBrand, 205 / 255.0));
    caption->setPalette(light);
    m_value->setFont(PosTheme::font(18, QFont::ExtraBold));
    QPalette white = m_value->palette();
    white.setColor(QPalette::WindowText, PosTheme::colors().onBrand);
    m_value->setPalette(white);
    column->addWidget(caption);
    column->addWidget(m_value);
}

void PosSumChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    // At about 15 % opacity, what lies behind the chip shows through.
    painter.fillPath(shape, PosTheme::withOpacity(PosTheme::colors().onBrand, 38 / 255.0));
}
