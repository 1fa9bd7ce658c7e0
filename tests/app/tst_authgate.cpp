#include "app/authgate.h"
#include "app/posregistry.h"
#include "app/shell/posshell.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebarentry.h"
#include "authtestkit.h"
#include "core/api/tessalapiconfig.h"
#include "core/window/poswindow.h"
#include "demobench.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/auth/splashscreen.h"
#include "posfind.h"
#include "state/authprovider.h"
#include "testenvironment.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace AuthTestKit;

namespace {

// The splash's clock, ten times faster.
AuthGateTimings quickTimings()
{
    AuthGateTimings timings;
    timings.splash = SplashTimeline{45, 140, 65, 320, 35, 22};
    timings.switchMs = 60;
    return timings;
}

bool isCompact(const QWidget *window)
{
    return window->minimumSize() == QSize(480, 640) && window->maximumSize() == QSize(480, 640);
}

bool isWorkspace(const QWidget *window)
{
    return window->minimumSize() == QSize(1100, 700);
}

} // namespace

class TestAuthGate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void splashFigures_data();
    void splashFigures();
    void splashTimeline();
    void pagesAndWindowModes_data();
    void pagesAndWindowModes();
    void signOutReturnsToTheLockScreen();

private:
    std::unique_ptr<DemoBench> m_bench;
};

void TestAuthGate::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_authgate"));
}

void TestAuthGate::init()
{
    m_bench = std::make_unique<DemoBench>();
    QVERIFY(m_bench->started());
}

void TestAuthGate::cleanup()
{
    m_bench.reset();
}

void TestAuthGate::splashFigures_data()
{
    QTest::addColumn<qreal>("progress");
    QTest::addColumn<qreal>("share");
    QTest::addColumn<QString>("percent");

    QTest::addRow("start shows the floor and zero") << 0.0 << 0.03 << QStringLiteral("0%");
    QTest::addRow("below the floor") << 0.02 << 0.03 << QStringLiteral("2%");
    QTest::addRow("half rounds up") << 0.125 << 0.125 << QStringLiteral("13%");
    QTest::addRow("below half rounds down") << 0.37 << 0.37 << QStringLiteral("37%");
    QTest::addRow("full") << 1.0 << 1.0 << QStringLiteral("100%");
    QTest::addRow("beyond full") << 1.2 << 1.0 << QStringLiteral("100%");
    QTest::addRow("below zero") << -0.1 << 0.03 << QStringLiteral("0%");
}

void TestAuthGate::splashFigures()
{
    QFETCH(qreal, progress);
    QFETCH(qreal, share);
    QFETCH(QString, percent);
    QCOMPARE(SplashScreen::barShare(progress), share);
    QCOMPARE(SplashScreen::percentText(progress), percent);
}

void TestAuthGate::splashTimeline()
{
    const SplashTimeline timeline = quickTimings().splash;
    SplashScreen splash(timeline);
    splash.resize(480, 640);
    splash.show();
    QCOMPARE(splash.statusText(), QStringLiteral("جاري تحضير التطبيق..."));

    // The last line comes before the bar is full, and finished() once, after the pause. The
    // spy listens from the start: on a busy machine the pause may be over by the time a poll
    // sees the last step.
    QSignalSpy finished(&splash, &SplashScreen::finished);
    std::optional<QString> lastLine;
    connect(&splash, &SplashScreen::finished, this, [&] { lastLine = splash.statusText(); });
    QTRY_COMPARE(splash.step(), SplashScreen::lastStep);
    QVERIFY(splash.showsSecondImage());
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(lastLine, std::optional<QString>(QStringLiteral("اكتمل التحميل.")));
    QCOMPARE(splash.progress(), 1.0);
    QTest::qWait(timeline.pauseMs * 3);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(splash.step(), SplashScreen::lastStep);
}

void TestAuthGate::pagesAndWindowModes_data()
{
    QTest::addColumn<bool>("storedSignIn");
    QTest::addColumn<int>("meDelayMs");
    QTest::addColumn<QList<AuthGate::Page>>("pages");
    QTest::addColumn<bool>("workspaceUnderSplash");

    using P = AuthGate::Page;
    QTest::addRow("nothing stored") << false << 0 << QList<P>{P::splash, P::lock} << false;
    QTest::addRow("stored sign-in accepted during the splash")
        << true << 0 << QList<P>{P::splash, P::shell} << true;
    QTest::addRow("check still running when the splash ends")
        << true << 900 << QList<P>{P::splash, P::waiting, P::shell} << false;
}

void TestAuthGate::pagesAndWindowModes()
{
    QFETCH(bool, storedSignIn);
    QFETCH(int, meDelayMs);
    QFETCH(QList<AuthGate::Page>, pages);
    QFETCH(bool, workspaceUnderSplash);

    if (storedSignIn) {
        storeToken(QStringLiteral("stored-secret"));
        m_bench->server.enqueue("GET",
                                QStringLiteral("auth/me"),
                                FakeReply::ok(QJsonObject{{QStringLiteral("employee"),
                                                           employee(QStringLiteral("سارة"))}})
                                    .delayed(meDelayMs));
    }

    AuthGate gate(m_bench->registry.get(), quickTimings());
    QList<AuthGate::Page> seen{gate.page()};
    connect(&gate, &AuthGate::pageChanged, this, [&seen](AuthGate::Page page) { seen << page; });
    gate.show();
    QTRY_VERIFY(isCompact(&gate));

    if (workspaceUnderSplash) {
        QTRY_VERIFY(m_bench->registry->auth()->isSignedIn());
        QCOMPARE(gate.page(), AuthGate::Page::splash);
        QVERIFY(isWorkspace(&gate));
    }
    QTRY_COMPARE(seen, pages);
    QCOMPARE(isWorkspace(&gate), pages.constLast() == AuthGate::Page::shell);
    QCOMPARE(isCompact(&gate), pages.constLast() == AuthGate::Page::lock);
    // No animation when the first page after the splash appears.
    QVERIFY(!gate.isSwitching());
}

void TestAuthGate::signOutReturnsToTheLockScreen()
{
    storeToken(QStringLiteral("stored-secret"));
    m_bench->server.enqueue(
        "GET",
        QStringLiteral("auth/me"),
        FakeReply::ok(QJsonObject{{QStringLiteral("employee"), employee(QStringLiteral("سارة"))}}));
    AuthGate gate(m_bench->registry.get(), quickTimings());
    gate.show();
    QTRY_COMPARE(gate.page(), AuthGate::Page::shell);
    QVERIFY(isWorkspace(&gate));

    auto *shell = qobject_cast<PosShell *>(gate.currentPage());
    QVERIFY(shell);
    // Whether the lock screen came in with the cross-fade is seen as it comes, not after a
    // poll that may find the short fade already over. The shell is pictured for that fade at
    // the size it was seen at, before the window takes the compact shape (not squeezed into
    // 480 × 640 first).
    // The workspace has taken its shape once it is at least its least size (the resize that
    // follows the mode change may still be on its way on a slow run).
    const QSize least = PosWindow::workspaceMinimumSize;
    QTRY_VERIFY(gate.width() >= least.width() && gate.height() >= least.height());
    const QSize workspaceSize = gate.size();
    std::optional<bool> switchedWithFade;
    QSize sizeAtSwitch;
    connect(&gate, &AuthGate::pageChanged, this, [&](AuthGate::Page page) {
        if (page != AuthGate::Page::lock)
            return;
        switchedWithFade = gate.isSwitching();
        sizeAtSwitch = gate.size();
    });
    QTest::mouseClick(PosFind::child<SidebarEntry>(PosFind::child<Sidebar>(shell, "shellSidebar"),
                                                   "sidebarSignOut"),
                      Qt::LeftButton);

    QTRY_VERIFY(switchedWithFade.has_value());
    QCOMPARE(gate.page(), AuthGate::Page::lock);
    QVERIFY(*switchedWithFade);
    QCOMPARE(sizeAtSwitch, workspaceSize);
    QVERIFY(isCompact(&gate));
    QCOMPARE(storedToken(), std::nullopt);
    QTRY_VERIFY(!gate.isSwitching());
}

QTEST_MAIN(TestAuthGate)
#include "tst_authgate.moc"
