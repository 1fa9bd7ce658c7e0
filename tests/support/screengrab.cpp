/*
 * Grabs the screen and judges it by counting colours. paintingFault() is the whole check: it takes
 * the dominant colour of the picture, compares it with the theme, then searches tile by tile for
 * black that the overall count would hide. Colours are compared with alpha forced to 255, so
 * values from images and from the theme match.
 */
#include "screengrab.h"

#include "core/theme/postheme.h"

#include <QColor>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace ScreenGrab {

QImage root(const QRect &area)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect wanted = area.isNull() ? screen->geometry() : area;
    return screen->grabWindow(0, wanted.x(), wanted.y(), wanted.width(), wanted.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Reads pixels as 32-bit values, so the image must be in such a format, as root() delivers. An
// empty area gives colour 0 and share 0. With 60 of 100 pixels white, the share is 0.6.
Dominant dominant(const QImage &image, const QRect &part)
{
    const QRect area = part.isNull() ? image.rect() : part.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[line[x] | 0xFF000000];
    }
    Dominant result;
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            result.color = it.key();
        }
    }
    result.share = area.isEmpty() ? 0 : double(best) / (area.width() * area.height());
    return result;
}

std::optional<QPoint> blackTile(const QImage &image, int tile)
{
    // Only whole tiles are judged: a width of 100 with tile 32 gives x of 0, 32 and 64, and the
    // last 4 columns are left out.
    for (int y = 0; y + tile <= image.height(); y += tile) {
        for (int x = 0; x + tile <= image.width(); x += tile) {
            if (dominant(image, QRect(x, y, tile, tile)).color == qRgb(0, 0, 0))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

QString hex(QRgb color)
{
    // The alpha byte is masked off, and zeros fill up to six digits: 0xFF000A0B becomes "#000a0b".
    return u"#%1"_s.arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

bool isSurfaceColour(QRgb color)
{
    const PosColors &c = PosTheme::colors();
    for (const QColor &role : {c.page,
                               c.card,
                               c.inputFill,
                               c.surface,
                               c.surfaceContainerLowest,
                               c.surfaceContainerLow,
                               c.surfaceContainer,
                               c.surfaceContainerHigh,
                               c.surfaceContainerHighest,
                               QColor(Qt::white)}) {
        if ((role.rgb() | 0xFF000000) == color)
            return true;
    }
    return false;
}

QString paintingFault(const QImage &shot, const QString &what)
{
    // Checked first, as a null image would otherwise be reported as having a wrong colour.
    if (shot.isNull())
        return u"%1 could not be grabbed"_s.arg(what);
    const Dominant fill = dominant(shot);
    if (!isSurfaceColour(fill.color))
        return u"%1 is filled with %2, not a theme colour"_s.arg(what, hex(fill.color));
    if (const std::optional<QPoint> black = blackTile(shot))
        return u"%1 is black around (%2, %3)"_s.arg(what).arg(black->x()).arg(black->y());
    return {};
}

} // namespace ScreenGrab
