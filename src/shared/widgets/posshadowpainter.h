#pragma once

#include "core/theme/postheme.h"

#include <QImage>
#include <QMarginsF>
#include <QRectF>

class QPainter;

// Paints the soft box shadows of cards, bars and buttons: a rounded rectangle in the
// shadow's colour, moved by its offset and blurred like a Gaussian of sigma
// blur × 0.57735 + 0.5. One blur per look (corners, blur, colour, offset) serves boxes of any
// size, and only the rim is drawn, so a card of a new size costs a few blits.
namespace PosShadowPainter {

void paint(QPainter *painter, const QRectF &box, qreal radius, const PosShadow &shadow);

// The whole shadow of a box of `size` as one image of `dpr`, whose top left lies at the box's
// top left moved by the offset and out by the blur's reach: what paint() draws in pieces.
QImage render(const QSizeF &size, qreal radius, const PosShadow &shadow, qreal dpr);

// How far the shadow of `shadow` reaches outside its box on each side.
QMarginsF reach(const PosShadow &shadow);

// The shadow of a material at `elevation` (as for a floating bar or a raised tile).
PosShadow elevation(qreal elevation, const QColor &color);

} // namespace PosShadowPainter
