#pragma once

#include <QColor>

// A tonal palette in the Material 3 manner: one hue and chroma, and colours by tone, where the
// tone is the CIE L* lightness (0 black, 100 white). Hue and chroma are those of CIE LCh(ab);
// a tone whose chroma falls outside sRGB keeps its lightness and hue and loses chroma.
class PosTonalPalette
{
public:
    PosTonalPalette(qreal hue, qreal chroma);
    // The palette of a colour's own hue and chroma.
    static PosTonalPalette of(const QColor &color);

    qreal hue() const { return m_hue; }
    qreal chroma() const { return m_chroma; }
    QColor tone(int tone) const;

    // CIE L*a*b* (D65) of an sRGB colour, and back; the way back clamps to the sRGB gamut.
    struct Lab
    {
        qreal l = 0;
        qreal a = 0;
        qreal b = 0;
    };
    static Lab toLab(const QColor &color);
    static QColor fromLab(const Lab &lab, bool *inGamut = nullptr);

private:
    qreal m_hue;
    qreal m_chroma;
};
