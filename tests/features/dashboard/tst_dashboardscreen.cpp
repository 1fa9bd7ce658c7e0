/*
 * Drives the dashboard page against a fake server that answers from demo data. A test signs in
 * through a DemoBench, opens a DashboardScreen, waits with QTRY_ macros for its view to move from
 * loading to shown or failed, then reads the sections by object name. The fake server records its
 * requests, so many tests end by counting the dashboard calls to prove that an action did or did
 * not load again. The screen works on the bench's registry, so it has to be destroyed before the
 * bench. A few tests build the header, the tile grid or the whole shell directly instead of the
 * page.
 */
#include "app/shell/posshell.h"
#include "app/shell/shellpages.h"
#include "core/theme/postheme.h"
#include "demobench.h"
#include "features/dashboard/dashboardfigures.h"
#include "features/dashboard/dashboardheader.h"
#include "features/dashboard/dashboardrows.h"
#include "features/dashboard/dashboardsalesoverview.h"
#include "features/dashboard/dashboardscreen.h"
#include "features/dashboard/dashboardtile.h"
#include "features/dashboard/dashboardtilegrid.h"
#include "features/notifications/notificationcenter.h"
#include "features/sales/saledetailsheet.h"
#include "posfind.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/poslinechart.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

// Qt Test calls init() and cleanup() around each test function, and around each data row of the
// driven ones, so no request count or stored widget carries over from one row to the next.
class TestDashboardScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_dashboardscreen")); }
    void init();
    void cleanup();

    void loadsOnceAndShowsTheDay();
    void failureShowsTheFixedTextsAndRetries_data();
    void failureShowsTheFixedTextsAndRetries();
    void anAnswerWithoutDataShowsEveryEmptyText();
    void periodChipsSwitchTheChartWithoutARequest();
    void recentInvoiceOpensItsSale();
    void aBranchChangeMakesANewPageThatLoadsAgain();
    void pullingDownAtTheTopReloads();
    void sublineFollowsTheAllBranchesView();
    void sectionsFollowTheWidth_data();
    void sectionsFollowTheWidth();
    void figureCardFootersAreReadWhole_data();
    void figureCardFootersAreReadWhole();
    void headerNamesTheEmployee_data();
    void headerNamesTheEmployee();
    void headerSearchWidth_data();
    void headerSearchWidth();
    void submittedSearchesAreRecorded();
    void tappingARecentSearchFillsTheField();

private:
    // Replaces m_screen and returns a plain pointer to it. The pointer is good until cleanup() or
    // the next open(); callers must not delete it.
    DashboardScreen *open(int width = 1600);
    // Counts the GETs that reached the dashboard route since this bench was made. Tests compare it
    // with the number of loads they caused themselves.
    int dashboardRequests() const
    {
        return int(m_bench->server.requests("GET", QStringLiteral("dashboard")).size());
    }

    // Declared before m_screen on purpose: members are destroyed in reverse order, so the screen
    // goes first even when cleanup() has not run.
    std::unique_ptr<DemoBench> m_bench;
    std::unique_ptr<DashboardScreen> m_screen;
};

// Signs in an employee whose role is "admin" but whose permissions are built with the
// administrator flag off and the dashboard right alone. If the sign-in fails, Qt Test skips the
// test function. Tests that need another account throw this bench away and build their own.
void TestDashboardScreen::init()
{
    m_bench = std::make_unique<DemoBench>();
    DemoSignIn owner;
    owner.permissions = DemoBench::permissions(false, {QStringLiteral("dashboard")});
    owner.role = QStringLiteral("admin");
    owner.roleLabel = QStringLiteral("مالك");
    QVERIFY(m_bench->signIn(owner));
}

// The screen was given the bench's registry, so it must be gone before the bench is. Calling this
// twice is harmless because resetting an empty unique_ptr does nothing, which lets tests call it
// by hand in mid-run.
void TestDashboardScreen::cleanup()
{
    m_screen.reset();
    m_bench.reset();
}

// Builds the page on the signed-in registry and shows it at a fixed height of 900. Nothing here
// calls load(): the page starts its first request by itself. Anything the server should answer
// differently must therefore be set up before this call.
DashboardScreen *TestDashboardScreen::open(int width)
{
    m_screen = std::make_unique<DashboardScreen>(m_bench->registry.get());
    m_screen->resize(width, 900);
    m_screen->show();
    return m_screen.get();
}

void TestDashboardScreen::loadsOnceAndShowsTheDay()
{
    DashboardScreen *screen = open();
    // Read straight after open(), with no waiting in between, so it sees the state before the
    // answer has been handled.
    QCOMPARE(screen->view(), DashboardScreen::View::loading);
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    const auto requests = m_bench->server.requests("GET", QStringLiteral("dashboard"));
    QCOMPARE(requests.size(), 1);
    // The request carries no query, so the chosen period is not sent to the server.
    QVERIFY(requests.first().query.isEmpty());

    // The demo day, as the sections show it.
    QCOMPARE(screen->header()->name(), QStringLiteral("سارة"));
    QCOMPARE(screen->header()->avatarLetter(), QStringLiteral("س"));
    QVERIFY(screen->header()->subline().startsWith(QStringLiteral("مالك")));
    QCOMPARE(screen->header()->unread(), 3);
    // tiles() hands out plain widgets and static_cast checks nothing. This holds as long as the
    // grid is filled with DashboardTile objects; a different widget type in it would make the
    // reads below undefined.
    auto *firstCard = static_cast<DashboardTile *>(
        PosFind::child<DashboardTileGrid>(screen, "dashboardFigures")->tiles().first());
    QCOMPARE(firstCard->value(), QStringLiteral("412,500 د.ع"));
    QCOMPARE(firstCard->badge(), QStringLiteral("-4%"));
    auto *drawer = static_cast<DashboardTile *>(
        PosFind::child<DashboardTileGrid>(screen, "dashboardOperations")->tiles().last());
    QCOMPARE(drawer->label(), QStringLiteral("رصيد الصندوق"));
    QCOMPARE(drawer->value(), QStringLiteral("1,287,500 د.ع"));
    QCOMPARE(PosFind::child<DashboardSalesOverview>(screen, "dashboardSalesOverview")->caption(),
             QStringLiteral("هذا الأسبوع"));
    // The week is the period shown at first, and it gives one point per day: 7 points, with dots.
    // The hourly chart has 24 points and goes without dots.
    QCOMPARE(PosFind::child<PosLineChart>(
                 PosFind::child<DashboardSalesOverview>(screen, "dashboardSalesOverview"),
                 "dashboardSalesChart")
                 ->series()
                 .first()
                 .points.size(),
             7);
    QVERIFY(PosFind::child<PosLineChart>(
                PosFind::child<DashboardSalesOverview>(screen, "dashboardSalesOverview"),
                "dashboardSalesChart")
                ->showsDots());
    QCOMPARE(PosFind::child<DashboardRows>(screen, "dashboardBestSellers")->rowCount(), 5);
    QCOMPARE(PosFind::child<DashboardRows>(screen, "dashboardLowStock")->rowCount(), 5);
    QCOMPARE(PosFind::child<DashboardRows>(screen, "dashboardInvoices")->rowCount(), 6);
    QCOMPARE(PosFind::child<DashboardRows>(screen, "dashboardAlerts")->rowCount(), 6);

    // The bell opens the notification center with the figures, and loads nothing here.
    PosFind::child<QAbstractButton>(screen->header(), "dashboardBell")->click();
    // The center is looked up among the screen's own children, so it has to be parented somewhere
    // below the screen to be found.
    QTRY_VERIFY(screen->findChild<NotificationCenter *>());
    QCOMPARE(dashboardRequests(), 1);
}

// Two kinds of failure are covered: error statuses with a server text, and status 200 with a body
// of the wrong shape. All rows must end in the same view with the same two texts.
void TestDashboardScreen::failureShowsTheFixedTextsAndRetries_data()
{
    QTest::addColumn<FakeReply>("failure");
    // The server's own text differs from the fixed title and message compared below, so a page
    // that passed it on to the employee would fail the test.
    QTest::addRow("server error") << FakeReply::error(500, QStringLiteral("رسالة الخادم"));
    QTest::addRow("refused") << FakeReply::error(422, QStringLiteral("رسالة الخادم"));
    QTest::addRow("data is a list") << FakeReply::ok(QJsonArray{1, 2});
    QTest::addRow("not an object") << FakeReply::raw(200, "application/json", "[1]");
}

void TestDashboardScreen::failureShowsTheFixedTextsAndRetries()
{
    QFETCH(FakeReply, failure);
    // A queued reply serves one request and is then used up, after which the route falls back to
    // the demo answer. That is what lets the retry below succeed; a reply set with on() would stay
    // and fail the retry as well.
    m_bench->server.enqueue("GET", QStringLiteral("dashboard"), failure);
    DashboardScreen *screen = open();
    QTRY_COMPARE(screen->view(), DashboardScreen::View::failed);
    PosEmptyState *state = PosFind::child<PosEmptyState>(screen, "dashboardFailure");
    QVERIFY(state->isVisible());
    QCOMPARE(state->title(), QStringLiteral("تعذر تحديث اللوحة"));
    QCOMPARE(state->message(), QStringLiteral("تعذر تحميل لوحة التحكم"));
    // The failure view stands in place of the sections, header included, and not above them.
    QVERIFY(!screen->header()->isVisible());

    // The retry brings the spinner and one more request; the demo answers it.
    const PosEmptyState::Layout layout = state->currentLayout();
    // The button is part of the state widget's own layout, so the click goes to the widget at the
    // centre of buttonRect. Without this check a layout that has no button would leave the click
    // aimed at nothing.
    QVERIFY(layout.button);
    QTest::mouseClick(state, Qt::LeftButton, {}, layout.buttonRect.center().toPoint());
    // The click itself switches the view, before any event loop runs, so a reply that comes
    // quickly cannot hide the spinner state from this test.
    QCOMPARE(screen->view(), DashboardScreen::View::loading);
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    // One request from opening and one from the retry.
    QCOMPARE(dashboardRequests(), 2);
    QCOMPARE(PosFind::child<DashboardRows>(screen, "dashboardInvoices")->rowCount(), 6);

    // A refresh that fails replaces the figures shown with the failure view again.
    m_bench->server.enqueue("GET", QStringLiteral("dashboard"), failure);
    // The first queued failure was spent on opening, so a second one was queued for this load.
    // Without it the demo data would come back and the view would be shown.
    screen->load();
    QTRY_COMPARE(screen->view(), DashboardScreen::View::failed);
    QVERIFY(!screen->figures().isEmpty()); // kept, not shown
}

void TestDashboardScreen::anAnswerWithoutDataShowsEveryEmptyText()
{
    // A successful answer with no data member at all. Unlike data of the wrong type, which counts
    // as a failure, this is accepted as a day with nothing in it.
    m_bench->server.on("GET",
                       QStringLiteral("dashboard"),
                       FakeReply::json(QJsonObject{{QStringLiteral("status"), true}}));
    DashboardScreen *screen = open();
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    // Pairs each list panel with its own empty text, so a text wired to the wrong panel is caught.
    const QList<std::pair<DashboardRows *, QString>> panels{
        {PosFind::child<DashboardRows>(screen, "dashboardBestSellers"),
         QStringLiteral("لا بيانات بعد — نفّذ عملية بيع جديدة لظهور الأكثر مبيعاً")},
        {PosFind::child<DashboardRows>(screen, "dashboardLowStock"),
         QStringLiteral("لا يوجد نقص حالياً")},
        {PosFind::child<DashboardRows>(screen, "dashboardInvoices"),
         QStringLiteral("لا فواتير بعد")},
        {PosFind::child<DashboardRows>(screen, "dashboardAlerts"),
         QStringLiteral("لا تنبيهات حالياً")},
    };
    for (const auto &[rows, text] : panels) {
        QVERIFY(rows->isEmptyShown());
        QCOMPARE(rows->emptyText(), text);
    }
    QVERIFY(PosFind::child<PosLineChart>(
                PosFind::child<DashboardSalesOverview>(screen, "dashboardSalesOverview"),
                "dashboardSalesChart")
                ->isEmpty());
    // Figures that are missing read as zero. The check looks at the first character alone, since
    // what follows the number may differ between cards.
    for (QWidget *tile : PosFind::child<DashboardTileGrid>(screen, "dashboardFigures")->tiles())
        QVERIFY(static_cast<DashboardTile *>(tile)->value().startsWith(QLatin1Char('0')));
}

void TestDashboardScreen::periodChipsSwitchTheChartWithoutARequest()
{
    DashboardScreen *screen = open();
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    DashboardSalesOverview *overview
        = PosFind::child<DashboardSalesOverview>(screen, "dashboardSalesOverview");
    // The week is chosen before anything is clicked; the clicks below start from there.
    QVERIFY(overview->chip(DashboardPeriod::week)->isChecked());

    overview->chip(DashboardPeriod::today)->click();
    // click() emits synchronously, so the period, the chips and the caption can be compared
    // without waiting.
    QCOMPARE(screen->period(), DashboardPeriod::today);
    QVERIFY(overview->chip(DashboardPeriod::today)->isChecked());
    QVERIFY(!overview->chip(DashboardPeriod::week)->isChecked());
    QCOMPARE(overview->caption(), QStringLiteral("اليوم (ساعات)"));
    // One point for each hour of the day, including hours without a sale.
    QCOMPARE(overview->points().size(), 24);
    QVERIFY(!PosFind::child<PosLineChart>(overview, "dashboardSalesChart")->showsDots());
    // Changing the period animates the chart. The titles are read once it has come to rest.
    QTRY_VERIFY(!PosFind::child<PosLineChart>(overview, "dashboardSalesChart")->isAnimating());
    QList<int> titled;
    for (const auto &title :
         PosFind::child<PosLineChart>(overview, "dashboardSalesChart")->shownTitles())
        titled.append(title.first);
    // Of the 24 hours, every third one gets a title: 0, 3, 6 and so on up to 21, which makes
    // eight.
    QCOMPARE(titled, (QList<int>{0, 3, 6, 9, 12, 15, 18, 21}));
    // The demo sold 150,000 in three invoices at 14:00 (the hour sent as a number).
    QCOMPARE(PosFind::child<PosLineChart>(overview, "dashboardSalesChart")->tooltipFor(0, 14),
             QStringLiteral("150,000 د.ع\n3 فاتورة"));
    // An hour without sales still has a tooltip, with zeros in both lines. The arguments are the
    // series and the point, so this is series 0 at 03:00.
    QCOMPARE(PosFind::child<PosLineChart>(overview, "dashboardSalesChart")->tooltipFor(0, 3),
             QStringLiteral("0 د.ع\n0 فاتورة"));

    overview->chip(DashboardPeriod::month)->click();
    QCOMPARE(overview->caption(), QStringLiteral("الأشهر"));
    const QList<DashboardChartPoint> months = overview->points();
    QCOMPARE(months.size(), 12);
    overview->chip(DashboardPeriod::year)->click();
    QCOMPARE(overview->caption(), QStringLiteral("الفترة السنوية"));
    // Month and year agree in the number of points and in the last label; the caption is what
    // tells them apart here.
    QCOMPARE(overview->points().size(), months.size());
    QCOMPARE(overview->points().last().label, months.last().label);
    overview->chip(DashboardPeriod::year)->click(); // the chosen chip again: still that period
    QCOMPARE(screen->period(), DashboardPeriod::year);

    // A reload keeps the period.
    screen->load();
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    QCOMPARE(screen->period(), DashboardPeriod::year);
    // Two requests in all: opening the page and the load() above. The four chip clicks added none,
    // because the points of all periods came with the first answer.
    QCOMPARE(dashboardRequests(), 2);
}

void TestDashboardScreen::recentInvoiceOpensItsSale()
{
    // Starts from the full demo answer so that the other sections stay filled, and changes just
    // the recent sales.
    QJsonObject data = DemoBackOffice::dashboardData();
    QJsonArray sales = data.value(QStringLiteral("recent_sales")).toArray();
    sales.append(QJsonObject{{QStringLiteral("invoice_number"), QStringLiteral("بلا رقم")}});
    // The demo has six sales, at indexes 0 to 5, so the object appended above is at index 6. The
    // page then shows two rows: row 0 is a real sale with an id, row 1 has an invoice number and
    // nothing else.
    data.insert(QStringLiteral("recent_sales"), QJsonArray{sales[1], sales[6]});
    m_bench->server.on("GET", QStringLiteral("dashboard"), FakeReply::ok(data));
    DashboardScreen *screen = open();
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    DashboardRows *rows = PosFind::child<DashboardRows>(screen, "dashboardInvoices");
    // Attached before the first click, so that a signal sent by the row without an id would be
    // counted too.
    QSignalSpy asked(rows, &DashboardRows::saleRequested);

    // A row without an id does nothing.
    QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(1).center());
    // The click is delivered synchronously, so the signal and the sheet can be ruled out at once.
    QCOMPARE(asked.count(), 0);
    QVERIFY(!screen->findChild<SaleDetailSheet *>());

    QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(0).center());
    QCOMPARE(asked.count(), 1);
    // The sheet exists as soon as the click returns. Its data comes later, from the sale's own
    // route, which is waited for below.
    auto *sheet = screen->findChild<SaleDetailSheet *>();
    QVERIFY(sheet);
    QCOMPARE(sheet->saleId(), 9001);
    QTRY_VERIFY(m_bench->server.requests("GET", QStringLiteral("sales/9001")).size() == 1);
    // Opening a sale leaves the dashboard as it is: still the one request from opening.
    QCOMPARE(dashboardRequests(), 1);
}

void TestDashboardScreen::aBranchChangeMakesANewPageThatLoadsAgain()
{
    // The shell makes the dashboard page here, not open(). As a local it is destroyed when the
    // function returns, which is before cleanup() takes away the registry it uses.
    PosShell shell(m_bench->registry.get(), PosShellOptions{0});
    shell.resize(1600, 900);
    shell.show();
    QVERIFY(m_bench->waitForBranches());
    QTRY_VERIFY(qobject_cast<DashboardScreen *>(shell.currentPage()));
    auto *first = qobject_cast<DashboardScreen *>(shell.currentPage());
    QTRY_COMPARE(first->view(), DashboardScreen::View::shown);
    // The branch scope's first load may already have made the page once more.
    QTest::qWait(100);
    // The pointer is taken again after the wait because the shell may have put a new page in place
    // of the one read before.
    first = qobject_cast<DashboardScreen *>(shell.currentPage());
    QTRY_COMPARE(first->view(), DashboardScreen::View::shown);
    // Moves away from the default period, so that the week found on the next page proves that it
    // starts fresh.
    first->setPeriod(DashboardPeriod::month);
    // Measured rather than assumed to be 1, since the first branch load may have made the page,
    // and with it a request, once more.
    const int before = dashboardRequests();

    bool switched = false;
    // The answer comes through the callback, so the switch is waited for before the shell is
    // looked at.
    m_bench->branches()->selectBranch(2, this, [&switched](bool ok) { switched = ok; });
    QTRY_VERIFY(switched);
    // The old page is compared by address and not used as an object again, since the shell may
    // have destroyed it by now. The cast also makes sure that the new page is a dashboard and not
    // some other page.
    QTRY_VERIFY(shell.currentPage() != first
                && qobject_cast<DashboardScreen *>(shell.currentPage()));
    auto *second = qobject_cast<DashboardScreen *>(shell.currentPage());
    QTRY_COMPARE(second->view(), DashboardScreen::View::shown);
    // Exactly one more load: the new page reads its figures once, and the old one does not load
    // again on its way out.
    QCOMPARE(dashboardRequests(), before + 1);
    QCOMPARE(second->period(), DashboardPeriod::week);
    // The name is read from the provider, so the test checks that the sub-line follows the branch
    // now selected without fixing which name that is.
    QVERIFY(second->header()->subline().endsWith(QStringLiteral(" • ")
                                                 + m_bench->branches()->currentBranchName()));
}

void TestDashboardScreen::pullingDownAtTheTopReloads()
{
    DashboardScreen *screen = open(1280);
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    QWidget *viewport = PosFind::child<QScrollArea>(screen, "dashboardScroll")->viewport();
    // Sends the given number of separate wheel events to the viewport. An angle delta of +120 is
    // one notch of a normal wheel, turned so that the content moves down. sendEvent() delivers
    // directly, so the page has handled one notch before the next is sent.
    const auto wheel = [viewport](int notches) {
        for (int i = 0; i < notches; ++i) {
            const QPointF at(viewport->width() / 2.0, 40);
            QWheelEvent event(at,
                              viewport->mapToGlobal(at),
                              QPoint(),
                              QPoint(0, 120),
                              Qt::NoButton,
                              Qt::NoModifier,
                              Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(viewport, &event);
        }
    };
    // The pull counts from the top of the page, so the test makes sure it starts there.
    QCOMPARE(PosFind::child<QScrollArea>(screen, "dashboardScroll")->verticalScrollBar()->value(),
             0);
    // Two notches past the top are a fling that reached it, not a pull.
    wheel(2);
    QCOMPARE(screen->view(), DashboardScreen::View::shown);
    QCOMPARE(dashboardRequests(), 1);

    // Scrolling down in between starts the pull over.
    QWheelEvent down(QPointF(10, 40),
                     viewport->mapToGlobal(QPointF(10, 40)),
                     QPoint(),
                     QPoint(0, -120),
                     Qt::NoButton,
                     Qt::NoModifier,
                     Qt::NoScrollPhase,
                     false);
    // One notch the other way, with the delta at -120.
    QCoreApplication::sendEvent(viewport, &down);
    // The notch down may have moved the content. Back at the top, the next notches count as a pull
    // and are not spent on scrolling up.
    PosFind::child<QScrollArea>(screen, "dashboardScroll")->verticalScrollBar()->setValue(0);
    wheel(2);
    // Had the first two notches still counted, these two would make four and a reload would have
    // started. No request means the count began again from zero.
    QCOMPARE(dashboardRequests(), 1);

    // A third notch pulls: the whole page becomes the spinner until the answer is in.
    wheel(1);
    // The third notch in a row reaches the limit, and the view changes inside the event itself.
    QCOMPARE(screen->view(), DashboardScreen::View::loading);
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    QCOMPARE(dashboardRequests(), 2);
}

void TestDashboardScreen::sublineFollowsTheAllBranchesView()
{
    // Drops the bench made by init(), whose employee is no administrator, before building another
    // one. permissions(true) signs in an administrator, who can look at all branches at once.
    cleanup();
    m_bench = std::make_unique<DemoBench>();
    DemoSignIn admin;
    admin.permissions = DemoBench::permissions(true);
    admin.role = QStringLiteral("admin");
    admin.roleLabel = QStringLiteral("مالك");
    QVERIFY(m_bench->signIn(admin));
    // The sub-line contains the branch name, so the branches must be known before the page is
    // opened and compared.
    QVERIFY(m_bench->waitForBranches());
    DashboardScreen *screen = open();
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    BranchProvider *branches = m_bench->branches();
    // With a single branch in view the sub-line is the role, a bullet and the branch name.
    QCOMPARE(screen->header()->subline(),
             QStringLiteral("مالك • ") + branches->currentBranchName());

    // The header follows the branch scope by itself, without a new load.
    branches->setViewAllBranches(true);
    // The provider may take a moment to switch, so the mode is waited for first and the header
    // after it.
    QTRY_VERIFY(branches->isAllBranchesMode());
    QTRY_COMPARE(screen->header()->subline(), QStringLiteral("مالك • كل الفروع"));
    QCOMPARE(dashboardRequests(), 1);
}

// The widths are those of the content, not of the window. The rows lie on both sides of two
// changes: between 1099 and 1150 the chips go from two to six in a row and the panels move side by
// side, and between 1150 and 1250 the cards go from two to seven.
void TestDashboardScreen::sectionsFollowTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("chips");
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("sideBySide");
    QTest::addRow("1000") << 1000 << 2 << 2 << false;
    QTest::addRow("1099") << 1099 << 2 << 2 << false;
    QTest::addRow("1150") << 1150 << 6 << 2 << true;
    QTest::addRow("1250") << 1250 << 6 << 7 << true;
}

void TestDashboardScreen::sectionsFollowTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, chips);
    QFETCH(int, cards);
    QFETCH(bool, sideBySide);
    // A first guess: the wanted content plus the padding on both sides. It falls short by whatever
    // a scroll bar takes, which the resize below makes up for.
    DashboardScreen *screen = open(width + 2 * DashboardScreen::sidePadding);
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    // The content is the page less its padding and whatever the scroll bar takes.
    QTRY_VERIFY(screen->contentWidth() > 0);
    // Adds the difference that is left. If 1150 was asked for and the content came out at 1140,
    // the window grows by 10.
    screen->resize(screen->width() + width - screen->contentWidth(), 900);
    QTRY_COMPARE(screen->contentWidth(), width);
    QCOMPARE(PosFind::child<DashboardTileGrid>(screen, "dashboardOperations")->columns(), chips);
    QCOMPARE(PosFind::child<DashboardTileGrid>(screen, "dashboardFigures")->columns(), cards);
    QCOMPARE(screen->panelsSideBySideNow(), sideBySide);
    // Tiles share the width left after gaps of 10 px. Six in a row have five gaps: at 1250 that is
    // (1250 - 50) / 6 = 200. Two have one gap: at 1000 it is (1000 - 10) / 2 = 495.
    if (chips == 6)
        QCOMPARE(PosFind::child<DashboardTileGrid>(screen, "dashboardOperations")->tileWidth(width),
                 (width - 50) / 6.0);
    else
        QCOMPARE(PosFind::child<DashboardTileGrid>(screen, "dashboardOperations")->tileWidth(width),
                 (width - 10) / 2.0);
}

void TestDashboardScreen::figureCardFootersAreReadWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wraps");
    // Seven cards in a row from 1250 px of content (a window of about 1600 px), two a row
    // below that.
    QTest::addRow("seven at 1250") << 1250 << true;
    // Still narrow enough to wrap. At 1900 the seven cards are wide enough for a single line, and
    // two in a row at 1000 are as well.
    QTest::addRow("seven at 1340") << 1340 << true;
    QTest::addRow("seven at 1900") << 1900 << false;
    QTest::addRow("two at 1000") << 1000 << false;
}

void TestDashboardScreen::figureCardFootersAreReadWhole()
{
    QFETCH(int, width);
    QFETCH(bool, wraps);
    // The grid stands alone, without a page or a server, so its width can be set exactly.
    DashboardTileGrid grid;
    QList<QWidget *> tiles;
    // The cards come from an answer that holds nothing but a linked marketplace. The amounts do
    // not matter here; the flag is what gives the third card its long footer.
    const QList<DashboardKpi> cards
        = DashboardFigures(QJsonObject{{QStringLiteral("marketplace"),
                                        QJsonObject{{QStringLiteral("linked"), true}}}})
              .cards();
    for (const DashboardKpi &card : cards) {
        auto *tile = new DashboardTile(DashboardTile::Kind::card);
        tile->setCard(card);
        tiles.append(tile);
    }
    grid.setTiles(tiles);
    // The test picks the column count itself; the page's own rule for it is covered by
    // sectionsFollowTheWidth().
    grid.setColumns(width >= 1200 ? 7 : 2);
    // The height is the one the grid asks for at this width, so the tile heights compared at the
    // end are its own choice and not stretched by the test.
    grid.resize(width, grid.heightForWidth(width));
    grid.show();
    // The tiles' real widths are read below, so the grid has to be on screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // The third card is the one whose footer depends on the marketplace being linked.
    auto *linked = static_cast<DashboardTile *>(tiles.at(2));
    QCOMPARE(linked->footer(), QStringLiteral("يشمل مبيعات تطبيق العميل"));
    // Every footer is painted whole: in one line, or wrapped at a space into two that fit.
    const QFontMetricsF metrics(PosTheme::font(12, QFont::Bold));
    for (QWidget *at : std::as_const(tiles)) {
        const auto *tile = static_cast<DashboardTile *>(at);
        const QStringList lines = tile->footerLines();
        // Joining the lines with a space gives back the full text, so nothing was cut, shortened
        // or broken inside a word.
        QCOMPARE(lines.join(QLatin1Char(' ')), tile->footer());
        // A line may use the tile's width less 32 px: in a tile 170 px wide it has 138.
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= tile->width() - 32, qPrintable(line));
    }
    QCOMPARE(linked->footerLines().size(), wraps ? 2 : 1);
    // The row grows as one, so the cards stay even.
    const int height = 142 + (wraps ? 18 : 0);
    // A wrapped footer adds 18 px, so 142 becomes 160, and all tiles must have that height whether
    // or not their own footer wraps.
    for (QWidget *at : std::as_const(tiles))
        QCOMPARE(at->height(), height);
}

// The avatar is the first letter of the name, or a question mark when the name is empty. The
// sub-line is the role, and the store's name takes its place when there is no role.
void TestDashboardScreen::headerNamesTheEmployee_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("roleLabel");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("subline");
    QTest::addRow("role shown") << QStringLiteral("سارة") << QStringLiteral("كاشير")
                                << QStringLiteral("س") << QStringLiteral("كاشير");
    QTest::addRow("no role: the store") << QStringLiteral("Ahmad") << QString()
                                        << QStringLiteral("A") << QStringLiteral("صيدلية النور");
    QTest::addRow("empty name") << QString() << QStringLiteral("مدير") << QStringLiteral("؟")
                                << QStringLiteral("مدير");
}

void TestDashboardScreen::headerNamesTheEmployee()
{
    QFETCH(QString, name);
    QFETCH(QString, roleLabel);
    QFETCH(QString, avatar);
    QFETCH(QString, subline);
    // The branch list must be in place before the sign-in, so the bench from init() is thrown away
    // and a new one prepared.
    cleanup();
    m_bench = std::make_unique<DemoBench>();
    // One branch: no branch part in the sub-line.
    QJsonObject branches = DemoBackOffice::fixture(QStringLiteral("branches.json"));
    // The fixture's branches stay in the answer; turning this flag off is enough to drop the
    // branch part from the sub-line.
    branches.insert(QStringLiteral("multi_branch_enabled"), false);
    m_bench->server.on("GET", QStringLiteral("branches"), FakeReply::ok(branches));
    DemoSignIn who;
    who.name = name;
    who.roleLabel = roleLabel;
    who.permissions = DemoBench::permissions(false, {QStringLiteral("dashboard")});
    QVERIFY(m_bench->signIn(who));
    QVERIFY(m_bench->waitForBranches());
    DashboardScreen *screen = open();
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    QCOMPARE(screen->header()->name(), name);
    QCOMPARE(screen->header()->avatarLetter(), avatar);
    QCOMPARE(screen->header()->subline(), subline);
    // Without an employee at all the name falls back to a fixed word, unlike the empty name above.
    QCOMPARE(DashboardScreen::employeeName(nullptr), QStringLiteral("مستخدم"));
}

// Below 720 px the header is compact and focus does not widen the field: at 500 it is 140 either
// way. From 720 on it rests at 168 and opens to 320. The narrow rows also show the limits: 120 at
// 400, 168 at 700.
void TestDashboardScreen::headerSearchWidth_data()
{
    QTest::addColumn<int>("inner");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("field");
    QTest::addRow("compact 500") << 500 << false << 140;
    QTest::addRow("compact 400") << 400 << false << 120;
    QTest::addRow("compact 700") << 700 << false << 168;
    QTest::addRow("compact focused") << 500 << true << 140;
    QTest::addRow("720 resting") << 720 << false << 168;
    QTest::addRow("720 focused") << 720 << true << 320;
}

void TestDashboardScreen::headerSearchWidth()
{
    QFETCH(int, inner);
    QFETCH(bool, focused);
    QFETCH(int, field);
    // The rule is checked first on its own, then through a real header that has to reach the same
    // number.
    QCOMPARE(DashboardHeader::searchWidthFor(inner, focused), field);

    DashboardHeader header;
    // The header takes 32 px for itself, so a header 752 px wide has 720 inside, the first width
    // that is not compact.
    header.resize(inner + 32, 72);
    header.setSearchFocused(focused);
    QCOMPARE(header.isCompact(), inner < 720);
    QCOMPARE(header.searchTargetWidth(), field);
    QCOMPARE(header.searchField()->width(), field); // not shown: no animation
}

// Follows one search field through a whole session, so the order of the steps matters: the counts
// further down build on the searches stored before them.
void TestDashboardScreen::submittedSearchesAreRecorded()
{
    DashboardScreen *screen = open();
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    QLineEdit *field = screen->header()->searchField();
    // Keyboard focus needs an active window, and the chips and the long placeholder depend on that
    // focus.
    screen->activateWindow();
    field->setFocus();
    QTRY_VERIFY(screen->isSearchFocused());
    QCOMPARE(field->placeholderText(), QStringLiteral("بحث فوري / باركود..."));

    // Without the spaces this is a single letter, which is not worth storing.
    QTest::keyClicks(field, QStringLiteral("  x "));
    QTest::keyClick(field, Qt::Key_Return);
    // Something that does not happen sends no signal, so a short fixed wait stands in for one.
    QTest::qWait(50);
    QVERIFY(screen->recentSearches().isEmpty());
    field->clear();
    // Puts the Arabic text in as a whole, where keyClicks() would simulate a key for each letter.
    field->insert(QStringLiteral("بنادول"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(screen->recentSearches(), QStringList{QStringLiteral("بنادول")});
    field->clear();
    QTest::keyClicks(field, QStringLiteral("Panadol"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(screen->recentSearches().size(), 2);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("PANADOL"));
    QTest::keyClick(field, Qt::Key_Return);
    // Waits for the first entry and not for the size, which is already 2. The same word in other
    // letter case replaces its old entry and moves to the front in the new spelling.
    QTRY_COMPARE(screen->recentSearches().first(), QStringLiteral("PANADOL"));
    QCOMPARE(screen->recentSearches().size(), 2);
    QCOMPARE(field->text(), QStringLiteral("PANADOL")); // the field keeps its text
    QVERIFY(PosFind::child<QWidget>(screen, "dashboardRecentSearches")->isVisible());
    QCOMPARE(PosFind::child<QWidget>(screen, "dashboardRecentSearches")
                 ->findChildren<QAbstractButton *>()
                 .size(),
             2);
    QCOMPARE(dashboardRequests(), 1);

    // Of eight stored searches the first six stand under the header, the newest first.
    for (int i = 3; i <= 8; ++i) {
        // Two searches are stored already, so after search number i the list holds i. Waiting for
        // that before the next one keeps the order certain.
        field->setText(QStringLiteral("بحث %1").arg(i));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(screen->recentSearches().size(), i);
    }
    const QList<QAbstractButton *> chips
        = PosFind::child<QWidget>(screen, "dashboardRecentSearches")
              ->findChildren<QAbstractButton *>();
    QCOMPARE(chips.size(), 6);
    QCOMPARE(chips.first()->text(), QStringLiteral("بحث 8"));
    // A chip fills the field; it records nothing.
    chips.last()->click();
    // The list now starts with 8, 7, 6, 5, 4, 3, so the last of the six chips is the entry at
    // index 5, search number 3.
    QCOMPARE(field->text(), screen->recentSearches().at(5));
    QCOMPARE(screen->recentSearches().size(), 8);

    // Away from the field, the chips go.
    PosFind::child<DashboardSalesOverview>(screen, "dashboardSalesOverview")
        ->chip(DashboardPeriod::week)
        ->setFocus();
    // Any other widget that takes the focus would do; the chip of the period already chosen
    // changes nothing else on the page.
    QTRY_VERIFY(!screen->isSearchFocused());
    QVERIFY(!PosFind::child<QWidget>(screen, "dashboardRecentSearches")->isVisible());
    QCOMPARE(field->placeholderText(), QStringLiteral("بحث"));
}

// A real press and release on a chip, through the window: the press must not take the focus
// from the field (which rebuilt the chips under the press and crashed), and the tap fills it.
void TestDashboardScreen::tappingARecentSearchFillsTheField()
{
    DashboardScreen *screen = open();
    QTRY_COMPARE(screen->view(), DashboardScreen::View::shown);
    QLineEdit *field = screen->header()->searchField();
    screen->activateWindow();
    // hasFocus() further down is true only in an active window, so the test stops here if the
    // window cannot become active.
    QVERIFY(QTest::qWaitForWindowActive(screen));
    field->setFocus();
    QTRY_VERIFY(screen->isSearchFocused());
    for (const QString &text : {QStringLiteral("بنادول"), QStringLiteral("فيتامين")}) {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Both searches were sent without a pause, so this waits until the two of them are stored.
    QTRY_COMPARE(screen->recentSearches().size(), 2);
    // findChildren() returns hidden buttons as well, so the visible ones are picked out to count
    // what the employee can really tap.
    const auto shownChips = [screen] {
        QList<QAbstractButton *> shown;
        const QList<QAbstractButton *> chips
            = PosFind::child<QWidget>(screen, "dashboardRecentSearches")
                  ->findChildren<QAbstractButton *>();
        for (QAbstractButton *chip : chips) {
            if (chip->isVisible())
                shown.append(chip);
        }
        return shown;
    };
    QTRY_COMPARE(shownChips().size(), 2);
    // A QPointer turns null when its object is deleted. The check after the click can thus tell
    // whether this very chip lived through it, where a plain pointer would dangle.
    QPointer<QAbstractButton> older = shownChips().last();
    QCOMPARE(older->text(), QStringLiteral("بنادول"));

    QTest::mouseClick(older, Qt::LeftButton, {}, older->rect().center());
    QCOMPARE(field->text(), QStringLiteral("بنادول"));
    // The focus has to stay in the field, since losing it hides the chips.
    QVERIFY(field->hasFocus());
    QVERIFY(older);
    QVERIFY(PosFind::child<QWidget>(screen, "dashboardRecentSearches")->isVisible());
    QCOMPARE(shownChips().size(), 2);
    // Tapped again after the event loop ran: still there, still working.
    field->clear();
    // Lets pending events run, deferred deletions among them, so a chip that was about to be
    // replaced would be gone before the second tap.
    QTest::qWait(0);
    QTest::mouseClick(older, Qt::LeftButton, {}, older->rect().center());
    QCOMPARE(field->text(), QStringLiteral("بنادول"));
}

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestDashboardScreen)
#include "tst_dashboardscreen.moc"
