#pragma once

#include <QColor>
#include <QPointF>

class QApplication;

// A box shadow: one layer, spread 0.
struct PosShadow
{
    QColor color;
    QPointF offset;
    qreal blur = 0;
};

// The colours screens paint with, for the current mode. The roles named after the brand are
// the same in both modes; the surface roles differ.
struct PosColors
{
    QColor brand;          // green 0xFF0B6E4F: seed and primary
    QColor secondary;      // blue 0xFF2471A3
    QColor accent;         // orange 0xFFFF6B00: tertiary, error, filled buttons, progress
    QColor ink;            // text: ink on light, white on dark
    QColor page;           // page background
    QColor card;           // cards and bars
    QColor inputFill;
    QColor line;           // 0xFFD1D5DB, used at reduced opacity
    QColor chip;           // 0xFFF3F4F6
    QColor chipDelete;     // 0xFF374151
    QColor onBrand;        // text on brand / accent fills
    QColor muted;          // secondary text
};

// The light and dark looks of the application, applied in one place.
class PosTheme
{
public:
    enum class Mode { light, dark };

    // Applies the theme of `mode` to the whole application: palette, style sheet and the
    // Cairo font for every text.
    static void apply(QApplication &app, Mode mode);
    static Mode current();
    static bool isDark() { return current() == Mode::dark; }

    // The colours of the current mode, or of a given one.
    static const PosColors &colors();
    static const PosColors &colors(Mode mode);

    // p × 255 rounded half away from zero: withOpacity(c, 0.7) has alpha 0xB3.
    static QColor withOpacity(const QColor &color, qreal opacity);

    static PosShadow shadowSm();      // ink at 0.04, (0, 3), blur 10
    static PosShadow shadowMd();      // ink at 0.06, (0, 6), blur 16
    static PosShadow shadowAccent();  // green at 0.22, (0, 5), blur 14

private:
    static Mode s_current;
};
