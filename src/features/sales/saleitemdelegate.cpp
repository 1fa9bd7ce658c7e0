/*
 * Paints a sale's item row in three texts taken from the model's roles: title above subtitle at
 * the leading side, and the amount at the trailing side. The amount is measured first and the
 * other two share what is left, so a long name is elided before it can reach the total.
 */
#include "features/sales/saleitemdelegate.h"

#include "core/theme/postheme.h"
#include "features/sales/saleitemsmodel.h"
#include "shared/widgets/postextpaint.h"
#include "shared/widgets/postextstyles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

QSize SaleItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is the same constant the sheet multiplies by the row count to size its list, so
    // the two must stay together.
    return QSize(option.rect.width(), rowHeight);
}

void SaleItemDelegate::paint(QPainter *painter,
                             const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const PosColors &colors = PosTheme::colors();
    const Qt::LayoutDirection direction = option.direction;
    const QRect row = option.rect;
    // Rectangles below are worked out as if left to right; this mirrors them within the row for a
    // right-to-left layout.
    const auto visual
        = [&](const QRect &logical) { return QStyle::visualRect(direction, row, logical); };
    painter->save();
    const QFont amountFont = PosTextStyles::body(800);
    const QString amount = index.data(SaleItemsModel::AmountRole).toString();
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + 2;
    painter->setPen(colors.accentText);
    PosTextPaint::paintElidedLine(
        painter,
        visual(QRect(row.right() - amountWidth, row.top(), amountWidth, row.height())),
        amount,
        amountFont,
        Qt::AlignLeading,
        direction);
    // A row 300 wide with an amount of 50 leaves 238 for the texts. The floor of 0 covers rows
    // narrower than the amount.
    const int textWidth = std::max(0, row.width() - amountWidth - 12);
    painter->setPen(colors.ink);
    PosTextPaint::paintElidedLine(painter,
                                  visual(QRect(row.left(), row.top() + 4, textWidth, 22)),
                                  index.data(SaleItemsModel::TitleRole).toString(),
                                  PosTextStyles::body(700),
                                  Qt::AlignLeading,
                                  direction);
    painter->setPen(colors.muted);
    PosTextPaint::paintElidedLine(painter,
                                  visual(QRect(row.left(), row.top() + 26, textWidth, 18)),
                                  index.data(SaleItemsModel::SubtitleRole).toString(),
                                  PosTextStyles::cairo(12),
                                  Qt::AlignLeading,
                                  direction);
    painter->restore();
}
