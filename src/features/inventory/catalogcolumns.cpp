/*
 * Cuts a row into one cell per column, left to right, giving the product the width that the fixed
 * columns leave.
 */
#include "features/inventory/catalogcolumns.h"

namespace CatalogColumns {

QList<QRect> layout(const QRect &row, bool captionRow)
{
    const int thumbWidth = captionRow ? thumbCaptionWidth : thumbSide + thumbGap;
    const int fixed = toggleWidth + thumbWidth + quantityWidth + expiryWidth + statusWidth
                      + priceWidth + actionsWidth;
    // A 1000 px row gives 1000 - 16 - 614 = 370. The caption's thumb is 4 px narrower and its
    // product 374, so later columns line up. Below 710 px the product stays at 80 and the cells
    // overrun the row.
    const int productWidth = qMax(80, row.width() - 2 * sidePadding - fixed);
    const int widths[count] = {toggleWidth,
                               thumbWidth,
                               productWidth,
                               quantityWidth,
                               expiryWidth,
                               statusWidth,
                               priceWidth,
                               actionsWidth};
    QList<QRect> cells;
    cells.reserve(count);
    int x = row.left() + sidePadding;
    for (int width : widths) {
        cells.append(QRect(x, row.top(), width, row.height()));
        x += width;
    }
    return cells;
}

} // namespace CatalogColumns
