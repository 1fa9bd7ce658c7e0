/*
 * Drives the smart reports hub page against a demo server with scripted replies and checks three
 * outcomes: the requests sent, the widgets shown and the toast texts. The page tests share one
 * fixture that owns bench, window and screen; replies that matter at start are registered before
 * it opens, and later ones just before the click or call that needs them. Because replies arrive
 * through the event loop, results are polled with QTRY macros, and request counts are mostly
 * compared with a baseline taken after opening. The mapping from alert code to section is tested
 * without a page.
 */
#include "core/utils/openexternalurl.h"
#include "demobench.h"
#include "features/smart_reports/smartalertslist.h"
#include "features/smart_reports/smartperiodbar.h"
#include "features/smart_reports/smartreportshubscreen.h"
#include "posfind.h"
#include "shared/widgets/metriccard.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/poschoicechips.h"
#include "shared/widgets/posdaterangedialog.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/postoast.h"
#include "state/branchprovider.h"
#include "state/smartreportsprovider.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QCalendarWidget>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace {

using Section = SmartReportSection;

// Both kinds of user are given the view_reports key, so a difference between them on the page
// comes from the administrator flag and the role, not from a missing right to see reports.
DemoSignIn employee(bool administrator)
{
    DemoSignIn who;
    who.permissions = DemoBench::permissions(administrator, {QStringLiteral("view_reports")});
    who.role = administrator ? QStringLiteral("admin") : QStringLiteral("manager");
    return who;
}

// A signed-in page in a window, its state active and the overview in.
struct Page
{
    // The empty branch list is registered here, in the constructor, so that it is in place before
    // open() signs in and waits for the branches.
    explicit Page(DemoBench::Data data = DemoBench::Data::demo)
        : bench(data)
    {
        if (data == DemoBench::Data::none)
            bench.server.on("GET",
                            QStringLiteral("branches"),
                            FakeReply::ok(TestReading::object(R"({"items": []})")));
    }

    // Returns false instead of asserting, so callers wrap it in QVERIFY and stop before they touch
    // a null screen or state. Replies a test wants from the start must be registered before this
    // call.
    bool open(bool administrator = true, int width = 1100)
    {
        // The short circuit skips the wait for branches when the sign-in itself failed.
        if (!bench.signIn(employee(administrator)) || !bench.waitForBranches())
            return false;
        window.resize(width, 800);
        screen = new SmartReportsHubScreen(
            bench.registry.get(), bench.registry->smartReports(), &window);
        // The window has no layout, so resizing it would not resize the screen; without this line
        // the width asked for would not reach the page and the narrow layout could not be tested.
        screen->resize(width, 800);
        window.show();
        state = bench.registry->smartReports();
        // An overview must really be there, not just have stopped loading. A failed overview read
        // therefore makes open() time out after 5 seconds and return false, which is why
        // overviewFailureOffersRetry builds its screen by hand.
        return QTest::qWaitFor(
            [this] { return state->isActive() && !state->loadingOverview() && state->overview(); },
            5000);
    }

    // Gives an empty string while no toast is up, so tests can poll it with QTRY_COMPARE from the
    // moment of the click.
    QString toast() const
    {
        PosToast *shown = PosFeedback::currentToast(screen);
        return shown ? shown->message() : QString();
    }

    // The order of these members matters. They are destroyed in reverse, so the window deletes its
    // child screen while the bench, whose registry and provider the screen points to, is still
    // alive.
    DemoBench bench;
    QWidget window;
    SmartReportsHubScreen *screen = nullptr;
    SmartReportsProvider *state = nullptr;
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// its namesake, which then runs once per row with a fresh Page.
class TestSmartReportsHubScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_smartreportshubscreen")); }
    // Runs after each test function and each data row, so the openers installed by
    // exportIsWrittenAndOpened do not stay in force for the next one.
    void cleanup() { PosExternalUrl::setOpenersForTesting({}, {}); }

    void branchControlsFollowTheRights_data();
    void branchControlsFollowTheRights();
    void allBranchesChipReloadsForAllBranches();
    void alertOpensItsSection_data();
    void alertOpensItsSection();
    void tilesOpenSections();
    void samePeriodReloads();
    void customRangeIsSent();
    void exportIsWrittenAndOpened_data();
    void exportIsWrittenAndOpened();
    void narrowPageHasTheIconExport();
    void emailFollowsTheAddOn_data();
    void emailFollowsTheAddOn();
    void secondShareWhileOneRunsSendsNothing();
    void overviewFailureOffersRetry();
    void sectionFailures();
};

// The controls need both conditions: each of the last two rows drops one of them and expects the
// chip and the section to go.
void TestSmartReportsHubScreen::branchControlsFollowTheRights_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("multiBranch");
    QTest::addColumn<bool>("shown");
    QTest::addRow("administrator, several branches") << true << true << true;
    QTest::addRow("manager") << false << true << false;
    QTest::addRow("administrator, one branch") << true << false << false;
}

void TestSmartReportsHubScreen::branchControlsFollowTheRights()
{
    QFETCH(bool, administrator);
    QFETCH(bool, multiBranch);
    QFETCH(bool, shown);
    Page page;
    // Replaces the demo's branch answer before open(), since the branches are read during sign-in.
    // For the other rows the demo's own answer stays and counts as several branches.
    if (!multiBranch)
        page.bench.server.on(
            "GET",
            QStringLiteral("branches"),
            FakeReply::ok(TestReading::object(R"({"multi_branch_enabled": false, "items": []})")));
    QVERIFY(page.open(administrator));
    // isVisibleTo asks whether the chip would show inside the screen, so the answer does not
    // depend on the state of the window around it.
    QTRY_COMPARE(PosFind::child<PosChip>(page.screen, "smartAllBranches")->isVisibleTo(page.screen),
                 shown);
    // The branches section follows the same rule as the chip, so the two are checked against one
    // expected value.
    QCOMPARE(PosFind::child<PosChoiceChips>(page.screen, "smartSections")
                 ->keys()
                 .contains(QStringLiteral("branches")),
             shown);
    // Holds in all three rows, even with an empty branch list: the page starts on the current
    // branch, not on all of them.
    QVERIFY(page.screen->subtitle().startsWith(QStringLiteral("الفرع: ")));
}

void TestSmartReportsHubScreen::allBranchesChipReloadsForAllBranches()
{
    Page page;
    QVERIFY(page.open());
    PosChip *chip = PosFind::child<PosChip>(page.screen, "smartAllBranches");
    QTRY_VERIFY(chip->isVisible());
    QCOMPARE(chip->text(), QStringLiteral("الفرع الحالي"));
    QVERIFY(!chip->isChecked());
    // Opening the page has already asked for an overview, so the reload is judged against this
    // baseline. The check below wants more than this number, not exactly one more, and so leaves
    // room for the switch to reload more than once.
    const int overviews = page.bench.server.count("GET", QStringLiteral("smart-reports/overview"));
    QTest::mouseClick(chip, Qt::LeftButton);
    QTRY_VERIFY(page.bench.branches()->isAllBranchesMode());
    QTRY_VERIFY(page.bench.server.count("GET", QStringLiteral("smart-reports/overview"))
                > overviews);
    QTRY_VERIFY(!page.state->loadingOverview());
    const RecordedRequest sent
        = page.bench.server.requests("GET", QStringLiteral("smart-reports/overview")).last();
    // The two parameters exclude each other: a request for all branches carries all_branches=1 and
    // must leave the branch id empty.
    QCOMPARE(sent.queryValue(QStringLiteral("all_branches")), QStringLiteral("1"));
    QVERIFY(sent.queryValue(QStringLiteral("pos_pharmacy_branch_id")).isEmpty());
    QTRY_COMPARE(chip->text(), QStringLiteral("كل الفروع"));
    QVERIFY(chip->isChecked());
    QCOMPARE(page.screen->subtitle(), QStringLiteral("كل الفروع المصرح بها"));
}

// The section travels as an int, which QCOMPARE can print when a row fails. An unrecognised code
// falls back to the dashboard, so a new alert kind from the server still has somewhere to lead.
void TestSmartReportsHubScreen::alertOpensItsSection_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("section");
    QTest::addRow("slow moving") << "slow_moving" << int(Section::inventory);
    QTest::addRow("expiring") << "expiring_soon" << int(Section::inventory);
    QTest::addRow("debt") << "high_outstanding_debt" << int(Section::customers);
    QTest::addRow("margin") << "profit_margin_drop" << int(Section::profit);
    QTest::addRow("sales increase") << "sales_increase" << int(Section::sales);
    QTest::addRow("unknown") << "mystery" << int(Section::dashboard);
}

// The mapping is a static method, so this test needs no page, sign-in or server.
void TestSmartReportsHubScreen::alertOpensItsSection()
{
    QFETCH(QString, code);
    QFETCH(int, section);
    QCOMPARE(int(SmartReportsHubScreen::sectionForAlert(code)), section);
}

void TestSmartReportsHubScreen::tilesOpenSections()
{
    Page page;
    QVERIFY(page.open());
    // Wait for the section body first; currentBody() is searched right after this, and during
    // loading or an error it would not hold the alerts list.
    QTRY_COMPARE(page.screen->body(), SmartReportsHubScreen::Body::section);
    // The demo's first alert is a stock alert: tapping it opens the inventory.
    auto *alerts = page.screen->currentBody()->findChild<SmartAlertsList *>();
    QVERIFY(alerts);
    QTRY_VERIFY(alerts->isVisible());
    QTest::mouseClick(alerts->rowWidget(0), Qt::LeftButton);
    QTRY_COMPARE(page.state->section(), Section::inventory);
    // The section changes at once on the click, its data comes with a later reply, and the body is
    // swapped after that. Waiting in this order shows which of the three steps failed.
    QTRY_VERIFY(page.state->sectionData(Section::inventory));
    QTRY_VERIFY(page.screen->currentBody()->objectName() == QStringLiteral("smartBody-inventory"));

    // Back to the summary through its chip, and to the sales through the sales tile.
    QTest::mouseClick(PosFind::child<PosChoiceChips>(page.screen, "smartSections")
                          ->chip(QStringLiteral("dashboard")),
                      Qt::LeftButton);
    // The sales tile is looked up in the current body, so the dashboard must be back in place
    // first; otherwise the search would run through the inventory body.
    QTRY_COMPARE(page.screen->currentBody()->objectName(), QStringLiteral("smartBody-dashboard"));
    auto *sales = page.screen->currentBody()->findChild<MetricCard *>(
        QStringLiteral("smartTile-total_sales"));
    QVERIFY(sales);
    QTRY_VERIFY(sales->isVisible());
    QTest::mouseClick(sales, Qt::LeftButton);
    QTRY_COMPARE(page.state->section(), Section::sales);
    // The stock tile counts the overview's figure.
    auto *stock = page.screen->findChild<MetricCard *>(QStringLiteral("smartTile-alerts"));
    // The search above starts from the whole screen, not from the current body, because the page
    // has just been moved on to the sales section and the tile belongs to the dashboard.
    QVERIFY(stock);
    QCOMPARE(stock->value(), QStringLiteral("6"));
}

// The page opens on this month, so the click chooses the period already in force. It must still
// reload the overview and the alerts, once each: choosing the same chip again works as a refresh.
void TestSmartReportsHubScreen::samePeriodReloads()
{
    Page page;
    QVERIFY(page.open());
    const int overviews = page.bench.server.count("GET", QStringLiteral("smart-reports/overview"));
    const int alerts = page.bench.server.count("GET", QStringLiteral("smart-reports/alerts"));
    QTest::mouseClick(
        PosFind::child<PosChoiceChips>(
            PosFind::child<SmartPeriodBar>(page.screen, "smartPeriodBar"), "smartPeriodChips")
            ->chip(QStringLiteral("this_month")),
        Qt::LeftButton);
    QTRY_COMPARE(page.bench.server.count("GET", QStringLiteral("smart-reports/overview")),
                 overviews + 1);
    QTRY_COMPARE(page.bench.server.count("GET", QStringLiteral("smart-reports/alerts")),
                 alerts + 1);
}

void TestSmartReportsHubScreen::customRangeIsSent()
{
    Page page;
    QVERIFY(page.open());
    // Taken before the cancelled dialog as well, so the later check for exactly one more request
    // also proves that cancelling sent nothing.
    const int overviews = page.bench.server.count("GET", QStringLiteral("smart-reports/overview"));

    // Cancelled: nothing changes.
    page.screen->pickCustomPeriod();
    auto *dialog = page.window.findChild<PosDateRangeDialog *>();
    QVERIFY(dialog);
    dialog->reject();
    // Something that must not happen cannot be polled for, so the event loop gets 50 ms in which a
    // wrong change of period would show up.
    QTest::qWait(50);
    QCOMPARE(page.state->period(), SmartReportsProvider::thisMonth);

    QTest::mouseClick(
        PosFind::child<PosChoiceChips>(
            PosFind::child<SmartPeriodBar>(page.screen, "smartPeriodBar"), "smartPeriodChips")
            ->chip(QStringLiteral("custom")),
        Qt::LeftButton);
    // The dialog is looked up afresh on each poll, because the chip may open it after a turn of
    // the event loop. The isOpen() check keeps the rejected dialog from passing for the new one if
    // it is still in the window.
    QTRY_VERIFY((dialog = page.window.findChild<PosDateRangeDialog *>()) && dialog->isOpen());
    // March of last year lies in the past whatever day the test runs, so the result does not
    // depend on today's date.
    const int year = QDate::currentDate().year() - 1;
    dialog->setRange({QDate(year, 3, 10), QDate(year, 3, 1)});
    // The end follows a start moved past it.
    QCOMPARE(dialog->range().end, QDate(year, 3, 10));
    // Choosing an end before the start is held back at the start: with the start on 10 March,
    // picking 1 March leaves the end on 10 March.
    PosFind::child<QCalendarWidget>(dialog, "rangeEnd")->setSelectedDate(QDate(year, 3, 1));
    QCOMPARE(dialog->range().end, QDate(year, 3, 10));
    // The range goes back to a proper order before accepting, so the request below must carry 1
    // March as start_date and 10 March as end_date, written as year-month-day.
    dialog->setRange({QDate(year, 3, 1), QDate(year, 3, 10)});
    dialog->accept();
    QTRY_COMPARE(page.bench.server.count("GET", QStringLiteral("smart-reports/overview")),
                 overviews + 1);
    const RecordedRequest sent
        = page.bench.server.requests("GET", QStringLiteral("smart-reports/overview")).last();
    QCOMPARE(sent.queryValue(QStringLiteral("period")), QStringLiteral("custom"));
    QCOMPARE(sent.queryValue(QStringLiteral("start_date")), QStringLiteral("%1-03-01").arg(year));
    QCOMPARE(sent.queryValue(QStringLiteral("end_date")), QStringLiteral("%1-03-10").arg(year));
    QTRY_VERIFY(
        PosFind::child<PosChoiceChips>(
            PosFind::child<SmartPeriodBar>(page.screen, "smartPeriodBar"), "smartPeriodChips")
            ->chip(QStringLiteral("custom"))
            ->isChecked());
}

// The flag is what the replaced openers report back: true for a link that was opened, false for a
// system with nothing to open it.
void TestSmartReportsHubScreen::exportIsWrittenAndOpened_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addRow("opened") << true;
    QTest::addRow("no handler") << false;
}

void TestSmartReportsHubScreen::exportIsWrittenAndOpened()
{
    QFETCH(bool, opens);
    // The opener keeps its own copy of this pointer and stays installed until cleanup(), after the
    // locals of this test are gone. Shared ownership keeps the list valid that long.
    auto links = std::make_shared<QStringList>();
    // Both openers give the same answer, so in the "no handler" row there is no second way by
    // which the report could count as opened. The first one records the links it is given.
    PosExternalUrl::setOpenersForTesting(
        [links, opens](const QString &link) {
            links->append(link);
            return opens;
        },
        [opens](const QString &) { return opens; });
    Page page;
    QVERIFY(page.open());
    // The delay of 150 ms keeps the export running long enough for the checks below to see the
    // busy state; with an immediate reply it could be over before the first poll.
    page.bench.server.enqueue("GET",
                              QStringLiteral("smart-reports/export-pdf"),
                              FakeReply::raw(200,
                                             "text/html; charset=utf-8",
                                             QStringLiteral("<html>تقرير</html>").toUtf8())
                                  .delayed(150));
    QTest::mouseClick(PosFind::child<PosPrimaryButton>(page.screen, "smartExport"), Qt::LeftButton);
    QTRY_VERIFY(page.state->exporting());
    QTRY_VERIFY(PosFind::child<PosPrimaryButton>(page.screen, "smartExport")->isLoading());
    QVERIFY(!PosFind::child<PosPrimaryButton>(page.screen, "smartExport")->isEnabled());
    // A second press while it runs starts nothing.
    page.screen->exportPdf();
    // A recorded link means the reply has been received and the file written, so from here on the
    // file can be read and the requests counted.
    QTRY_VERIFY(!links->isEmpty());
    QCOMPARE(page.bench.server.count("GET", QStringLiteral("smart-reports/export-pdf")), 1);

    const QUrl link(links->first());
    QVERIFY(link.isLocalFile());
    const QString path = link.toLocalFile();
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("miravel-smart-report-")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The content is compared after decoding as UTF-8, with Arabic text in it, so a wrong encoding
    // on the way to disk would fail here.
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("<html>تقرير</html>"));
    // The test clears away the exported file itself. The toast check below needs the path as text
    // and not the file.
    file.remove();
    // When nothing opens the file, the toast tells the user where it was saved. The path stands
    // between U+2066 and U+2069, the marks that isolate a left-to-right run, so that it keeps its
    // order inside Arabic text.
    QTRY_COMPARE(page.toast(),
                 opens ? QStringLiteral("تم فتح تقرير PDF/HTML")
                       : QStringLiteral("تم حفظ التقرير: ") + QChar(0x2066) + path + QChar(0x2069));
    QTRY_VERIFY(!PosFind::child<PosPrimaryButton>(page.screen, "smartExport")->isLoading());
}

// Both export buttons exist at either width and swap visibility. The test stands at 700 against
// the usual 1100, so it does not pin the exact width at which they change. The icon has no
// caption, hence the check of its tooltip.
void TestSmartReportsHubScreen::narrowPageHasTheIconExport()
{
    Page page;
    QVERIFY(page.open(true, 700));
    QTRY_VERIFY(PosFind::child<PosPrimaryButton>(page.screen, "smartExportIcon")->isVisible());
    QVERIFY(!PosFind::child<PosPrimaryButton>(page.screen, "smartExport")->isVisible());
    QCOMPARE(PosFind::child<PosPrimaryButton>(page.screen, "smartExportIcon")->toolTip(),
             QStringLiteral("تصدير PDF"));
}

// Just one of the four rows may post a report: mail with its add-on enabled. WhatsApp sends
// nothing even when enabled and points the user to its own centre instead.
void TestSmartReportsHubScreen::emailFollowsTheAddOn_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("sends");
    QTest::addRow("mail on") << "email" << true
                             << QStringLiteral("تم جدولة إرسال التقرير عبر البريد") << 1;
    QTest::addRow("mail off") << "email" << false << QStringLiteral("إضافة البريد غير مفعلة") << 0;
    QTest::addRow("whatsapp on")
        << "whatsapp" << true
        << QStringLiteral("استخدم مركز واتساب لإرسال ملخص مختصر — لا تُرسل بيانات خام.") << 0;
    QTest::addRow("whatsapp off") << "whatsapp" << false << QStringLiteral("إضافة واتساب غير مفعلة")
                                  << 0;
}

void TestSmartReportsHubScreen::emailFollowsTheAddOn()
{
    QFETCH(QString, choice);
    QFETCH(bool, enabled);
    QFETCH(QString, toast);
    QFETCH(int, sends);
    Page page;
    // The route is built from the choice, for example addons/email/status, and registered before
    // the page opens so that the menu action finds this answer.
    page.bench.server.on("GET",
                         QStringLiteral("addons/") + choice + QStringLiteral("/status"),
                         FakeReply::ok(QJsonObject{{QStringLiteral("enabled"), enabled}}));
    QVERIFY(page.open());
    // The entry is found by its data and not by its translated text, and triggered directly, so
    // the menu need not be popped up.
    for (QAction *action : PosFind::child<QMenu>(page.screen, "smartShareMenu")->actions()) {
        if (action->data().toString() == choice)
            action->trigger();
    }
    QTRY_COMPARE(page.toast(), toast);
    // Read after the toast, which marks the end of the share; in the rows with 0 this shows that
    // the toast came without a post.
    QCOMPARE(page.bench.server.count("POST", QStringLiteral("email/send-report")), sends);
    // The body is compared byte for byte, so the order of the keys counts too: report_type comes
    // before attach_csv.
    if (sends)
        QCOMPARE(
            page.bench.server.requests("POST", QStringLiteral("email/send-report")).first().body,
            QByteArray(R"({"report_type":"profit","attach_csv":true})"));
}

void TestSmartReportsHubScreen::secondShareWhileOneRunsSendsNothing()
{
    Page page;
    // The slow status answer keeps the first share waiting for 200 ms, so the two calls that
    // follow fall inside it.
    page.bench.server.on(
        "GET",
        QStringLiteral("addons/email/status"),
        FakeReply::ok(QJsonObject{{QStringLiteral("enabled"), true}}).delayed(200));
    QVERIFY(page.open());
    page.screen->share(QStringLiteral("email"));
    // Checked without polling: the control must be disabled by the time share() returns, or a
    // quick second click could slip through. The further calls go straight to share(), which must
    // refuse them without help from the button.
    QVERIFY(!PosFind::child<QToolButton>(page.screen, "smartShare")->isEnabled());
    page.screen->share(QStringLiteral("email"));
    page.screen->share(QStringLiteral("whatsapp"));
    QTRY_COMPARE(page.toast(), QStringLiteral("تم جدولة إرسال التقرير عبر البريد"));
    // Of the three calls, the first alone leaves traces: one status request for mail, none for
    // WhatsApp and one report posted.
    QCOMPARE(page.bench.server.count("GET", QStringLiteral("addons/email/status")), 1);
    QCOMPARE(page.bench.server.count("GET", QStringLiteral("addons/whatsapp/status")), 0);
    QCOMPARE(page.bench.server.count("POST", QStringLiteral("email/send-report")), 1);
    QVERIFY(PosFind::child<QToolButton>(page.screen, "smartShare")->isEnabled());

    // A failed ask frees the control again.
    page.bench.server.on(
        "GET", QStringLiteral("addons/email/status"), FakeReply::error(500, QStringLiteral("x")));
    page.screen->share(QStringLiteral("email"));
    // This text differs from the success toast shown before, so the poll cannot be satisfied by
    // the older message.
    QTRY_COMPARE(page.toast(), QStringLiteral("خطأ في الخادم. حاول لاحقاً."));
    QVERIFY(PosFind::child<QToolButton>(page.screen, "smartShare")->isEnabled());
}

// Repeats the steps of Page::open() without its final wait, which cannot succeed while the
// overview is refused. page.state stays null here, so the checks go through the screen.
void TestSmartReportsHubScreen::overviewFailureOffersRetry()
{
    Page page;
    page.bench.server.on("GET",
                         QStringLiteral("smart-reports/overview"),
                         FakeReply::error(401, QStringLiteral("Unauthenticated.")));
    QVERIFY(page.bench.signIn(employee(true)) && page.bench.waitForBranches());
    page.screen = new SmartReportsHubScreen(
        page.bench.registry.get(), page.bench.registry->smartReports(), &page.window);
    page.window.resize(1100, 800);
    page.screen->resize(1100, 800);
    page.window.show();
    QTRY_COMPARE(page.screen->body(), SmartReportsHubScreen::Body::error);
    // A 401 is shown as the page's own text about an ended session, not as the server's message.
    QCOMPARE(page.screen->errorText(), QStringLiteral("انتهت الجلسة. أعد تسجيل الدخول."));
    // The good reply must be in place before the retry is clicked. An empty object is enough for
    // the page to leave the error body.
    page.bench.server.on(
        "GET", QStringLiteral("smart-reports/overview"), FakeReply::ok(QJsonObject()));
    QTest::mouseClick(page.screen->findChild<QWidget *>(QStringLiteral("smartRetry")),
                      Qt::LeftButton);
    QTRY_COMPARE(page.screen->body(), SmartReportsHubScreen::Body::section);
}

void TestSmartReportsHubScreen::sectionFailures()
{
    // The profit body draws zeros from an empty map; the sales body says what went wrong.
    Page page;
    page.bench.server.on(
        "GET", QStringLiteral("smart-reports/profit"), FakeReply::error(500, QStringLiteral("x")));
    page.bench.server.on(
        "GET", QStringLiteral("smart-reports/sales"), FakeReply::error(500, QStringLiteral("x")));
    QVERIFY(page.open());
    page.state->setSection(Section::profit);
    // The error is set in the state although the profit body does not show it; the next lines
    // check that the body is drawn all the same.
    QTRY_VERIFY(!page.state->loadingSection() && page.state->sectionError());
    QTRY_COMPARE(page.screen->currentBody()->objectName(), QStringLiteral("smartBody-profit"));
    QStringList values;
    // The isolating marks around the figures are stripped so that plain text can be compared. The
    // list follows the order of the child widgets, so moving a tile changes the result: three
    // amounts come first, then the percentage.
    for (const MetricCard *tile : page.screen->currentBody()->findChildren<MetricCard *>())
        values.append(tile->value().remove(QChar(0x2066)).remove(QChar(0x2069)));
    QCOMPARE(values,
             (QStringList{QStringLiteral("0 د.ع"),
                          QStringLiteral("0 د.ع"),
                          QStringLiteral("0 د.ع"),
                          QStringLiteral("0%")}));
    QCOMPARE(page.screen->currentBody()
                 ->findChildren<QLabel *>(QStringLiteral("smartTableEmpty"))
                 .size(),
             2);

    page.state->setSection(Section::sales);
    QTRY_VERIFY(!page.state->loadingSection());
    // The name must be confirmed before the cast below, which is unchecked and relies on the error
    // body being a QLabel.
    QTRY_COMPARE(page.screen->currentBody()->objectName(), QStringLiteral("smartSectionError"));
    QCOMPARE(static_cast<QLabel *>(page.screen->currentBody())->text(),
             QStringLiteral("خطأ في الخادم. حاول لاحقاً."));
}

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// at the end; without it the program does not link.
QTEST_MAIN(TestSmartReportsHubScreen)
#include "tst_smartreportshubscreen.moc"
