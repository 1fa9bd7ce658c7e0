#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

#include <functional>

class QApplication;
class QObject;
class QPalette;

// A box shadow: one layer, spread 0.
struct PosShadow
{
    QColor color;
    QPointF offset;
    qreal blur = 0;
};

// The colours screens paint with, for the current mode. The roles named after the brand are
// the same in both modes; the surface roles differ. The roles below `muted` follow the
// Material 3 tonal scheme generated from the brand green.
struct PosColors
{
    QColor brand;     // green 0xFF0B6E4F: seed and primary
    QColor secondary; // blue 0xFF2471A3
    QColor accent;    // orange 0xFFFF6B00: tertiary, error, filled buttons, progress
    QColor ink;       // text: ink on light, white on dark
    QColor page;      // page background
    QColor card;      // cards and bars
    QColor inputFill;
    QColor line;       // 0xFFD1D5DB, used at reduced opacity
    QColor chip;       // 0xFFF3F4F6
    QColor chipDelete; // 0xFF374151
    QColor onBrand;    // text on brand / accent fills
    QColor muted;      // secondary text
    QColor brandText;  // green text and outlines on pages and cards: the brand in light,
                       // a lighter tone of it in dark so it reads at 4.5 : 1 or more
    QColor bodyInk;    // body text of cards: 0xFF374151 on light, ink at 78 % on dark

    // The tints the screens name. A hue marked "both" is the same in both modes (it is laid
    // under white text or is a status hue the screens compare); a pale fill given for the
    // light mode is, in dark, its hue laid at 18 % over the dark card; a coloured text or icon
    // given for the light mode is, in dark, its nearest shade that reads on the dark card.
    QColor brandDeep;     // dark green 0xFF074D38, both: gradients, quantities in stock
    QColor secondaryText; // blue text, icons and links: the blue in light, lighter in dark
    QColor accentText;    // orange text, on cards and pale orange: 0xFFB34B00, lighter in dark
    QColor danger;        // red failure texts, icons and text buttons: 0xFFD32F2F
    QColor dangerTint;    // pale red band 0xFFFEF2F2
    QColor dangerLine;    // its outline 0xFFFECACA
    QColor dangerInk;     // text on the pale red band 0xFFB91C1C
    QColor redAccent;     // 0xFFFF1744, both: critical alerts
    QColor cancelRed;     // 0xFFFF5252, both: cancelled transfers
    QColor warningOrange; // 0xFFF57C00, both
    QColor accentSoft;    // 0xFFFF8A33, both: the far end of orange gradients
    QColor blueGrey;      // 0xFF607D8B, both
    QColor statusGrey;    // 0xFF9E9E9E, both
    QColor greenTint;     // pale green 0xFFE8F5EF
    QColor blueTint;      // pale blue 0xFFEAF4FB
    QColor skyTint;       // pale sky 0xFFEAF7FF
    QColor orangeTint;    // pale orange 0xFFFFF4EB
    QColor peachTint;     // pale peach 0xFFFFEDE0
    QColor orangeInk;     // text on the pale orange 0xFF9A3412
    QColor subtleFill;    // the lightest grey fill 0xFFF9FAFB (hovered rows, empty tiles)
    QColor subtleLine;    // the lightest outline 0xFFE5E7EB
    QColor cardOutline;   // the outline of painted cards: chip grey in light, line at 18 % in dark
    QColor faintIcon;     // large icons of empty states 0xFFC4C9D0
    QColor fab;           // the round support button on the shell: 0xFF374151, 0xFF4B5563
    QColor inkFixed;      // the light mode's ink 0xFF1F2937, both: dark fills under white text
    QColor chartBubble;   // the value bubble of charts 0xFF263238, both
    QColor indigo;        // 0xFF3F51B5 and its pale 0xFFE8EAF6 (support tickets)
    QColor indigoTint;
    QColor successInk; // 0xFF15803D on its pale 0xFFDCFCE7 (support notices)
    QColor successTint;
    QColor amberInk; // 0xFF78350F on its pale 0xFFFEF3C7 (closed support tickets)
    QColor amberTint;
    // The support panel's own: the heading of the store's own messages, on the pale orange
    // bubble. The orange itself in light, as drawn; in dark its shade that reads on the bubble.
    QColor ownMessageInk;
    // The sign-in screens' own colours. The role buttons' fills lie under white text and the
    // pictures keep their colours, so those are the same in both modes; what the light mode
    // lays on the white pages takes its counterpart on the dark card.
    QColor signInBlue;     // 0xFF1E5EFF, both: the owner's button
    QColor cashierGreen;   // 0xFF00C853, both: the cashier's button
    QColor signInPage;     // the lock screen and the splash's lower panel: white, the dark card
    QColor signInBlueText; // their blue titles: 0xFF1E5EFF, lighter in dark
    QColor signInSubtitle; // the splash's subtitle: black at 45 %, white at 60 % in dark
    QColor signInStatus;   // the splash's status line: black at 54 %, white at 70 % in dark
    QColor signInError;    // 0xFFC0392B, lighter in dark
    QColor signInTrack;    // the bars' track: pale blue 0xFFE8EEF8, a dim blue in dark
    QColor signInBarBlue;  // the bars on the track: the blue and the brand green, in dark
    QColor signInBarGreen; // their shades that keep 3 : 1 on the dim track
    QColor waitingNight;   // 0xFF0E1A2A, both
    // The Android app store's mark, both.
    QColor playRed;
    QColor playBlue;
    QColor playGreen;
    QColor playYellow;

    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor outline;
    QColor outlineVariant;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor inversePrimary;
    QColor shadow;
    QColor scrim;
};

// The light and dark looks of the application, applied in one place: the palette, the one
// application style sheet and the Cairo font of every text.
//
// Widgets style themselves through the dynamic property "posVariant":
//   QPushButton  "filled" (the default: orange), "outlined" (green outline), "text", "chip"
//                (checkable; orange when checked)
//   QFrame       "card" (radius 18), "page" (page background)
//   QLabel       "muted" (secondary text)
// Colours are read from colors() at paint time; widgets that keep one refresh it through
// whenChanged() (or PosThemeNotifier::changed), never bake it at construction.
class PosTheme
{
public:
    enum class Mode { light, dark };

    // The Material 3 type scale, in Cairo.
    enum class TextStyle {
        displayLarge,
        displayMedium,
        displaySmall,
        headlineLarge,
        headlineMedium,
        headlineSmall,
        titleLarge,
        titleMedium,
        titleSmall,
        bodyLarge,
        bodyMedium,
        bodySmall,
        labelLarge,
        labelMedium,
        labelSmall,
    };

    static constexpr int fieldRadius = 14;
    static constexpr int buttonRadius = 14;
    static constexpr int cardRadius = 18;
    static constexpr int chipRadius = 20;
    static constexpr int messageBarRadius = 14;
    static constexpr QFont::Weight titleWeight = QFont::ExtraBold;  // app bar titles
    static constexpr QFont::Weight buttonWeight = QFont::ExtraBold; // button labels
    static constexpr QFont::Weight chipWeight = QFont::Bold;        // chip labels

    // Applies the theme of `mode` to the whole application and keeps it: an explicit mode
    // stops following the system.
    static void apply(QApplication &app, Mode mode);
    // Applies the system's light or dark mode now and again whenever the system's setting
    // changes, with a short cross-fade of the open windows. The environment variable
    // LUNETH_COLOR_SCHEME=dark|light overrides the system.
    // With `Start::afterFirstFrame` only the palette and fonts are applied; the style sheet and
    // the desktop's answer wait for finishStart() (the start-up calls it after the first frame,
    // whose splash draws its own colours): until then the fallback palette's mode holds.
    enum class Start { now, afterFirstFrame };
    static void followSystem(QApplication &app, Start start = Start::now);
    static void finishStart(QApplication &app);
    static Mode current();
    // Calls `refresh` each time the mode changes, while `context` lives (after the palette,
    // style sheet and colours() are updated). For widgets that keep a colour of the theme.
    static QMetaObject::Connection whenChanged(const QObject *context,
                                               std::function<void()> refresh);
    static bool isDark() { return current() == Mode::dark; }

    // The colours of the current mode, or of a given one.
    static const PosColors &colors();
    static const PosColors &colors(Mode mode);

    static QPalette palette(Mode mode);
    // The application style sheet of `mode`; built here and nowhere else.
    static QString styleSheet(Mode mode);
    // A colour as a style sheet takes it: #rrggbb, or rgba() when translucent.
    static QString cssColor(const QColor &color);

    // Cairo at `pixelSize` logical pixels (the sizes layouts are given in) and `weight`.
    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
    // A style of the type scale, optionally at another weight.
    static QFont font(TextStyle style);
    static QFont font(TextStyle style, QFont::Weight weight);

    // `color` when it reads on `background` at 4.5 : 1 or more (every brand colour on light
    // surfaces), else the nearest lighter or darker shade of it that does: how coloured text
    // keeps the light mode's colours and still reads on the dark surfaces.
    // `wanted` 3 is the ratio of lines, icons and chart series.
    static QColor readableOn(const QColor &color, const QColor &background, qreal wanted = 4.5);
    // WCAG contrast ratio of two opaque colours, 1 to 21.
    static qreal contrast(const QColor &a, const QColor &b);

    // p × 255 rounded half away from zero: withOpacity(c, 0.7) has alpha 0xB3.
    static QColor withOpacity(const QColor &color, qreal opacity);

    static PosShadow shadowSm();     // ink at 0.04, (0, 3), blur 10
    static PosShadow shadowMd();     // ink at 0.06, (0, 6), blur 16
    static PosShadow shadowAccent(); // green at 0.22, (0, 5), blur 14

private:
    static void applyMode(QApplication &app, Mode mode);
    static void applyStyleSheet(QApplication &app, Mode mode);
    static Mode s_current;
};
