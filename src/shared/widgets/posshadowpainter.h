#pragma once

#include "core/theme/postheme.h"

#include <QMarginsF>
#include <QRectF>

class QPainter;

// Paints the soft box shadows of cards, bars and buttons: a rounded rectangle in the
// shadow's colour, moved by its offset and blurred like a Gaussian of sigma
// blur × 0.57735 + 0.5. Rendered images are cached, so repainting a resting card is a blit.
namespace PosShadowPainter {

void paint(QPainter *painter, const QRectF &box, qreal radius, const PosShadow &shadow);

// How far the shadow of `shadow` reaches outside its box on each side.
QMarginsF reach(const PosShadow &shadow);

// The shadow of a material at `elevation` (as for a floating bar or a raised tile).
PosShadow elevation(qreal elevation, const QColor &color);

} // namespace PosShadowPainter
