// The splash is the first frame, drawn before the application style sheet is set and before
// the font faces it does not draw are registered: it must look the same without the sheet and
// those faces as with them. A program of its own, so the theme and the font database are still
// fresh when the test starts them the way the application does.

#include "core/theme/posfonts.h"
#include "core/theme/postheme.h"
#include "features/auth/authlook.h"
#include "features/auth/splashscreen.h"

#include <QApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <limits>
#include <memory>

class TestSplashScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void looksTheSameBeforeTheStyleSheetAndTheOtherFaces();
    void logoIsThePackagedPicture();
    void followsALiveSwitchOfTheMode();
};

void TestSplashScreen::initTestCase()
{
    // Not the shared test set-up: it registers every face at once.
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QVERIFY(PosFonts::loadStartFaces());
}

void TestSplashScreen::looksTheSameBeforeTheStyleSheetAndTheOtherFaces()
{
    PosTheme::followSystem(*qApp, PosTheme::Start::afterFirstFrame);
    QVERIFY2(qApp->styleSheet().isEmpty(), "the style sheet is set before the first frame");

    // A clock that stands still at its first step, so both grabs show the same moment.
    constexpr int never = std::numeric_limits<int>::max() / 2;
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.setObjectName(QStringLiteral("posWindow"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SplashScreen(SplashTimeline{never, never, never, never, never, 0}));
    window.resize(480, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The picture is decoded after the first paint: both grabs show it.
    window.grab();
    QCoreApplication::processEvents();
    const QImage before = window.grab().toImage();

    PosTheme::finishStart(*qApp);
    QVERIFY(!qApp->styleSheet().isEmpty());
    QCoreApplication::processEvents();
    const QImage after = window.grab().toImage();

    QCOMPARE(after.size(), before.size());
    QVERIFY2(after == before, "the application style sheet changes the splash");

    // The faces registered after the first frame: a splash text drawn in one of their weights
    // would be drawn in a neighbouring weight before them.
    QVERIFY(PosFonts::load());
    QCoreApplication::processEvents();
    const QImage allFaces = window.grab().toImage();
    QVERIFY2(allFaces == before, "the splash draws a face that is registered after its frame");
}

void TestSplashScreen::logoIsThePackagedPicture()
{
    // The unpacked copy must be regenerated whenever logo.png changes.
    const QImage unpacked = AuthLook::splashLogo().toImage();
    const QImage packed = QPixmap(QStringLiteral(":/assets/images/logo.png")).toImage();
    QVERIFY(!packed.isNull());
    QCOMPARE(unpacked.size(), packed.size());
    QCOMPARE(unpacked.format(), packed.format());
    QVERIFY2(unpacked == packed, "logo.rgba differs from logo.png");
}

void TestSplashScreen::followsALiveSwitchOfTheMode()
{
    using Mode = PosTheme::Mode;
    // Clocks that stand still, so every grab shows the same moment.
    const auto splashWindow = [] {
        constexpr int never = std::numeric_limits<int>::max() / 2;
        auto window = std::make_unique<QWidget>();
        window->setLayoutDirection(Qt::RightToLeft);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SplashScreen(SplashTimeline{never, never, never, never, never, 0}));
        window->resize(480, 640);
        window->show();
        // The picture is decoded after the first paint.
        window->grab();
        QCoreApplication::processEvents();
        return window;
    };
    const auto same = [](QWidget *a, QWidget *b) {
        return QTest::qWaitFor([a, b] { return a->grab().toImage() == b->grab().toImage(); });
    };

    PosTheme::apply(*qApp, Mode::light);
    const std::unique_ptr<QWidget> switched = splashWindow();
    const std::unique_ptr<QWidget> light = splashWindow();
    QVERIFY(QTest::qWaitForWindowExposed(light.get()));
    QVERIFY(same(switched.get(), light.get()));
    const QImage lightLook = light->grab().toImage();

    PosTheme::apply(*qApp, Mode::dark);
    const std::unique_ptr<QWidget> dark = splashWindow();
    QVERIFY(QTest::qWaitForWindowExposed(dark.get()));
    QVERIFY2(same(switched.get(), dark.get()), "the splash keeps a colour of the light mode");
    // The lower panel is the dark card; the artwork above is the same as in light.
    const QImage darkLook = dark->grab().toImage();
    QCOMPARE(darkLook.pixelColor(QPoint(240, 636)), PosTheme::colors(Mode::dark).signInPage);
    QCOMPARE(darkLook.pixelColor(QPoint(240, 200)), lightLook.pixelColor(QPoint(240, 200)));

    PosTheme::apply(*qApp, Mode::light);
    QVERIFY2(QTest::qWaitFor([&] { return switched->grab().toImage() == lightLook; }),
             "the light look changed");
}

QTEST_MAIN(TestSplashScreen)
#include "tst_splashscreen.moc"
