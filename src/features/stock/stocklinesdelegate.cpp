/*
 * Paints a cell as a block of single-line texts, each fetched from the index by its own role and
 * cut with an ellipsis when too wide. paint() first adds up the font heights to centre the block,
 * then draws downwards line by line, and last adds the optional divider.
 */
#include "features/stock/stocklinesdelegate.h"

#include "core/theme/postheme.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>

StockLinesDelegate::StockLinesDelegate(QList<Line> lines, int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_lines(std::move(lines))
    , m_rowHeight(rowHeight)
{}

void StockLinesDelegate::paint(QPainter *painter,
                               const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const QRect area = option.rect.adjusted(12, 6, -12, -6);
    int height = 0;
    for (const Line &line : m_lines)
        height += QFontMetrics(line.font).height();
    // In a row of 80 px the area is 68 px high, so texts of 20, 16 and 16 px start 8 px below its
    // top. Texts taller than the area start at its top instead of above it.
    int y = area.top() + std::max(0, (area.height() - height) / 2);
    painter->save();
    // Leading alignment follows the row, also when the view is drawn through an effect
    // (a dialog card), where the painter does not start in the widget's direction.
    painter->setLayoutDirection(option.direction);
    for (const Line &line : m_lines) {
        const QFontMetrics metrics(line.font);
        painter->setFont(line.font);
        painter->setPen(line.color.color());
        painter->drawText(
            QRect(area.left(), y, area.width(), metrics.height()),
            Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
            metrics.elidedText(index.data(line.role).toString(), Qt::ElideRight, area.width()));
        y += metrics.height();
    }
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (m_dividers && view && index.row() + 1 < index.model()->rowCount(index.parent())) {
        // Across the row, the count field's column included.
        painter->setPen(QPen(PosTheme::withOpacity(PosTheme::colors().line, 0.7), 1));
        // Half a pixel centres the 1 px pen on the row's last pixel line: a row from 0 to 79 gets
        // y 79.5.
        const qreal y0 = option.rect.bottom() + 0.5;
        painter->drawLine(QPointF(0, y0), QPointF(view->viewport()->width(), y0));
    }
    painter->restore();
}

QSize StockLinesDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The height is the one given at construction, whatever the texts need.
    return QSize(240, m_rowHeight);
}
