/*
 * Paints a row of the returns list from the texts `ReturnsModel` gives for its roles. Positions
 * are worked out as if the row ran left to right and then mirrored for a right-to-left view. The
 * amount is measured first, and the two text lines share the width that remains.
 */
#include "features/returns/returnrowdelegate.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/returns/returnsmodel.h"
#include "shared/widgets/postextpaint.h"
#include "shared/widgets/postextstyles.h"

#include <QPainter>
#include <QStyle>

namespace {

constexpr int padding = 16;
constexpr int iconSize = 24;
constexpr int gap = 16;

} // namespace

// The height is the same for each row, which the list's uniform item sizes depend on.
QSize ReturnRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), rowHeight);
}

void ReturnRowDelegate::paint(QPainter *painter,
                              const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const PosColors &colors = PosTheme::colors();
    const Qt::LayoutDirection direction = option.direction;
    const QRect row = option.rect;
    // Paired with the restore at the end, so the pen and render hint don't carry over to the next
    // row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Mirrors a rectangle within the row when the direction is right to left. In a row 400 wide
    // starting at 0, the icon at x 16 moves to x 360, again 16 px from its edge.
    const auto visual
        = [&](const QRect &logical) { return QStyle::visualRect(direction, row, logical); };
    const QRect icon
        = visual(QRect(row.left() + padding, row.center().y() - iconSize / 2, iconSize, iconSize));
    painter->drawPixmap(icon,
                        PosIcons::pixmap(QStringLiteral("assignment_return"),
                                         colors.accent,
                                         iconSize,
                                         painter->device()->devicePixelRatioF()));

    const QFont amountFont = PosTextStyles::body(800);
    const QString amount = index.data(ReturnsModel::TotalRole).toString();
    // Measured with the font it is painted in, plus 2 px to spare so that rounding doesn't cause
    // the amount to be elided.
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + 2;
    const QRect amountRect
        = visual(QRect(row.right() - padding - amountWidth, row.top(), amountWidth, row.height()));
    painter->setPen(colors.ink);
    PosTextPaint::paintElidedLine(
        painter, amountRect, amount, amountFont, Qt::AlignLeading, direction);

    const int textLeft = row.left() + padding + iconSize + gap;
    // With a row 400 wide and an amount width of 80, the text starts at 56 and gets 399 - 16 - 80
    // - 16 - 56 = 231 px. The lower bound of 0 keeps a very narrow row from giving a negative
    // width.
    const int textWidth = std::max(0, row.right() - padding - amountWidth - gap - textLeft);
    // The lines take 24 and 20 px from offset 10, ending at 54, which leaves 10 px above and below
    // in the 64 px row.
    const QRect title = visual(QRect(textLeft, row.top() + 10, textWidth, 24));
    const QRect subtitle = visual(QRect(textLeft, row.top() + 34, textWidth, 20));
    PosTextPaint::paintElidedLine(painter,
                                  title,
                                  index.data(ReturnsModel::InvoiceRole).toString(),
                                  PosTextStyles::body(800),
                                  Qt::AlignLeading,
                                  direction);
    painter->setPen(colors.muted);
    PosTextPaint::paintElidedLine(painter,
                                  subtitle,
                                  index.data(ReturnsModel::CreatedRole).toString(),
                                  PosTextStyles::smallBody(),
                                  Qt::AlignLeading,
                                  direction);

    // The divider lies on the row's own last pixel line and spans the full width, so it needs no
    // mirroring.
    if (index.row() + 1 < index.model()->rowCount()) {
        painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1),
                          PosTheme::withOpacity(colors.line, 0.4));
    }
    painter->restore();
}
