#include "shared/widgets/posshadowpainter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <array>
#include <cmath>
#include <vector>

namespace {

qreal sigmaFor(qreal blur)
{
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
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

// One running-sum box pass over the alpha bytes, along rows (or columns when `vertical`).
void boxPass(QImage &image, int radius, bool vertical)
{
    if (radius <= 0)
        return;
    const int lines = vertical ? image.width() : image.height();
    const int length = vertical ? image.height() : image.width();
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits();
    std::vector<uchar> line(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> uchar & {
            return vertical ? bits[i * stride + l] : bits[l * stride + i];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = uchar((sum + window / 2) / window);
            const int out = i - radius;
            const int in = i + radius + 1;
            sum += (in < length ? line[size_t(in)] : 0) - (out >= 0 ? line[size_t(out)] : 0);
        }
    }
}

// The shadow of `box` as an image; the box itself is punched out, so a translucent box does
// not show its own shadow through its fill (as with a CSS box shadow).
QPixmap renderShadow(const QSizeF &box, qreal radius, const PosShadow &shadow, qreal dpr)
{
    const qreal sigma = sigmaFor(shadow.blur);
    const qreal pad = std::ceil(3 * sigma);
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
        painter.setBrush(Qt::black);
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
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(QPointF(pad, pad) - shadow.offset, box), radius, radius);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(colored));
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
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
    const QString key = QStringLiteral("posshadow:%1x%2:%3:%4:%5:%6:%7,%8")
                            .arg(box.width())
                            .arg(box.height())
                            .arg(radius)
                            .arg(shadow.blur)
                            .arg(shadow.color.rgba(), 0, 16)
                            .arg(dpr)
                            .arg(shadow.offset.x())
                            .arg(shadow.offset.y());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = renderShadow(box.size(), radius, shadow, dpr);
        QPixmapCache::insert(key, pixmap);
    }
    const qreal pad = std::ceil(3 * sigmaFor(shadow.blur));
    painter->drawPixmap(moved.topLeft() - QPointF(pad, pad), pixmap);
}

QMarginsF reach(const PosShadow &shadow)
{
    const qreal pad = std::ceil(3 * sigmaFor(shadow.blur));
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
