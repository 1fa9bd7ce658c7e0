/*
 * Tests the stock count on two levels: the model alone, fed with JSON rows, and the whole screen
 * reading from the demo server. The model tests set a count and compare the line of text under the
 * product, which gives the system quantity and the difference from it. The screen tests sign in
 * first, then build the screen and wait for its loading flag to fall before they look at rows, the
 * table or the requests sent.
 */
#include "features/stock/inventorycountscreen.h"
#include "features/stock/stocktakemodel.h"
#include "posfind.h"
#include "shared/widgets/posfieldcelldelegate.h"
#include "stockbench.h"
#include "testenvironment.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// U+2066 and U+2069 isolate a left-to-right run, so a minus sign or decimal point keeps its place
// inside the Arabic line. The model puts them around each number, so the expected texts must hold
// them too.
const QChar lri(0x2066);
const QChar pdi(0x2069);

QString summary(const QString &system, const QString &difference)
{
    return QStringLiteral("النظام: ") + lri + system + pdi + QStringLiteral(" | الفرق: ") + lri
           + difference + pdi;
}

// The caller's fields go in after the default name and replace it if they carry the same key.
// Passing just an id of 4 gives a row with that id, the default name and no quantity.
QJsonObject product(const QJsonObject &fields)
{
    QJsonObject row{{QStringLiteral("trade_name"), QStringLiteral("منتج")}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Lets the data rows pass plain literals; the numbers are ASCII, so reading them as Latin-1 loses
// nothing.
QString summary(const char *system, const char *difference)
{
    return summary(QString::fromLatin1(system), QString::fromLatin1(difference));
}

// The line of a product without a usable count: the system quantity stays and a "not counted" note
// takes the place of the difference.
QString notCounted(const char *system)
{
    return QStringLiteral("النظام: ") + lri + QString::fromLatin1(system) + pdi
           + QStringLiteral(" | لم يُعدّ");
}

} // namespace

class TestInventoryCount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_inventorycount")); }

    void readsTheFirstPageOnceWithoutABranch();
    void differenceFollowsTheCount_data();
    void differenceFollowsTheCount();
    void rowsAreKnownByIdOrProductId();
    void typingACountRedrawsItsLine();
    void refusedReadLeavesAnEmptyCard();
};

void TestInventoryCount::readsTheFirstPageOnceWithoutABranch()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    InventoryCountScreen screen(bench.registry->api());
    screen.resize(900, 700);
    screen.show();
    // The read has to be under way as soon as the screen is shown, before the event loop has run;
    // otherwise the wait below would pass at once with nothing loaded.
    QVERIFY(screen.isLoading());
    QVERIFY(QTest::qWaitFor([&] { return !screen.isLoading(); }, 5000));
    const QList<RecordedRequest> reads = bench.server.requests("GET", QStringLiteral("inventory"));
    QCOMPARE(reads.size(), 1);
    // Compared as the raw query, so the order of the parameters counts and an added branch id
    // would fail the test.
    QCOMPARE(reads.first().rawQuery, QByteArray("local_only=1&include_zero=1&page=1"));
    // The demo store lists 60 products, 20 to a page: only the first page is compared.
    QCOMPARE(screen.model()->rowCount(), 20);
    // A count starts at the system quantity, so a freshly loaded line shows no difference.
    QCOMPARE(screen.model()->index(0, 0).data(StocktakeModel::SummaryRole).toString(),
             summary(QStringLiteral("0.0"), QStringLiteral("0.0")));
}

// The quantity is a QJsonValue so that a row can say Undefined, meaning the key is absent. The
// expected difference is the count minus the system quantity: 3 counted against 5 gives -2.0.
void TestInventoryCount::differenceFollowsTheCount_data()
{
    QTest::addColumn<QJsonValue>("quantity");
    QTest::addColumn<bool>("typed"); // false: the count is left as it started
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("shown");
    QTest::addRow("untouched") << QJsonValue(5) << false << "" << summary("5.0", "0.0");
    QTest::addRow("fewer") << QJsonValue(5) << true << "3" << summary("5.0", "-2.0");
    QTest::addRow("more") << QJsonValue(5) << true << "7" << summary("5.0", "2.0");
    // A count that cannot be read is no count, not a shortfall of everything.
    QTest::addRow("emptied") << QJsonValue(5) << true << "" << notCounted("5.0");
    QTest::addRow("letters") << QJsonValue(5) << true << "abc" << notCounted("5.0");
    // 1e308 still fits in a double, so it is refused by a limit of the count itself and not by a
    // failed conversion.
    QTest::addRow("beyond what a count holds")
        << QJsonValue(5) << true << "1e308" << notCounted("5.0");
    QTest::addRow("Arabic-Indic digits")
        << QJsonValue(74) << true << "٧٠" << summary("74.0", "-4.0");
    QTest::addRow("Eastern Arabic-Indic digits")
        << QJsonValue(74) << true << "۷۶" << summary("74.0", "2.0");
    // The text reads as 3.5, so the difference from 2.5 is 1.0.
    QTest::addRow("Arabic decimal separator")
        << QJsonValue(2.5) << true << "٣٫٥" << summary("2.5", "1.0");
    // The comma groups thousands and is no decimal sign: 1,250 is read as 1250, which is 50 more
    // than 1200.
    QTest::addRow("thousands comma")
        << QJsonValue(1200) << true << "1,250" << summary("1200.0", "50.0");
    QTest::addRow("quantity absent")
        << QJsonValue(QJsonValue::Undefined) << false << "" << summary("0.0", "0.0");
    // The difference is shown as the double holds it, without rounding: 0.3 - 0.1 gives
    // 0.19999999999999998.
    QTest::addRow("not exact in binary")
        << QJsonValue(0.1) << true << "0.3" << summary("0.1", "0.19999999999999998");
    QTest::addRow("fraction") << QJsonValue(2.5) << true << "2" << summary("2.5", "-0.5");
}

void TestInventoryCount::differenceFollowsTheCount()
{
    QFETCH(QJsonValue, quantity);
    QFETCH(bool, typed);
    QFETCH(QString, count);
    QFETCH(QString, shown);
    QJsonObject row = product({{QStringLiteral("id"), 4}});
    if (!quantity.isUndefined())
        row.insert(QStringLiteral("quantity"), quantity);
    StocktakeModel model;
    model.setProducts({row});
    // With no quantity in the row the count starts at 0, which agrees with the system quantity of
    // 0.0 in the summary.
    if (quantity.isUndefined())
        QCOMPARE(model.countText(4), QStringLiteral("0"));
    // setData must return true for unreadable text as well. "abc" is accepted as an edit that
    // leaves the line uncounted; it is not turned away with the old count kept.
    if (typed)
        QVERIFY(model.setData(model.index(0, StocktakeModel::countColumn), count));
    QCOMPARE(
        model.index(0, StocktakeModel::productColumn).data(StocktakeModel::SummaryRole).toString(),
        shown);
}

void TestInventoryCount::rowsAreKnownByIdOrProductId()
{
    StocktakeModel model;
    model.setProducts(
        {product({{QStringLiteral("pos_product_id"), 12}, {QStringLiteral("quantity"), 3}}),
         product({{QStringLiteral("quantity"), 9}}),
         product({{QStringLiteral("id"), 5}, {QStringLiteral("quantity"), 1}}),
         product({{QStringLiteral("id"), 5}, {QStringLiteral("quantity"), 4}})});
    QCOMPARE(model.rowCount(), 3); // the row without an id takes no space
    // The first row carries no id, so pos_product_id stands in for it.
    QCOMPARE(model.idAt(0), 12);
    // Two rows of one id share the count, which starts with the later row's quantity.
    QCOMPARE(model.countText(5), QStringLiteral("4"));
    // One edit must announce two changes, one for each row with id 5; otherwise the second line
    // would go on showing its old difference.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(1, StocktakeModel::countColumn), QStringLiteral("2")));
    QCOMPARE(changed.count(), 2);
    // The count of 2 is shared, but each row keeps its own system quantity: 2 - 1 gives 1.0 in the
    // first and 2 - 4 gives -2.0 in the second.
    QCOMPARE(model.summary(1), summary("1.0", "1.0"));
    QCOMPARE(model.summary(2), summary("4.0", "-2.0"));
}

void TestInventoryCount::typingACountRedrawsItsLine()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    InventoryCountScreen screen(bench.registry->api());
    screen.resize(900, 700);
    screen.show();
    QVERIFY(QTest::qWaitFor([&] { return !screen.isLoading(); }, 5000));
    QTableView *table = PosFind::child<QTableView>(screen, "inventoryCountList");
    const QModelIndex cell = screen.model()->index(1, StocktakeModel::countColumn);
    const double system = screen.model()->systemAt(1);
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // table. A single click must be enough to have an editor in the cell.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(cell));
    QVERIFY(editor);
    // The editor already holds the starting count; without selecting it, the typed digits would be
    // added to that text instead of replacing it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("100"));
    // No Enter is pressed and the focus stays put, so the model has to follow each keystroke. The
    // value is an optional, and an uncounted line would be empty and fail here.
    QCOMPARE(screen.model()->difference(1), std::optional<double>(100 - system));
    QCOMPARE(bench.server.count("GET", QStringLiteral("inventory")), 1);
}

void TestInventoryCount::refusedReadLeavesAnEmptyCard()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    // Set after sign-in but before the screen is built, because the screen reads the inventory as
    // soon as it is shown.
    bench.server.on(
        "GET", QStringLiteral("inventory"), FakeReply::error(403, QStringLiteral("ممنوع")));
    InventoryCountScreen screen(bench.registry->api());
    screen.resize(900, 700);
    screen.show();
    QVERIFY(QTest::qWaitFor([&] { return !screen.isLoading(); }, 5000));
    QCOMPARE(screen.model()->rowCount(), 0);
    QVERIFY(PosFind::child<QTableView>(screen, "inventoryCountList")->isVisible());
    // The refusal brings up no message bar: loading ends, and the empty table stays visible.
    QVERIFY(!PosMessageBar::current(&screen));
}

QTEST_MAIN(TestInventoryCount)
#include "tst_inventorycount.moc"
