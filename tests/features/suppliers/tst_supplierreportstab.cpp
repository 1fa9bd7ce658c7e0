/*
 * Drives the supplier reports tab against a fake server and checks what its widgets show. Each
 * test signs an owner in on a bench, scripts replies for the three report routes where it needs
 * its own, then builds the tab, which starts loading by itself. The tests wait on the loading flag
 * before they read tiles, summary lines and row lists, found by object name. The recorded requests
 * show that the reports are fetched in a fixed order and that a failure ends the sequence.
 */
#include "core/theme/postheme.h"
#include "features/suppliers/supplierreportstab.h"
#include "features/suppliers/supplierrowlist.h"
#include "posfind.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posrowmodel.h"
#include "suppliertestbench.h"
#include "testenvironment.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

#include <memory>

namespace {

// Counting starts at 1, so id, name and balance of a row agree: row 3 has id 3 and balance 3000. A
// count of 0 gives an empty array.
QJsonArray balanceRows(int count)
{
    QJsonArray rows;
    for (int i = 1; i <= count; ++i)
        rows.append(
            QJsonObject{{QStringLiteral("supplier"),
                         QJsonObject{{QStringLiteral("id"), i},
                                     {QStringLiteral("name"), QStringLiteral("مورد %1").arg(i)}}},
                        {QStringLiteral("balance"), i * 1000}});
    return rows;
}

// These rows carry only a product name and a cost, with no supplier or support type. A test that
// needs those fields replaces a row.
QJsonArray costRows(int count)
{
    QJsonArray rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QJsonObject{{QStringLiteral("product_name"), QStringLiteral("منتج %1").arg(i)},
                                {QStringLiteral("actual_cost"), i}});
    return rows;
}

// Owns the tab under test and refers to objects of the bench. Declare it after the bench, so that
// it is destroyed first and the tab does not outlive the API object it was given.
struct Tab
{
    explicit Tab(SupplierBench &bench)
        : tab(std::make_unique<SupplierReportsTab>(bench.registry->api()))
    {
        // The tab is shown because later checks use isVisible(), which is false for any child of a
        // hidden window, and because the refresh test clicks a real button.
        tab->resize(700, 900);
        tab->show();
    }
    // Runs the event loop until the loading flag drops, so queued replies can arrive. It gives
    // false after 5 seconds, which is why callers wrap it in QVERIFY. A failed load also ends the
    // wait, so success has to be checked through error().
    bool waitLoaded() const
    {
        return QTest::qWaitFor([this] { return !tab->isLoading(); }, 5000);
    }
    // Takes the titles from the list's model through its card source, in row order, so rows
    // scrolled out of view count too. An empty model gives an empty list.
    QStringList titles(SupplierRowList *list) const
    {
        QStringList all;
        for (int row = 0;
             row < PosFind::child<PosListBody>(list, "supplierRowListBody")->model()->rowCount();
             ++row)
            all.append(list->cards()
                           ->card(PosFind::child<PosListBody>(list, "supplierRowListBody")
                                      ->model()
                                      ->index(row, 0))
                           .title.text);
        return all;
    }
    std::unique_ptr<SupplierReportsTab> tab;
};

} // namespace

class TestSupplierReportsTab : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the environment is prepared before any
    // bench exists.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_supplierreportstab")); }

    void showsTheFirstRowsAndTotals();
    void missingKeysShowZeroAndPlaceholders();
    void failedRequestStopsTheLoad();
    void refreshLoadsAgainThenAsksForThePage();
};

void TestSupplierReportsTab::showsTheFirstRowsAndTotals()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    // Amounts come both as JSON numbers and as strings with thousands separators, and both must
    // end up in the same format: 2500.75 and "1,000.75" are shown as 2,500.75 and 1,000.75. The 25
    // rows exceed the 20 the tab is expected to show.
    bench.server.on(
        "GET",
        QStringLiteral("supplier-balances"),
        FakeReply::ok(QJsonObject{
            {QStringLiteral("summary"),
             SupplierBench::parse(R"({"total_balance": "1,500", "total_purchases": 2500.75,
                                                  "total_paid": "1,000.75"})")},
            {QStringLiteral("items"), balanceRows(25)}}));
    bench.server.on("GET",
                    QStringLiteral("supplier-support-report"),
                    FakeReply::ok(SupplierBench::parse(R"({"summary": {"supports_count": 3,
                        "monetary_total": "12,000", "by_type": [
                          {"label": "خصم مبلغ", "type": "discount_amount", "count": 2, "monetary_total": 10000},
                          {"type": "free_quantity", "count": 1, "monetary_total": "2,000"}]}})")));
    QJsonArray costs = costRows(40);
    // Replacing row 0 keeps the count at 40, above the 30 rows expected on screen, and gives the
    // first card a supplier, a support type and a text amount to check.
    costs.replace(0,
                  SupplierBench::parse(R"({"product_name": "أموكسيسيلين", "supplier_name": "النور",
                                           "support_type": "free_quantity", "actual_cost": "1,250"})"));
    bench.server.on(
        "GET",
        QStringLiteral("supplier-cost-report"),
        FakeReply::ok(QJsonObject{
            {QStringLiteral("summary"),
             SupplierBench::parse(R"({"total_actual_cost": 9000, "total_support": "750.5"})")},
            {QStringLiteral("items"), costs}}));
    Tab tab(bench);
    // Checked before the event loop runs again: creating and showing the tab is enough to start
    // the load, with no call to load().
    QVERIFY(tab.tab->isLoading());
    QVERIFY(tab.waitLoaded());
    QVERIFY(!tab.tab->error());

    QStringList tiles;
    for (const QLabel *value : tab.tab->tileValues())
        tiles.append(value->text());
    QCOMPARE(tiles,
             (QStringList{QStringLiteral("1,500 د.ع"),
                          QStringLiteral("2,500.75 د.ع"),
                          QStringLiteral("1,000.75 د.ع")}));
    QCOMPARE(tab.titles(PosFind::child<SupplierRowList>(tab.tab.get(), "reportBalances")).size(),
             20);
    QCOMPARE(tab.titles(PosFind::child<SupplierRowList>(tab.tab.get(), "reportBalances")).first(),
             QStringLiteral("مورد 1"));
    QCOMPARE(plain(PosFind::child<QLabel>(tab.tab.get(), "reportSupportLine")->text()),
             QStringLiteral("عدد السجلات: 3 · إجمالي 12,000 د.ع"));
    // Every type row; a row without a label shows its code.
    QCOMPARE(tab.titles(PosFind::child<SupplierRowList>(tab.tab.get(), "reportSupportTypes")),
             (QStringList{QStringLiteral("خصم مبلغ"), QStringLiteral("free_quantity")}));
    QCOMPARE(plain(PosFind::child<QLabel>(tab.tab.get(), "reportCostLine")->text()),
             QStringLiteral("فعلي 9,000 · دعم 750.5"));
    SupplierRowList *costList = PosFind::child<SupplierRowList>(tab.tab, "reportCosts");
    // The cost list has its own limit: 30 of the 40 rows are kept, against 20 for balances.
    QCOMPARE(PosFind::child<PosListBody>(costList, "supplierRowListBody")->model()->rowCount(), 30);
    const PosCard first = costList->cards()->card(
        PosFind::child<PosListBody>(costList, "supplierRowListBody")->model()->index(0, 0));
    // Here the code free_quantity is translated, unlike in the support type list above, where a
    // row without a label shows the raw code.
    QCOMPARE(plain(first.lines.first().text), QStringLiteral("النور · كمية مجانية"));
    QCOMPARE(first.trailing.first().text, QStringLiteral("1,250"));

    // The whole store: no supplier, no branch.
    const QList<RecordedRequest> sent = bench.supplierRequests();
    QStringList routes;
    for (const RecordedRequest &request : sent) {
        routes.append(request.route);
        QVERIFY2(request.query.isEmpty(), qPrintable(request.route));
    }
    QCOMPARE(routes,
             (QStringList{QStringLiteral("supplier-balances"),
                          QStringLiteral("supplier-support-report"),
                          QStringLiteral("supplier-cost-report")}));
}

void TestSupplierReportsTab::missingKeysShowZeroAndPlaceholders()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    // Three shapes of missing data are covered: an object with no keys, a reply given no body by
    // the test, and a present but empty summary with an empty items array. All must load without
    // an error state blocking the zeros.
    bench.server.on("GET", QStringLiteral("supplier-balances"), FakeReply::ok(QJsonObject()));
    bench.server.on("GET", QStringLiteral("supplier-support-report"), FakeReply::ok());
    bench.server.on("GET",
                    QStringLiteral("supplier-cost-report"),
                    FakeReply::ok(SupplierBench::parse(R"({"summary": {}, "items": []})")));
    Tab tab(bench);
    QVERIFY(tab.waitLoaded());
    for (const QLabel *value : tab.tab->tileValues())
        QCOMPARE(value->text(), QStringLiteral("0 د.ع"));
    QVERIFY(PosFind::child<SupplierRowList>(tab.tab.get(), "reportBalances")->isEmptyShown());
    QCOMPARE(
        PosFind::child<SupplierRowList>(tab.tab.get(), "reportBalances")->emptyState()->title(),
        QStringLiteral("لا أرصدة"));
    QCOMPARE(plain(PosFind::child<QLabel>(tab.tab.get(), "reportSupportLine")->text()),
             QStringLiteral("عدد السجلات: 0 · إجمالي 0 د.ع"));
    QCOMPARE(PosFind::child<PosListBody>(
                 PosFind::child<SupplierRowList>(tab.tab.get(), "reportSupportTypes"),
                 "supplierRowListBody")
                 ->model()
                 ->rowCount(),
             0);
    QVERIFY(!PosFind::child<SupplierRowList>(tab.tab.get(), "reportSupportTypes")
                 ->isEmptyShown()); // no placeholder for support rows
    QCOMPARE(plain(PosFind::child<QLabel>(tab.tab.get(), "reportCostLine")->text()),
             QStringLiteral("فعلي 0 · دعم 0"));
    QVERIFY(PosFind::child<SupplierRowList>(tab.tab, "reportCosts")->isEmptyShown());
    QCOMPARE(PosFind::child<SupplierRowList>(tab.tab, "reportCosts")->emptyState()->title(),
             QStringLiteral("لا بيانات تكلفة"));
}

void TestSupplierReportsTab::failedRequestStopsTheLoad()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    Tab tab(bench);
    QVERIFY(tab.waitLoaded());
    // Must not be empty, or the later comparison could not tell kept data from data that was never
    // loaded.
    const QJsonObject before = tab.tab->balances();
    QVERIFY(!before.isEmpty());

    // Drops the first load's requests, which would otherwise be counted when the test checks that
    // the cost report was not asked for.
    bench.server.clearRequests();
    // Balances succeed with two new rows and support then fails, so the load breaks halfway. If
    // the tab stored each report as it arrived, balances() would now hold these rows instead of
    // the earlier ones.
    bench.server.on("GET",
                    QStringLiteral("supplier-balances"),
                    FakeReply::ok(QJsonObject{{QStringLiteral("items"), balanceRows(2)}}));
    bench.server.enqueue("GET",
                         QStringLiteral("supplier-support-report"),
                         FakeReply::error(500, QStringLiteral("x")));
    tab.tab->load();
    QVERIFY(tab.waitLoaded());
    // The server's own text "x" must not reach the user; a 500 gives the general server error
    // message.
    QCOMPARE(tab.tab->error(),
             std::optional<QString>(QStringLiteral("خطأ في الخادم. حاول لاحقاً.")));
    QVERIFY(PosFind::child<QLabel>(tab.tab, "reportsError")->isVisible());
    QCOMPARE(PosFind::child<QLabel>(tab.tab, "reportsError")->text(),
             QStringLiteral("خطأ في الخادم. حاول لاحقاً."));
    // In red, as the page states (it was the orange of form errors).
    PosTheme::apply(*qApp, PosTheme::Mode::light);
    // Makes sure the style has been applied to the label before its palette is read, so the colour
    // compared belongs to the theme set just above.
    PosFind::child<QLabel>(tab.tab, "reportsError")->ensurePolished();
    QCOMPARE(PosFind::child<QLabel>(tab.tab, "reportsError")->palette().color(QPalette::WindowText),
             PosTheme::colors().danger);
    // Nothing of the failed load is kept, and the third report is not asked for.
    QCOMPARE(tab.tab->balances(), before);
    QCOMPARE(bench.server.count("GET", QStringLiteral("supplier-cost-report")), 0);
    // No refresh from the error line.
    QVERIFY(!PosFind::child<PosIconButton>(tab.tab, "reportsRefresh")->isVisible());

    // The queued 401 is expected to win over the standing balances reply set earlier. It hits the
    // first request of the load, and the message must change from the server error to the ended
    // session.
    bench.server.enqueue(
        "GET", QStringLiteral("supplier-balances"), FakeReply::error(401, QString()));
    tab.tab->load();
    QVERIFY(tab.waitLoaded());
    QCOMPARE(PosFind::child<QLabel>(tab.tab, "reportsError")->text(),
             QStringLiteral("انتهت الجلسة — أعد تسجيل الدخول."));
}

void TestSupplierReportsTab::refreshLoadsAgainThenAsksForThePage()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    Tab tab(bench);
    QVERIFY(tab.waitLoaded());
    // Created after the first load has finished, so the spy counts only signals that follow the
    // click.
    QSignalSpy pageReload(tab.tab.get(), &SupplierReportsTab::pageReloadRequested);
    bench.server.clearRequests();
    QTest::mouseClick(PosFind::child<PosIconButton>(tab.tab, "reportsRefresh"), Qt::LeftButton);
    // The click is delivered synchronously, so the load has begun when mouseClick returns, while
    // no reply has been handled yet.
    QVERIFY(tab.tab->isLoading());
    QCOMPARE(pageReload.count(), 0); // only once the tab's own load has ended
    // wait() needs a new emission after it is called; the zero count just checked shows that the
    // signal is still to come.
    QVERIFY(pageReload.wait(5000));
    QCOMPARE(pageReload.count(), 1);
    // One full round: the three reports are asked for once each, and loading is already over when
    // the page is asked to reload.
    QCOMPARE(bench.supplierRequests().size(), 3);
    QVERIFY(!tab.tab->isLoading());
}

// Supplies main() with a QApplication, which the widgets and qApp need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSupplierReportsTab)
#include "tst_supplierreportstab.moc"
