/*
 * Turns a light or dark mode into what the whole application draws with: colours, fonts, a palette
 * and a style sheet. apply() and followSystem() both end in applyMode(), which sets s_current,
 * installs the pieces and then tells the listeners added by whenChanged(). makeColors() derives
 * one colour table per mode, and palette() and styleSheet() both read from it. The Following state
 * remembers whether the system is being followed and whether the sheet is still owed; after
 * followSystem() with Start::afterFirstFrame, finishStart() must be called to install it.
 */
#include "core/theme/postheme.h"

#include "core/theme/posfonts.h"
#include "core/theme/posstyle.h"
#include "core/theme/possystemcolorscheme.h"
#include "core/theme/posthemefade.h"
#include "core/theme/posthemenotifier.h"
#include "core/theme/postonalpalette.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QStyle>

#include <cmath>
#include <utility>

// Written by applyMode() alone. colors() without a mode and current() read it, so both give light
// until a mode is first applied.
PosTheme::Mode PosTheme::s_current = PosTheme::Mode::light;

namespace {

// Used when the followed system scheme changes; apply() and followSystem() switch at once, without
// a fade.
constexpr int fadeMs = 200;

const QColor brandGreen(0x0B, 0x6E, 0x4F);
const QColor ink(0x1F, 0x29, 0x37);

// The seed's palettes by the Material 3 tonal-spot rule; the four key colours themselves are
// the brand's own, so only the roles around them come from the palettes.
struct SeedPalettes
{
    PosTonalPalette primary;
    PosTonalPalette secondary;
    PosTonalPalette tertiary;
    PosTonalPalette neutral;
    PosTonalPalette neutralVariant;
    PosTonalPalette error;
};

// The brand green supplies the hue, and its chroma counts only for the primary palette, where it
// is raised to at least 48. The neutrals keep a trace of the same hue at chroma 4 and 8, the
// tertiary turns it by 60 degrees, and the error palette ignores the brand altogether.
SeedPalettes seedPalettes()
{
    const PosTonalPalette seed = PosTonalPalette::of(brandGreen);
    const qreal hue = seed.hue();
    return {
        PosTonalPalette(hue, std::max<qreal>(48, seed.chroma())),
        PosTonalPalette(hue, 16),
        PosTonalPalette(hue + 60, 24),
        PosTonalPalette(hue, 4),
        PosTonalPalette(hue, 8),
        PosTonalPalette(25, 84),
    };
}

// `hue` laid at `amount` over `ground`, opaque.
QColor over(const QColor &ground, const QColor &hue, qreal amount)
{
    // An amount of 0 gives the ground and 1 gives the hue. The dark danger tint lays red 211 over
    // the card's red 26 at 0.18: 26 + 185 * 0.18, about 59.
    return QColor::fromRgbF(ground.redF() + (hue.redF() - ground.redF()) * amount,
                            ground.greenF() + (hue.greenF() - ground.greenF()) * amount,
                            ground.blueF() + (hue.blueF() - ground.blueF()) * amount);
}

// Fills the table from top to bottom, and later entries read earlier ones: the lambdas below use
// c.card, and several inks are measured against a tint. Moving an assignment above the one it
// depends on would make it work from an unset colour.
PosColors makeColors(PosTheme::Mode mode)
{
    const bool dark = mode == PosTheme::Mode::dark;
    PosColors c;
    c.brand = brandGreen;
    c.secondary = QColor(0x24, 0x71, 0xA3);
    c.accent = QColor(0xFF, 0x6B, 0x00);
    c.ink = dark ? QColor(Qt::white) : ink;
    c.page = dark ? QColor(0x14, 0x1A, 0x18) : QColor(0xF4, 0xF6, 0xF8);
    c.card = dark ? QColor(0x1A, 0x22, 0x20) : QColor(Qt::white);
    c.inputFill = dark ? QColor(0x22, 0x2B, 0x28) : QColor(0xF7, 0xF8, 0xFA);
    // The same light grey in both modes. Entries that need a fainter line in dark take it at a
    // lower opacity, as subtleLine and cardOutline do.
    c.line = QColor(0xD1, 0xD5, 0xDB);
    c.chip = QColor(0xF3, 0xF4, 0xF6);
    c.chipDelete = QColor(0x37, 0x41, 0x51);
    // The chip grey and its dark icon are the light mode's; in dark a raised surface and a
    // light grey, so chips and hovered rows do not turn into white blocks.
    if (dark) {
        c.chip = QColor(0x2A, 0x33, 0x30);
        c.chipDelete = c.line;
    }
    c.onBrand = QColor(Qt::white);
    c.muted = dark ? QColor(0x9C, 0xA3, 0xAF) : QColor(0x6B, 0x72, 0x80);
    c.bodyInk = dark ? PosTheme::withOpacity(c.ink, 0.78) : QColor(0x37, 0x41, 0x51);

    const SeedPalettes p = seedPalettes();
    // Green as a fill stays the same in both modes, but green as text needs a light tone on the
    // dark surfaces, hence a colour apart from c.brand.
    c.brandText = dark ? p.primary.tone(80) : brandGreen;
    // Light tones first, dark tones second, as the Material 3 scheme assigns them.
    const auto t = [dark](const PosTonalPalette &palette, int light, int darkTone) {
        return palette.tone(dark ? darkTone : light);
    };
    // Each container and its "on" colour are picked as a pair with a wide gap in tone: 90 against
    // 10 in light, 30 against 90 in dark. Changing one tone means checking its partner.
    c.primaryContainer = t(p.primary, 90, 30);
    c.onPrimaryContainer = t(p.primary, 10, 90);
    c.secondaryContainer = t(p.secondary, 90, 30);
    c.onSecondaryContainer = t(p.secondary, 10, 90);
    c.tertiaryContainer = t(p.tertiary, 90, 30);
    c.onTertiaryContainer = t(p.tertiary, 10, 90);
    c.errorContainer = t(p.error, 90, 30);
    c.onErrorContainer = t(p.error, 10, 90);
    c.surface = t(p.neutral, 98, 6);
    c.onSurface = t(p.neutral, 10, 90);
    c.surfaceVariant = t(p.neutralVariant, 90, 30);
    c.onSurfaceVariant = t(p.neutralVariant, 30, 80);
    // The ladder runs opposite ways. From lowest to highest the light tones fall from 100 to 90
    // while the dark ones rise from 4 to 22, so a higher container moves away from the page in
    // either mode.
    c.surfaceContainerLowest = t(p.neutral, 100, 4);
    c.surfaceContainerLow = t(p.neutral, 96, 10);
    c.surfaceContainer = t(p.neutral, 94, 12);
    c.surfaceContainerHigh = t(p.neutral, 92, 17);
    c.surfaceContainerHighest = t(p.neutral, 90, 22);
    c.outline = t(p.neutralVariant, 50, 60);
    c.outlineVariant = t(p.neutralVariant, 80, 30);
    // The inverse roles take the tones of the opposite mode, so a tool tip is dark in light mode
    // and light in dark mode.
    c.inverseSurface = t(p.neutral, 20, 90);
    c.onInverseSurface = t(p.neutral, 95, 20);
    c.inversePrimary = t(p.primary, 80, 40);
    c.shadow = QColor(0, 0, 0);
    c.scrim = QColor(0, 0, 0);

    // A pale fill of the light mode; in dark its hue at 18 % over the card.
    const auto pale = [&](QRgb light, const QColor &hue) {
        // fromRgb() ignores the alpha byte of `light`, so the result is opaque in both modes.
        return dark ? over(c.card, hue, 0.18) : QColor::fromRgb(light);
    };
    // A coloured text of the light mode; in dark its nearest shade that reads on the card.
    const auto text
        = [&](const QColor &light) { return dark ? PosTheme::readableOn(light, c.card) : light; };
    c.brandDeep = QColor(0x07, 0x4D, 0x38);
    c.secondaryText = text(c.secondary);
    c.danger = text(QColor(0xD3, 0x2F, 0x2F));
    c.dangerTint = pale(0xFFFEF2F2, QColor(0xD3, 0x2F, 0x2F));
    c.dangerLine = dark ? over(c.card, QColor(0xD3, 0x2F, 0x2F), 0.45) : QColor(0xFE, 0xCA, 0xCA);
    // Measured against the tint just assigned, not the card, because this ink stands on that tint.
    c.dangerInk = dark ? PosTheme::readableOn(QColor(0xB9, 0x1C, 0x1C), c.dangerTint)
                       : QColor(0xB9, 0x1C, 0x1C);
    c.redAccent = QColor(0xFF, 0x17, 0x44);
    c.cancelRed = QColor(0xFF, 0x52, 0x52);
    c.accentSoft = QColor(0xFF, 0x8A, 0x33);
    c.warningOrange = QColor(0xF5, 0x7C, 0x00);
    c.blueGrey = QColor(0x60, 0x7D, 0x8B);
    c.statusGrey = QColor(0x9E, 0x9E, 0x9E);
    c.greenTint = pale(0xFFE8F5EF, c.brand);
    c.blueTint = pale(0xFFEAF4FB, c.secondary);
    c.skyTint = pale(0xFFEAF7FF, c.secondary);
    c.orangeTint = pale(0xFFFFF4EB, c.accent);
    c.peachTint = pale(0xFFFFEDE0, c.accent);
    // The brand orange reads 2.85 : 1 on white: it stays for fills and icons, and orange text
    // takes its nearest shade that reads on the pale orange fills it also stands on: darker in
    // light (0xFFB34B00), a little lighter in dark.
    c.accentText = PosTheme::readableOn(c.accent, c.peachTint);
    c.orangeInk = dark ? PosTheme::readableOn(c.accent, c.orangeTint) : QColor(0x9A, 0x34, 0x12);
    c.subtleFill = dark ? c.inputFill : QColor(0xF9, 0xFA, 0xFB);
    // 0.18 becomes an alpha of 46, so in dark the line takes part of its colour from whatever lies
    // beneath it. The light value is opaque.
    c.subtleLine = dark ? PosTheme::withOpacity(c.line, 0.18) : QColor(0xE5, 0xE7, 0xEB);
    c.cardOutline = dark ? PosTheme::withOpacity(c.line, 0.18) : c.chip;
    c.faintIcon = dark ? QColor(0x4B, 0x55, 0x63) : QColor(0xC4, 0xC9, 0xD0);
    c.fab = dark ? QColor(0x4B, 0x55, 0x63) : QColor(0x37, 0x41, 0x51);
    c.inkFixed = ink;
    c.chartBubble = QColor(0x26, 0x32, 0x38);
    // Inks given on their own pale fill read on that fill's dark counterpart in dark.
    const auto inkOn = [&](const QColor &light, const QColor &fill) {
        // `fill` must already be assigned: the dark ink is worked out from its value at the moment
        // of the call.
        return dark ? PosTheme::readableOn(light, fill) : light;
    };
    c.indigoTint = pale(0xFFE8EAF6, QColor(0x3F, 0x51, 0xB5));
    c.indigo = inkOn(QColor(0x3F, 0x51, 0xB5), c.indigoTint);
    c.successTint = pale(0xFFDCFCE7, QColor(0x15, 0x80, 0x3D));
    c.successInk = inkOn(QColor(0x15, 0x80, 0x3D), c.successTint);
    c.amberInk = dark ? QColor(0xFC, 0xD3, 0x4D) : QColor(0x78, 0x35, 0x0F);
    c.amberTint = pale(0xFFFEF3C7, QColor(0xD9, 0x77, 0x06));
    // In dark this equals orangeInk, but in light it keeps the plain accent where orangeInk has a
    // fixed brown.
    c.ownMessageInk = dark ? PosTheme::readableOn(c.accent, c.orangeTint) : c.accent;
    c.signInBlue = QColor(0x1E, 0x5E, 0xFF);
    c.cashierGreen = QColor(0x00, 0xC8, 0x53);
    // In dark the sign-in page is the card colour, not c.page, which is why text() and its check
    // against c.card also suit the inks of this page.
    c.signInPage = dark ? c.card : QColor(Qt::white);
    c.signInBlueText = text(c.signInBlue);
    // Black at 45 % and 54 % on white; on the dark card white at opacities that read.
    const QColor signInInk = dark ? QColor(Qt::white) : QColor(Qt::black);
    c.signInSubtitle = PosTheme::withOpacity(signInInk, dark ? 0.6 : 0.45);
    c.signInStatus = PosTheme::withOpacity(signInInk, dark ? 0.7 : 0.54);
    c.signInError = text(QColor(0xC0, 0x39, 0x2B));
    c.signInTrack = pale(0xFFE8EEF8, c.signInBlue);
    // The bars pass their own ratio of 3 and are measured against the track they run on, not the
    // card. The track must therefore be set first.
    c.signInBarBlue = dark ? PosTheme::readableOn(c.signInBlue, c.signInTrack, 3) : c.signInBlue;
    c.signInBarGreen = dark ? PosTheme::readableOn(c.brand, c.signInTrack, 3) : c.brand;
    c.waitingNight = QColor(0x0E, 0x1A, 0x2A);
    c.playRed = QColor(0xEA, 0x43, 0x35);
    c.playBlue = QColor(0x42, 0x85, 0xF4);
    c.playGreen = QColor(0x34, 0xA8, 0x53);
    c.playYellow = QColor(0xFB, 0xBC, 0x04);
    return c;
}

// Gives opaque colours as #rrggbb and others as rgba() with the alpha from 0 to 255, as Qt style
// sheets read it, not the web's 0 to 1. The brand green at 0.14 becomes "rgba(11, 110, 79, 36)".
QString css(const QColor &color)
{
    // HexRgb has no room for an alpha, so a translucent colour written this way would turn solid.
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

struct TypeScaleEntry
{
    int pixelSize;
    QFont::Weight weight;
};

// Sizes are in pixels. font() pairs them with the weight given here unless its caller names
// another.
TypeScaleEntry typeScale(PosTheme::TextStyle style)
{
    using S = PosTheme::TextStyle;
    switch (style) {
    case S::displayLarge:
        return {57, QFont::Normal};
    case S::displayMedium:
        return {45, QFont::Normal};
    case S::displaySmall:
        return {36, QFont::Normal};
    case S::headlineLarge:
        return {32, QFont::Normal};
    case S::headlineMedium:
        return {28, QFont::Normal};
    case S::headlineSmall:
        return {24, QFont::Normal};
    case S::titleLarge:
        return {22, QFont::Normal};
    case S::titleMedium:
        return {16, QFont::Medium};
    case S::titleSmall:
        return {14, QFont::Medium};
    case S::bodyLarge:
        return {16, QFont::Normal};
    case S::bodyMedium:
        return {14, QFont::Normal};
    case S::bodySmall:
        return {12, QFont::Normal};
    case S::labelLarge:
        return {14, QFont::Medium};
    case S::labelMedium:
        return {12, QFont::Medium};
    case S::labelSmall:
        return {11, QFont::Medium};
    }
    // Catches a value with no case above and treats it like bodyMedium. The switch has no default
    // label, so a compiler can still warn when an enumerator is left out.
    return {14, QFont::Normal};
}

// Keeps the follower and whether an explicit mode has replaced it.
struct Following
{
    // The application owns the scheme as its parent. The QPointer turns null when the scheme is
    // deleted, so later uses see that instead of a dangling pointer.
    QPointer<PosSystemColorScheme> scheme;
    // Cleared by apply() while the scheme lives on: its changes still arrive but are ignored until
    // followSystem() sets this again.
    bool active = false;
    // Set between followSystem(Start::afterFirstFrame) and finishStart().
    bool sheetPending = false;
};

Following &following()
{
    // Created on first use and shared by apply(), followSystem(), finishStart() and applyMode().
    static Following state;
    return state;
}

// The theme's font as a value only. The application's default fonts are set before the first
// frame, which draws none of the faces PosFonts::load() adds; registering them there would
// make that frame wait for them.
QFont screenFont(int pixelSize, QFont::Weight weight)
{
    QFont font(PosFonts::screenFamily());
    // Pixels rather than points, so the size does not vary with the screen's logical DPI.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setStyle(QFont::StyleNormal);
    return font;
}

// Sets the default for all widgets first, then the two button classes, whose entries take
// precedence over it for those classes and their subclasses.
void applyFonts()
{
    const TypeScaleEntry body = typeScale(PosTheme::TextStyle::bodyMedium);
    QApplication::setFont(screenFont(body.pixelSize, body.weight));
    // Takes just the size, 14 px, from labelLarge; the weight is PosTheme::buttonWeight, not the
    // Medium of the type scale.
    const QFont button
        = screenFont(typeScale(PosTheme::TextStyle::labelLarge).pixelSize, PosTheme::buttonWeight);
    QApplication::setFont(button, "QPushButton");
    QApplication::setFont(button, "QToolButton");
}

} // namespace

// Fixes the mode and stops following the system. Clearing sheetPending makes applyMode() install
// the style sheet now, and finishStart() then has no sheet left to add.
void PosTheme::apply(QApplication &app, Mode mode)
{
    following().active = false;
    following().sheetPending = false;
    applyMode(app, mode);
}

// The first call creates the scheme; later calls reuse it and merely take up following again after
// an apply(). `start` therefore counts only while no scheme exists.
void PosTheme::followSystem(QApplication &app, Start start)
{
    Following &state = following();
    if (!state.scheme) {
        state.sheetPending = start == Start::afterFirstFrame;
        state.scheme = new PosSystemColorScheme(&app);
        // What the desktop looked like before our palette replaced it.
        state.scheme->setFallbackPalette(QGuiApplication::palette());
        // Connected once, together with the scheme's creation, so repeated calls to followSystem()
        // do not stack up handlers that would each start a fade.
        QObject::connect(state.scheme, &PosSystemColorScheme::changed, &app, [&app] {
            Following &current = following();
            // Skips a change when an explicit mode has taken over, when the scheme is gone, or
            // when the mode is already showing and a fade would lead nowhere.
            if (!current.active || !current.scheme || current.scheme->mode() == s_current)
                return;
            // Read once and captured by value, so the callback applies the mode that set off this
            // fade.
            const Mode mode = current.scheme->mode();
            PosThemeFade::run(fadeMs, [&app, mode] { applyMode(app, mode); });
        });
        // On this first call `active` is still false, so a changed() sent from within start() is
        // ignored by the handler. The applyMode() below picks up the resulting mode directly,
        // without a fade.
        if (start == Start::now)
            state.scheme->start();
    }
    state.active = true;
    applyMode(app, state.scheme->mode());
}

// Completes a start made with Start::afterFirstFrame: installs the owed style sheet, then starts
// the scheme's source. Without a scheme, as when only apply() was used, there is nothing to start.
void PosTheme::finishStart(QApplication &app)
{
    Following &state = following();
    // The exchange clears the flag as it reads it, so a second call does not install the sheet
    // again. It is cleared before start(), so a mode change reported from there already goes
    // through the full applyMode() with its sheet.
    if (std::exchange(state.sheetPending, false))
        applyStyleSheet(app, s_current);
    if (state.scheme)
        state.scheme->start();
}

// The one path by which a mode takes effect. The order matters: the start faces are loaded before
// fonts are set, s_current changes before anything can ask for the current colours, and the
// listeners hear of it last.
void PosTheme::applyMode(QApplication &app, Mode mode)
{
    PosFonts::loadStartFaces();
    s_current = mode;
    // Fusion draws from the palette on every platform, so both modes look the same everywhere.
    if (!qobject_cast<PosStyle *>(app.style()))
        QApplication::setStyle(new PosStyle);
    QApplication::setPalette(palette(mode));
    // While the sheet is owed, the first frame makes do with style, palette and fonts.
    // applyStyleSheet() sets the fonts itself, so both branches leave them in place.
    if (following().sheetPending)
        applyFonts();
    else
        applyStyleSheet(app, mode);
    // Sent last, so a listener that calls colors() or current() already gets the new mode. It is
    // sent even when the mode is the same as before.
    emit PosThemeNotifier::instance()->changed(mode);
}

void PosTheme::applyStyleSheet(QApplication &app, Mode mode)
{
    app.setStyleSheet(styleSheet(mode));
    // After the style sheet: installing its style resets the per-class fonts.
    applyFonts();
}

QMetaObject::Connection PosTheme::whenChanged(const QObject *context, std::function<void()> refresh)
{
    // The connection ends when `context` is destroyed, so `refresh` may capture it. `refresh` is
    // not called here: the caller has to set up its first appearance itself. It gets no mode and
    // can read current(), which is already up to date.
    return QObject::connect(PosThemeNotifier::instance(),
                            &PosThemeNotifier::changed,
                            context,
                            [refresh = std::move(refresh)](Mode) { refresh(); });
}

PosTheme::Mode PosTheme::current()
{
    return s_current;
}

const PosColors &PosTheme::colors()
{
    return colors(s_current);
}

// Returns a reference to a table that lives until the program ends. It belongs to one mode for
// good, so code that keeps the reference across a mode change goes on seeing the old colours.
const PosColors &PosTheme::colors(Mode mode)
{
    // Both tables are built on the first call, whichever mode is asked for. makeColors() must not
    // call colors(), directly or through a helper, because re-entering the initialisation of a
    // local static is undefined.
    static const PosColors light = makeColors(Mode::light);
    static const PosColors dark = makeColors(Mode::dark);
    return mode == Mode::dark ? dark : light;
}

QPalette PosTheme::palette(Mode mode)
{
    const PosColors &c = colors(mode);
    const bool dark = mode == Mode::dark;
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, const QColor &color) {
        // Writes the active, inactive and disabled groups alike, so the disabled colours have to
        // be set after these calls or they would be overwritten.
        palette.setColor(QPalette::All, role, color);
    };
    set(QPalette::Window, c.page);
    set(QPalette::WindowText, c.ink);
    set(QPalette::Base, c.card);
    set(QPalette::AlternateBase, c.surfaceContainerLow);
    set(QPalette::Text, c.ink);
    set(QPalette::PlaceholderText, c.muted);
    set(QPalette::Button, c.card);
    set(QPalette::ButtonText, c.ink);
    set(QPalette::BrightText, c.onBrand);
    set(QPalette::Highlight, c.brand);
    set(QPalette::HighlightedText, c.onBrand);
    set(QPalette::Link, dark ? c.inversePrimary : c.brand);
    set(QPalette::LinkVisited, c.secondary);
    set(QPalette::ToolTipBase, c.inverseSurface);
    set(QPalette::ToolTipText, c.onInverseSurface);
    set(QPalette::Light, dark ? c.surfaceContainerHighest : QColor(Qt::white));
    set(QPalette::Midlight, c.surfaceContainerHigh);
    set(QPalette::Mid, c.outlineVariant);
    set(QPalette::Dark, c.outline);
    set(QPalette::Shadow, c.shadow);
    // Disabled content at the Material 38 % of its colour.
    for (const auto role : {QPalette::WindowText,
                            QPalette::Text,
                            QPalette::ButtonText,
                            QPalette::PlaceholderText,
                            QPalette::HighlightedText}) {
        // Uses onSurface for each of the roles, whatever their normal colour. 0.38 becomes an
        // alpha of 97, so the text fades into the ground it stands on.
        palette.setColor(QPalette::Disabled, role, withOpacity(c.onSurface, 0.38));
    }
    // A selection in a disabled widget turns into a grey veil with an alpha of 31 instead of solid
    // green.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, withOpacity(c.onSurface, 0.12));
    return palette;
}

namespace {

// The colours the style sheet's rules share, as CSS values.
struct SheetColours
{
    QString page;
    QString text;
    QString field;
    QString fieldLine;
    QString divider;
    QString brand;
    QString accent;
    QString accentHover;
    QString accentPressed;
    QString disabledFill;
    QString disabledText;
    QString brandHover;
    QString brandPressed;
    QString card;
    QString cardLine;
    QString chipLine;
    QString scrollHandle;
    QString scrollHandleHover;
    QString textSelection;
    QString selection;
    QString onSelection;
    // A resource path rather than a colour: a style sheet cannot tint an image, so each mode has
    // its own arrow.
    QString dropDownArrow;
};

SheetColours sheetColours(const PosColors &c, PosTheme::Mode mode)
{
    SheetColours s;
    s.page = css(c.page);
    s.text = css(c.ink);
    s.field = css(c.inputFill);
    s.fieldLine = css(PosTheme::withOpacity(c.line, 0.8));
    s.divider = css(PosTheme::withOpacity(c.line, 0.7));
    s.brand = css(c.brand);
    s.accent = css(c.accent);
    // darker() divides the HSV value: 108 leaves about 93 % of the brightness and 118 about 85 %,
    // so pressed is a step below hover.
    s.accentHover = css(c.accent.darker(108));
    s.accentPressed = css(c.accent.darker(118));
    s.disabledFill = css(PosTheme::withOpacity(c.onSurface, 0.12));
    s.disabledText = css(PosTheme::withOpacity(c.onSurface, 0.38));
    s.brandHover = css(PosTheme::withOpacity(c.brand, 0.08));
    s.brandPressed = css(PosTheme::withOpacity(c.brand, 0.14));
    s.card = css(c.card);
    // The line grey is light, so it would glare around a dark card at the light mode's strength.
    s.cardLine = css(PosTheme::withOpacity(c.line, mode == PosTheme::Mode::dark ? 0.18 : 0.6));
    s.chipLine = css(PosTheme::withOpacity(c.line, 0.85));
    s.scrollHandle = css(PosTheme::withOpacity(c.onSurface, 0.22));
    s.scrollHandleHover = css(PosTheme::withOpacity(c.onSurface, 0.38));
    // Selections are tints of the brand green under the ordinary text colour: stronger for
    // selected text in a field, lighter for the chosen row of a menu, list or table.
    s.textSelection = css(PosTheme::withOpacity(c.brand, 0.4));
    s.selection = css(PosTheme::withOpacity(c.brand, 0.14));
    s.onSelection = s.text;
    s.dropDownArrow = mode == PosTheme::Mode::dark
                          ? QStringLiteral(":/assets/images/drop_down_dark.png")
                          : QStringLiteral(":/assets/images/drop_down_light.png");
    return s;
}

// Page backgrounds: the window itself and any widget marked as a page.
QString pageRules(const PosColors &c, const SheetColours &s)
{
    QString sheet;
    // Style sheet selectors on a property such as posVariant are matched when a widget is
    // polished. Set the property before that, or unpolish and polish the widget after changing it.
    sheet += QStringLiteral("QWidget#posWindow, QWidget[posVariant=\"page\"] { background: %1; }\n")
                 .arg(s.page);
    sheet += QStringLiteral("QLabel[posVariant=\"muted\"] { color: %1; }\n").arg(css(c.muted));
    return sheet;
}

// Text fields: filled, an outline of 1 px, rounded 14, green when focused. Style sheets
// draw whole-pixel borders, so the focused line is 2 px and the padding gives back the
// extra pixel so the text does not move.
QString fieldRules(const PosColors &c, const SheetColours &s)
{
    // Border and padding add up to the same in both states. Single-line fields have 1 + 13 and 2 +
    // 12 px above the text, 1 + 15 and 2 + 14 beside it; text areas have 1 + 8 and 2 + 7, 1 + 10
    // and 2 + 9. Change a border or padding in one state and the other must follow.
    QString sheet;
    // The text areas' padding rules follow the shared ones because selectors of equal weight are
    // settled by order. The placeholders go by number, not by place: %9 is the arrow and %10 the
    // row selection, although %9 appears before %8.
    sheet += QStringLiteral(
                 "QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {"
                 " background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                 " padding: 13px 15px; selection-background-color: %4;"
                 " selection-color: %5; }\n"
                 "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus,"
                 " QAbstractSpinBox:focus, QComboBox:focus {"
                 " border: 2px solid %6; padding: 12px 14px; }\n"
                 "QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled,"
                 " QAbstractSpinBox:disabled, QComboBox:disabled { color: %7; }\n"
                 "QPlainTextEdit, QTextEdit { padding: 8px 10px; }\n"
                 "QPlainTextEdit:focus, QTextEdit:focus { padding: 7px 9px; }\n"
                 "QComboBox { combobox-popup: 0; }\n"
                 "QComboBox::drop-down, QDateEdit::drop-down { border: none; width: 36px; }\n"
                 "QComboBox::down-arrow, QDateEdit::down-arrow { image: url(%9); width: 20px;"
                 " height: 20px; }\n"
                 "QComboBox QAbstractItemView { background: %8; color: %2; border: 1px solid %3;"
                 " padding: 4px; outline: 0; selection-background-color: %10;"
                 " selection-color: %2; }\n"
                 "QComboBox QAbstractItemView::item { min-height: 40px;"
                 " padding-left: 12px; padding-right: 12px; border-radius: 10px; }\n"
                 "QComboBox QAbstractItemView::item:selected { background: %10; color: %2; }\n")
                 .arg(s.field,
                      s.text,
                      s.fieldLine,
                      s.textSelection,
                      s.text,
                      s.brand,
                      s.disabledText,
                      s.card,
                      s.dropDownArrow,
                      s.selection);
    // A field whose entry was refused (PosFormField): its outline and its error line.
    sheet
        += QStringLiteral("QLineEdit[posInvalid=\"true\"], QPlainTextEdit[posInvalid=\"true\"],"
                          " QTextEdit[posInvalid=\"true\"], QAbstractSpinBox[posInvalid=\"true\"],"
                          " QComboBox[posInvalid=\"true\"] { border-color: %1; }\n"
                          "QLabel[posVariant=\"error\"] { color: %2; }\n"
                          "QLabel[posVariant=\"danger\"] { color: %3; }\n")
               .arg(s.accent, css(c.accentText), css(c.danger));
    // The refused-field rule weighs as much as the focus rule and comes after it, so a refused
    // field keeps its orange outline while focused, at the focused width of 2 px.
    return sheet;
}

// Buttons: filled orange by default; outlined green, text and chip variants.
QString buttonRules(const PosColors &c, const SheetColours &s)
{
    QString sheet;
    // This bare rule is also the base of the variants, which inherit whatever they do not set,
    // such as the radius. min-height covers the content alone: 20 + 2 * 14 makes a filled button
    // at least 48 px high.
    sheet += QStringLiteral("QPushButton {"
                            " background: %1; color: %6; border: none; border-radius: 14px;"
                            " padding: 14px 18px; min-height: 20px; min-width: 12px; }\n"
                            "QPushButton:hover { background: %2; }\n"
                            "QPushButton:pressed { background: %3; }\n"
                            "QPushButton:disabled { background: %4; color: %5; }\n")
                 .arg(s.accent,
                      s.accentHover,
                      s.accentPressed,
                      s.disabledFill,
                      s.disabledText,
                      css(c.onBrand));
    // A variant's plain rule weighs the same as QPushButton:hover and must come after it, or a
    // hovered outlined button would turn orange. With padding and border the least heights are 26
    // + 16 + 2 = 44 px for outlined and 24 + 16 = 40 px for text.
    sheet += QStringLiteral(
                 "QPushButton[posVariant=\"outlined\"] {"
                 " background: transparent; color: %1; border: 1px solid %2;"
                 " padding: 8px 18px; min-height: 26px; min-width: 8px; }\n"
                 "QPushButton[posVariant=\"outlined\"]:hover { background: %3; }\n"
                 "QPushButton[posVariant=\"outlined\"]:pressed { background: %4; }\n"
                 "QPushButton[posVariant=\"outlined\"]:disabled {"
                 " background: transparent; color: %5; border-color: %6; }\n"
                 "QPushButton[posVariant=\"text\"] {"
                 " background: transparent; color: %1; padding: 8px 12px; min-height: 24px; }\n"
                 "QPushButton[posVariant=\"text\"]:hover { background: %3; }\n"
                 "QPushButton[posVariant=\"text\"]:pressed { background: %4; }\n"
                 "QPushButton[posVariant=\"text\"]:disabled { background: transparent; color: %5; "
                 "}\n")
                 .arg(css(c.brandText),
                      css(PosTheme::withOpacity(c.brandText, 0.35)),
                      s.brandHover,
                      s.brandPressed,
                      s.disabledText,
                      s.disabledFill);
    return sheet;
}

// Chips: the chip grey and the ink of the mode. A radius above half the height is drawn
// square, so the chip is kept at least 40 px high.
QString chipRules(const PosColors &c, const SheetColours &s, PosTheme::Mode mode)
{
    QString sheet;
    // The 40 px come from 26 + 2 * 6 + 2 * 1, exactly twice the radius of 20, so these numbers
    // change together. The checked rule follows the hover rule of equal weight, so a checked chip
    // stays orange under the pointer.
    sheet += QStringLiteral(
                 "QPushButton[posVariant=\"chip\"] {"
                 " background: %1; color: %2; border: 1px solid %3; border-radius: 20px;"
                 " padding: 6px 14px; min-height: 26px; font-weight: 700; }\n"
                 "QPushButton[posVariant=\"chip\"]:hover { background: %4; }\n"
                 "QPushButton[posVariant=\"chip\"]:checked {"
                 " background: %5; color: %7; border-color: %5; }\n"
                 "QPushButton[posVariant=\"chip\"]:disabled { background: %1; color: %6; }\n")
                 .arg(css(c.chip),
                      css(c.ink),
                      mode == PosTheme::Mode::dark ? s.cardLine : s.chipLine,
                      css(mode == PosTheme::Mode::dark ? c.chip.lighter(115) : c.chip.darker(104)),
                      s.accent,
                      css(PosTheme::withOpacity(c.ink, 0.38)),
                      css(c.onBrand));
    return sheet;
}

// Cards: no elevation, rounded 18; dividers one pixel of line grey at 0.7.
QString cardRules(const SheetColours &s)
{
    QString sheet;
    // frameShape 4 is QFrame::HLine and 5 is QFrame::VLine. Their own drawing is replaced by a
    // background squeezed to 1 px in height or width, so the divider's colour comes from the
    // sheet.
    sheet += QStringLiteral("QFrame[posVariant=\"card\"] { background: %1; border: 1px solid %2;"
                            " border-radius: 18px; }\n"
                            "QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] {"
                            " background: %3; border: none; }\n"
                            "QFrame[frameShape=\"4\"] { max-height: 1px; min-height: 1px; }\n"
                            "QFrame[frameShape=\"5\"] { max-width: 1px; min-width: 1px; }\n")
                 .arg(s.card, s.cardLine, s.divider);
    return sheet;
}

// Progress indicators are orange.
QString progressRules(const PosColors &c, const SheetColours &s)
{
    QString sheet;
    // The transparent text colour hides the percentage, which would not fit in 6 px. The radius of
    // 3 is half the height, the most that is still drawn round.
    sheet += QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px;"
                            " max-height: 6px; min-height: 6px; color: transparent; }\n"
                            "QProgressBar::chunk { background: %2; border-radius: 3px; }\n")
                 .arg(css(PosTheme::withOpacity(c.accent, 0.18)), s.accent);
    return sheet;
}

// Slim scroll bars that show only their handle.
QString scrollBarRules(const SheetColours &s)
{
    QString sheet;
    // A 10 px bar less a 2 px margin on either side leaves a 6 px handle, for which a radius of 3
    // gives round ends. The line buttons shrink to nothing, and the 32 px minimum keeps the handle
    // easy to grab in a long document.
    sheet += QStringLiteral(
                 "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }\n"
                 "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }\n"
                 "QScrollBar::handle { background: %1; border-radius: 3px; }\n"
                 "QScrollBar::handle:vertical { min-height: 32px; }\n"
                 "QScrollBar::handle:horizontal { min-width: 32px; }\n"
                 "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }\n"
                 "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
                 "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
                 .arg(s.scrollHandle, s.scrollHandleHover);
    return sheet;
}

// Tables, menus and tool tips.
QString tableAndMenuRules(const PosColors &c, const SheetColours &s)
{
    QString sheet;
    // The selected row sets its text colour along with its tint: the palette's HighlightedText is
    // white, meant for solid green, and would be hard to read on a pale tint.
    sheet += QStringLiteral(
                 "QHeaderView::section { background: %1; color: %2; border: none;"
                 " border-bottom: 1px solid %3; padding: 8px 10px; font-weight: 700; }\n"
                 // The header's room past its last section (and the corner) takes the
                 // sections' colour, not the style's default black or white.
                 "QHeaderView, QTableCornerButton::section { background: %1; border: none; }\n"
                 "QTableView, QTreeView, QListView { gridline-color: %3;"
                 " selection-background-color: %4; selection-color: %5; }\n"
                 "QMenu { background: %6; color: %2; border: 1px solid %3; padding: 6px 0; }\n"
                 "QMenu::item { padding: 8px 18px; }\n"
                 "QMenu::item:selected { background: %4; color: %5; }\n"
                 "QMenu::separator { height: 1px; background: %3; margin: 4px 0; }\n"
                 "QToolTip { background: %7; color: %8; border: none; padding: 6px 10px; }\n")
                 .arg(css(c.surfaceContainer),
                      s.text,
                      s.divider,
                      s.selection,
                      s.onSelection,
                      s.card,
                      css(c.inverseSurface),
                      css(c.onInverseSurface));
    return sheet;
}

} // namespace

// Works from the given mode, not s_current, so either sheet can be built without being applied.
// chipRules() has to stay behind buttonRules(), since its rules win over QPushButton:hover by
// coming later.
QString PosTheme::styleSheet(Mode mode)
{
    const PosColors &c = colors(mode);
    const SheetColours s = sheetColours(c, mode);
    return pageRules(c, s) + fieldRules(c, s) + buttonRules(c, s) + chipRules(c, s, mode)
           + cardRules(s) + progressRules(c, s) + scrollBarRules(s) + tableAndMenuRules(c, s);
}

QString PosTheme::cssColor(const QColor &color)
{
    return css(color);
}

QFont PosTheme::font(int pixelSize, QFont::Weight weight)
{
    // Brings in the remaining faces before a font is handed out. applyFonts() goes to screenFont()
    // directly to avoid this, so calling font() before the first frame would bring that wait back.
    PosFonts::load();
    return screenFont(pixelSize, weight);
}

QFont PosTheme::font(TextStyle style)
{
    const TypeScaleEntry entry = typeScale(style);
    return font(entry.pixelSize, entry.weight);
}

QFont PosTheme::font(TextStyle style, QFont::Weight weight)
{
    return font(typeScale(style).pixelSize, weight);
}

// Replaces the alpha rather than multiplying it, so a colour that is already translucent loses its
// old opacity. Values outside 0 to 1 are clamped; 0.14 gives 35.7, rounded to 36.
QColor PosTheme::withOpacity(const QColor &color, qreal opacity)
{
    QColor result = color;
    // std::round rounds halves away from zero.
    result.setAlpha(int(std::round(qBound<qreal>(0, opacity, 1) * 255)));
    return result;
}

namespace {

// The WCAG relative luminance, 0 for black and 1 for white. Alpha is ignored, so a translucent
// colour is measured as if it were solid.
qreal relativeLuminance(const QColor &color)
{
    // Undoes the sRGB gamma first, because the weights below apply to linear light. They add up to
    // 1, with green counting most.
    const auto channel
        = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
           + 0.0722 * channel(color.blueF());
}

// Unlike over(), keeps the alpha of `from`, so a translucent colour stays as translucent while
// readableOn() shifts it.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF());
}

} // namespace

qreal PosTheme::contrast(const QColor &a, const QColor &b)
{
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    // Gives the same ratio in either order of arguments, from 1 for equal colours to 21 for black
    // and white: 1.05 / 0.05. The 0.05 also keeps the division from meeting a zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Returns the colour unchanged if it already reaches `wanted`. Otherwise it is mixed towards white
// or black, split at a luminance of 0.18: near there both contrast equally with the ground, as
// 1.05 / 0.23 and 0.23 / 0.05 are each about 4.6.
QColor PosTheme::readableOn(const QColor &color, const QColor &background, qreal wanted)
{
    if (contrast(color, background) >= wanted)
        return color;
    // Towards white on dark grounds, towards black on light ones, in small steps.
    const QColor target
        = relativeLuminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    // Moves 5 % at a time and stops at the first shade that passes, so the result stays close to
    // the original hue. The accent on the light peach tint passes at step 6, 30 % of the way to
    // black: red 255 falls to 179, the 0xB3 of 0xFFB34B00.
    for (int step = 1; step <= 20; ++step) {
        const QColor candidate = mix(color, target, step / 20.0);
        if (contrast(candidate, background) >= wanted)
            return candidate;
    }
    // Reached when even pure white or black misses `wanted`, so the result is not guaranteed to
    // meet the ratio if a caller asks for a very high one.
    return target;
}

PosShadow PosTheme::shadowSm()
{
    // Uses the fixed dark ink rather than the mode's c.ink, which is white in dark and would turn
    // the shadow into a glow. 0.04 comes to an alpha of 10.
    return {withOpacity(ink, 0.04), QPointF(0, 3), 10};
}

PosShadow PosTheme::shadowMd()
{
    return {withOpacity(ink, 0.06), QPointF(0, 6), 16};
}

PosShadow PosTheme::shadowAccent()
{
    // Tinted with the brand green, not the orange that PosColors calls accent, and much stronger
    // than the other two: an alpha of 56 against 10 and 15.
    return {withOpacity(brandGreen, 0.22), QPointF(0, 5), 14};
}
