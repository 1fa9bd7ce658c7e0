#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// A rounded box: filled, and outlined by 1 px when it has a border colour.
struct PosBoxLook
{
    qreal radius = 0;
    QColor fill = Qt::transparent;
    QColor border; // invalid: no outline
};

// Paints rounded boxes of any size from a small copy drawn once. Away from its corners every
// row and column of a box is one colour, so the sides and the middle are filled as rectangles
// and the corners copied: a large box filled as one antialiased path is blended in slices on
// QtGui's thread pool, which costs far more than the fill itself.
namespace PosBoxPatch {

// Paints `look` in `box` with the same pixels (up to rounding) as paintDirect().
void paint(QPainter *painter, const QRect &box, const PosBoxLook &look);

// The box as one path, its outline on the half pixel inside `box`: what the copy is cut from,
// and what paint() falls back to where copying would not line up (a scaled painter, a pixel
// ratio other than 1, a box smaller than its corners).
void paintDirect(QPainter *painter, const QRectF &box, const PosBoxLook &look);

} // namespace PosBoxPatch
