/*
 * Splits a row into one rectangle per column, laid out from the left and then mirrored inside the
 * row for right-to-left.
 */
#include "features/pos/cartcolumns.h"

#include <QStyle>

#include <algorithm>

namespace CartColumns {

QList<QRect> cells(const QRect &row, bool header, Qt::LayoutDirection direction)
{
    const int widths[count] = {numberWidth,
                               0,
                               unitWidth,
                               barcodeWidth,
                               priceWidth,
                               header ? quantityHeaderWidth : quantityCellWidth,
                               totalWidth,
                               removeWidth};
    int fixed = 0;
    for (int width : widths)
        fixed += width;
    // A 1000 px line has 566 px of fixed columns and leaves 434 for the item, a header 444; in a
    // row narrower than the fixed sum the item gets 0 and the last cells run past the edge.
    const int flexible = std::max(0, row.width() - fixed);
    QList<QRect> rects;
    int x = row.left();
    for (int i = 0; i < count; ++i) {
        const int width = i == item ? flexible : widths[i];
        rects.append(QStyle::visualRect(direction, row, QRect(x, row.top(), width, row.height())));
        x += width;
    }
    return rects;
}

} // namespace CartColumns
