/*
 * Feeds small hand-written JSON answers to DashboardFigures and checks the texts, numbers and
 * tones that come out for the cards, chips, chart, lists and alerts. Most tests come in pairs: Qt
 * Test runs the _data function first to fill a table, then calls the function of the same name
 * once per row, where QFETCH reads the columns by name. A DashboardFigures object is built fresh
 * from its JSON in each test, so no figures carry over and the rows do not depend on their order.
 * Chart titles are the exception, since they come from a static function of DashboardSalesOverview
 * and need no figures at all. The last tests take one larger answer each and check how its parts
 * combine and how malformed parts are passed over.
 */
#include "features/dashboard/dashboardfigures.h"
#include "features/dashboard/dashboardsalesoverview.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Keeps the order of the chips, so comparing the result with an expected list checks their
// sequence as well as which ones are there.
QStringList labelsOf(const QList<DashboardChip> &chips)
{
    QStringList out;
    for (const DashboardChip &chip : chips)
        out.append(chip.label);
    return out;
}

// The result points into the list passed in, so that list must outlive its use. With two chips of
// the same label the first one wins, and an unknown label gives nullptr.
const DashboardChip *chipNamed(const QList<DashboardChip> &chips, const QString &label)
{
    for (const DashboardChip &chip : chips) {
        if (chip.label == label)
            return &chip;
    }
    return nullptr;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. The name before _data must match its test exactly, otherwise the test runs without its
// table and QFETCH has nothing to read.
class TestDashboardFigures : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the environment is prepared
    // before any figures are built.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_dashboardfigures")); }
    void combinedFigures_data();
    void combinedFigures();
    void growth_data();
    void growth();
    void chips_data();
    void chips();
    void cardsFollowTheMarketplace();
    void chartPoints_data();
    void chartPoints();
    void chartTitles_data();
    void chartTitles();
    void bestSellersAgainstTheLargestQuantity_data();
    void bestSellersAgainstTheLargestQuantity();
    void recentInvoices_data();
    void recentInvoices();
    void alertsFeedJoinsFourSources();
    void answersOfTheWrongShapeStayUsable();
};

void TestDashboardFigures::combinedFigures_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("todaySales");
    QTest::addColumn<qint64>("todayOrders");
    QTest::addColumn<double>("weekSales");
    QTest::addColumn<bool>("linked");
    // The combined and own values differ on purpose: 5000 against 3000, 17 against 12 and 12500
    // against 9000, so reading the wrong key shows up at once. The week total also arrives as text
    // with a thousands comma and must still become 12500.0.
    QTest::addRow("linked, combined sent")
        << QByteArray(R"({"marketplace": {"linked": true}, "combined_today_sales": 5000,
               "today_sales": 3000, "combined_today_orders": 17, "today_orders": 12,
               "combined_week_sales": "12,500", "week_sales_total": 9000})")
        << 5000.0 << qint64(17) << 12500.0 << true;
    // Being linked is not enough to use a combined figure. One that is null (sales) or absent
    // (orders, week) falls back to the shop's own value, giving 3000, 12 and 9000.4 rather than
    // zeros.
    QTest::addRow("linked, combined null or missing")
        << QByteArray(R"({"marketplace": {"linked": true}, "combined_today_sales": null,
               "today_sales": 3000, "today_orders": 12, "week_sales_total": "9,000.4"})")
        << 3000.0 << qint64(12) << 9000.4 << true;
    // The flag counts as linked when it is the JSON boolean true. The text "true" here and the
    // number 1 in the next row leave the shop unlinked, so the 5000 that was sent is passed over
    // in favour of the own sales.
    QTest::addRow("linked given as a text")
        << QByteArray(R"({"marketplace": {"linked": "true"}, "combined_today_sales": 5000,
               "today_sales": 3000})")
        << 3000.0 << qint64(0) << 0.0 << false;
    QTest::addRow("linked given as 1")
        << QByteArray(R"({"marketplace": {"linked": 1}, "combined_today_sales": 5000,
               "today_sales": "1,250"})")
        << 1250.0 << qint64(0) << 0.0 << false;
    QTest::addRow("nothing sent") << QByteArray("{}") << 0.0 << qint64(0) << 0.0 << false;
}

void TestDashboardFigures::combinedFigures()
{
    QFETCH(QByteArray, json);
    QFETCH(double, todaySales);
    QFETCH(qint64, todayOrders);
    QFETCH(double, weekSales);
    QFETCH(bool, linked);
    const DashboardFigures figures(TestReading::object(json.constData()));
    // Checked first because the other three figures depend on it: a wrong flag is then reported as
    // itself and not as a wrong sales total.
    QCOMPARE(figures.linked(), linked);
    QCOMPARE(figures.todaySales(), todaySales);
    QCOMPARE(figures.todayOrders(), todayOrders);
    QCOMPARE(figures.weekSales(), weekSales);
}

void TestDashboardFigures::growth_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("badge");
    QTest::addRow("whole number") << QJsonValue(12) << true << QStringLiteral("+12%");
    QTest::addRow("rounds down") << QJsonValue(12.4) << true << QStringLiteral("+12%");
    // Halves move away from zero: 12.5 becomes 13, where rounding to even would give 12. The text
    // "7.5" further down becomes 8 by the same rule.
    QTest::addRow("half away from zero") << QJsonValue(12.5) << true << QStringLiteral("+13%");
    QTest::addRow("negative") << QJsonValue(-3.6) << true << QStringLiteral("-4%");
    QTest::addRow("zero") << QJsonValue(0) << true << QStringLiteral("+0%");
    QTest::addRow("text") << QJsonValue(QStringLiteral("7.5")) << true << QStringLiteral("+8%");
    // Text is read more strictly here than in the sales totals. A trailing per cent sign or a
    // thousands comma makes the growth absent, whereas "12,500" is accepted as a week total.
    QTest::addRow("text with per cent") << QJsonValue(QStringLiteral("7.5%")) << false << QString();
    QTest::addRow("text with commas") << QJsonValue(QStringLiteral("1,200")) << false << QString();
    // The lenient reader spells these as numbers; a badge cannot show them.
    QTest::addRow("NaN") << QJsonValue(QStringLiteral("NaN")) << false << QString();
    QTest::addRow("Infinity") << QJsonValue(QStringLiteral("-Infinity")) << false << QString();
    // 1e20 lies beyond the 64-bit integer range, which ends near 9.2e18, so the rounded value has
    // to reach the text without passing through such an integer.
    QTest::addRow("beyond any integer")
        << QJsonValue(1e20) << true << QStringLiteral("+100000000000000000000%");
    // The plus sign depends on the value before rounding. -0.4 rounds to zero but was negative, so
    // it reads "0%", while a true zero reads "+0%". The text must not turn into "-0%" either.
    QTest::addRow("small loss") << QJsonValue(-0.4) << true << QStringLiteral("0%");
    QTest::addRow("true") << QJsonValue(true) << false << QString();
    QTest::addRow("null") << QJsonValue() << false << QString();
    QTest::addRow("missing") << QJsonValue(QJsonValue::Undefined) << false << QString();
}

void TestDashboardFigures::growth()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, present);
    QFETCH(QString, badge);
    QJsonObject data;
    // The "missing" row leaves the key out altogether, while the "null" row stores a null under
    // it. Both must end up without growth, but they reach the reader by different paths.
    if (!value.isUndefined())
        data.insert(QStringLiteral("sales_growth_pct"), value);
    const DashboardFigures figures(data);
    QCOMPARE(figures.salesGrowth().has_value(), present);
    // The optional may be dereferenced only when it holds a value, so rows without growth stop at
    // the presence checks and their empty badge column is never read.
    if (present)
        QCOMPARE(DashboardFigures::growthText(*figures.salesGrowth()), badge);
    // The card carries it as its badge.
    QCOMPARE(figures.cards().at(2).growth.has_value(), present);
}

void TestDashboardFigures::chips_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("tone");

    // The expected order without a linked marketplace. The linked list below also has six chips:
    // the app's sales come in at second place and the cash drawer drops off the end.
    const QStringList own{QStringLiteral("مبيعات الأسبوع"),
                          QStringLiteral("إيراد الأشهر"),
                          QStringLiteral("استلام معلّق"),
                          QStringLiteral("مخزون منخفض"),
                          QStringLiteral("قرب الانتهاء"),
                          QStringLiteral("رصيد الصندوق")};
    const QStringList linked{QStringLiteral("مبيعات الأسبوع"),
                             QStringLiteral("مبيعات التطبيق اليوم"),
                             QStringLiteral("إيراد الأشهر"),
                             QStringLiteral("استلام معلّق"),
                             QStringLiteral("مخزون منخفض"),
                             QStringLiteral("قرب الانتهاء")};
    // Tones travel through the table as int, and chips() converts the actual tone the same way
    // before comparing.
    const auto tone = [](DashboardTone t) { return int(t); };
    // The sum is taken before rounding: 1000.4 + 2000.4 = 3000.8, shown as 3,001. Rounding each
    // month first would give 1000 + 2000 = 3,000. The second month is text with a comma and still
    // counts.
    QTest::addRow("months summed, then rounded")
        << QByteArray(R"({"monthly_revenue": [{"total": 1000.4}, {"total": "2,000.4"}]})") << own
        << QStringLiteral("إيراد الأشهر") << QStringLiteral("3,001 د.ع")
        << tone(DashboardTone::blue);
    // A negative count is shown as it was sent but does not raise the warning tone. The next row,
    // with 2 sent as text, turns orange.
    QTest::addRow("no pending receipts")
        << QByteArray(R"({"pending_receiving": -1})") << own << QStringLiteral("استلام معلّق")
        << QStringLiteral("-1") << tone(DashboardTone::blue);
    QTest::addRow("pending receipts")
        << QByteArray(R"({"pending_receiving": "2"})") << own << QStringLiteral("استلام معلّق")
        << QStringLiteral("2") << tone(DashboardTone::orange);
    // Low stock is counted from the length of the list, so an empty object in it still counts as
    // one in the next row. The tone goes from green at 0 to orange at 1.
    QTest::addRow("no low stock") << QByteArray(R"({"low_stock_list": []})") << own
                                  << QStringLiteral("مخزون منخفض") << QStringLiteral("0")
                                  << tone(DashboardTone::green);
    QTest::addRow("one low stock")
        << QByteArray(R"({"low_stock_list": [{}]})") << own << QStringLiteral("مخزون منخفض")
        << QStringLiteral("1") << tone(DashboardTone::orange);
    // The half dinar rounds up and the separators are put back: "1,287,500.5" is read as 1287500.5
    // and shown as 1,287,501.
    QTest::addRow("cash drawer with commas")
        << QByteArray(R"({"cash_drawer_balance": "1,287,500.5"})") << own
        << QStringLiteral("رصيد الصندوق") << QStringLiteral("1,287,501 د.ع")
        << tone(DashboardTone::green);
    QTest::addRow("linked: the app's sales replace the drawer")
        << QByteArray(R"({"marketplace": {"linked": true, "today_sales": "420,000"}})") << linked
        << QStringLiteral("مبيعات التطبيق اليوم") << QStringLiteral("420,000 د.ع")
        << tone(DashboardTone::blue);
}

void TestDashboardFigures::chips()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, labels);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(int, tone);
    // The figures object is a temporary, but chips() returns its list by value, so the named list
    // stays alive for the pointer taken from it below.
    const QList<DashboardChip> chips
        = DashboardFigures(TestReading::object(json.constData())).chips();
    QCOMPARE(labelsOf(chips), labels);
    const DashboardChip *chip = chipNamed(chips, label);
    // Stops the row here when the label is not found, before the pointer is dereferenced.
    QVERIFY(chip);
    QCOMPARE(chip->value, value);
    QCOMPARE(int(chip->tone), tone);
}

void TestDashboardFigures::cardsFollowTheMarketplace()
{
    // The amounts mix numbers and texts with commas, and the order counts satisfy 12 + 5 = 17, so
    // the footer of the orders card can be checked against its total.
    const QList<DashboardKpi> linked = DashboardFigures(TestReading::object(R"({
        "marketplace": {"linked": true, "today_orders": 5}, "today_orders": 12,
        "combined_today_orders": 17, "total_receivables": "2,340,000", "receivables_due": 865000.5,
        "expired_products": "3", "debtors_count": 14.9})"))
                                           .cards();
    // Cards are addressed by position from here on, so inserting or moving one in DashboardFigures
    // means changing these indexes, as well as the one used in growth().
    QCOMPARE(linked.size(), 7);
    QCOMPARE(linked[1].value, QStringLiteral("17 فاتورة"));
    QCOMPARE(linked[1].footer, QStringLiteral("كاشير 12 + تطبيق 5"));
    QCOMPARE(linked[2].footer, QStringLiteral("يشمل مبيعات تطبيق العميل"));
    QCOMPARE(linked[3].value, QStringLiteral("3 منتجات"));
    QCOMPARE(linked[5].value, QStringLiteral("2,340,000 د.ع"));
    // Money and counts treat fractions differently: the due amount 865000.5 rounds up to 865,001,
    // while the 14.9 debtors below are cut to 14.
    QCOMPARE(linked[5].footer, QStringLiteral("المستحق: 865,001 د.ع"));
    QCOMPARE(linked[6].value, QStringLiteral("14 عميل"));

    // The same cards without a marketplace: the orders footer turns into a plain invitation to see
    // the details, the sales footer is empty, and without growth in the answer there is no badge.
    // Sales that were not sent show as zero, not as a blank.
    const QList<DashboardKpi> own
        = DashboardFigures(TestReading::object(R"({"today_orders": 12})")).cards();
    QCOMPARE(own[1].value, QStringLiteral("12 فاتورة"));
    QCOMPARE(own[1].footer, QStringLiteral("عرض التفاصيل"));
    QVERIFY(own[2].footer.isEmpty());
    QVERIFY(!own[0].growth && !own[2].growth);
    QCOMPARE(own[0].value, QStringLiteral("0 د.ع"));
}

void TestDashboardFigures::chartPoints_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("total");
    QTest::addColumn<qint64>("orders");
    QTest::addRow("an hour as a number")
        << QByteArray(R"({"hourly_sales": [{"hour": 14, "total": 1500, "count": 3}]})")
        << int(DashboardPeriod::today) << 24 << 14 << QStringLiteral("14") << 1500.0 << qint64(3);
    // Of two entries for hour 14 the first is kept, so the total is 1500 and not 99 or 1599. Hours
    // 24 and -1 lie outside 0 to 23 and are dropped; they neither extend the 24 points nor wrap
    // round to another hour.
    QTest::addRow("an hour as a text, the first of two kept")
        << QByteArray(R"({"hourly_sales": [{"hour": "14", "total": "1,500", "count": "3"},
               {"hour": 14, "total": 99}, {"hour": 24, "total": 5}, {"hour": -1, "total": 5}]})")
        << int(DashboardPeriod::today) << 24 << 14 << QStringLiteral("14") << 1500.0 << qint64(3);
    // The day has 24 points even when one hour was sent, so the index equals the hour. Hour 13 is
    // filled in with zero sales and zero orders.
    QTest::addRow("an hour without sales")
        << QByteArray(R"({"hourly_sales": [{"hour": 14, "total": 1500}]})")
        << int(DashboardPeriod::today) << 24 << 13 << QStringLiteral("13") << 0.0 << qint64(0);
    QTest::addRow("week") << QByteArray(R"({"weekly_revenue": [{"day": "2025-03-10",
               "total": "1,250.5", "orders": 4}, {"total": 7}]})")
                          << int(DashboardPeriod::week) << 2 << 0 << QStringLiteral("2025-03-10")
                          << 1250.5 << qint64(4);
    // Unlike the hours, days are neither filled in nor dropped: an entry without a label stays in
    // its place with an empty text, and its total of 7 survives.
    QTest::addRow("week, a day without its label")
        << QByteArray(R"({"weekly_revenue": [{"day": "2025-03-10"}, {"total": 7}]})")
        << int(DashboardPeriod::week) << 2 << 1 << QString() << 7.0 << qint64(0);
    QTest::addRow("month") << QByteArray(R"({"monthly_revenue": [{"month": "2025-01", "total": 9,
               "orders": 2}]})")
                           << int(DashboardPeriod::month) << 1 << 0 << QStringLiteral("2025-01")
                           << 9.0 << qint64(2);
    QTest::addRow("year reads the months")
        << QByteArray(R"({"monthly_revenue": [{"month": "2025-01", "total": 9, "orders": 2}]})")
        << int(DashboardPeriod::year) << 1 << 0 << QStringLiteral("2025-01") << 9.0 << qint64(2);
    // With no points there is nothing to index, so the row passes -1 and the test ends after
    // checking the count.
    QTest::addRow("no months") << QByteArray(R"({"monthly_revenue": []})")
                               << int(DashboardPeriod::month) << 0 << -1 << QString() << 0.0
                               << qint64(0);
}

void TestDashboardFigures::chartPoints()
{
    QFETCH(QByteArray, json);
    QFETCH(int, period);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(double, total);
    QFETCH(qint64, orders);
    const QList<DashboardChartPoint> points
        = DashboardFigures(TestReading::object(json.constData()))
              .chartPoints(DashboardPeriod(period));
    QCOMPARE(points.size(), count);
    // An index of -1 must return before the lookups below, which would otherwise read outside the
    // list.
    if (index < 0)
        return;
    QCOMPARE(points[index].label, label);
    QCOMPARE(points[index].total, total);
    QCOMPARE(points[index].orders, orders);
}

void TestDashboardFigures::chartTitles_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    // From ten characters on, the title is characters 5 to 9, which drops the year: "2025-03-10"
    // gives "03-10". Whatever follows the date is ignored, as the next row shows with a time. A
    // label of nine characters is below the limit and stays whole.
    QTest::addRow("a date keeps month and day")
        << int(DashboardPeriod::week) << 0 << QStringLiteral("2025-03-10")
        << QStringLiteral("03-10");
    QTest::addRow("a date and time")
        << int(DashboardPeriod::week) << 0 << QStringLiteral("2025-03-10 14:00")
        << QStringLiteral("03-10");
    QTest::addRow("nine characters whole")
        << int(DashboardPeriod::month) << 0 << QStringLiteral("2025-03-1")
        << QStringLiteral("2025-03-1");
    // For today the index decides whether an hour is labelled: 15 divides by three and gets its
    // title, 14 leaves a remainder of 2 and gets an empty one.
    QTest::addRow("every third hour")
        << int(DashboardPeriod::today) << 15 << QStringLiteral("15") << QStringLiteral("15");
    QTest::addRow("other hours none")
        << int(DashboardPeriod::today) << 14 << QStringLiteral("14") << QString();
}

void TestDashboardFigures::chartTitles()
{
    QFETCH(int, period);
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QString, title);
    // titleFor is called on the class itself, so the rule is tested without creating the widget.
    QCOMPARE(DashboardSalesOverview::titleFor(DashboardPeriod(period), index, label), title);
}

void TestDashboardFigures::bestSellersAgainstTheLargestQuantity_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QList<qreal>>("fills");
    QTest::addColumn<QStringList>("quantities");
    // Five rows are shown, but the bars are scaled by the largest quantity in the whole list, here
    // the 20 in seventh place. That makes the first bar 10 / 20 = 0.5; scaling by the visible rows
    // alone would give 1.0.
    QTest::addRow("the largest beyond the first five")
        << QByteArray(R"({"best_sellers": [{"qty": 10}, {"qty": 8}, {"qty": 6}, {"qty": 5},
               {"qty": 4}, {"qty": 3}, {"qty": 20}]})")
        << QList<qreal>{0.5, 0.4, 0.3, 0.25, 0.2}
        << QStringList{QStringLiteral("10"),
                       QStringLiteral("8"),
                       QStringLiteral("6"),
                       QStringLiteral("5"),
                       QStringLiteral("4")};
    // The fill uses the exact quantity, 12.5 / 1000 = 0.0125, while the text is rounded to 13.
    // Quantities are written without separators, so "1,000" comes back as "1000".
    QTest::addRow("halves away from zero, texts with commas")
        << QByteArray(R"({"best_sellers": [{"qty": 12.5}, {"qty": "1,000"}]})")
        << QList<qreal>{0.0125, 1.0} << QStringList{QStringLiteral("13"), QStringLiteral("1000")};
    // With no quantity above zero the largest is zero, and the fills must be 0 rather than the
    // result of a division by it. A negative quantity keeps its text but gets no negative bar.
    QTest::addRow("no quantity anywhere: empty bars")
        << QByteArray(R"({"best_sellers": [{"trade_name": "x"}, {"qty": -4}]})")
        << QList<qreal>{0.0, 0.0} << QStringList{QStringLiteral("0"), QStringLiteral("-4")};
    // A single NaN or Infinity must not spoil the scale for the other rows. Both become 0, and the
    // largest is then 1e20, so 4 gives a fill of 4 / 1e20 = 4e-20. The text of 1e20 is again
    // beyond a 64-bit integer.
    QTest::addRow("NaN and Infinity count as nothing")
        << QByteArray(R"({"best_sellers": [{"qty": "NaN"}, {"qty": "Infinity"}, {"qty": 4},
               {"qty": 1e20}]})")
        << QList<qreal>{0.0, 0.0, 4e-20, 1.0}
        << QStringList{QStringLiteral("0"),
                       QStringLiteral("0"),
                       QStringLiteral("4"),
                       QStringLiteral("100000000000000000000")};
}

void TestDashboardFigures::bestSellersAgainstTheLargestQuantity()
{
    QFETCH(QByteArray, json);
    QFETCH(QList<qreal>, fills);
    QFETCH(QStringList, quantities);
    const QList<DashboardBestSeller> rows
        = DashboardFigures(TestReading::object(json.constData())).bestSellers();
    // The sizes are compared first because the loop indexes the expected lists by the number of
    // actual rows.
    QCOMPARE(rows.size(), fills.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].fill, fills[i]);
        QCOMPARE(rows[i].quantity, quantities[i]);
    }
}

void TestDashboardFigures::recentInvoices_data()
{
    QTest::addColumn<QByteArray>("sale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<QString>("time");
    QTest::addColumn<qint64>("saleId"); // -1: none
    // The invoice number wins over the id as title, and the time is the hour and minute as written
    // in the text. 1250.6 is rounded to 1,251, without a currency here.
    QTest::addRow("ISO date-time, paid")
        << QByteArray(R"({"id": 7, "invoice_number": "INV-7", "total": 1250.6, "status": "paid",
               "created_at": "2025-03-10T14:05:22.000000Z"})")
        << QStringLiteral("INV-7") << QStringLiteral("1,251") << true << QStringLiteral("14:05")
        << qint64(7);
    // Without an invoice number the title falls back to "#" and the id, and 8.0 must read as 8.
    // Sixteen characters are just enough to hold the hour and minute.
    QTest::addRow("sixteen characters, completed")
        << QByteArray(R"({"id": 8.0, "status": "completed", "created_at": "2025-03-10 14:05"})")
        << QStringLiteral("#8") << QStringLiteral("0") << true << QStringLiteral("14:05")
        << qint64(8);
    // The status is compared with regard to case, so "Completed" does not count as paid. A date
    // with no time in it is shown whole.
    QTest::addRow("a date alone, capital C")
        << QByteArray(R"({"id": 42, "status": "Completed", "created_at": "2025-03-10",
               "total": "18,750"})")
        << QStringLiteral("#42") << QStringLiteral("18,750") << false
        << QStringLiteral("2025-03-10") << qint64(42);
    QTest::addRow("no id, no status")
        << QByteArray(R"({"invoice_number": "INV-9"})") << QStringLiteral("INV-9")
        << QStringLiteral("0") << false << QString() << qint64(-1);
    QTest::addRow("an id as a text still opens")
        << QByteArray(R"({"id": "43"})") << QStringLiteral("#43") << QStringLiteral("0") << false
        << QString() << qint64(43);
    // 1e300 does not fit in a qint64, so there is no sale to open, yet the title still shows the
    // number that was sent.
    QTest::addRow("an id beyond any whole number opens nothing")
        << QByteArray(R"({"id": 1e300})") << QStringLiteral("#1e+300") << QStringLiteral("0")
        << false << QString() << qint64(-1);
    QTest::addRow("neither number nor id")
        << QByteArray(R"({"id": null})") << QStringLiteral("#—") << QStringLiteral("0") << false
        << QString() << qint64(-1);
}

void TestDashboardFigures::recentInvoices()
{
    QFETCH(QByteArray, sale);
    QFETCH(QString, title);
    QFETCH(QString, amount);
    QFETCH(bool, paid);
    QFETCH(QString, time);
    QFETCH(qint64, saleId);
    // The braces wrap the single object in an array of one entry, the list shape that recent_sales
    // needs.
    QJsonArray sales{QJsonDocument::fromJson(sale).object()};
    const QList<DashboardInvoice> rows
        = DashboardFigures(QJsonObject{{QStringLiteral("recent_sales"), sales}}).recentInvoices();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].title, title);
    QCOMPARE(rows[0].amount, amount);
    QCOMPARE(rows[0].paid, paid);
    QCOMPARE(rows[0].time, time);
    // value_or turns a missing id into the -1 used in the table, so one column covers both cases;
    // no row may therefore use -1 as a real id.
    QCOMPARE(rows[0].saleId.value_or(-1), saleId);
}

void TestDashboardFigures::alertsFeedJoinsFourSources()
{
    const DashboardFigures figures(TestReading::object(R"({
        "near_expiry_list": [{"product": {"trade_name": "فيوسيدين"}, "expiry_date": "2025-04-01"},
                             {"expiry_date": "2025-05-01"}],
        "low_stock_list": [{"trade_name": "بروفين", "quantity": 3}],
        "recent_alerts": [{"title": "أ", "body": "ب"}, {}, {"title": "ج"}, {"title": "د"}],
        "recent_activities": [{"description": "أغلقت الوردية", "action": "x"}, {"action": "y"},
                              {}]})"));
    const QList<DashboardAlert> joined = figures.joinedAlerts();
    // The sources follow one another in a fixed order: two near expiry, one low stock, three of
    // the four recent alerts and two of the three activities. The fourth alert and the third
    // activity are cut off by the limits of their sources.
    QCOMPARE(joined.size(), 2 + 1 + 3 + 2);
    QCOMPARE(joined[0].body, QStringLiteral("فيوسيدين — 2025-04-01"));
    QCOMPARE(joined[1].body, QStringLiteral("منتج — 2025-05-01"));
    QCOMPARE(joined[2].title, QStringLiteral("مخزون منخفض"));
    QCOMPARE(joined[2].body, QStringLiteral("بروفين — المتبقي 3"));
    // Index 4 is the empty alert object. It keeps its place with a general title and an empty body
    // instead of being skipped.
    QCOMPARE(joined[4].title, QStringLiteral("تنبيه"));
    QCOMPARE(joined[4].body, QString());
    // An activity shows its description when it has one, although "x" was sent as its action; the
    // next one has just an action and shows that.
    QCOMPARE(joined[6].body, QStringLiteral("أغلقت الوردية"));
    QCOMPARE(joined[7].body, QStringLiteral("y"));

    const QList<DashboardAlert> shown = figures.alerts();
    // The shown feed is the first six of the eight joined entries. Index 5 is therefore the third
    // recent alert, and both activities fall away because their source comes last.
    QCOMPARE(shown.size(), 6);
    QCOMPARE(shown[5].title, QStringLiteral("ج"));
    QCOMPARE(int(shown[5].tone), int(DashboardTone::blue));

    // An activity with neither description nor action still yields an alert with a dash as its
    // body. That also shows the third activity above was left out by the limit and not for being
    // empty.
    const DashboardFigures quiet(TestReading::object(R"({"recent_activities": [{}]})"));
    QCOMPARE(quiet.alerts().at(0).body, QStringLiteral("—"));
    QVERIFY(DashboardFigures().alerts().isEmpty());
}

void TestDashboardFigures::answersOfTheWrongShapeStayUsable()
{
    // Lists holding objects or numbers, entries that are not objects, a marketplace list:
    // nothing breaks, and only the entries that are objects count.
    const DashboardFigures figures(TestReading::object(R"({
        "low_stock_list": {"trade_name": "x"}, "near_expiry_list": [1, "a", {}],
        "marketplace": [true], "best_sellers": 7, "recent_sales": [null, {"id": 1}],
        "weekly_revenue": "none", "low_stock": null})"));
    QVERIFY(!figures.linked());
    QVERIFY(figures.lowStock().isEmpty());
    // Of the three entries 1, "a" and {}, the object alone counts, so the chip shows 1 and not the
    // raw array length of 3.
    QCOMPARE(chipNamed(figures.chips(), QStringLiteral("قرب الانتهاء"))->value,
             QStringLiteral("1"));
    QVERIFY(figures.bestSellers().isEmpty());
    // With a number where the list should be, the largest quantity is a plain zero, the same value
    // that leaves the bars empty.
    QCOMPARE(figures.largestBestSellerQuantity(), 0.0);
    QCOMPARE(figures.recentInvoices().size(), 1);
    QVERIFY(figures.chartPoints(DashboardPeriod::week).isEmpty());

    // Eight rows go in so that the limit of six has something to cut. The minimum is a fraction
    // and the quantity a text, to check that 5.5 is shown unrounded and "2" is read as a number
    // would be.
    QList<QJsonObject> eight;
    for (int i = 0; i < 8; ++i)
        eight.append(QJsonObject{{QStringLiteral("trade_name"), QString::number(i)},
                                 {QStringLiteral("min_stock"), 5.5},
                                 {QStringLiteral("quantity"), QStringLiteral("2")}});
    QJsonArray rows;
    for (const QJsonObject &row : eight)
        rows.append(row);
    const QList<DashboardLowStock> low
        = DashboardFigures(QJsonObject{{QStringLiteral("low_stock_list"), rows}}).lowStock();
    QCOMPARE(low.size(), 6);
    QCOMPARE(low[0].minimum, QStringLiteral("الحد: 5.5"));
    QCOMPARE(low[0].quantity, QStringLiteral("2"));
}

// Supplies main() and the Qt application object, then runs the class. Because the Q_OBJECT class
// is declared in a .cpp, the generated moc code has to be included after it; without that include
// its meta-object is not defined and the program does not link.
QTEST_MAIN(TestDashboardFigures)
#include "tst_dashboardfigures.moc"
