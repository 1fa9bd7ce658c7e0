#pragma once

#include <QList>
#include <QRect>

// The columns of the catalogue table, shared by its caption row and its rows: fixed widths in
// logical pixels except the product's, which takes the rest. Rects are laid out left to right
// from the leading edge; callers map them with QStyle::visualRect for right to left.
namespace CatalogColumns {

enum Column { toggle, thumb, product, quantity, expiry, status, price, actions, count };

inline constexpr int toggleWidth = 52;
inline constexpr int thumbCaptionWidth = 52;
inline constexpr int thumbSide = 44;
inline constexpr int thumbGap = 12;
inline constexpr int quantityWidth = 90;
inline constexpr int expiryWidth = 110;
inline constexpr int statusWidth = 110;
inline constexpr int priceWidth = 100;
inline constexpr int actionsWidth = 96;
inline constexpr int sidePadding = 8;

// The cells of one row (or of the caption row) inside `row`, indexed by Column.
QList<QRect> layout(const QRect &row, bool captionRow = false);

} // namespace CatalogColumns
