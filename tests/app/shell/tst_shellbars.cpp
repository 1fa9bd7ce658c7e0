/*
 * Drives the bars of the point-of-sale shell (top bar, status chips, banner, side bar and avatar)
 * against a scripted server, and checks what they show and where a click leads. Tests of the whole
 * shell go through start(), which signs in, builds the shell and waits for the branches; the tests
 * of the top bar's width and of long texts sign in themselves and show a bar on its own. From
 * there a test changes the scripted replies and calls poll(), or acts on the registry's services
 * directly, and then reads the widgets. Bench and shell are made anew for each test and data row,
 * so no state carries over. Both helpers report failure through their return value, so callers
 * have to verify it before going on.
 */
#include "app/shell/accentpill.h"
#include "app/shell/clampedlabel.h"
#include "app/shell/pharmacyavatar.h"
#include "app/shell/posshell.h"
#include "app/shell/shellpages.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidemeta.h"
#include "app/shell/statusbanner.h"
#include "app/shell/systemstatusbar.h"
#include "app/shell/topbar.h"
#include "core/api/posjson.h"
#include "core/services/offlinesyncservice.h"
#include "core/services/posimageloader.h"
#include "core/theme/postheme.h"
#include "features/notifications/notificationcenter.h"
#include "posfind.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/pospulse.h"
#include "shelltestbench.h"
#include "state/systemstatusprovider.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows of its
// namesake. The helpers stand under plain private so that they are not run as tests.
class TestShellBars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_shellbars")); }
    // Runs before every test and every data row, so replies scripted by one row are gone in the
    // next.
    void init() { m_bench = std::make_unique<ShellTestBench>(); }
    void cleanup()
    {
        // The shell was built on a raw pointer to the bench's registry, so it has to go before the
        // bench does.
        m_shell.reset();
        m_bench.reset();
    }

    void quickActionsOfALimitedCashier();
    void stocktakeActionOpensTheInventory();
    void topBarWidths_data();
    void topBarWidths();
    void serverTextsStayOnTheirLine();
    void bellOpensTheNotificationCenter();
    void statusChips_data();
    void statusChips();
    void serverChipByConnectionState();
    void bannerLookAndClose();
    void refusedSalesAreSentAgainFromTheBanner_data();
    void refusedSalesAreSentAgainFromTheBanner();
    void sideBarStoreCard();
    void avatarLogo_data();
    void avatarLogo();

private:
    // Returns null if signing in or loading the branches fails. The pointer is only borrowed:
    // m_shell keeps ownership until cleanup(). The default openShift is a JSON null, which stands
    // for no open shift.
    PosShell *start(const QJsonObject &permissions,
                    const QJsonValue &openShift = QJsonValue(),
                    const QJsonObject &pharmacy = DemoSignIn().store);
    // Works only after a successful start(), since it looks inside m_shell.
    QStringList pillLabels() const;
    bool poll();

    // Members are destroyed in reverse order, so declaring the bench first keeps it alive longer
    // than the shell, as in cleanup().
    std::unique_ptr<ShellTestBench> m_bench;
    std::unique_ptr<PosShell> m_shell;
};

PosShell *TestShellBars::start(const QJsonObject &permissions,
                               const QJsonValue &openShift,
                               const QJsonObject &pharmacy)
{
    // Set before the wait for the branches further down, which relies on this reply.
    m_bench->answerMultiBranch(true);
    DemoSignIn who;
    who.permissions = permissions;
    who.openShift = openShift;
    who.store = pharmacy;
    if (!m_bench->signIn(who))
        return nullptr;
    m_shell = std::make_unique<PosShell>(m_bench->registry.get(), PosShellOptions{0});
    m_shell->resize(1400, 800);
    m_shell->show();
    // On failure m_shell stays filled although the caller gets null; cleanup() still destroys it.
    if (!m_bench->waitForBranches())
        return nullptr;
    return m_shell.get();
}

QStringList TestShellBars::pillLabels() const
{
    QStringList labels;
    // The labels keep the order of quickActionPills(), so comparing the list checks the order of
    // the pills as well as their texts.
    const QList<AccentPill *> pills
        = PosFind::child<TopBar>(m_shell.get(), "shellTopBar")->quickActionPills();
    for (AccentPill *pill : pills)
        labels.append(pill->text());
    return labels;
}

// One whole status poll.
bool TestShellBars::poll()
{
    bool done = false;
    // The refresh is asynchronous. The wait below runs the event loop until the callback sets the
    // flag, and gives false if that takes longer than 5000 ms.
    m_bench->registry->systemStatus()->refresh([&done] { done = true; });
    return QTest::qWaitFor([&done] { return done; }, 5000);
}

void TestShellBars::quickActionsOfALimitedCashier()
{
    PosShell *shell = start(
        DemoBench::permissions(false, {QStringLiteral("pos"), QStringLiteral("customers")}));
    QVERIFY(shell);
    // All seven pills are there although only two rights were granted: a missing right shows in
    // what a click does, not in a hidden pill.
    QCOMPARE(pillLabels(),
             (QStringList{QStringLiteral("بيع جديد"),
                          QStringLiteral("استلام شحنة"),
                          QStringLiteral("المخزون"),
                          QStringLiteral("جرد"),
                          QStringLiteral("عملاء"),
                          QStringLiteral("بحث منتج"),
                          QStringLiteral("طباعة تقارير")}));

    // Clicks the pill with this text and returns the page shown afterwards. The pills are fetched
    // anew on each call instead of being kept across page changes. An unknown label would click
    // nothing and return the current page, so the list comparison above is what proves that the
    // labels exist.
    const auto tap = [this](const QString &label) {
        const QList<AccentPill *> pills
            = PosFind::child<TopBar>(m_shell.get(), "shellTopBar")->quickActionPills();
        for (AccentPill *pill : pills) {
            if (pill->text() == label)
                QTest::mouseClick(pill, Qt::LeftButton);
        }
        return m_shell->currentLabel();
    };
    // Going to the customers first gives the next tap a page to leave; if it did nothing, the
    // checkout comparison would fail.
    QCOMPARE(tap(QStringLiteral("عملاء")), ShellPages::customers());
    // Without reports, printing reports goes to the checkout.
    QCOMPARE(tap(QStringLiteral("طباعة تقارير")), ShellPages::checkout());
    // The title in the top bar has to follow the page change, not just the shell's own label.
    QCOMPARE(PosFind::child<TopBar>(m_shell.get(), "shellTopBar")->title(), ShellPages::checkout());
    // Pages the cashier lacks: nothing happens.
    for (const QString &label :
         {QStringLiteral("استلام شحنة"), QStringLiteral("المخزون"), QStringLiteral("جرد")})
        QCOMPARE(tap(label), ShellPages::checkout());
}

void TestShellBars::stocktakeActionOpensTheInventory()
{
    // Unlike the cashier above, this one holds view_reports, so printing reports leads to the
    // reports page and not to the checkout.
    PosShell *shell = start(DemoBench::permissions(false,
                                                   {QStringLiteral("inventory"),
                                                    QStringLiteral("inventory_count"),
                                                    QStringLiteral("view_reports")}));
    QVERIFY(shell);
    // The result tells whether the label was acted on. Stocktaking has no page of its own here: it
    // lands on the inventory page.
    QVERIFY(
        PosFind::child<TopBar>(shell, "shellTopBar")->triggerQuickAction(QStringLiteral("جرد")));
    QCOMPARE(shell->currentLabel(), ShellPages::inventory());
    QVERIFY(PosFind::child<TopBar>(shell, "shellTopBar")
                ->triggerQuickAction(QStringLiteral("طباعة تقارير")));
    QCOMPARE(shell->currentLabel(), ShellPages::reports());
    // This label is not among the quick actions, so the call answers false.
    QVERIFY(!PosFind::child<TopBar>(shell, "shellTopBar")
                 ->triggerQuickAction(QStringLiteral("إعدادات")));
}

void TestShellBars::topBarWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shiftOpen");
    QTest::addColumn<TopBar::Width>("expected");

    // The rows sit on both sides of each limit: 560 and up is wide, 420 to 559 is narrow, and 419
    // is already very narrow. Moving a limit by one pixel breaks a row.
    QTest::addRow("560 wide") << 560 << false << TopBar::Width::wide;
    QTest::addRow("559 narrow") << 559 << false << TopBar::Width::narrow;
    QTest::addRow("420 narrow, open shift") << 420 << true << TopBar::Width::narrow;
    QTest::addRow("419 very narrow") << 419 << false << TopBar::Width::veryNarrow;
    QTest::addRow("wide, open shift") << 800 << true << TopBar::Width::wide;
}

void TestShellBars::topBarWidths()
{
    QFETCH(int, width);
    QFETCH(bool, shiftOpen);
    QFETCH(TopBar::Width, expected);

    // Stays a JSON null in the rows without a shift, which signs in without one.
    QJsonValue shift;
    if (shiftOpen)
        shift = QJsonObject{{QStringLiteral("opening_balance"), 100},
                            {QStringLiteral("total_sales"), 0}};
    DemoSignIn who;
    who.permissions = DemoBench::permissions(true);
    who.openShift = shift;
    QVERIFY(m_bench->signIn(who));
    m_bench->answerMultiBranch(true);
    QVERIFY(m_bench->waitForBranches());
    // A bar on its own gets exactly the width of the row; inside the shell it would get what the
    // layout leaves. Being a local, it is destroyed before cleanup() takes away the registry it
    // was given.
    TopBar bar(m_bench->registry.get());
    bar.resize(width, 120);
    bar.show();
    // Retried while events run, because the width class need not be settled right after show().
    // The visibility checks below depend on it.
    QTRY_COMPARE(bar.widthClass(), expected);

    // Very narrow counts as narrow too. At 419 both flags are true: the branch chip and the
    // employee are hidden, and the shift icon is shown.
    const bool narrow = expected != TopBar::Width::wide;
    const bool veryNarrow = expected == TopBar::Width::veryNarrow;
    QCOMPARE(PosFind::child<QWidget>(bar, "branchChipSlot")->isVisible(), !veryNarrow);
    QCOMPARE(PosFind::child<QWidget>(bar, "topBarEmployee")->isVisible(), !veryNarrow);
    QCOMPARE(PosFind::child<PosIconButton>(bar, "shiftIconButton")->isVisible(), narrow);
    // Just one of the three shift controls is visible in any row: the icon when narrow, otherwise
    // the button without a shift or the pill with one. At 800 with an open shift it is the pill.
    QCOMPARE(PosFind::child<PosFilledButton>(bar, "openShiftButton")->isVisible(),
             !narrow && !shiftOpen);
    QCOMPARE(PosFind::child<AccentPill>(bar, "openShiftPill")->isVisible(), !narrow && shiftOpen);
    // The narrow control is shown with an open shift, but cannot be pressed.
    QCOMPARE(PosFind::child<PosIconButton>(bar, "shiftIconButton")->isEnabled(), !shiftOpen);
    // The tooltip, like the enabled state, follows the shift alone, so it is checked in the wide
    // rows as well, where the icon is hidden.
    QCOMPARE(PosFind::child<PosIconButton>(bar, "shiftIconButton")->toolTip(),
             shiftOpen ? QStringLiteral("وردية مفتوحة") : QStringLiteral("فتح وردية"));
}

void TestShellBars::serverTextsStayOnTheirLine()
{
    // A name of 100,000 characters, line after line of it: one line, cut, and the title keeps
    // its place.
    DemoSignIn who;
    // The name brings line breaks as well as length; the role below is long without any break, so
    // the cut cannot depend on finding one.
    who.name = QStringLiteral("مدير الفرع\n").repeated(10000);
    who.roleLabel = QStringLiteral("كاشير ").repeated(20000);
    QVERIFY(m_bench->signIn(who));
    TopBar bar(m_bench->registry.get());
    bar.setTitle(QStringLiteral("نقطة البيع"));
    bar.resize(1200, 120);
    bar.show();
    // The widths checked below mean something only once the window is up and its layout has run.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QList<QLabel *> lines
        = PosFind::child<QWidget>(bar, "topBarEmployee")->findChildren<QLabel *>();
    // Checking the count first keeps the loop from passing on an empty list.
    QCOMPARE(lines.size(), 2);
    for (const QLabel *line : lines) {
        QVERIFY(!line->text().contains(QLatin1Char('\n')));
        // Measured on the label's text itself, so the text must really be shortened to 201
        // characters at most; cutting it off only while painting would not pass. The actual size
        // is printed on failure.
        QVERIFY2(line->text().size() <= 201, qPrintable(QString::number(line->text().size())));
        QVERIFY(line->sizeHint().width() <= 240);
    }
    const auto *title = bar.findChild<QWidget *>(QStringLiteral("topBarTitle"));
    QVERIFY(title);
    // Of the 1200 pixels the title must keep at least 200, however long the texts beside it are.
    QVERIFY2(title->width() >= 200, qPrintable(QString::number(title->width())));
}

void TestShellBars::bellOpensTheNotificationCenter()
{
    PosShell *shell = start(DemoBench::permissions(true, {}));
    QVERIFY(shell);
    // The spy has to be connected before the click, or it would miss the signal.
    QSignalSpy asked(PosFind::child<TopBar>(shell, "shellTopBar"),
                     &TopBar::notificationCenterRequested);
    QTest::mouseClick(PosFind::child<PosIconButton>(PosFind::child<TopBar>(shell, "shellTopBar"),
                                                    "notificationsButton"),
                      Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
    // Looked up from the top-level window, so the test does not depend on which widget in it is
    // the center's parent. Opening it must also fetch the notifications, once.
    QTRY_VERIFY(shell->window()->findChild<NotificationCenter *>());
    QTRY_COMPARE(m_bench->server.requests("GET", QStringLiteral("notifications")).size(), 1);
}

void TestShellBars::statusChips_data()
{
    // The green flag stands for the brand colour, otherwise the accent colour is expected. Green
    // does not need an exact match: the megabyte row starts with "ok", goes on with x, and still
    // counts as good.
    QTest::addColumn<QJsonObject>("status");
    QTest::addColumn<QString>("databaseText");
    QTest::addColumn<bool>("databaseGreen");
    QTest::addColumn<QString>("lastSyncText");

    const QString iso = QStringLiteral("2024-05-02T08:30:15Z");
    // The chip shows local time, so the expected text is worked out in the time zone of the
    // machine running the test. At two hours ahead of UTC, 08:30:15Z becomes 10:30:15.
    const QString local = QDateTime::fromString(iso, Qt::ISODate)
                              .toLocalTime()
                              .toString(QStringLiteral("HH:mm:ss"));
    QTest::addRow("OK") << QJsonObject{{QStringLiteral("database_status"), QStringLiteral("OK")},
                                       {QStringLiteral("last_sync_at"), iso}}
                        << QStringLiteral("قاعدة البيانات: OK") << true
                        << QStringLiteral("آخر مزامنة: ") + local;
    QTest::addRow("Online, any case")
        << QJsonObject{{QStringLiteral("database_status"), QStringLiteral("Online")}}
        << QStringLiteral("قاعدة البيانات: Online") << true << QStringLiteral("آخر مزامنة: —");
    // An unknown status is shown as it came but loses the green. A sync time that is not an ISO
    // date gives a dash instead of the raw text.
    QTest::addRow("other value")
        << QJsonObject{{QStringLiteral("database_status"), QStringLiteral("degraded")},
                       {QStringLiteral("last_sync_at"), QStringLiteral("أمس")}}
        << QStringLiteral("قاعدة البيانات: degraded") << false << QStringLiteral("آخر مزامنة: —");
    // A status of a megabyte is cut before the chip lays it out.
    QTest::addRow("a megabyte")
        << QJsonObject{{QStringLiteral("database_status"),
                        QString(QStringLiteral("ok") + QString(1024 * 1024, u'x'))}}
        << QString(QStringLiteral("قاعدة البيانات: ok") + QString(58, u'x') + QChar(0x2026)) << true
        << QStringLiteral("آخر مزامنة: —");
    // A sync time sent as a number is not accepted either and gives a dash. A missing database
    // status also shows a dash, yet stays green: only a reported bad value changes the colour. In
    // the row above, "ok" and 58 x make 60 characters, and the ellipsis is the 61st.
    QTest::addRow("missing") << QJsonObject{{QStringLiteral("last_sync_at"), 1714638615}}
                             << QStringLiteral("قاعدة البيانات: —") << true
                             << QStringLiteral("آخر مزامنة: —");
}

void TestShellBars::statusChips()
{
    QFETCH(QJsonObject, status);
    QFETCH(QString, databaseText);
    QFETCH(bool, databaseGreen);
    QFETCH(QString, lastSyncText);

    PosShell *shell = start(DemoBench::permissions(false, {QStringLiteral("pos")}));
    QVERIFY(shell);
    // A fixed clock makes the last chip predictable, and single-digit values show that each part
    // is padded to two digits: 09:05:07.
    PosFind::child<SystemStatusBar>(shell, "systemStatusBar")->setClockForTesting([] {
        return QTime(9, 5, 7);
    });
    // Scripted after the shell has started, so the poll that follows is what brings this status to
    // the chips.
    m_bench->server.on("GET", QStringLiteral("system/status"), FakeReply::ok(status));
    QVERIFY(poll());

    const QList<AccentPill *> chips
        = PosFind::child<SystemStatusBar>(shell, "systemStatusBar")->chips();
    // The chips are checked by position below, so their number has to be right before at() is
    // used.
    QCOMPARE(chips.size(), 8);
    const PosColors &colors = PosTheme::colors();
    QCOMPARE(chips.at(0)->text(), QStringLiteral("الخادم: متصل"));
    QCOMPARE(chips.at(1)->text(), databaseText);
    QCOMPARE(chips.at(1)->accent(), databaseGreen ? colors.brand : colors.accent);
    QCOMPARE(chips.at(2)->text(), QStringLiteral("المزامنة: —"));
    QCOMPARE(chips.at(3)->text(), lastSyncText);
    QCOMPARE(chips.at(4)->text(), QStringLiteral("المستخدم: سارة"));
    // start() was called without a shift, so this chip reports none and takes the accent colour.
    QCOMPARE(chips.at(5)->text(), QStringLiteral("لا توجد وردية"));
    QCOMPARE(chips.at(5)->accent(), colors.accent);
    QCOMPARE(chips.at(6)->text(), QStringLiteral("نسخ احتياطي: —"));
    QCOMPARE(chips.at(7)->text(), QStringLiteral("الوقت: 09:05:07"));
}

void TestShellBars::serverChipByConnectionState()
{
    PosShell *shell = start(DemoBench::permissions(false, {QStringLiteral("pos")}));
    QVERIFY(shell);
    OfflineSyncService *offline = m_bench->registry->offlineSync();
    // These pointers are kept through all the state changes below, so the test relies on the chips
    // being updated in place and not replaced.
    AccentPill *server = PosFind::child<SystemStatusBar>(shell, "systemStatusBar")->chips().at(0);
    AccentPill *sync = PosFind::child<SystemStatusBar>(shell, "systemStatusBar")->chips().at(2);
    const PosColors &colors = PosTheme::colors();

    // The texts are compared right away without waiting: the chips must react within the call
    // itself.
    offline->markOffline();
    QCOMPARE(server->text(), QStringLiteral("الخادم: غير متصل"));
    QCOMPARE(sync->accent(), colors.accent);

    // Sending the queue, and after a failed replay, the server counts as connected.
    offline->enqueueSale(PosJsonObject{{QStringLiteral("total"), 10}});
    OfflineSyncService::SendDone pending;
    // The sender only stores the callback and does not answer, which holds the service in the
    // syncing state for as long as the checks need it.
    offline->synchronize([&pending](const OfflineQueueItem &, OfflineSyncService::SendDone done) {
        pending = done;
    });
    QCOMPARE(offline->state(), SyncState::syncing);
    QCOMPARE(server->text(), QStringLiteral("الخادم: متصل"));
    QCOMPARE(sync->accent(), colors.secondary);
    // The callback must have been handed over during synchronize(); calling an empty one would
    // throw.
    QVERIFY(pending);
    // Answering now ends the run as failed. The state is awaited, since it may change only after
    // the event loop has run.
    pending(OfflineSyncService::SendOutcome::failed);
    QTRY_COMPARE(offline->state(), SyncState::syncFailed);
    QCOMPARE(server->text(), QStringLiteral("الخادم: متصل"));
}

void TestShellBars::bannerLookAndClose()
{
    PosShell *shell = start(DemoBench::permissions(false, {QStringLiteral("pos")}));
    QVERIFY(shell);
    QVERIFY(poll());
    QVERIFY(!PosFind::child<PosPulse>(shell, "statusBannerPulse")->isVisible());

    // A failing heartbeat is enough to bring up the offline banner; the status reply is left
    // alone.
    m_bench->server.on(
        "GET", QStringLiteral("system/heartbeat"), FakeReply::error(503, QStringLiteral("down")));
    QVERIFY(poll());
    QVERIFY(PosFind::child<PosPulse>(shell, "statusBannerPulse")->isVisible());
    QVERIFY(PosFind::child<StatusBanner>(shell, "statusBanner")
                ->text()
                .contains(QLatin1String("OFFLINE")));
    QVERIFY(PosFind::child<StatusBanner>(shell, "statusBanner")->isOfflineLook());
    QVERIFY(PosFind::child<PosPulse>(shell, "statusBannerPulse")->isActive());

    QTest::mouseClick(PosFind::child<PosIconButton>(
                          PosFind::child<StatusBanner>(shell, "statusBanner"), "statusBannerClose"),
                      Qt::LeftButton);
    // Closing must do more than hide the widget: the provider's text is emptied too, as the next
    // line checks.
    QVERIFY(!PosFind::child<PosPulse>(shell, "statusBannerPulse")->isVisible());
    QCOMPARE(m_bench->registry->systemStatus()->banner(), QString());

    // Back online with the queue: the success banner, green and steady.
    m_bench->registry->offlineSync()->enqueueSale(PosJsonObject{{QStringLiteral("total"), 10}});
    // The queued sale is sent once the server is found to be back, so its reply has to be in place
    // before the poll.
    m_bench->server.on(
        "POST", QStringLiteral("sales"), FakeReply::ok(QJsonObject{{QStringLiteral("id"), 1}}));
    m_bench->server.on("GET", QStringLiteral("system/heartbeat"), FakeReply::ok(QJsonObject()));
    QVERIFY(poll());
    // The poll can finish before the queue has been sent, so the success banner is awaited.
    QTRY_VERIFY(PosFind::child<PosPulse>(shell, "statusBannerPulse")->isVisible());
    QCOMPARE(PosFind::child<StatusBanner>(shell, "statusBanner")->text(),
             SystemStatusProvider::syncedBannerText());
    QVERIFY(!PosFind::child<StatusBanner>(shell, "statusBanner")->isOfflineLook());
    QVERIFY(!PosFind::child<PosPulse>(shell, "statusBannerPulse")->isActive());

    // Sales that cannot be written to disk: the cashier sees it at once, as a warning.
    OfflineSyncService *offline = m_bench->registry->offlineSync();
    // Replaces the writing of the queue file by one that always fails, so enqueueSale() has to
    // answer false.
    offline->setWriter([](QFile &, const QByteArray &) { return false; });
    QVERIFY(!offline->enqueueSale(PosJsonObject{{QStringLiteral("total"), 11}}));
    // The problem is said first, the sync after it.
    QVERIFY(PosFind::child<StatusBanner>(shell, "statusBanner")
                ->text()
                .startsWith(m_bench->registry->systemStatus()->storageNotice()));
    // The success text from the step before is still there, so both messages share the banner. The
    // storage problem decides the look: it turns back to the warning style and pulses, although
    // the sync succeeded.
    QVERIFY(PosFind::child<StatusBanner>(shell, "statusBanner")
                ->text()
                .endsWith(SystemStatusProvider::syncedBannerText()));
    QVERIFY(PosFind::child<StatusBanner>(shell, "statusBanner")->isOfflineLook());
    QVERIFY(PosFind::child<PosPulse>(shell, "statusBannerPulse")->isActive());
}

void TestShellBars::refusedSalesAreSentAgainFromTheBanner_data()
{
    // The second column tells whether the banner offers to send refused sales again, which depends
    // on the pos right.
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("offered");
    QTest::addRow("cashier") << QStringList{QStringLiteral("pos")} << true;
    QTest::addRow("without the pos right") << QStringList{QStringLiteral("inventory")} << false;
}

void TestShellBars::refusedSalesAreSentAgainFromTheBanner()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, offered);
    PosShell *shell = start(DemoBench::permissions(false, rights));
    QVERIFY(shell);
    QVERIFY(poll());
    OfflineSyncService *offline = m_bench->registry->offlineSync();
    auto *banner = PosFind::child<StatusBanner>(shell, "statusBanner");
    QCOMPARE(banner->actionLabel(), QString());

    // The server refuses the queued sale's content: it is set aside, and the banner says so.
    offline->enqueueSale(PosJsonObject{{QStringLiteral("total"), 10}});
    // Marked offline so that the poll below finds the server back and sends the queue.
    offline->markOffline();
    m_bench->server.enqueue(
        "POST",
        QStringLiteral("sales"),
        FakeReply::error(422,
                         QStringLiteral("الكمية غير متوفرة"),
                         {{QStringLiteral("quantity"), QJsonArray{QStringLiteral("غير متوفرة")}}}));
    QVERIFY(poll());
    // The sale is counted as refused in both rows; the right decides only whether the action is
    // offered.
    QTRY_COMPARE(offline->refusedCount(), 1);
    QCOMPARE(banner->actionLabel(), offered ? PosShell::resendRefusedLabel() : QString());
    if (!offered)
        return;

    // Set before the click, so that the second attempt is accepted.
    m_bench->server.on(
        "POST", QStringLiteral("sales"), FakeReply::ok(QJsonObject{{QStringLiteral("id"), 2}}));
    QTest::mouseClick(PosFind::child<QAbstractButton>(banner, "statusBannerAction"),
                      Qt::LeftButton);
    // Two posts in all: the refused one and the one sent again. After it nothing may be left,
    // neither in the queue nor among the refused, and the action disappears.
    QTRY_COMPARE(m_bench->server.count("POST", QStringLiteral("sales")), 2);
    QTRY_VERIFY(offline->queue().isEmpty());
    QCOMPARE(offline->refusedCount(), 0);
    QCOMPARE(banner->actionLabel(), QString());
}

void TestShellBars::sideBarStoreCard()
{
    // One amount comes as text with a thousands separator, the other as a plain number. Both must
    // end up grouped: "1,250.5" stays as it is and 86500 becomes 86,500.
    const QJsonObject shift{{QStringLiteral("opening_balance"), QStringLiteral("1,250.5")},
                            {QStringLiteral("total_sales"), 86500}};
    PosShell *shell = start(DemoBench::permissions(false, {QStringLiteral("pos")}), shift);
    QVERIFY(shell);
    Sidebar *sidebar = PosFind::child<Sidebar>(shell, "shellSidebar");
    QCOMPARE(PosFind::child<ClampedLabel>(sidebar, "sidebarStoreName")->text(),
             QStringLiteral("صيدلية النور"));
    QStringList lines;
    const QList<SideMeta *> metas = sidebar->metaLines();
    for (SideMeta *meta : metas)
        lines.append(meta->text());
    QCOMPARE(lines,
             (QStringList{QStringLiteral("سارة"),
                          QStringLiteral("وردية مفتوحة"),
                          QStringLiteral("افتتاح: 1,250.5"),
                          QStringLiteral("مبيعات: 86,500")}));

    // Without a shift, the two money lines go and the shift line turns orange.
    m_bench->auth()->setOpenShift(std::nullopt);
    // The lines are fetched anew because their number changes from four to two; what remains is
    // the employee and the shift.
    QCOMPARE(sidebar->metaLines().size(), 2);
    QCOMPARE(sidebar->metaLines().at(1)->text(), QStringLiteral("لا توجد وردية"));
    QCOMPARE(sidebar->metaLines().at(1)->color(), PosTheme::colors().accent);
}

void TestShellBars::avatarLogo_data()
{
    QTest::addColumn<bool>("loads");
    QTest::addRow("image") << true;
    QTest::addRow("missing image") << false;
}

void TestShellBars::avatarLogo()
{
    QFETCH(bool, loads);

    QByteArray png;
    // Encodes a small image into memory, so the row that loads gets a real PNG that can be
    // decoded.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_ARGB32).save(&buffer, "PNG");
    // The reply and the logo address have to be in place before start(), because signing in hands
    // the shell the pharmacy data with the logo in it.
    m_bench->server.on("GET",
                       QStringLiteral("media/logo.png"),
                       loads ? FakeReply::raw(200, "image/png", png)
                             : FakeReply::error(404, QStringLiteral("missing")));
    QJsonObject pharmacy = DemoSignIn().store;
    // Points at the bench's own server, so the request can be answered and recorded there.
    pharmacy.insert(
        QStringLiteral("logo"),
        QString(m_bench->server.origin() + QStringLiteral("/api/v1/pos/media/logo.png")));

    PosShell *shell
        = start(DemoBench::permissions(false, {QStringLiteral("pos")}), QJsonValue(), pharmacy);
    QVERIFY(shell);
    PharmacyAvatar *avatar = PosFind::child<Sidebar>(shell, "shellSidebar")->avatar();
    // Loading must come to an end in both rows; a missing image may not leave the avatar waiting.
    QTRY_VERIFY(!avatar->isLoading());
    QCOMPARE(avatar->showsLogo(), loads);
    const QList<RecordedRequest> asked
        = m_bench->server.requests("GET", QStringLiteral("media/logo.png"));
    QCOMPARE(asked.size(), 1);
    // Loaded directly: the sign-in token stays with the server client.
    QVERIFY(asked.first().header("Authorization").isEmpty());

    // Through the application's one loader, whose memory now holds the logo.
    const QUrl logo(pharmacy.value(QStringLiteral("logo")).toString());
    // A failed load leaves nothing in the loader's memory, so the result has to match the row.
    QCOMPARE(bool(m_bench->registry->images()->cached(logo)), loads);

    // Rebuilds do not load it again.
    QVERIFY(poll());
    // Holds for the missing image as well: a failed load is not tried again on the next poll.
    QCOMPARE(m_bench->server.requests("GET", QStringLiteral("media/logo.png")).size(), 1);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for the slots to be found and linked.
QTEST_MAIN(TestShellBars)
#include "tst_shellbars.moc"
