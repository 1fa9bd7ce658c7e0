/*
 * Draws a pill-shaped button that reports its own text when clicked. The constructor fixes text
 * and font, sizeHint() measures them, and paintEvent() lays out icon and text with the same
 * constants, so a change to one must be matched in the other.
 */
#include "features/pos/recentchip.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/pos/checkouticons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {
constexpr int kIconSize = 14;
constexpr int kHeight = 28;
constexpr int kPadding = 10;
constexpr int kGap = 4;
} // namespace

RecentChip::RecentChip(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFont(PosTheme::font(12, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    // A tap leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { emit chosen(this->text()); });
}

QSize RecentChip::sizeHint() const
{
    // A text 50 px wide gives 10 + 14 + 4 + 50 + 10 = 88 px.
    return QSize(kPadding + kIconSize + kGap + QFontMetrics(font()).horizontalAdvance(text())
                     + kPadding,
                 kHeight);
}

void RecentChip::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kHeight / 2.0, kHeight / 2.0);
    painter.fillPath(path,
                     PosTheme::withOpacity(colors.secondary, PosTheme::isDark() ? 0.22 : 0.1));
    // In a chip 88 px wide this leaves 68; icon and gap take 18, and the text gets its 50.
    // visualRect() swaps the sides for right-to-left layouts.
    const QRect content = rect().adjusted(kPadding, 0, -kPadding, 0);
    const QRect iconRect = QStyle::visualRect(
        layoutDirection(),
        content,
        QRect(content.left(), (kHeight - kIconSize) / 2, kIconSize, kIconSize));
    painter.drawPixmap(iconRect,
                       PosIcons::pixmap(QLatin1String(CheckoutIcons::history),
                                        colors.secondary,
                                        kIconSize,
                                        devicePixelRatioF()));
    painter.setPen(colors.ink);
    painter.setFont(font());
    painter.drawText(
        QStyle::visualRect(layoutDirection(), content, content.adjusted(kIconSize + kGap, 0, 0, 0)),
        Qt::AlignVCenter | Qt::AlignLeading,
        text());
}
