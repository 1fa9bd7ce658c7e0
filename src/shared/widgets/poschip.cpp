#include "shared/widgets/poschip.h"

#include "core/theme/postheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

PosChip::PosChip(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(PosTheme::font(PosTheme::TextStyle::labelLarge, PosTheme::chipWeight));
}

void PosChip::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

QSize PosChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The ink can reach past the advance (a tail before the word's start) and below the
    // descent of the line box; the box holds both.
    const QRect ink = metrics.boundingRect(text());
    const int textWidth = qMax(metrics.horizontalAdvance(text()), ink.width());
    const int textHeight = qMax(metrics.height(), ink.height());
    return {textWidth + 2 * paddingX + 2, qMax(minimumHeight, textHeight + 2 * paddingY + 2)};
}

void PosChip::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = qMin<qreal>(20, box.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);

    const bool checked = isChecked();
    QColor ground = checked ? colors.accent : colors.chip;
    if (!checked && isEnabled() && (underMouse() || isDown()))
        ground = ground.darker(isDown() ? 108 : 104);
    painter.fillPath(shape, ground);
    const QColor outline = checked ? colors.accent : PosTheme::withOpacity(colors.line, 0.85);
    painter.setPen(QPen(hasFocus() ? colors.brand : outline, hasFocus() ? 1.5 : 1));
    painter.drawPath(shape);

    // The mode's ink on the mode's chip grey; white on the orange of a checked chip.
    const QColor ink = colors.ink;
    QColor label = checked ? colors.onBrand : m_textColor.value_or(ink);
    if (!isEnabled())
        label = PosTheme::withOpacity(ink, 0.38);
    painter.setPen(label);
    painter.setFont(font());
    // Centred on the advance box, and never clipped to it.
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text());
}
