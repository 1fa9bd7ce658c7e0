#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// Icons are glyphs of the Material Icons font, named by their ligature ("point_of_sale").
// Screens name icons by meaning through the constants below, so the mapping lives here.
namespace PosIcons {

inline constexpr char pointOfSale[] = "point_of_sale";
inline constexpr char store[] = "store";
inline constexpr char logout[] = "logout";
inline constexpr char notifications[] = "notifications";

// After a ligature ("wallet#outlined"): the glyph's outlined form, drawn from the filled one.
inline constexpr char outlinedSuffix[] = "#outlined";

// A crisp icon of `ligature` in `color`, drawn at every requested size.
QIcon icon(const QString &ligature, const QColor &color);
QIcon icon(const char *ligature, const QColor &color);
// The glyph as a pixmap of `pixelSize` (device-independent pixels).
QPixmap pixmap(const QString &ligature, const QColor &color, int pixelSize, qreal dpr = 1.0);

} // namespace PosIcons
