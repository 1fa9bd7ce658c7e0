/*
 * Checks the reports page from its request to the texts it shows, with a local demo server in
 * place of the real one. The screen tests build a page on the bench's API and branch provider,
 * start a load and wait until isLoading() turns false before they look at the body, the summary or
 * the model. Replies put in the queue are used up in order, one for each load. The table-driven
 * tests at the end call the ReportRows functions directly, without a page or a server.
 */
#include "demobench.h"
#include "features/reports/reportmodel.h"
#include "features/reports/reportrows.h"
#include "features/reports/reportsscreen.h"
#include "posfind.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/poschoicechips.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posprimarybutton.h"
#include "state/branchprovider.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Removes the left-to-right isolate and its closing mark. They are invisible and keep numbers and
// dates in order inside Arabic text, but would make a comparison with plain text fail.
QString plain(QString text)
{
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}

// The sign-in for the tests that need a user; the bench is signed in with it before the page is
// built.
DemoSignIn owner()
{
    DemoSignIn who;
    who.permissions = DemoBench::permissions(true);
    who.role = QStringLiteral("admin");
    return who;
}

} // namespace

class TestReportsScreen : public QObject
{
    Q_OBJECT

private slots:
    // In a POSIX zone text the number is what must be added to local time to reach UTC, so -3
    // means three hours ahead, and the part in angle brackets is just the name. It is set before
    // anything converts a date, and the expected times below depend on it: 10:05 UTC is shown as
    // 13:05.
    void initTestCase()
    {
        // Server times are UTC; the terminal here is three hours ahead, as in Baghdad.
        qputenv("TZ", "<+03>-3");
        TestEnvironment::prepare(QStringLiteral("tst_reportsscreen"));
    }

    void opensEmptyAndAsksNothing();
    void queryFollowsTheBranchScope_data();
    void queryFollowsTheBranchScope();
    void anotherTypeClearsTheReport();
    void showsPeriodSummaryAndRows();
    void failureShowsThePromptAndTheMessage();
    void values_data();
    void values();
    void lines_data();
    void lines();
};

void TestReportsScreen::opensEmptyAndAsksNothing()
{
    DemoBench bench;
    QVERIFY(bench.signIn(owner()));
    ReportsScreen screen(bench.registry->api(), bench.branches());
    screen.show();
    // A request sent on opening would need the event loop to reach the server. Without this pause
    // the count below would be zero in any case.
    QTest::qWait(50);
    QCOMPARE(bench.server.count("GET", QStringLiteral("reports")), 0);
    QCOMPARE(screen.chosenType(), QStringLiteral("daily"));
    QVERIFY(PosFind::child<PosChoiceChips>(screen, "reportsTypes")
                ->chip(QStringLiteral("daily"))
                ->isChecked());
    QCOMPARE(screen.body(), ReportsScreen::Body::prompt);
    // A fixed count, so adding or removing a report type means changing this line.
    QCOMPARE(PosFind::child<PosChoiceChips>(screen, "reportsTypes")->keys().size(), 12);
}

// The expected text is the whole query. All branches and one branch each have a parameter of their
// own, and a store without branches sends neither.
void TestReportsScreen::queryFollowsTheBranchScope_data()
{
    QTest::addColumn<QString>("scope"); // "all", "branch" or "none"
    QTest::addColumn<QString>("query");
    QTest::addRow("all branches") << QStringLiteral("all")
                                  << QStringLiteral("type=employee&all_branches=1");
    QTest::addRow("one branch") << QStringLiteral("branch")
                                << QStringLiteral("type=employee&pos_pharmacy_branch_id=2");
    QTest::addRow("no branch") << QStringLiteral("none") << QStringLiteral("type=employee");
}

void TestReportsScreen::queryFollowsTheBranchScope()
{
    QFETCH(QString, scope);
    QFETCH(QString, query);
    DemoBench bench;
    // The reply has to be in place before the sign-in, since the branches are waited for right
    // after it. The other two scopes use the bench's own branches.
    if (scope == QLatin1String("none"))
        bench.server.on(
            "GET",
            QStringLiteral("branches"),
            FakeReply::ok(TestReading::object(R"({"multi_branch_enabled": false, "items": []})")));
    QVERIFY(bench.signIn(owner()));
    QVERIFY(bench.waitForBranches());
    if (scope == QLatin1String("all")) {
        bench.branches()->setViewAllBranches(true);
        // The mode is waited for and not taken for granted, because the page must be built on a
        // settled scope.
        QTRY_VERIFY(bench.branches()->isAllBranchesMode());
    } else if (scope == QLatin1String("branch")) {
        bool done = false;
        // The choice is finished through a callback, so the query is not made until it has been
        // called.
        bench.branches()->selectBranch(2, bench.branches(), [&done](bool) { done = true; });
        QTRY_VERIFY(done);
    }
    ReportsScreen screen(bench.registry->api(), bench.branches());
    // The page is not shown in this test, so isVisible() would be false for any child.
    // isVisibleTo() tells whether the chip would be seen if the page were.
    QCOMPARE(PosFind::child<QWidget>(screen, "reportsBranchChip")->isVisibleTo(&screen),
             scope != QLatin1String("none"));
    screen.chooseType(QStringLiteral("employee"));
    QTest::mouseClick(PosFind::child<PosPrimaryButton>(screen, "reportsShow"), Qt::LeftButton);
    // No event has been handled since the click, so the answer cannot have arrived yet. This is
    // the moment to see that the button and the chips are locked, which keeps a second query or
    // another type out while one is running.
    QVERIFY(screen.isLoading());
    QVERIFY(!PosFind::child<PosPrimaryButton>(screen, "reportsShow")->isEnabled());
    QVERIFY(!PosFind::child<PosChoiceChips>(screen, "reportsTypes")
                 ->chip(QStringLiteral("daily"))
                 ->isEnabled());
    QTRY_VERIFY(!screen.isLoading());
    const RecordedRequest sent = bench.server.requests("GET", QStringLiteral("reports")).last();
    // The raw query is compared as text, so an extra parameter or another order fails as well.
    QCOMPARE(QString::fromUtf8(sent.rawQuery), query);
}

void TestReportsScreen::anotherTypeClearsTheReport()
{
    DemoBench bench;
    QVERIFY(bench.signIn(owner()));
    ReportsScreen screen(bench.registry->api(), bench.branches());
    // Nothing was chosen, so this loads the daily report, the type the page opens with.
    screen.load();
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(screen.body(), ReportsScreen::Body::rows);
    QVERIFY(PosFind::child<PosChoiceChips>(screen, "reportsTypes")
                ->chip(QStringLiteral("daily"))
                ->isChecked());
    QTest::mouseClick(
        PosFind::child<PosChoiceChips>(screen, "reportsTypes")->chip(QStringLiteral("inventory")),
        Qt::LeftButton);
    QCOMPARE(screen.chosenType(), QStringLiteral("inventory"));
    QVERIFY(PosFind::child<PosChoiceChips>(screen, "reportsTypes")
                ->chip(QStringLiteral("inventory"))
                ->isChecked());
    QVERIFY(!PosFind::child<PosChoiceChips>(screen, "reportsTypes")
                 ->chip(QStringLiteral("daily"))
                 ->isChecked());
    // The old rows go as soon as the type changes, so they are not left standing under another
    // type's name.
    QCOMPARE(screen.body(), ReportsScreen::Body::prompt);
    QVERIFY(!screen.reportData());
    // Still the one request from before: choosing a type only clears the page, and the next
    // request waits for a load.
    QCOMPARE(bench.server.count("GET", QStringLiteral("reports")), 1);
    screen.load();
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(bench.server.requests("GET", QStringLiteral("reports"))
                 .last()
                 .queryValue(QStringLiteral("type")),
             QStringLiteral("inventory"));
}

void TestReportsScreen::showsPeriodSummaryAndRows()
{
    // The bench starts without data, so the test supplies the branches and the reports itself.
    DemoBench bench(DemoBench::Data::none);
    bench.server.on(
        "GET", QStringLiteral("branches"), FakeReply::ok(TestReading::object(R"({"items": []})")));
    // The first of three replies, one for each load below. It mixes a decimal, a number written as
    // text, two keys without a label and a row that is not an object.
    bench.server.enqueue("GET", QStringLiteral("reports"), FakeReply::ok(TestReading::object(R"({
        "from": "2026-12-01", "to": "2026-12-16",
        "summary": {"sales_total": 1250.5, "sales_count": 1250, "pending": "1,250", "weird_count": 3, "extra": 7},
        "rows": [{"invoice_number": "A-1", "total": 10}, "not a row", {"id": 9, "total": 5}]})")));
    bench.server.enqueue(
        "GET",
        QStringLiteral("reports"),
        FakeReply::ok(TestReading::object(R"({"from": "2026-12-01", "rows": []})")));
    bench.server.enqueue("GET", QStringLiteral("reports"), FakeReply::ok());
    ReportsScreen screen(bench.registry->api(), bench.branches());

    screen.load();
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(plain(screen.periodText()), QStringLiteral("من 2026-12-01 إلى 2026-12-16"));
    // Keys with a label come first, in an order of their own, and the unknown ones follow under
    // their raw names. QJsonObject keeps its keys sorted, which is why "extra" stands before
    // "weird_count" although it was sent after it.
    QCOMPARE(screen.summaryTitles(),
             (QStringList{QStringLiteral("إجمالي المبيعات"),
                          QStringLiteral("عدد الفواتير"),
                          QStringLiteral("قيد الاستلام"),
                          QStringLiteral("extra"),
                          QStringLiteral("weird_count")}));
    // The key decides the form. A name ending in _count gives a plain number and an unknown one
    // gives money, so 7 gets the currency and 3 does not. The pending figure is a plain number
    // too, and its text "1,250" is read as 1250.
    QCOMPARE(screen.summaryValues(),
             (QStringList{QStringLiteral("1,250.5 د.ع"),
                          QStringLiteral("1,250"),
                          QStringLiteral("1,250"),
                          QStringLiteral("7 د.ع"),
                          QStringLiteral("3")}));
    // Of the three entries, the text is dropped and the two objects remain.
    QCOMPARE(screen.model()->rowCount(), 2);
    QCOMPARE(screen.body(), ReportsScreen::Body::rows);

    // `from` without `to`: no period; rows empty: the no-data text.
    screen.load();
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(screen.periodText(), QString());
    QCOMPARE(screen.body(), ReportsScreen::Body::noRows);
    // The second reply has no summary, so the figures of the first must be gone and not carried
    // over.
    QVERIFY(screen.summaryTitles().isEmpty());

    // No data at all: an empty report, not a failure.
    screen.load();
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(screen.body(), ReportsScreen::Body::noRows);
    // The presence of a report is what separates an empty one from a failed load, after which
    // there is none.
    QVERIFY(screen.reportData());
}

void TestReportsScreen::failureShowsThePromptAndTheMessage()
{
    DemoBench bench;
    QVERIFY(bench.signIn(owner()));
    bench.server.enqueue(
        "GET", QStringLiteral("reports"), FakeReply::error(500, QStringLiteral("x")));
    // The request succeeds but its data is a list, which tests the reading of the reply and not
    // the HTTP status.
    bench.server.enqueue("GET", QStringLiteral("reports"), FakeReply::ok(QJsonArray{1, 2}));
    QWidget window;
    window.resize(900, 600);
    // The window owns the page through its parent pointer. It was declared after the bench, so
    // both are destroyed first, while the API and the branch provider the page was given still
    // exist.
    auto *screen = new ReportsScreen(bench.registry->api(), bench.branches(), &window);
    screen->resize(900, 600);
    window.show();
    screen->chooseType(QStringLiteral("weekly"));
    screen->load();
    QTRY_VERIFY(!screen->isLoading());
    QCOMPARE(screen->body(), ReportsScreen::Body::prompt);
    // The choice survives the failure and the button is enabled again, so the user can simply
    // repeat the request.
    QCOMPARE(screen->chosenType(), QStringLiteral("weekly"));
    QVERIFY(PosFind::child<PosPrimaryButton>(screen, "reportsShow")->isEnabled());
    QVERIFY(PosMessageBar::current(screen));
    // The server's own message "x" is not shown; a status of 500 gets a general text instead.
    QCOMPARE(PosMessageBar::current(screen)->text(), QStringLiteral("خطأ في الخادم. حاول لاحقاً."));
    // `data` that is not an object is a failure too.
    screen->load();
    QTRY_VERIFY(!screen->isLoading());
    QCOMPARE(screen->body(), ReportsScreen::Body::prompt);
    // No part of the unusable reply is kept as a report.
    QVERIFY(!screen->reportData());
}

// The kind names the function to call. For a summary figure the key follows the colon, since the
// key decides how the number is shown.
void TestReportsScreen::values_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("money") << "money" << QJsonValue(1250.5) << QStringLiteral("1,250.5 د.ع");
    // Numbers may arrive as text with thousands separators: "1,250" is read as 1250 and written
    // out again with its comma.
    QTest::addRow("money from text")
        << "money" << QJsonValue(QStringLiteral("1,250")) << QStringLiteral("1,250 د.ع");
    // A missing amount is shown as zero, unlike a missing payment method, which gives a dash.
    QTest::addRow("money of nothing") << "money" << QJsonValue() << QStringLiteral("0 د.ع");
    QTest::addRow("count") << "figure:sales_count" << QJsonValue(1250) << QStringLiteral("1,250");
    // This key has no label, and its ending alone makes it a count. The next row has neither a
    // label nor that ending and becomes money.
    QTest::addRow("unlabelled count")
        << "figure:items_count" << QJsonValue(12) << QStringLiteral("12");
    QTest::addRow("unlabelled money")
        << "figure:refunds" << QJsonValue(12) << QStringLiteral("12 د.ع");
    // The name does not end in _count, yet it must not get the currency, so this key is an
    // exception to the rule for endings.
    QTest::addRow("low stock is a number")
        << "figure:low_stock" << QJsonValue(4) << QStringLiteral("4");
    // Known methods are matched without regard to case. An unknown one is shown just as it was
    // sent, as "Credit" is below.
    QTest::addRow("cash") << "payment" << QJsonValue(QStringLiteral("CASH"))
                          << QStringLiteral("نقدي");
    QTest::addRow("card") << "payment" << QJsonValue(QStringLiteral("card"))
                          << QStringLiteral("بطاقة");
    QTest::addRow("mixed") << "payment" << QJsonValue(QStringLiteral("Mixed"))
                           << QStringLiteral("مختلط");
    QTest::addRow("other method") << "payment" << QJsonValue(QStringLiteral("Credit"))
                                  << QStringLiteral("Credit");
    QTest::addRow("no method") << "payment" << QJsonValue(QJsonValue::Undefined)
                               << QStringLiteral("—");
    QTest::addRow("utc to local") << "date" << QJsonValue(QStringLiteral("2026-03-15T10:05:00Z"))
                                  << QStringLiteral("2026/03/15 13:05");
    // 22:30 UTC plus three hours is 01:30, so the day moves on as well. The six digits after the
    // seconds must not stop the text from being read.
    QTest::addRow("microseconds") << "date"
                                  << QJsonValue(QStringLiteral("2026-03-15T22:30:00.000000Z"))
                                  << QStringLiteral("2026/03/16 01:30");
    // 10:05 at one hour ahead is 09:05 UTC, which is 12:05 on this terminal.
    QTest::addRow("offset") << "date" << QJsonValue(QStringLiteral("2026-03-15T10:05:00+01:00"))
                            << QStringLiteral("2026/03/15 12:05");
    // A time without a zone is taken as local and is not shifted.
    QTest::addRow("local already") << "date" << QJsonValue(QStringLiteral("2026-03-15 10:05:00"))
                                   << QStringLiteral("2026/03/15 10:05");
    // A bare date becomes local midnight. Read as UTC it would show 03:00 here.
    QTest::addRow("date only") << "date" << QJsonValue(QStringLiteral("2026-03-15"))
                               << QStringLiteral("2026/03/15 00:00");
    // Text that cannot be read as a date is shown unchanged, while a missing date gives an empty
    // text.
    QTest::addRow("not a date") << "date" << QJsonValue(QStringLiteral("أمس"))
                                << QStringLiteral("أمس");
    QTest::addRow("no date") << "date" << QJsonValue(QJsonValue::Undefined) << QString();
}

// A kind other than the three named ones is treated as a figure, and mid(7) cuts off the seven
// characters of "figure:", so "figure:low_stock" leaves "low_stock". A misspelt kind in the table
// would therefore end up there too.
void TestReportsScreen::values()
{
    QFETCH(QString, kind);
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QString shown;
    if (kind == QLatin1String("money"))
        shown = ReportRows::money(value);
    else if (kind == QLatin1String("payment"))
        shown = ReportRows::paymentLabel(value);
    else if (kind == QLatin1String("date"))
        shown = ReportRows::date(value);
    else
        shown = ReportRows::figure(kind.mid(7), value).value;
    QCOMPARE(shown, text);
}

void TestReportsScreen::lines_data()
{
    using Layout = ReportRows::Layout;
    // The layout travels as an int and is cast back in lines(), so the table needs no column of
    // the enum type.
    QTest::addColumn<int>("layout");
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("expected"); // title | subtitle | trailing | breakdown
    // With cash and card both zero there is no breakdown. The title is made from the id because no
    // invoice number was sent.
    QTest::addRow("invoice without breakdown")
        << int(Layout::invoice)
        << TestReading::object(
               R"({"id": 4, "payment_method": "cash", "created_at": "2026-03-15T10:05:00Z", "total": 1250, "cash_amount": 0, "card_amount": 0})")
        << QStringLiteral("فاتورة #4|نقدي  ·  2026/03/15 13:05|1,250 د.ع|");
    // One amount above zero is enough for the breakdown, and then both are written, the zero
    // included. Without a method and a date, the subtitle keeps its dash and separator with
    // nothing after them.
    QTest::addRow("invoice with cash only")
        << int(Layout::invoice)
        << TestReading::object(
               R"({"invoice_number": "INV-1", "total": 500, "cash_amount": 500, "card_amount": 0})")
        << QStringLiteral("INV-1|—  ·  |500 د.ع|نقد 500 · بطاقة 0");
    // An empty row still gives a full line, with a title that has no number and a total of zero.
    QTest::addRow("invoice without id") << int(Layout::invoice) << TestReading::object("{}")
                                        << QStringLiteral("فاتورة #|—  ·  |0 د.ع|");
    // An employee without a name is shown by email, and a missing sales count reads as 0.
    QTest::addRow("employee") << int(Layout::employee)
                              << TestReading::object(
                                     R"({"employee": {"email": "a@b.iq"}, "sales_total": 9})")
                              << QStringLiteral("a@b.iq|عدد المبيعات: 0|9 د.ع|");
    QTest::addRow("product") << int(Layout::product)
                             << TestReading::object(R"({"qty": "1,200", "revenue": 3})")
                             << QStringLiteral("—|الكمية: 1,200|3 د.ع|");
    // The limit is inclusive: a quantity of 10 with a minimum of 10 is already short. The barcode
    // arrives as a number and is shown as text.
    QTest::addRow("stock short at its minimum")
        << int(Layout::stock)
        << TestReading::object(
               R"({"trade_name": "Brufen", "barcode": 622, "quantity": 10, "min_stock": 10, "selling_price": 2750})")
        << QStringLiteral("Brufen|الباركود: 622  |  المتاح: 10  ·  نقص مخزون|2,750 د.ع|");
    // A minimum of zero means there is no limit. By the comparison alone, 0 against 0 would count
    // as short.
    QTest::addRow("stock without minimum")
        << int(Layout::stock)
        << TestReading::object(R"({"trade_name": "X", "quantity": 0, "min_stock": 0})")
        << QStringLiteral("X|الباركود: —  |  المتاح: 0|0 د.ع|");
    // Without a product, the batch number serves as the title and still appears at the end of the
    // line. The bar inside the subtitle is part of its text and does not separate two fields.
    QTest::addRow("expiry without product")
        << int(Layout::expiry)
        << TestReading::object(
               R"({"batch_number": "B-7", "expiry_date": "2027-01-01", "quantity": 3})")
        << QStringLiteral("B-7|الانتهاء: 2027/01/01 00:00  |  الكمية: 3|B-7|");
    // Without a drawer, the title is made from the shift's id. The subtitle ends in a bar of its
    // own with nothing behind it, so "closed" is the trailing text and the breakdown is empty.
    QTest::addRow("shift by id") << int(Layout::shift)
                                 << TestReading::object(R"({"id": 17, "status": "closed"})")
                                 << QStringLiteral("وردية #17|الموظف: —  |  |closed|");
    QTest::addRow("shift of a drawer")
        << int(Layout::shift)
        << TestReading::object(
               R"({"cash_drawer": {"name": "الصندوق"}, "employee": {"name": "سارة"}})")
        << QStringLiteral("الصندوق|الموظف: سارة  |  ||");
    // The reference serves as the title, and the status takes the first place in the subtitle.
    QTest::addRow("receiving by reference")
        << int(Layout::receiving)
        << TestReading::object(R"({"reference": "R-9", "status": "done", "total": 700})")
        << QStringLiteral("R-9|done  ·  |700 د.ع|");
    // Without a date the subtitle is empty, which gives the two bars in a row. The total arrives
    // as text and keeps its comma.
    QTest::addRow("return") << int(
        Layout::returned) << TestReading::object(R"({"invoice_number": "RET-1", "total": "6,250"})")
                            << QStringLiteral("RET-1||6,250 د.ع|");
}

void TestReportsScreen::lines()
{
    QFETCH(int, layout);
    QFETCH(QJsonObject, row);
    QFETCH(QString, expected);
    const ReportRows::Line line = ReportRows::line(ReportRows::Layout(layout), row);
    // Joining the four fields lets one comparison cover them all, and a failure prints the whole
    // line. The invisible marks are removed after joining, so the table can be written in plain
    // text.
    QCOMPARE(plain(line.title + QLatin1Char('|') + line.subtitle + QLatin1Char('|') + line.trailing
                   + QLatin1Char('|') + line.breakdown),
             expected);
}

// Supplies a main() with an application object, which widgets need before they can be created. The
// moc output is included below because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_MAIN(TestReportsScreen)
#include "tst_reportsscreen.moc"
