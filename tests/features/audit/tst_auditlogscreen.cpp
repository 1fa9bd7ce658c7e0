/*
 * Checks how audit log entries become table text and how the screen behaves while and after it
 * reads them. The text and delegate functions are called directly with data rows, without a
 * screen. The screen tests put a reply on a fake server first, then show the screen, wait for
 * loading to end and look into the table's model or the screen's entries. Child widgets are found
 * by object name, so renaming "auditTable" or "auditRefresh" in the screen breaks these tests.
 */
#include "demobench.h"
#include "features/audit/auditdetailsdelegate.h"
#include "features/audit/auditentrytext.h"
#include "features/audit/auditlogscreen.h"
#include "posfind.h"
#include "shared/widgets/posfilledbutton.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTableView>
#include <QTest>

namespace {

// Removes the invisible left-to-right isolate (U+2066) and its closing mark (U+2069), so that
// cells compare by the text a reader sees. The parameter is a copy because remove() changes the
// string in place.
QString plain(QString text)
{
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}

// Decodes the literals as UTF-8, which the Arabic words and the long dash in the expected cells
// need.
QStringList texts(std::initializer_list<const char *> utf8)
{
    QStringList list;
    for (const char *text : utf8)
        list.append(QString::fromUtf8(text));
    return list;
}

// Reads the display text of one row in column order. A cell without data becomes an empty string,
// which stays distinct from the dash expected for a missing value.
QStringList rowTexts(const QAbstractItemModel *model, int row)
{
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
        cells.append(plain(model->index(row, column).data().toString()));
    return cells;
}

} // namespace

class TestAuditLogScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_auditlogscreen")); }

    void cellsAsSent_data();
    void cellsAsSent();
    void showsTheFirstPageInTheServersOrder();
    void unreadableLogShowsTheEmptyTable_data();
    void unreadableLogShowsTheEmptyTable();
    void refreshShowsTheLatestRead();
    void longDetailsStopAtTwoLines();
    void detailsReadInTheirOwnDirection_data();
    void detailsReadInTheirOwnDirection();
};

// Expected cells are in the table's column order: time, user, action, address, device, details.
// Missing values differ by column: time and action stay empty, the other four show a dash.
void TestAuditLogScreen::cellsAsSent_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QStringList>("cells");
    // The meta keys are sent as method, amount but expected as amount, method, because QJsonObject
    // keeps its keys sorted.
    QTest::addRow("complete") << QByteArray(
        R"({"created_at": "2026-12-16T09:14:22+03:00", "employee": {"name": "أحمد"},
                          "action": "sale.refunded", "ip_address": "10.0.0.5", "device": "POS-01",
                          "meta": {"method": "cash", "amount": 5}})")
                              << texts({"2026-12-16T09:14:22+03:00",
                                        "أحمد",
                                        "sale.refunded",
                                        "10.0.0.5",
                                        "POS-01",
                                        "{amount: 5, method: cash}"});
    QTest::addRow("nothing but the time") << QByteArray(R"({"created_at": "2026-12-15 18:30:00"})")
                                          << texts({"2026-12-15 18:30:00", "—", "", "—", "—", "—"});
    // A number sent as the action is shown as its digits, and a nested null is written out as
    // null, whereas a missing value at the top level becomes a dash or an empty cell.
    QTest::addRow("employee without a name or not an object")
        << QByteArray(R"({"employee": {"id": 3}, "action": 7, "meta": [1, "a", {"k": null}]})")
        << texts({"", "—", "7", "—", "—", "[1, a, {k: null}]"});
    // A name is read only from an employee object, so a bare text gives a dash even though it
    // looks like a name. A null device counts as missing.
    QTest::addRow("employee a text")
        << QByteArray(R"({"employee": "أحمد", "meta": "نص", "device": null})")
        << texts({"", "—", "", "—", "—", "نص"});
}

void TestAuditLogScreen::cellsAsSent()
{
    QFETCH(QByteArray, entry);
    QFETCH(QStringList, cells);
    const QJsonObject object = TestReading::object(entry.constData());
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{AuditEntryText::when(object),
                          AuditEntryText::who(object),
                          AuditEntryText::action(object),
                          AuditEntryText::address(object),
                          AuditEntryText::device(object),
                          AuditEntryText::details(object)}),
             cells);
}

void TestAuditLogScreen::showsTheFirstPageInTheServersOrder()
{
    DemoBench bench(DemoBench::Data::none);
    // Ids, times and actions all run downwards, so an ascending sort on any of them would swap the
    // two rows and fail the test.
    bench.server.on(
        "GET", QStringLiteral("audit-logs"), FakeReply::ok(TestReading::object(R"({"items": [
        {"id": 9, "created_at": "b", "action": "second"},
        {"id": 8, "created_at": "a", "action": "first", "employee": {"name": "سارة"}}],
        "meta": {"current_page": 1, "last_page": 4}})")));
    AuditLogScreen screen(bench.registry->api());
    screen.resize(1100, 600);
    screen.show();
    // Showing the screen must already have started the read. If it hadn't, the wait below would
    // pass at once and the table would be looked at while still empty.
    QVERIFY(screen.isLoading());
    QTRY_VERIFY(!screen.isLoading());
    const QAbstractItemModel *model = PosFind::child<QTableView>(screen, "auditTable")->model();
    QCOMPARE(model->rowCount(), 2);
    QStringList heads;
    for (int column = 0; column < model->columnCount(); ++column)
        heads.append(model->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(heads, (texts({"الوقت", "المستخدم", "الإجراء", "IP", "الجهاز", "التفاصيل"})));
    QCOMPARE(rowTexts(model, 0), (texts({"b", "—", "second", "—", "—", "—"})));
    QCOMPARE(rowTexts(model, 1), (texts({"a", "سارة", "first", "—", "—", "—"})));
    const QList<RecordedRequest> sent = bench.server.requests("GET", QStringLiteral("audit-logs"));
    // The reply announces four pages, yet only one request may go out, and it asks for page 1.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().rawQuery, QByteArray("page=1"));
}

// Four different ways to get no entries: an object without items, a success without data, a server
// error, and a 200 whose body is HTML. All of them must end in the same empty table.
void TestAuditLogScreen::unreadableLogShowsTheEmptyTable_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addRow("no items") << FakeReply::ok(TestReading::object(R"({"meta": {}})"));
    QTest::addRow("no data") << FakeReply::ok();
    QTest::addRow("failed") << FakeReply::error(500, QStringLiteral("x"));
    QTest::addRow("not json") << FakeReply::raw(200, "text/html", "<html>");
}

void TestAuditLogScreen::unreadableLogShowsTheEmptyTable()
{
    QFETCH(FakeReply, reply);
    DemoBench bench(DemoBench::Data::none);
    bench.server.on("GET", QStringLiteral("audit-logs"), reply);
    AuditLogScreen screen(bench.registry->api());
    screen.show();
    // Loading has to end after a failed read too, or the wait runs out and the test fails here.
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(PosFind::child<QTableView>(screen, "auditTable")->model()->rowCount(), 0);
    // The column heads stay, and so does the refresh.
    QVERIFY(PosFind::child<QTableView>(screen, "auditTable")->isVisible());
    QCOMPARE(PosFind::child<QTableView>(screen, "auditTable")->model()->columnCount(), 6);
    QVERIFY(PosFind::child<PosFilledButton>(screen, "auditRefresh")->isEnabled());
}

void TestAuditLogScreen::refreshShowsTheLatestRead()
{
    DemoBench bench(DemoBench::Data::none);
    // The queued reply serves the first read, 400 ms late; the standing one set next answers the
    // refresh at once. The older answer therefore arrives last.
    bench.server.enqueue(
        "GET",
        QStringLiteral("audit-logs"),
        FakeReply::ok(TestReading::object(R"({"items": [{"action": "old"}]})")).delayed(400));
    bench.server.on("GET",
                    QStringLiteral("audit-logs"),
                    FakeReply::ok(TestReading::object(R"({"items": [{"action": "new"}]})")));
    AuditLogScreen screen(bench.registry->api());
    screen.show();
    // The first request must have taken the queued reply before the click, or the refresh could be
    // the one that receives "old".
    QTRY_COMPARE(bench.server.count("GET", QStringLiteral("audit-logs")), 1);
    // Usable while a read runs; the second read is the one shown.
    QVERIFY(PosFind::child<PosFilledButton>(screen, "auditRefresh")->isEnabled());
    PosFind::child<PosFilledButton>(screen, "auditRefresh")->click();
    QTRY_VERIFY(!screen.isLoading());
    // Loading can end while the older answer is still out. Waiting for the server to have answered
    // gives "old" its chance to overwrite the entries before they are checked.
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("audit-logs")));
    QCOMPARE(screen.entries().size(), 1);
    QCOMPARE(screen.entries().first().value(QStringLiteral("action")).toString(),
             QStringLiteral("new"));
}

// Twenty repeats are far too long for two lines at a width of 200, so the second line must end in
// an ellipsis (U+2026). A text that fits comes back as a single line, unchanged.
void TestAuditLogScreen::longDetailsStopAtTwoLines()
{
    const QFont font;
    const QString longText = QString(QStringLiteral("تفاصيل طويلة جداً ")).repeated(20);
    const QStringList lines = AuditDetailsDelegate::shownLines(longText, font, 200);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.last().endsWith(QChar(0x2026)));
    QCOMPARE(AuditDetailsDelegate::shownLines(QStringLiteral("قصير"), font, 200),
             QStringList{QStringLiteral("قصير")});
}

// In these rows the direction follows the first letter, and brackets, digits and dashes don't
// count: "[1, 2, view_reports]" goes by its v, "{note: ...}" by its n despite the Arabic after it,
// and "نص {x}" by its Arabic start. Text without letters, or empty, falls back to right to left.
void TestAuditLogScreen::detailsReadInTheirOwnDirection_data()
{
    QTest::addColumn<QString>("details");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // Read right to left, "{amount: 5}" would show its braces swapped at the wrong ends.
    QTest::addRow("object") << QStringLiteral("{amount: 6250, invoice: INV-9001}")
                            << Qt::LeftToRight;
    QTest::addRow("object with an Arabic note")
        << QStringLiteral("{note: نسخة احتياطية ليلية}") << Qt::LeftToRight;
    QTest::addRow("list of numbers first")
        << QStringLiteral("[1, 2, view_reports]") << Qt::LeftToRight;
    QTest::addRow("Arabic") << QStringLiteral("نص {x}") << Qt::RightToLeft;
    QTest::addRow("no letters") << QStringLiteral("— 6250") << Qt::RightToLeft;
    QTest::addRow("empty") << QString() << Qt::RightToLeft;
}

void TestAuditLogScreen::detailsReadInTheirOwnDirection()
{
    QFETCH(QString, details);
    QFETCH(Qt::LayoutDirection, direction);
    // Only the chosen direction is compared; nothing is painted, so the result doesn't depend on
    // fonts or on the layout direction of a widget.
    QCOMPARE(AuditDetailsDelegate::readingDirection(details), direction);
}

QTEST_MAIN(TestAuditLogScreen)
#include "tst_auditlogscreen.moc"
