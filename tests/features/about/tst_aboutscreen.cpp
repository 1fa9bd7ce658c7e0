/*
 * Checks the about screen through its widgets: which contact and store links it shows, how it
 * opens them, what it copies and how it lays out the store buttons. The contact and store values
 * go into QSettings once, before the first test, and each test builds its own AboutScreen where it
 * needs one. Link tests install opener functions in PosExternalUrl to record or refuse links. That
 * hook is shared by all tests, so it is cleared after each one. A link may still be opening when
 * the tap returns, so tests wait for isOpeningLink() to turn false.
 */
#include "core/storage/posclientconfig.h"
#include "core/utils/openexternalurl.h"
#include "features/about/aboutinforow.h"
#include "features/about/aboutscreen.h"
#include "features/about/aboutstorebutton.h"
#include "features/about/appleglyph.h"
#include "features/about/googleplayglyph.h"
#include "posfind.h"
#include "shared/widgets/posmessagebar.h"
#include "testenvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>

#include <functional>

namespace {

// Drops U+2066 and U+2069, the Unicode marks that open and close a left-to-right isolate. They
// cannot be seen on screen but would make a comparison with the bare text fail.
QString plain(QString text)
{
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}

// Gives an empty string when no bar is up, so a missing message ends as a failed comparison and
// not as a null dereference.
QString messageOver(QWidget *widget)
{
    const PosMessageBar *bar = PosMessageBar::current(widget);
    return bar ? plain(bar->text()) : QString();
}

// Sends a real mouse press and release to the middle of the widget, so it also works on widgets
// without a click() method, such as the version chip.
void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class TestAboutScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnvironment::prepare(QStringLiteral("tst_aboutscreen"));
        QSettings settings;
        // These values must be stored before a test builds its screen. The tests expect exactly
        // these strings back, the e-mail and phone also behind mailto: and tel:.
        settings.setValue(QStringLiteral("client/about/email"), QStringLiteral("dev@example.com"));
        settings.setValue(QStringLiteral("client/about/phone"), QStringLiteral("+9647701112222"));
        settings.setValue(QStringLiteral("client/about/android_listing"),
                          QStringLiteral("https://play.example/app"));
        settings.setValue(QStringLiteral("client/about/ios_listing"),
                          QStringLiteral("https://apps.example/app"));
    }
    // Runs after each test function. The installed openers hold a reference to a list local to
    // that test, so they must not stay in place for the next one.
    void cleanup() { PosExternalUrl::setOpenersForTesting({}, {}); }
    // Removing a group key removes everything below it, so the four client/about values go
    // together.
    void cleanupTestCase() { QSettings().remove(QStringLiteral("client")); }

    void linksComeFromTheConfiguration();
    void linksOpenThroughTheSafeOpener();
    void aSecondTapWaitsForTheFirst();
    void failedOpenSaysSo();
    void copiesTheVersion();
    void storeButtonsShareARowFrom520();
    void storeButtonsShowTheirStoresMarks();
    void logoFallsBackInOrder();
};

void TestAboutScreen::linksComeFromTheConfiguration()
{
    AboutScreen screen;
    QCOMPARE(PosFind::child<AboutInfoRow>(screen, "aboutDeveloperEmail")->value(),
             QStringLiteral("dev@example.com"));
    QCOMPARE(PosFind::child<AboutInfoRow>(screen, "aboutDeveloperPhone")->value(),
             QStringLiteral("+9647701112222"));
    // The name row has text but no link behind it, so it must not offer an action.
    QVERIFY(!PosFind::child<AboutInfoRow>(screen, "aboutDeveloperName")->hasAction());
    QVERIFY(PosFind::child<AboutInfoRow>(screen, "aboutDeveloperEmail")->hasAction());
    QVERIFY(!PosFind::child<AboutInfoRow>(screen, "aboutDeveloperName")->value().isEmpty());
}

void TestAboutScreen::linksOpenThroughTheSafeOpener()
{
    QStringList opened;
    // The first opener accepts and records. The second refuses without recording, so a link
    // accepted by the first must not depend on it.
    PosExternalUrl::setOpenersForTesting(
        [&opened](const QString &link) {
            opened.append(link);
            return true;
        },
        [](const QString &) { return false; });
    AboutScreen screen;
    screen.resize(700, 900);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Each target is looked up just before its tap, so the test does not rely on a widget
    // surviving the links opened before it.
    const std::function<QWidget *()> targets[] = {
        [&] {
            return static_cast<QWidget *>(
                PosFind::child<AboutStoreButton>(screen, "aboutGooglePlay"));
        },
        [&] {
            return static_cast<QWidget *>(
                PosFind::child<AboutStoreButton>(screen, "aboutAppStore"));
        },
        [&] {
            return static_cast<QWidget *>(
                PosFind::child<AboutInfoRow>(screen, "aboutDeveloperEmail"));
        },
        [&] {
            return static_cast<QWidget *>(
                PosFind::child<AboutInfoRow>(screen, "aboutDeveloperPhone"));
        },
        [&] {
            return static_cast<QWidget *>(
                PosFind::child<AboutInfoRow>(screen, "aboutDeveloperName"));
        },
    };
    for (const auto &target : targets) {
        tap(target());
        // A link asked for while another is opening is dropped, so without this wait later taps
        // could be lost.
        QTRY_VERIFY(!screen.isOpeningLink());
    }
    // Five taps give four links, because the name row opens nothing.
    QCOMPARE(opened,
             (QStringList{QStringLiteral("https://play.example/app"),
                          QStringLiteral("https://apps.example/app"),
                          QStringLiteral("mailto:dev@example.com"),
                          QStringLiteral("tel:+9647701112222")}));
}

void TestAboutScreen::aSecondTapWaitsForTheFirst()
{
    QStringList opened;
    PosExternalUrl::setOpenersForTesting(
        [&opened](const QString &link) {
            opened.append(link);
            return true;
        },
        {});
    AboutScreen screen;
    screen.resize(700, 900);
    screen.show();
    screen.launch(QStringLiteral("https://one.example"));
    // No events are processed between launch() and this check, so launch() itself must set the
    // busy state.
    QVERIFY(screen.isOpeningLink());
    QVERIFY(!PosFind::child<AboutStoreButton>(screen, "aboutGooglePlay")->isEnabled());
    QCOMPARE(PosFind::child<AboutStoreButton>(screen, "aboutGooglePlay")->fillOpacity(), 0.6);
    QVERIFY(!PosFind::child<AboutInfoRow>(screen, "aboutDeveloperEmail")->hasAction());
    // Dropped, not queued: once the first link is done, the list still holds only that one.
    screen.launch(QStringLiteral("https://two.example"));
    QTRY_VERIFY(!screen.isOpeningLink());
    QCOMPARE(opened, QStringList{QStringLiteral("https://one.example")});
    QVERIFY(PosFind::child<AboutStoreButton>(screen, "aboutGooglePlay")->isEnabled());
    QVERIFY(PosFind::child<AboutInfoRow>(screen, "aboutDeveloperEmail")->hasAction());
}

void TestAboutScreen::failedOpenSaysSo()
{
    // With both openers refusing, the link cannot open. The screen must say so and still leave its
    // busy state, or the buttons would stay disabled.
    PosExternalUrl::setOpenersForTesting([](const QString &) { return false; },
                                         [](const QString &) { return false; });
    AboutScreen screen;
    screen.resize(700, 900);
    screen.show();
    PosFind::child<AboutStoreButton>(screen, "aboutGooglePlay")->click();
    QTRY_VERIFY(!screen.isOpeningLink());
    QCOMPARE(messageOver(&screen), QStringLiteral("تعذر فتح الرابط"));
    QVERIFY(PosFind::child<AboutStoreButton>(screen, "aboutGooglePlay")->isEnabled());
}

void TestAboutScreen::copiesTheVersion()
{
    AboutScreen screen;
    screen.resize(700, 900);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const QLabel *shown = PosFind::child<QWidget>(screen, "aboutVersionChip")
                              ->findChild<QLabel *>(QStringLiteral("aboutVersionText"));
    QCOMPARE(plain(shown->text()), QStringLiteral("0.8.0 (80)"));
    tap(PosFind::child<QWidget>(screen, "aboutVersionChip"));
    // The chip shows the build number in brackets, but the copied form joins it with a plus sign.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0.8.0+80"));
    QCOMPARE(messageOver(&screen), QStringLiteral("تم نسخ رقم الإصدار: 0.8.0+80"));
}

void TestAboutScreen::storeButtonsShareARowFrom520()
{
    AboutScreen screen;
    screen.show();
    const auto cardWidth = [&screen] {
        return PosFind::child<AboutStoreButton>(screen, "aboutGooglePlay")->parentWidget()->width();
    };
    // Grow the page until the card inside is exactly 520 wide, then one less.
    int width = 500;
    screen.resize(width, 800);
    QTRY_VERIFY(cardWidth() > 0);
    // Relies on the space around the card staying constant. If a 500 wide page held a 460 wide
    // card, the page would become 500 + 60 = 560 and the card 520.
    width += 520 - cardWidth();
    screen.resize(width, 800);
    QTRY_COMPARE(cardWidth(), 520);
    QTRY_VERIFY(screen.storeButtonsSideBySide());
    // One pixel less must stack the buttons, which fixes 520 as the smallest width with a shared
    // row.
    screen.resize(width - 1, 800);
    QTRY_COMPARE(cardWidth(), 519);
    QTRY_VERIFY(!screen.storeButtonsSideBySide());
}

void TestAboutScreen::storeButtonsShowTheirStoresMarks()
{
    AboutScreen screen;
    QVERIFY(PosFind::child<AboutStoreButton>(screen, "aboutGooglePlay")
                ->findChild<GooglePlayGlyph *>());
    QVERIFY(
        !PosFind::child<AboutStoreButton>(screen, "aboutGooglePlay")->findChild<AppleGlyph *>());
    // The Apple mark, not a phone standing in for it.
    QVERIFY(PosFind::child<AboutStoreButton>(screen, "aboutAppStore")->findChild<AppleGlyph *>());
}

void TestAboutScreen::logoFallsBackInOrder()
{
    const QString missing = QStringLiteral(":/assets/images/none.png");
    QVERIFY(!AboutScreen::firstLoadable({QStringLiteral(":/assets/images/logo.png")}).isNull());
    QVERIFY(!AboutScreen::firstLoadable({missing, QStringLiteral(":/assets/images/app_icon.png")})
                 .isNull());
    // A null result means that no path in the list could be loaded; a missing path before a good
    // one is just skipped.
    QVERIFY(AboutScreen::firstLoadable({missing, missing}).isNull());
}

QTEST_MAIN(TestAboutScreen)
#include "tst_aboutscreen.moc"
