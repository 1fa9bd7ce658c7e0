/*
 * Stacks a caption and a value label in a padded column and paints a rounded, bordered box behind
 * them. The value starts empty; the owner sets its text and colour through value(), while the box
 * reads the theme's colours at each paint.
 */
#include "features/suppliers/supplierfiguretile.h"

#include "core/theme/postheme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SupplierFigureTile::SupplierFigureTile(
    const QString &caption, int sidePadding, int valuePixels, qreal borderOpacity, QWidget *parent)
    : QWidget(parent)
    , m_value(new QLabel(this))
    , m_borderOpacity(borderOpacity)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sidePadding, 10, sidePadding, 10);
    column->setSpacing(2);
    auto *label = new QLabel(caption, this);
    label->setProperty("posVariant", QStringLiteral("muted"));
    label->setFont(PosTheme::font(12));
    column->addWidget(label);
    m_value->setFont(PosTheme::font(valuePixels, QFont::ExtraBold));
    column->addWidget(m_value);
}

void SupplierFigureTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(PosTheme::withOpacity(PosTheme::colors().line, m_borderOpacity), 1));
    painter.setBrush(PosTheme::colors().card);
    // Half a pixel inwards keeps the 1-pixel border wholly inside the widget: at a width of 100
    // its line runs along 0.5 and 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
