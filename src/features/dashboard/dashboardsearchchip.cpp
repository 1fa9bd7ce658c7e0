/*
 * Sizes and paints a pill-shaped button for one search text. sizeHint and paintEvent measure with
 * the same constants, so at the hinted width the label box is exactly the text width the hint
 * allowed for. The layout direction is read at paint time and decides which end the glyph takes.
 */
#include "features/dashboard/dashboardsearchchip.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int chipHeight = 32;
constexpr int glyph = 16;
constexpr int padding = 12;
constexpr int gap = 6;

} // namespace

DashboardSearchChip::DashboardSearchChip(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFont(PosTheme::font(12, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the chip as the pointer enters and leaves; paintEvent picks its fill from
    // underMouse(), so the tint would otherwise go stale.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
}

QSize DashboardSearchChip::sizeHint() const
{
    // Capped so one long search cannot stretch the chip: a 300 px text asks for 24 + 16 + 6 + 220
    // = 266 px and is elided when painted. The 2 extra pixels leave room for rounding.
    const int textWidth = std::min(220, QFontMetrics(font()).horizontalAdvance(text()) + 2);
    return QSize(padding * 2 + glyph + gap + textWidth, chipHeight);
}

void DashboardSearchChip::paintEvent(QPaintEvent *)
{
    const QColor blue = PosTheme::colors().secondary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PosTheme::withOpacity(blue, underMouse() ? 0.18 : 0.1));
    painter.drawRoundedRect(QRectF(rect()), chipHeight / 2.0, chipHeight / 2.0);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF icon(
        rtl ? width() - padding - glyph : padding, (chipHeight - glyph) / 2.0, glyph, glyph);
    const QPixmap pixmap
        = PosIcons::pixmap(QStringLiteral("history"), blue, glyph, devicePixelRatioF());
    painter.drawPixmap(icon, pixmap, QRectF(pixmap.rect()));
    const QRectF label
        = rtl ? QRectF(padding, 0, width() - 2 * padding - glyph - gap, chipHeight)
              : QRectF(padding + glyph + gap, 0, width() - 2 * padding - glyph - gap, chipHeight);
    painter.setFont(font());
    painter.setPen(PosTheme::readableOn(blue, PosTheme::colors().card));
    painter.drawText(label,
                     int((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(label.width())));
}
