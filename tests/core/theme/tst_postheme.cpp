/*
 * Checks the colours, fonts, palette and style sheet PosTheme gives for each mode, partly as
 * numbers and partly as pixels of widgets that were really shown. The contrast ratios are worked
 * out by the helpers here, so the theme is not judged by its own arithmetic alone. Tests with a
 * _data function run once for each row it adds. PosTheme::apply changes the whole application and
 * its effect outlasts a test, so the tests that show widgets first apply the mode they need.
 */
#include "core/theme/postheme.h"
#include "core/theme/posthemefade.h"
#include "core/theme/postonalpalette.h"
#include "testenvironment.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// The relative luminance of WCAG: 0 for black, 1 for white, since the three weights add up to 1.
// Green weighs most because the eye is most sensitive to it. Alpha is ignored, so a translucent
// colour has to be blended before it comes here.
qreal relativeLuminance(const QColor &color)
{
    // Turns an sRGB channel into linear light. The straight line serves the darkest values and the
    // power curve the rest: a grey of 128 comes to about 0.22, not 0.5.
    const auto channel
        = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
           + 0.0722 * channel(color.blueF());
}

// The WCAG ratio, the same whichever colour comes first: 1 for equal colours, up to 1.05 / 0.05 =
// 21 for black and white. The 0.05 also keeps black from dividing by zero.
qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each channel may be off by the tolerance on its own; the differences are not added up. Alpha is
// not compared.
bool near(const QColor &actual, const QColor &expected, int tolerance = 6)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace

class TestPosTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_postheme")); }

    void emojiDrawsInColour();
    void opacityRoundsHalfAwayFromZero_data();
    void opacityRoundsHalfAwayFromZero();
    void tonesAreLightnessAndKeepHue();
    void generatedRolesAreReadable_data();
    void generatedRolesAreReadable();
    void colouredTextReadsInBothModes_data();
    void colouredTextReadsInBothModes();
    void rolePairsReadInBothModes_data();
    void rolePairsReadInBothModes();
    void paleTintsTurnDarkInDarkMode();
    void textStylesAreCairo();
    void applyingAModeSetsPaletteAndStyle();
    void environmentOverridesTheSystem();
    void styleSheetReachesTheVariants_data();
    void styleSheetReachesTheVariants();
    void modeChangeFadesOutTheOldLook();
};

void TestPosTheme::opacityRoundsHalfAwayFromZero_data()
{
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<int>("alpha");
    // 0.7 * 255 is 178.5, which goes up to 179, or 0xB3; cutting off the fraction would give 178.
    QTest::addRow("0.7 of the divider") << 0.7 << 0xB3;
    // 0.04 * 255 is 10.2 and 0.22 * 255 is 56.1, so these two go down.
    QTest::addRow("0.04 of the small shadow") << 0.04 << 10;
    QTest::addRow("0.22 of the accent shadow") << 0.22 << 56;
    QTest::addRow("a half goes up") << 0.5 << 128;
    QTest::addRow("transparent") << 0.0 << 0;
    QTest::addRow("opaque") << 1.0 << 255;
    // Out of range is clamped: 1.5 * 255 would be about 382, more than an alpha channel holds.
    QTest::addRow("above one is opaque") << 1.5 << 255;
    QTest::addRow("below zero is transparent") << -0.2 << 0;
}

void TestPosTheme::opacityRoundsHalfAwayFromZero()
{
    QFETCH(qreal, opacity);
    QFETCH(int, alpha);
    const QColor result = PosTheme::withOpacity(QColor(0x0B, 0x6E, 0x4F), opacity);
    QCOMPARE(result.alpha(), alpha);
    // Only the alpha may change. The mask drops the top byte, which rgb() fills with 0xFF.
    QCOMPARE(result.rgb() & 0xFFFFFF, 0x0B6E4Fu);
}

void TestPosTheme::tonesAreLightnessAndKeepHue()
{
    const QColor seed(0x0B, 0x6E, 0x4F);
    const PosTonalPalette palette = PosTonalPalette::of(seed);
    // Black and white are the ends for any seed. They have no hue, so the loop below leaves them
    // out.
    QCOMPARE(palette.tone(0), QColor(0, 0, 0));
    QCOMPARE(palette.tone(100), QColor(255, 255, 255));
    for (const int tone : {10, 30, 40, 60, 80, 90, 95}) {
        const PosTonalPalette::Lab lab = PosTonalPalette::toLab(palette.tone(tone));
        // A tone is the L* of the Lab colour. Channels of 8 bits cannot hit it exactly, hence the
        // margin of 0.8.
        QVERIFY2(std::abs(lab.l - tone) < 0.8,
                 qPrintable(QStringLiteral("tone %1 has L* %2").arg(tone).arg(lab.l)));
        // atan2 gives -180 to 180 degrees; adding 360 and taking the remainder brings that to 0 to
        // 360, so -30 becomes 330. The green seed lies far from the seam at 0, so a plain
        // difference is enough below.
        const qreal hue = std::fmod(std::atan2(lab.b, lab.a) * 180 / M_PI + 360, 360);
        QVERIFY2(std::abs(hue - palette.hue()) < 4,
                 qPrintable(QStringLiteral("tone %1 has hue %2").arg(tone).arg(hue)));
    }
    // The seed itself is in gamut: its own tone gives it back.
    const int seedTone = int(std::lround(PosTonalPalette::toLab(seed).l));
    // The tone was rounded to a whole number, so the colour comes back close to the seed rather
    // than equal to it.
    QVERIFY(near(palette.tone(seedTone), seed, 3));
}

void TestPosTheme::generatedRolesAreReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("pair");
    for (const bool dark : {false, true}) {
        const char *mode = dark ? "dark" : "light";
        // These names are the keys of the map in the test. One that is missing there yields two
        // invalid colours, whose contrast of 1 fails the row.
        for (const char *pair : {"primaryContainer",
                                 "secondaryContainer",
                                 "tertiaryContainer",
                                 "errorContainer",
                                 "surface",
                                 "surfaceVariant",
                                 "inverseSurface"})
            QTest::addRow("%s %s", mode, pair) << dark << QString::fromLatin1(pair);
    }
}

// Two checks for each pair: the text reaches 4.5 : 1, and the background suits the mode, dark
// meaning a luminance under 0.2. inverseSurface is expected the other way round: in the light mode
// false != true gives true, so it must be dark there.
void TestPosTheme::generatedRolesAreReadable()
{
    QFETCH(bool, dark);
    QFETCH(QString, pair);
    const PosColors &c = PosTheme::colors(dark ? PosTheme::Mode::dark : PosTheme::Mode::light);
    const QHash<QString, std::pair<QColor, QColor>> pairs = {
        {QStringLiteral("primaryContainer"), {c.primaryContainer, c.onPrimaryContainer}},
        {QStringLiteral("secondaryContainer"), {c.secondaryContainer, c.onSecondaryContainer}},
        {QStringLiteral("tertiaryContainer"), {c.tertiaryContainer, c.onTertiaryContainer}},
        {QStringLiteral("errorContainer"), {c.errorContainer, c.onErrorContainer}},
        {QStringLiteral("surface"), {c.surface, c.onSurface}},
        {QStringLiteral("surfaceVariant"), {c.surfaceVariant, c.onSurfaceVariant}},
        {QStringLiteral("inverseSurface"), {c.inverseSurface, c.onInverseSurface}},
    };
    const auto [background, foreground] = pairs.value(pair);
    QVERIFY2(contrast(background, foreground) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2: %3")
                            .arg(foreground.name(), background.name())
                            .arg(contrast(background, foreground))));
    // Containers are light in the light mode and dark in the dark one.
    QCOMPARE(relativeLuminance(background) < 0.2,
             dark != (pair == QLatin1String("inverseSurface")));
}

void TestPosTheme::colouredTextReadsInBothModes_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("kept"); // the colour itself already reads
    // The dark rows take the light mode's colours too: they ask what becomes of a colour chosen
    // for white when it lands on a dark ground.
    const PosColors &light = PosTheme::colors(PosTheme::Mode::light);
    QTest::addRow("green on light") << light.brand << false << true;
    QTest::addRow("blue on light") << light.secondary << false << true;
    QTest::addRow("green on dark") << light.brand << true << false;
    QTest::addRow("blue on dark") << light.secondary << true << false;
    QTest::addRow("orange on dark") << light.accent << true << true;
    QTest::addRow("dark grey on dark") << QColor(0x37, 0x41, 0x51) << true << false;
}

void TestPosTheme::colouredTextReadsInBothModes()
{
    QFETCH(QColor, text);
    QFETCH(bool, dark);
    QFETCH(bool, kept);
    const PosColors &c = PosTheme::colors(dark ? PosTheme::Mode::dark : PosTheme::Mode::light);
    // One text colour has to work on both grounds, and readableOn is asked for each of them
    // separately.
    for (const QColor &ground : {c.card, c.page}) {
        const QColor shown = PosTheme::readableOn(text, ground);
        QVERIFY2(contrast(shown, ground) >= 4.5, qPrintable(shown.name()));
        // The theme's own ratio must agree with the one computed here, as the theme's shading can
        // only be as good as its measure.
        QCOMPARE(PosTheme::contrast(shown, ground), contrast(shown, ground));
        // A false `kept` demands nothing about the colour itself; such a row only has to reach the
        // ratio.
        if (kept)
            QCOMPARE(shown, text);
    }
    // The theme's green text role: the brand itself in light, a readable tone in dark.
    QVERIFY(contrast(c.brandText, c.card) >= 4.5);
    QVERIFY(contrast(c.brandText, c.page) >= 4.5);
    QVERIFY(contrast(c.muted, c.card) >= 4.5);
    if (!dark)
        QCOMPARE(c.brandText, c.brand);
}

// Every foreground role with the background role it is painted on, and the ratio it owes:
// 4.5 : 1 for text, 3 : 1 for lines, icons and chart series. The orange of the brand (filled
// buttons, orange icons) is given by the design at 2.85 : 1 on white and is not here; orange
// text is its darker text shade, which is. So is the cashier's green button, 2.24 : 1 under
// its white text in both modes. A pair marked `lightAsDrawn` keeps the light mode's colours
// as the design draws them, below the ratio; its dark counterpart reaches it.
struct RolePair
{
    const char *name;
    // Pointers to members rather than colours, so one entry of the table serves both modes:
    // c.*foreground picks the colour out of whichever set c is.
    QColor PosColors::*foreground;
    QColor PosColors::*background;
    qreal wanted;
    // Left out of an entry, it is false and the ratio is owed in both modes.
    bool lightAsDrawn = false;
};

// Each entry becomes two rows, one for each mode. A role of the theme is held to a ratio here only
// if an entry names it, so a new text or icon colour needs its own line with the ground it is
// painted on.
const RolePair rolePairs[] = {
    {"ink on card", &PosColors::ink, &PosColors::card, 4.5},
    {"ink on page", &PosColors::ink, &PosColors::page, 4.5},
    {"ink on field", &PosColors::ink, &PosColors::inputFill, 4.5},
    {"ink on chip", &PosColors::ink, &PosColors::chip, 4.5},
    {"ink on table header", &PosColors::ink, &PosColors::surfaceContainer, 4.5},
    {"ink on pale green", &PosColors::ink, &PosColors::greenTint, 4.5},
    {"body on card", &PosColors::bodyInk, &PosColors::card, 4.5},
    {"body on pale green", &PosColors::bodyInk, &PosColors::greenTint, 4.5},
    {"muted on card", &PosColors::muted, &PosColors::card, 4.5},
    {"green text on card", &PosColors::brandText, &PosColors::card, 4.5},
    {"green text on page", &PosColors::brandText, &PosColors::page, 4.5},
    {"green text on pale green", &PosColors::brandText, &PosColors::greenTint, 4.5},
    {"blue text on card", &PosColors::secondaryText, &PosColors::card, 4.5},
    {"red text on card", &PosColors::danger, &PosColors::card, 4.5},
    {"red text on page", &PosColors::danger, &PosColors::page, 4.5},
    {"red band text", &PosColors::dangerInk, &PosColors::dangerTint, 4.5},
    {"orange band text", &PosColors::orangeInk, &PosColors::orangeTint, 4.5},
    {"orange text on card", &PosColors::accentText, &PosColors::card, 4.5},
    {"orange text on page", &PosColors::accentText, &PosColors::page, 4.5},
    {"orange text on field", &PosColors::accentText, &PosColors::inputFill, 4.5},
    {"orange text on pale orange", &PosColors::accentText, &PosColors::orangeTint, 4.5},
    {"orange text on peach", &PosColors::accentText, &PosColors::peachTint, 4.5},
    {"notice text", &PosColors::successInk, &PosColors::successTint, 4.5},
    {"closed ticket text", &PosColors::amberInk, &PosColors::amberTint, 4.5},
    {"ticket text", &PosColors::indigo, &PosColors::indigoTint, 4.5},
    {"white on green", &PosColors::onBrand, &PosColors::brand, 4.5},
    {"white on blue", &PosColors::onBrand, &PosColors::secondary, 4.5},
    {"white on dark green", &PosColors::onBrand, &PosColors::brandDeep, 4.5},
    {"white on store button", &PosColors::onBrand, &PosColors::inkFixed, 4.5},
    {"white on chart bubble", &PosColors::onBrand, &PosColors::chartBubble, 4.5},
    {"tool tip", &PosColors::onInverseSurface, &PosColors::inverseSurface, 4.5},
    {"green icon on card", &PosColors::brandText, &PosColors::card, 3},
    {"blue icon on card", &PosColors::secondaryText, &PosColors::card, 3},
    {"red icon on card", &PosColors::danger, &PosColors::card, 3},
    {"chip icon on chip", &PosColors::chipDelete, &PosColors::chip, 3},
    {"support button", &PosColors::onBrand, &PosColors::fab, 3},
    // The support panel, on the card.
    {"information row label", &PosColors::muted, &PosColors::orangeTint, 4.5, true},
    {"own message", &PosColors::ink, &PosColors::orangeTint, 4.5},
    {"own message heading", &PosColors::ownMessageInk, &PosColors::orangeTint, 4.5, true},
    {"own message time", &PosColors::muted, &PosColors::orangeTint, 4.5, true},
    {"support message", &PosColors::ink, &PosColors::indigoTint, 4.5},
    {"support message time", &PosColors::muted, &PosColors::indigoTint, 4.5, true},
    {"new ticket on the closed band", &PosColors::brandText, &PosColors::amberTint, 4.5},
    {"orange icon on pale orange", &PosColors::accent, &PosColors::orangeTint, 3, true},
    // The sign-in pages.
    {"sign-in title", &PosColors::signInBlueText, &PosColors::signInPage, 4.5},
    {"splash subtitle", &PosColors::signInSubtitle, &PosColors::signInPage, 4.5, true},
    {"splash status line", &PosColors::signInStatus, &PosColors::signInPage, 4.5},
    {"splash percentage", &PosColors::brandText, &PosColors::signInPage, 4.5},
    {"splash bar, blue end", &PosColors::signInBarBlue, &PosColors::signInTrack, 3},
    {"splash bar, green end", &PosColors::signInBarGreen, &PosColors::signInTrack, 3},
    {"owner button", &PosColors::onBrand, &PosColors::signInBlue, 4.5},
    {"PIN refusal", &PosColors::signInError, &PosColors::card, 4.5},
};

void TestPosTheme::rolePairsReadInBothModes_data()
{
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<qreal>("wanted");
    QTest::addColumn<bool>("asDrawn");
    for (const PosTheme::Mode mode : {PosTheme::Mode::light, PosTheme::Mode::dark}) {
        const PosColors &c = PosTheme::colors(mode);
        const bool dark = mode == PosTheme::Mode::dark;
        for (const RolePair &pair : rolePairs) {
            // The exception holds for the light row alone: with `dark` true the last column is
            // false, and the same pair must reach its ratio.
            QTest::addRow("%s, %s", dark ? "dark" : "light", pair.name)
                << c.*pair.foreground << c.*pair.background << pair.wanted
                << (pair.lightAsDrawn && !dark);
        }
    }
}

void TestPosTheme::rolePairsReadInBothModes()
{
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(qreal, wanted);
    QFETCH(bool, asDrawn);
    // Roles at an opacity are judged as they show: laid over their background.
    const qreal a = foreground.alphaF();
    const QColor shown = QColor::fromRgbF(foreground.redF() * a + background.redF() * (1 - a),
                                          foreground.greenF() * a + background.greenF() * (1 - a),
                                          foreground.blueF() * a + background.blueF() * (1 - a));
    // Has to stand before the check it excuses. It also works the other way: if such a pair does
    // reach its ratio, Qt Test reports an unexpected pass as a failure, so the mark must go from
    // the table when the colour improves. The empty string makes it hold for any row.
    if (asDrawn)
        QEXPECT_FAIL("", "the light mode keeps the colours as drawn", Continue);
    QVERIFY2(contrast(shown, background) >= wanted,
             qPrintable(QStringLiteral("%1 on %2: %3")
                            .arg(shown.name(), background.name())
                            .arg(contrast(shown, background), 0, 'f', 2)));
}

void TestPosTheme::paleTintsTurnDarkInDarkMode()
{
    // A pale fill given for the light mode must not stay pale on the dark card: that is the
    // white block on a dark page.
    const PosColors &dark = PosTheme::colors(PosTheme::Mode::dark);
    for (QColor PosColors::*tint : {&PosColors::greenTint,
                                    &PosColors::blueTint,
                                    &PosColors::skyTint,
                                    &PosColors::orangeTint,
                                    &PosColors::peachTint,
                                    &PosColors::dangerTint,
                                    &PosColors::subtleFill,
                                    &PosColors::chip,
                                    &PosColors::card}) {
        // 0.05 is about the luminance of a grey of 63 out of 255, while white has 1. The failing
        // colour's name is the message, as the loop itself shows no role name.
        QVERIFY2(relativeLuminance(dark.*tint) < 0.05, qPrintable((dark.*tint).name()));
    }
    // A series drawn in the brand's green or blue reaches 3 : 1 on the dark card once shaded.
    for (const QColor &series : {dark.brand, dark.secondary}) {
        // Charts owe only 3 : 1, so the ratio is passed in; the text test leaves it out and
        // expects 4.5.
        QVERIFY(contrast(PosTheme::readableOn(series, dark.card, 3.0), dark.card) >= 3.0);
    }
}

void TestPosTheme::textStylesAreCairo()
{
    const QFont title = PosTheme::font(PosTheme::TextStyle::titleLarge, PosTheme::titleWeight);
    QCOMPARE(title.pixelSize(), 22);
    QCOMPARE(title.weight(), QFont::ExtraBold);
    QCOMPARE(PosTheme::font(PosTheme::TextStyle::bodyMedium).pixelSize(), 14);
    // The bundled face is really there, at the asked weight.
    const QFontInfo info(PosTheme::font(16, QFont::Bold));
    // QFontInfo tells which font was really matched, where QFont only repeats the request. A
    // missing Cairo would show here as the name of its substitute.
    QCOMPARE(info.family(), QStringLiteral("Cairo"));
    QCOMPARE(info.weight(), int(QFont::Bold));
}

void TestPosTheme::applyingAModeSetsPaletteAndStyle()
{
    auto *app = qApp;
    // Dark first, then light: the second round proves that a mode replaces what the one before it
    // set, and the application is left light.
    for (const PosTheme::Mode mode : {PosTheme::Mode::dark, PosTheme::Mode::light}) {
        PosTheme::apply(*app, mode);
        QCOMPARE(PosTheme::current(), mode);
        const PosColors &c = PosTheme::colors(mode);
        QCOMPARE(QApplication::palette().color(QPalette::Window), c.page);
        QCOMPARE(QApplication::palette().color(QPalette::Text), c.ink);
        QCOMPARE(app->styleSheet(), PosTheme::styleSheet(mode));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Cairo"));
        // Asked for by class name, since buttons have a font entry of their own beside the
        // application's font checked above.
        QCOMPARE(QApplication::font("QPushButton").weight(), PosTheme::buttonWeight);
    }
    // The loop alone would also pass if both modes shared one sheet.
    QVERIFY(PosTheme::styleSheet(PosTheme::Mode::light)
            != PosTheme::styleSheet(PosTheme::Mode::dark));
}

void TestPosTheme::environmentOverridesTheSystem()
{
    // The variable must be set before followSystem is called. Light is applied first, so that the
    // dark mode found afterwards comes from followSystem.
    qputenv("LUNETH_COLOR_SCHEME", "dark");
    PosTheme::apply(*qApp, PosTheme::Mode::light);
    PosTheme::followSystem(*qApp);
    // Removed before the checks: a failing QCOMPARE leaves the function at once and would
    // otherwise pass the variable on to later tests.
    qunsetenv("LUNETH_COLOR_SCHEME");
    QCOMPARE(PosTheme::current(), PosTheme::Mode::dark);
    QCOMPARE(QApplication::palette().color(QPalette::Window),
             PosTheme::colors(PosTheme::Mode::dark).page);
    // An explicit mode replaces following.
    PosTheme::apply(*qApp, PosTheme::Mode::light);
    QCOMPARE(PosTheme::current(), PosTheme::Mode::light);
}

void TestPosTheme::styleSheetReachesTheVariants_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("checked");
    // The colour expected at the very middle of the button, within the tolerance of near().
    QTest::addColumn<QColor>("centre");
    const QColor orange(0xFF, 0x6B, 0x00);
    for (const bool dark : {false, true}) {
        const PosColors &c = PosTheme::colors(dark ? PosTheme::Mode::dark : PosTheme::Mode::light);
        const char *mode = dark ? "dark" : "light";
        QTest::addRow("%s filled", mode) << dark << QString() << false << orange;
        // An outlined button has no fill of its own, so its middle shows the page's colour.
        QTest::addRow("%s outlined shows the page", mode)
            << dark << QStringLiteral("outlined") << false << c.page;
        // The chip grey of the light mode; a raised dark grey in dark, not a white block.
        QTest::addRow("%s chip", mode) << dark << QStringLiteral("chip") << false
                                       << (dark ? c.chip : QColor(0xF3, 0xF4, 0xF6));
        QTest::addRow("%s selected chip", mode) << dark << QStringLiteral("chip") << true << orange;
    }
}

void TestPosTheme::styleSheetReachesTheVariants()
{
    QFETCH(bool, dark);
    QFETCH(QString, variant);
    QFETCH(bool, checked);
    QFETCH(QColor, centre);
    PosTheme::apply(*qApp, dark ? PosTheme::Mode::dark : PosTheme::Mode::light);
    QWidget page;
    page.setObjectName(QStringLiteral("posWindow"));
    auto *layout = new QVBoxLayout(&page);
    // A label of spaces keeps the text off the sampled pixels.
    auto *button = new QPushButton(QStringLiteral("          "), &page);
    // Set before the page is shown, because a style sheet does not look again at a dynamic
    // property that changes after the widget was polished. The filled rows leave it unset and so
    // get the plain button's look.
    if (!variant.isEmpty())
        button->setProperty("posVariant", variant);
    // The order matters: setChecked does nothing on a button that is not checkable yet.
    button->setCheckable(checked);
    button->setChecked(checked);
    layout->addWidget(button);
    page.resize(240, 120);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QImage image = page.grab().toImage();
    const QPoint middle = button->geometry().center();
    // The button's geometry is in logical pixels, the grabbed image in device pixels. At a ratio
    // of 2 the point (120, 60) is found at (240, 120).
    const QColor actual = image.pixelColor(middle * image.devicePixelRatio());
    QVERIFY2(near(actual, centre),
             qPrintable(actual.name() + QStringLiteral(" != ") + centre.name()));
    QVERIFY2(button->height() >= 40, "filled buttons and chips are at least 40 px high");
}

void TestPosTheme::modeChangeFadesOutTheOldLook()
{
    PosTheme::apply(*qApp, PosTheme::Mode::light);
    QWidget window;
    window.setObjectName(QStringLiteral("posWindow"));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int changes = 0;
    // The change is made inside the call and just once, so the dark mode is already applied when
    // run() returns; only the fading goes on afterwards.
    PosThemeFade::run(40, [&changes] {
        ++changes;
        PosTheme::apply(*qApp, PosTheme::Mode::dark);
    });
    QCOMPARE(changes, 1);
    // The picture of the light look lies over the new one, lets the mouse through, then goes.
    const QList<QLabel *> covers = window.findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(covers.size(), 1);
    // It has to cover the window entirely, or the new look would show at an edge before the fade.
    QCOMPARE(covers.first()->geometry(), window.rect());
    QVERIFY(covers.first()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // QTRY_VERIFY keeps the event loop turning, which the fade needs to advance and to remove its
    // picture.
    QTRY_VERIFY(window.findChildren<QLabel *>(Qt::FindDirectChildrenOnly).isEmpty());
    QCOMPARE(PosTheme::current(), PosTheme::Mode::dark);
}

// An emoji in a product name is drawn on screen in the platform's colour emoji font (on
// Linux the one scripts/setup installs), not as an empty box.
void TestPosTheme::emojiDrawsInColour()
{
#ifdef Q_OS_WIN
    // The colour comes from the system's emoji font, which the Windows tests (under Wine) do
    // not have; the setup installs it for Linux.
    QSKIP("no colour emoji font is given to the Windows tests");
#endif
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(PosTheme::font(28));
    // Black on white, so a glyph drawn in the pen's colour, or an empty box, would leave only
    // black, white and greys.
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("\U0001F48A"));
    // Ends the painting before the pixels are read.
    painter.end();
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The condition adds 1 or 0. A grey such as (90, 90, 90) has no difference between its
            // channels and is not counted; (200, 40, 60) differs by 160 and is.
            coloured += std::abs(c.red() - c.green()) > 40 || std::abs(c.red() - c.blue()) > 40;
        }
    }
    // The image has 64 * 48 = 3072 pixels. Asking for more than 50 keeps a few stray ones from
    // passing as an emoji; the count is printed on failure.
    QVERIFY2(coloured > 50, qPrintable(QString::number(coloured)));
}

// A full QApplication, as the tests show widgets and set the application's palette, font and style
// sheet.
QTEST_MAIN(TestPosTheme)
#include "tst_postheme.moc"
