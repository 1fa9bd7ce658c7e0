/*
 * Feeds the returns screen canned HTTP replies from a fake server and checks the summary chip, the
 * empty state and the list rows it ends up with. The table-driven case runs one reply per data row
 * and compares the model's roles with joined strings. A separate case inspects the recorded
 * request rather than the display. The reply has to be registered before the screen is built,
 * because building it starts the read.
 */
#include "demobench.h"
#include "features/returns/returnsmodel.h"
#include "features/returns/returnsscreen.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

// Removes the Unicode isolate marks U+2066 and U+2069, so expected strings can be written without
// invisible characters. The text is taken by value, so the caller's string keeps its marks.
QString plain(QString text)
{
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}

} // namespace

class TestReturnsScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_returnsscreen")); }

    void showsTheReport_data();
    void showsTheReport();
    void asksForTheWholeStore();
};

void TestReturnsScreen::showsTheReport_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("chip");     // empty: no chip
    QTest::addColumn<QStringList>("rows"); // "invoice|created|total" per row; none: empty text

    // The number 7 reads as "7" and a missing created_at leaves an empty middle field, giving
    // "7||250.5 د.ع".
    QTest::addRow("rows without summary")
        << FakeReply::ok(TestReading::object(R"({"rows": [
               {"invoice_number": "R-1", "created_at": "2026-12-01 10:00", "total": "12,500"},
               {"invoice_number": 7, "total": 250.5}]})"))
        << QString()
        << QStringList{QStringLiteral("R-1|2026-12-01 10:00|12,500 د.ع"),
                       QStringLiteral("7||250.5 د.ع")};
    QTest::addRow("summary without rows")
        << FakeReply::ok(
               TestReading::object(R"({"rows": [], "summary": {"count": 0, "total": "0"}})"))
        << QStringLiteral("العدد: 0 | الإجمالي: 0") << QStringList{};
    // A null total shows as 0, while the chip keeps the summary's own 1500 and is not summed from
    // the rows.
    QTest::addRow("row without total")
        << FakeReply::ok(TestReading::object(R"({"rows": [{"invoice_number": "R-2", "total": null}],
               "summary": {"count": 1, "total": 1500}})"))
        << QStringLiteral("العدد: 1 | الإجمالي: 1500") << QStringList{QStringLiteral("R-2||0 د.ع")};
    QTest::addRow("no data") << FakeReply::ok() << QString() << QStringList{};
    QTest::addRow("failed read") << FakeReply::error(500, QStringLiteral("x")) << QString()
                                 << QStringList{};
}

void TestReturnsScreen::showsTheReport()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, chip);
    QFETCH(QStringList, rows);
    DemoBench bench(DemoBench::Data::none);
    bench.server.on("GET", QStringLiteral("reports"), reply);
    ReturnsScreen screen(bench.registry->api());
    screen.resize(800, 600);
    screen.show();
    // Checked before events run; without it, the wait below would also pass on a screen that had
    // not begun to load.
    QVERIFY(screen.isLoading());
    QTRY_VERIFY(!screen.isLoading());

    QCOMPARE(plain(screen.summaryText()), chip);
    QCOMPARE(screen.isEmptyShown(), rows.isEmpty());
    ReturnsModel *model = screen.model();
    QCOMPARE(model->rowCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QModelIndex index = model->index(i);
        QCOMPARE(plain(index.data(ReturnsModel::InvoiceRole).toString()) + QLatin1Char('|')
                     + plain(index.data(ReturnsModel::CreatedRole).toString()) + QLatin1Char('|')
                     + plain(index.data(ReturnsModel::TotalRole).toString()),
                 rows.at(i));
    }
}

void TestReturnsScreen::asksForTheWholeStore()
{
    // Returns are listed for the whole store: no branch parameter, whatever branch is chosen.
    DemoBench bench(DemoBench::Data::none);
    bench.server.on("GET", QStringLiteral("reports"), FakeReply::ok(QJsonObject()));
    ReturnsScreen screen(bench.registry->api());
    QTRY_VERIFY(!screen.isLoading());
    const QList<RecordedRequest> sent = bench.server.requests("GET", QStringLiteral("reports"));
    QCOMPARE(sent.size(), 1);
    // The whole query list is compared, so any extra parameter fails the case.
    QCOMPARE(sent.first().query,
             (QList<QPair<QString, QString>>{{QStringLiteral("type"), QStringLiteral("returns")}}));
}

QTEST_MAIN(TestReturnsScreen)
#include "tst_returnsscreen.moc"
