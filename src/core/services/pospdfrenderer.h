#pragma once

#include "core/services/pospageformat.h"
#include "core/services/pospdfblock.h"

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;

// Lays blocks out in one right-to-left column and writes them as a one-page PDF exactly as
// long as its content. Latin words and numbers inside Arabic text are isolated, so a phone
// number or "x3.0" keeps its order; every text is painted as laid-out glyph runs, which keeps
// Arabic joined and in logical order in the file.
namespace PosPdfRenderer {

// Device units per inch of the writer; layout works in these, sizes are given in points.
inline constexpr int resolution = 1200;

QByteArray render(const PosPdfBlocks &blocks, const PosPageFormat &format, const QString &title);
// Paints the same page on a printer or a preview: the device's page becomes the roll's width
// and the content's length. False when the device took neither the page nor the painter.
bool paint(const PosPdfBlocks &blocks, const PosPageFormat &format, QPagedPaintDevice *device);

// Thickness and the space above and below a divider, in points.
inline constexpr qreal dividerThickness = 0.6;
inline constexpr qreal dividerSpace = 3.0;
// Space between the label and value of a key-value pair, and under the pair.
inline constexpr qreal keyValueBelow = 2.0;

} // namespace PosPdfRenderer
