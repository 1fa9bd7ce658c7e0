#include "shared/widgets/posshadowpainter.h"

#include "core/theme/postheme.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

qreal sigmaFor(qreal blur)
{
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

qreal padFor(qreal blur)
{
    return std::ceil(3 * sigmaFor(blur));
}

// Three box passes of these widths approximate a Gaussian of `sigma`.
std::array<int, 3> boxRadii(qreal sigma)
{
    const qreal ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = (12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4 * lower - 4);
    const int lowerCount = int(std::round(m));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i)
        radii[i] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

// One running-sum box pass over the alpha bytes, along rows (or columns when `vertical`);
// samples outside the image count as 0. Columns are summed a row at a time, which keeps the
// pass on contiguous memory.
void boxPass(QImage &image, int radius, bool vertical)
{
    if (radius <= 0)
        return;
    const QImage source = image.copy();
    const int width = image.width();
    const int height = image.height();
    const qsizetype stride = image.bytesPerLine();
    const uchar *from = source.constBits();
    uchar *to = image.bits();
    const int window = 2 * radius + 1;
    // The rounded mean of every possible sum, so the loops divide nothing.
    std::vector<uchar> mean(size_t(255 * window + 1));
    for (size_t sum = 0; sum < mean.size(); ++sum)
        mean[sum] = uchar((int(sum) + window / 2) / window);
    if (!vertical) {
        for (int y = 0; y < height; ++y) {
            const uchar *in = from + y * stride;
            uchar *out = to + y * stride;
            int sum = 0;
            for (int x = 0; x <= radius && x < width; ++x)
                sum += in[x];
            for (int x = 0; x < width; ++x) {
                out[x] = mean[size_t(sum)];
                if (x + radius + 1 < width)
                    sum += in[x + radius + 1];
                if (x - radius >= 0)
                    sum -= in[x - radius];
            }
        }
        return;
    }
    std::vector<int> sums(size_t(width), 0);
    for (int y = 0; y <= radius && y < height; ++y) {
        const uchar *in = from + y * stride;
        for (int x = 0; x < width; ++x)
            sums[size_t(x)] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        uchar *out = to + y * stride;
        for (int x = 0; x < width; ++x)
            out[x] = mean[size_t(sums[size_t(x)])];
        if (y + radius + 1 < height) {
            const uchar *in = from + (y + radius + 1) * stride;
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] += in[x];
        }
        if (y - radius >= 0) {
            const uchar *in = from + (y - radius) * stride;
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] -= in[x];
        }
    }
}

// The shadow of `box` as an image; the box itself is punched out, so a translucent box does
// not show its own shadow through its fill (as with a CSS box shadow).
QImage renderShadow(const QSizeF &box, qreal radius, const PosShadow &shadow, qreal dpr)
{
    const qreal sigma = sigmaFor(shadow.blur);
    const qreal pad = padFor(shadow.blur);
    const QSize size = (QSizeF(box.width() + 2 * pad, box.height() + 2 * pad) * dpr)
                           .toSize()
                           .expandedTo(QSize(1, 1));
    QImage alpha(size, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpr, dpr);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::colors().shadow);
        painter.drawRoundedRect(QRectF(QPointF(pad, pad), box), radius, radius);
    }
    for (const int r : boxRadii(sigma * dpr)) {
        boxPass(alpha, r, false);
        boxPass(alpha, r, true);
    }
    QImage colored(size, QImage::Format_ARGB32_Premultiplied);
    colored.fill(shadow.color);
    {
        QPainter painter(&colored);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpr, dpr);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::colors().shadow);
        painter.drawRoundedRect(QRectF(QPointF(pad, pad) - shadow.offset, box), radius, radius);
    }
    colored.setDevicePixelRatio(dpr);
    return colored;
}

// A shadow is cut into a nine-patch: the shadow of a small box with the same corners, whose
// middle row and column stand for the straight edges of a box of any size. Everything there is
// the same along the edge (the blur reaches less than a corner's extent), so the pieces put
// together give the shadow of the whole box, pixel for pixel, and one blur serves every size.
// Only the rim is drawn: the middle is punched out.
struct ShadowKey
{
    qreal width = 0; // the box in device pixels (the patch's own box for a nine-patch)
    qreal height = 0;
    qreal radius = 0;
    qreal blur = 0;
    QRgb color = 0;
    qreal dpr = 1;
    QPointF offset;
    bool whole = false;

    bool operator==(const ShadowKey &other) const
    {
        return width == other.width && height == other.height && radius == other.radius
               && blur == other.blur && color == other.color && dpr == other.dpr
               && offset.x() == other.offset.x() && offset.y() == other.offset.y()
               && whole == other.whole;
    }
};

size_t qHash(const ShadowKey &key, size_t seed = 0)
{
    return qHashMulti(seed,
                      key.width,
                      key.height,
                      key.radius,
                      key.blur,
                      key.color,
                      key.dpr,
                      key.offset.x(),
                      key.offset.y(),
                      key.whole);
}

// A piece: `source` in the image; along each axis it is at the start (0), the stretched
// middle (1) or the end (2), which says where it lands in the shadow of a larger box.
struct Piece
{
    QRect source;
    int column = 0;
    int row = 0;
};

struct ShadowPatch
{
    QImage image;
    QPoint middle; // the middle column and row of the image (nine-patch only)
    std::vector<Piece> pieces;
};

QCache<ShadowKey, ShadowPatch> &patchCache()
{
    // In bytes. A nine-patch takes some tens of kilobytes; whole shadows only for odd cases.
    static QCache<ShadowKey, ShadowPatch> cache(24 * 1024 * 1024);
    return cache;
}

// The smallest rectangle of `area` with any ink in it (empty when there is none).
QRect inkedPart(const QImage &image, const QRect &area)
{
    int left = area.right() + 1;
    int right = area.left() - 1;
    int top = area.bottom() + 1;
    int bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The patch of `key`; `extent` is how far from the box's sides its middle row and column lie.
std::unique_ptr<ShadowPatch>
makePatch(const ShadowKey &key, int extent, qreal radius, const PosShadow &shadow)
{
    auto patch = std::make_unique<ShadowPatch>();
    patch->image = renderShadow(QSizeF(key.width, key.height) / key.dpr, radius, shadow, key.dpr);
    const QRect all = patch->image.rect();
    if (key.whole) {
        const QRect inked = inkedPart(patch->image, all);
        if (!inked.isEmpty())
            patch->pieces.push_back({inked, 0, 0});
        return patch;
    }
    const int pad = int(padFor(shadow.blur) * key.dpr);
    patch->middle = QPoint(pad + extent, pad + extent);
    const std::array<int, 4> xs{0, patch->middle.x(), patch->middle.x() + 1, all.width()};
    const std::array<int, 4> ys{0, patch->middle.y(), patch->middle.y() + 1, all.height()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect area(QPoint(xs[size_t(column)], ys[size_t(row)]),
                             QPoint(xs[size_t(column) + 1] - 1, ys[size_t(row) + 1] - 1));
            const QRect inked = inkedPart(patch->image, area);
            if (!inked.isEmpty())
                patch->pieces.push_back({inked, column, row});
        }
    }
    return patch;
}

} // namespace

namespace PosShadowPainter {

void paint(QPainter *painter, const QRectF &box, qreal radius, const PosShadow &shadow)
{
    if (shadow.color.alpha() == 0 || box.isEmpty())
        return;
    const QRectF moved = box.translated(shadow.offset);
    if (shadow.blur <= 0) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        QPainterPath cast;
        cast.addRoundedRect(moved, radius, radius);
        QPainterPath self;
        self.addRoundedRect(box, radius, radius);
        painter->fillPath(cast.subtracted(self), shadow.color);
        painter->restore();
        return;
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const qreal pad = padFor(shadow.blur);
    const qreal padPixels = pad * dpr;
    const QSizeF pixels = box.size() * dpr;
    // How far, in device pixels, a corner and what the blur draws from it reach along an edge.
    const std::array<int, 3> radii = boxRadii(sigmaFor(shadow.blur) * dpr);
    const int blurReach = radii[0] + radii[1] + radii[2];
    const qreal shift = qMax(qAbs(shadow.offset.x()), qAbs(shadow.offset.y())) * dpr;
    const int extent = int(std::ceil(qMax<qreal>(0, radius) * dpr + blurReach + shift)) + 1;
    const int span = 2 * extent + 1;
    // A nine-patch needs the pad in whole device pixels and a box at least as large as its own.
    const bool whole = padPixels != std::floor(padPixels) || std::floor(pixels.width()) < span
                       || std::floor(pixels.height()) < span;
    ShadowKey key;
    key.radius = radius;
    key.blur = shadow.blur;
    key.color = shadow.color.rgba();
    key.dpr = dpr;
    key.offset = shadow.offset;
    key.whole = whole;
    // How many device pixels the middle row and column stand for, beyond their own.
    int stretchX = 0;
    int stretchY = 0;
    if (!whole) {
        stretchX = int(std::floor(pixels.width())) - span;
        stretchY = int(std::floor(pixels.height())) - span;
    }
    key.width = pixels.width() - stretchX;
    key.height = pixels.height() - stretchY;
    QCache<ShadowKey, ShadowPatch> &cache = patchCache();
    std::unique_ptr<ShadowPatch> uncached;
    const ShadowPatch *patch = cache.object(key);
    if (!patch) {
        uncached = makePatch(key, extent, radius, shadow);
        patch = uncached.get();
        const qsizetype cost = uncached->image.sizeInBytes();
        if (cost <= cache.maxCost() && cache.insert(key, uncached.get(), cost))
            patch = uncached.release();
    }
    const QPointF origin = moved.topLeft() - QPointF(pad, pad);
    painter->save();
    // Stretched pieces copy their one row or column; smoothing would blend in its neighbours.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    const auto place = [](int start, int length, int segment, int middle, int stretch) {
        if (segment == 0)
            return std::pair{start, length};
        if (segment == 1)
            return std::pair{middle, 1 + stretch};
        return std::pair{start + stretch, length};
    };
    for (const Piece &piece : patch->pieces) {
        const auto [x, width] = place(
            piece.source.x(), piece.source.width(), piece.column, patch->middle.x(), stretchX);
        const auto [y, height] = place(
            piece.source.y(), piece.source.height(), piece.row, patch->middle.y(), stretchY);
        const QRectF target(origin + QPointF(x, y) / dpr, QSizeF(width, height) / dpr);
        painter->drawImage(target, patch->image, QRectF(piece.source));
    }
    painter->restore();
}

QImage render(const QSizeF &box, qreal radius, const PosShadow &shadow, qreal dpr)
{
    return renderShadow(box, radius, shadow, dpr);
}

QMarginsF reach(const PosShadow &shadow)
{
    const qreal pad = padFor(shadow.blur);
    const QPointF o = shadow.offset;
    return QMarginsF(qMax<qreal>(0, pad - o.x()),
                     qMax<qreal>(0, pad - o.y()),
                     qMax<qreal>(0, pad + o.x()),
                     qMax<qreal>(0, pad + o.y()));
}

PosShadow elevation(qreal elevation, const QColor &color)
{
    if (elevation <= 0)
        return {QColor(Qt::transparent), QPointF(), 0};
    return {color, QPointF(0, elevation * 0.75), elevation * 2.5};
}

} // namespace PosShadowPainter
