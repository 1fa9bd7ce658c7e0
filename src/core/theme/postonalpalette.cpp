/*
 * Converts between sRGB and CIE L*a*b*, and makes colours of a chosen lightness at a fixed hue. A
 * colour comes in through toLab(), which undoes the sRGB curve, goes to XYZ relative to the white
 * point and then to Lab. tone() takes the way back through fromLab(), whose report on whether the
 * colour fitted, taken before clamping, steers the search for a chroma.
 */
#include "core/theme/postonalpalette.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// D65 white point.
constexpr qreal whiteX = 0.95047;
constexpr qreal whiteY = 1.0;
constexpr qreal whiteZ = 1.08883;

constexpr qreal labEpsilon = 216.0 / 24389.0;
constexpr qreal labKappa = 24389.0 / 27.0;

qreal linearised(qreal channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

qreal delinearised(qreal linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// Near zero a straight line replaces the cube root, whose slope would grow without bound. Both
// branches give 6/29 at labEpsilon, so there is no jump.
qreal labF(qreal t)
{
    return t > labEpsilon ? std::cbrt(t) : (labKappa * t + 16.0) / 116.0;
}

qreal labFInverse(qreal ft)
{
    const qreal cube = ft * ft * ft;
    return cube > labEpsilon ? cube : (116.0 * ft - 16.0) / labKappa;
}

} // namespace

// The double fmod brings negative hues into range, which of() needs because atan2 also returns
// negative angles: -30 becomes 330, while 400 becomes 40.
PosTonalPalette::PosTonalPalette(qreal hue, qreal chroma)
    : m_hue(std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0))
    , m_chroma(std::max<qreal>(0, chroma))
{}

PosTonalPalette PosTonalPalette::of(const QColor &color)
{
    const Lab lab = toLab(color);
    return PosTonalPalette(qRadiansToDegrees(std::atan2(lab.b, lab.a)), std::hypot(lab.a, lab.b));
}

QColor PosTonalPalette::tone(int tone) const
{
    if (tone <= 0)
        return QColor(0, 0, 0);
    if (tone >= 100)
        return QColor(255, 255, 255);
    const qreal radians = qDegreesToRadians(m_hue);
    // Only the distance from the grey axis varies with `chroma`, so the search leaves hue and
    // lightness alone.
    const auto at = [&](qreal chroma, bool *inGamut) {
        return fromLab({qreal(tone), chroma * std::cos(radians), chroma * std::sin(radians)},
                       inGamut);
    };
    bool inGamut = false;
    QColor colour = at(m_chroma, &inGamut);
    if (inGamut)
        return colour;
    // Largest chroma that still fits, by bisection; 12 halvings are finer than 8-bit channels.
    qreal low = 0;
    // `low` holds a chroma that fits (0 is a plain grey) and `high` one that does not. From 80 the
    // first try is 40, which leaves 40 to 80 if it fits and 0 to 40 otherwise.
    qreal high = m_chroma;
    for (int i = 0; i < 12; ++i) {
        const qreal middle = (low + high) / 2;
        at(middle, &inGamut);
        (inGamut ? low : high) = middle;
    }
    return at(low, nullptr);
}

PosTonalPalette::Lab PosTonalPalette::toLab(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const qreal r = linearised(rgb.redF());
    const qreal g = linearised(rgb.greenF());
    const qreal b = linearised(rgb.blueF());
    const qreal x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / whiteX;
    const qreal y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / whiteY;
    const qreal z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / whiteZ;
    const qreal fx = labF(x);
    const qreal fy = labF(y);
    const qreal fz = labF(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

QColor PosTonalPalette::fromLab(const Lab &lab, bool *inGamut)
{
    const qreal fy = (lab.l + 16.0) / 116.0;
    const qreal fx = fy + lab.a / 500.0;
    const qreal fz = fy - lab.b / 200.0;
    const qreal x = labFInverse(fx) * whiteX;
    const qreal y = labFInverse(fy) * whiteY;
    const qreal z = labFInverse(fz) * whiteZ;
    const qreal linear[3] = {
        3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
        -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
        0.0556434 * x - 0.2040259 * y + 1.0572252 * z,
    };
    // Rounding in the matrices can push a colour on the gamut's edge, such as white, slightly past
    // 0 or 1; without this margin it would count as outside.
    constexpr qreal tolerance = 1e-4;
    bool fits = true;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        if (linear[i] < -tolerance || linear[i] > 1 + tolerance)
            fits = false;
        const qreal encoded = delinearised(std::clamp<qreal>(linear[i], 0, 1));
        channels[i] = int(std::lround(encoded * 255));
    }
    if (inGamut)
        *inGamut = fits;
    return QColor(channels[0], channels[1], channels[2]);
}
