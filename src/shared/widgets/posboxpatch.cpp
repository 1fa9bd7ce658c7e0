/*
 * Draws a rounded box of any size from a small picture of it kept per look. paint() takes the
 * picture from patchFor(), copies its four corners and repeats its middle row, column and pixel
 * over the rest. The picture itself comes from paintDirect(), which also draws the whole box when
 * it is too small or the painter is not on whole device pixels.
 */
#include "shared/widgets/posboxpatch.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

// The box just larger than its corners: its corners, and its middle row and column, which
// every larger box repeats along its sides.
struct Patch
{
    QImage image;
    int extent = 0; // the corners' size; the middle row and column lie there
};

// The result points into the static table, so it holds only until the next call, which may clear
// or grow that table.
const Patch &patchFor(const PosBoxLook &look)
{
    using Key = QPair<qreal, QPair<QRgb, QRgb>>;
    static QHash<Key, Patch> patches;
    const Key key{look.radius,
                  {look.fill.rgba(), look.border.isValid() ? look.border.rgba() : QRgb(0)}};
    auto found = patches.find(key);
    if (found != patches.end())
        return *found;
    // Emptied before the insertion below, so the new patch survives and the table stays bounded.
    if (patches.size() > 32)
        patches.clear();
    Patch patch;
    // A radius of 14 gives an extent of 16 and a span of 33: 16 px for each corner, with row and
    // column 16 between them.
    patch.extent = int(std::ceil(look.radius)) + 2;
    const int span = 2 * patch.extent + 1;
    patch.image = QImage(span, span, QImage::Format_ARGB32_Premultiplied);
    patch.image.fill(Qt::transparent);
    QPainter painter(&patch.image);
    PosBoxPatch::paintDirect(&painter, QRectF(0, 0, span, span), look);
    painter.end();
    return *patches.insert(key, patch);
}

bool copiesLineUp(const QPainter *painter)
{
    const QTransform &transform = painter->transform();
    return painter->device()->devicePixelRatioF() == 1.0
           && transform.type() <= QTransform::TxTranslate
           && transform.dx() == std::floor(transform.dx())
           && transform.dy() == std::floor(transform.dy());
}

} // namespace

namespace PosBoxPatch {

void paintDirect(QPainter *painter, const QRectF &box, const PosBoxLook &look)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(look.border.isValid() ? QPen(look.border, 1) : QPen(Qt::NoPen));
    painter->setBrush(look.fill);
    // The inset of half a pixel centres the 1 px pen on a pixel row, which keeps straight edges
    // sharp.
    painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), look.radius, look.radius);
    painter->restore();
}

void paint(QPainter *painter, const QRect &box, const PosBoxLook &look)
{
    const int w = box.width();
    const int h = box.height();
    const int reach = int(std::ceil(look.radius)) + 2;
    if (look.radius < 0 || w < 2 * reach + 1 || h < 2 * reach + 1 || !copiesLineUp(painter)) {
        paintDirect(painter, box, look);
        return;
    }
    const Patch &patch = patchFor(look);
    const QImage &image = patch.image;
    const int e = patch.extent;
    // One past the middle: 33 - 16 = 17.
    const int far = image.width() - e; // where the far corners start in the patch
    const int x = box.left();
    const int y = box.top();
    painter->drawImage(QPoint(x, y), image, QRect(0, 0, e, e));
    painter->drawImage(QPoint(x + w - e, y), image, QRect(far, 0, e, e));
    painter->drawImage(QPoint(x, y + h - e), image, QRect(0, far, e, e));
    painter->drawImage(QPoint(x + w - e, y + h - e), image, QRect(far, far, e, e));
    for (int i = 0; i < e; ++i) {
        painter->fillRect(QRect(x + e, y + i, w - 2 * e, 1), image.pixelColor(e, i));
        painter->fillRect(QRect(x + e, y + h - e + i, w - 2 * e, 1), image.pixelColor(e, far + i));
        painter->fillRect(QRect(x + i, y + e, 1, h - 2 * e), image.pixelColor(i, e));
        painter->fillRect(QRect(x + w - e + i, y + e, 1, h - 2 * e), image.pixelColor(far + i, e));
    }
    painter->fillRect(QRect(x + e, y + e, w - 2 * e, h - 2 * e), image.pixelColor(e, e));
}

} // namespace PosBoxPatch
