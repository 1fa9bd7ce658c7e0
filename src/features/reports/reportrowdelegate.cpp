/*
 * Paints a report row at a fixed height. The JSON read from the model becomes a ReportRows::Line
 * through the chosen layout, and its colour roles are resolved against the current theme while
 * painting. The value column is measured before the title and subtitle, because they get the width
 * it leaves.
 */
#include "features/reports/reportrowdelegate.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/reports/reportmodel.h"
#include "shared/widgets/postextpaint.h"
#include "shared/widgets/postextstyles.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int padding = 16;
constexpr int disc = 40;
constexpr int iconSize = 22;
constexpr int gap = 14;

} // namespace

ReportRowDelegate::ReportRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

// The height is constant, so the view can lay out the list without building a single line.
QSize ReportRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), rowHeight);
}

void ReportRowDelegate::paint(QPainter *painter,
                              const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const ReportRows::Line line
        = ReportRows::line(m_layout, index.data(ReportModel::RowRole).toJsonObject());
    // The colours of the mode, as the result card has them.
    const PosColors &colors = PosTheme::colors();
    const Qt::LayoutDirection direction = option.direction;
    const QRect row = option.rect;
    const qreal dpr = painter->device()->devicePixelRatioF();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Positions passed in here are logical, with the start at the left, and come out mirrored in
    // right-to-left. The glyph is taken from the badge, which is already mirrored, so it must not
    // pass through again.
    const auto visual
        = [&](const QRect &logical) { return QStyle::visualRect(direction, row, logical); };

    const QRect badge
        = visual(QRect(row.left() + padding, row.center().y() - disc / 2, disc, disc));
    // Layouts without a disc leave this role unset; the glyph keeps its place all the same, so
    // titles start at one edge in all of them.
    if (line.disc.isValid()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(line.disc.color());
        painter->drawEllipse(badge);
    }
    // QRect::center() rounds down for even sizes, hence the + 1: in the 40-pixel badge the centre
    // is at 19, so the glyph starts at 19 - 11 + 1 = 9 and leaves 9 pixels on both sides.
    const QRect glyph(badge.center().x() - iconSize / 2 + 1,
                      badge.center().y() - iconSize / 2 + 1,
                      iconSize,
                      iconSize);
    painter->drawPixmap(
        glyph,
        PosIcons::pixmap(line.icon,
                         PosTheme::readableOn(line.iconColor.color(), colors.card, 3.0),
                         iconSize,
                         dpr));

    const QFont valueFont = PosTextStyles::body(800);
    const QFont smallFont = PosTextStyles::cairo(11);
    // As wide as the wider of the two texts plus 4, but at most a third of the row, so that a long
    // value is elided instead of crowding out the title. In a row of 600, texts of 90 and 130 give
    // 134, while a text of 250 is held to 200.
    const int valueWidth
        = std::min(row.width() / 3,
                   std::max(QFontMetrics(valueFont).horizontalAdvance(line.trailing),
                            line.breakdown.isEmpty()
                                ? 0
                                : QFontMetrics(smallFont).horizontalAdvance(line.breakdown))
                       + 4);
    const int valueLeft = row.right() - padding - valueWidth;
    // Stock, expiry and shift lines set no colour for their value, which is then drawn in ink.
    painter->setPen(line.trailingColor.isValid()
                        ? PosTheme::readableOn(line.trailingColor.color(), colors.card)
                        : colors.ink);
    // Alone, the value gets the whole height of the row; with a breakdown it moves up, and the
    // breakdown stands level with the subtitle.
    if (line.breakdown.isEmpty()) {
        PosTextPaint::paintElidedLine(painter,
                                      visual(QRect(valueLeft, row.top(), valueWidth, row.height())),
                                      line.trailing,
                                      valueFont,
                                      Qt::AlignTrailing,
                                      direction);
    } else {
        PosTextPaint::paintElidedLine(painter,
                                      visual(QRect(valueLeft, row.top() + 10, valueWidth, 26)),
                                      line.trailing,
                                      valueFont,
                                      Qt::AlignTrailing,
                                      direction);
        painter->setPen(colors.muted);
        PosTextPaint::paintElidedLine(painter,
                                      visual(QRect(valueLeft, row.top() + 36, valueWidth, 20)),
                                      line.breakdown,
                                      smallFont,
                                      Qt::AlignTrailing,
                                      direction);
    }

    const int textLeft = row.left() + padding + disc + gap;
    // In a row of 600 with a value column of 134, valueLeft is 449 and textLeft 70, which leaves
    // 449 - 14 - 70 = 365. On a very narrow row the result would be negative, so it stops at zero.
    const int textWidth = std::max(0, valueLeft - gap - textLeft);
    painter->setPen(colors.ink);
    PosTextPaint::paintElidedLine(painter,
                                  visual(QRect(textLeft, row.top() + 11, textWidth, 24)),
                                  line.title,
                                  PosTextStyles::body(800),
                                  Qt::AlignLeading,
                                  direction);
    painter->setPen(colors.muted);
    PosTextPaint::paintElidedLine(painter,
                                  visual(QRect(textLeft, row.top() + 36, textWidth, 20)),
                                  line.subtitle,
                                  PosTextStyles::smallBody(),
                                  Qt::AlignLeading,
                                  direction);

    // The divider takes the bottom pixel of the row itself, so it adds nothing to the height; the
    // last row goes without.
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1),
                          PosTheme::withOpacity(colors.line, 0.45));
    painter->restore();
}
