#pragma once

#include <QList>
#include <QRect>

// The columns of the checkout cart, in reading order, with their fixed widths; the item column
// takes what the others leave. The quantity cells of the lines are 10 wider than its header.
namespace CartColumns {

enum Column { number, item, unit, barcode, price, quantity, total, remove, count };

inline constexpr int numberWidth = 36;
inline constexpr int unitWidth = 70;
inline constexpr int barcodeWidth = 100;
inline constexpr int priceWidth = 90;
inline constexpr int quantityHeaderWidth = 130;
inline constexpr int quantityCellWidth = 140;
inline constexpr int totalWidth = 90;
inline constexpr int removeWidth = 40;

// The cells of one row inside `row`, placed for `direction` (the first at the right in
// right-to-left), indexed by Column.
QList<QRect> cells(const QRect &row, bool header, Qt::LayoutDirection direction);

} // namespace CartColumns
