/*
 * Checks the building blocks of the smart reports: number labels, a comparison tile, the period
 * bar, the line chart, the alert list, the product table and the AI card. Most tests build one
 * widget from small JSON objects and read back its texts, state or signals, without any server.
 * The static helpers that turn raw JSON into text are also called directly, because most of the
 * edge cases lie there: missing, null or unreadable values. Tests with a _data partner run once
 * per row of its table.
 */
#include "features/smart_reports/smartaicard.h"
#include "features/smart_reports/smartalertslist.h"
#include "features/smart_reports/smartcomparemetric.h"
#include "features/smart_reports/smartlabels.h"
#include "features/smart_reports/smartlinechart.h"
#include "features/smart_reports/smartperiodbar.h"
#include "features/smart_reports/smartproducttable.h"
#include "posfind.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/poschoicechips.h"
#include "shared/widgets/poslinechart.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Removes the direction isolates U+2066 and U+2069, so expected texts can be written without
// invisible characters. The label tests do not use it and so check the marks themselves.
QString plain(QString text)
{
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}

// Builds chart points whose value equals their index.
QList<QJsonObject> points(int count)
{
    QList<QJsonObject> out;
    // The day is i % 28 + 1 padded to two digits: index 0 gives 03-01, index 27 gives 03-28 and
    // index 28 starts again at 03-01. Every date is valid, but longer series repeat them.
    for (int i = 0; i < count; ++i)
        out.append({{QStringLiteral("date"),
                     QStringLiteral("2024-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))},
                    {QStringLiteral("v"), i}});
    return out;
}

} // namespace

class TestSmartComponents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_smartcomponents")); }

    void labels_data();
    void labels();
    void compareMetric_data();
    void compareMetric();
    void periodBar();
    void chartValuesAndLabels_data();
    void chartValuesAndLabels();
    void chartOfNothing();
    void alerts_data();
    void alerts();
    void productTable();
    void aiCard_data();
    void aiCard();
    void aiCardShowsServerMarkupAsText();
};

void TestSmartComponents::labels_data()
{
    // Names the label function to call; the unit column matters only to the count rows.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    // Money keeps at most two decimals, so 1234.567 becomes 1,234.57. The next row shows that no
    // zero is added to fill up the second place.
    QTest::addRow("money rounded")
        << "money" << QJsonValue(1234.567) << QString() << QStringLiteral("1,234.57 د.ع");
    // A number that arrives as text is read with its grouping comma.
    QTest::addRow("money from text") << "money" << QJsonValue(QStringLiteral("1,234.5"))
                                     << QString() << QStringLiteral("1,234.5 د.ع");
    QTest::addRow("money of none")
        << "money" << QJsonValue() << QString() << QStringLiteral("0 د.ع");
    // A count is a whole number, and 12.5 goes up to 13, where rounding halves to the even number
    // would give 12.
    QTest::addRow("count half up")
        << "count" << QJsonValue(12.5) << QStringLiteral("فاتورة") << QStringLiteral("13 فاتورة");
    // A negative half goes away from zero, to -3. The negative count is wrapped in isolates so
    // that its minus sign stays on the left in Arabic text; the positive counts here carry none.
    QTest::addRow("count negative half")
        << "count" << QJsonValue(-2.5) << QString() << QStringLiteral("\u2066-3\u2069");
    QTest::addRow("count grouped")
        << "count" << QJsonValue(1234) << QString() << QStringLiteral("1,234");
    // A unit made of spaces counts as no unit, so no trailing space is left behind.
    QTest::addRow("count blank unit")
        << "count" << QJsonValue(7) << QStringLiteral("   ") << QStringLiteral("7");
    // Unreadable text counts as 0 and the unit is still shown.
    QTest::addRow("count of text") << "count" << QJsonValue(QStringLiteral("x"))
                                   << QStringLiteral("منتج") << QStringLiteral("0 منتج");
    // Percentages have one decimal, a plus sign when positive and isolates around the whole text.
    QTest::addRow("pct positive") << "pct" << QJsonValue(3.14159) << QString()
                                  << QStringLiteral("\u2066+3.1%\u2069");
    QTest::addRow("pct negative") << "pct" << QJsonValue(-2) << QString()
                                  << QStringLiteral("\u2066-2.0%\u2069");
    // Zero is neither gain nor loss and gets no sign.
    QTest::addRow("pct zero") << "pct" << QJsonValue(0) << QString()
                              << QStringLiteral("\u20660.0%\u2069");
    // 4.25 is exact in binary, so this is a true half: it goes up to 4.3, not to the even 4.2.
    QTest::addRow("pct of text") << "pct" << QJsonValue(QStringLiteral("4.25")) << QString()
                                 << QStringLiteral("\u2066+4.3%\u2069");
    // Unlike money and counts, a percentage that cannot be read becomes a dash and not 0, which
    // would claim that nothing changed. The same holds for an object or a missing value.
    QTest::addRow("pct with percent")
        << "pct" << QJsonValue(QStringLiteral("5%")) << QString() << QStringLiteral("—");
    QTest::addRow("pct of map") << "pct" << QJsonValue(QJsonObject{{QStringLiteral("a"), 1}})
                                << QString() << QStringLiteral("—");
    QTest::addRow("pct of none") << "pct" << QJsonValue() << QString() << QStringLiteral("—");
}

void TestSmartComponents::labels()
{
    QFETCH(QString, format);
    QFETCH(QJsonValue, value);
    QFETCH(QString, unit);
    QFETCH(QString, text);
    if (format == QLatin1String("money"))
        QCOMPARE(smartMoneyLabel(value), text);
    else if (format == QLatin1String("count"))
        QCOMPARE(smartCountLabel(value, unit), text);
    else
        QCOMPARE(smartPctLabel(value), text);
}

void TestSmartComponents::compareMetric_data()
{
    QTest::addColumn<QJsonObject>("data");
    // The enum is stored as an int and cast back in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("subtitle");
    QTest::addRow("money with change")
        << TestReading::object(R"({"value": 1500, "comparison": {"change_percentage": 12.5}})")
        << int(SmartMetricValueKind::money) << QStringLiteral("1,500 د.ع")
        << QStringLiteral("+12.5% مقارنة بالفترة السابقة");
    // A change of 0 is a real comparison and gets a subtitle. A missing comparison or a null
    // change, in the rows below, gets none.
    QTest::addRow("zero change") << TestReading::object(
        R"({"value": 3, "comparison": {"change_percentage": 0}})")
                                 << int(SmartMetricValueKind::count) << QStringLiteral("3 فاتورة")
                                 << QStringLiteral("0.0% مقارنة بالفترة السابقة");
    QTest::addRow("no comparison")
        << TestReading::object(R"({"value": 3})") << int(SmartMetricValueKind::count)
        << QStringLiteral("3 فاتورة") << QString();
    // With no value at all the tile falls back to zero in its own kind, here money.
    QTest::addRow("null change") << TestReading::object(
        R"({"comparison": {"change_percentage": null}})")
                                 << int(SmartMetricValueKind::money) << QStringLiteral("0 د.ع")
                                 << QString();
}

void TestSmartComponents::compareMetric()
{
    QFETCH(QJsonObject, data);
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QString, subtitle);
    const auto metricKind = SmartMetricValueKind(kind);
    // The unit is passed for both kinds, yet the money rows expect it nowhere in the value.
    SmartCompareMetric tile(QStringLiteral("t"),
                            data,
                            QStringLiteral("payments"),
                            Qt::green,
                            0,
                            metricKind,
                            QStringLiteral("فاتورة"));
    QCOMPARE(tile.value(), value);
    // The percentage inside the subtitle carries isolates, so they are stripped before comparing;
    // the value above is compared as it is.
    QCOMPARE(plain(SmartCompareMetric::subtitleText(data)), subtitle);
}

void TestSmartComponents::periodBar()
{
    SmartPeriodBar bar(QStringLiteral("this_month"));
    // One signal is for the fixed periods and one for the custom choice, so both are watched to
    // see that a tap raises only its own.
    QSignalSpy chosen(&bar, &SmartPeriodBar::periodChosen);
    QSignalSpy custom(&bar, &SmartPeriodBar::customChosen);
    PosChoiceChips *chips = PosFind::child<PosChoiceChips>(bar, "smartPeriodChips");
    // The order of the keys is the order of the chips and is part of the check.
    QCOMPARE(chips->keys(),
             (QStringList{QStringLiteral("today"),
                          QStringLiteral("this_week"),
                          QStringLiteral("this_month"),
                          QStringLiteral("this_year"),
                          QStringLiteral("custom")}));
    QVERIFY(chips->chip(QStringLiteral("this_month"))->isChecked());
    // The selected chip reports again; the tap alone selects nothing.
    QTest::mouseClick(chips->chip(QStringLiteral("this_month")), Qt::LeftButton);
    QTest::mouseClick(chips->chip(QStringLiteral("today")), Qt::LeftButton);
    // Both taps count, including the one on the period already selected.
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral("today"));
    // The bar reports the wish and keeps its old selection until its owner calls setValue.
    QVERIFY(chips->chip(QStringLiteral("this_month"))->isChecked());
    QVERIFY(!chips->chip(QStringLiteral("today"))->isChecked());
    QTest::mouseClick(chips->chip(QStringLiteral("custom")), Qt::LeftButton);
    QCOMPARE(custom.size(), 1);
    // The custom chip must not also report itself as a period, so this count stays at 2.
    QCOMPARE(chosen.size(), 2);
    // Only this call moves the check mark.
    bar.setValue(QStringLiteral("custom"));
    QVERIFY(chips->chip(QStringLiteral("custom"))->isChecked());
}

void TestSmartComponents::chartValuesAndLabels_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qreal>("interval");
    // Dividing by six would give 0.5 for 3 points, but the step is not below 1, so every point can
    // have a label.
    QTest::addRow("3 points") << 3 << 1.0;
    // 100 / 6 is about 16.7 points from one label to the next.
    QTest::addRow("100 points") << 100 << 100.0 / 6.0;
    // 400 / 6 would be about 66.7; the step expected for this long series is 30.
    QTest::addRow("400 points") << 400 << 30.0;
}

void TestSmartComponents::chartValuesAndLabels()
{
    QFETCH(int, count);
    QFETCH(qreal, interval);
    QCOMPARE(SmartLineChart::labelInterval(count), interval);
    SmartLineChart chart(points(count), QStringLiteral("v"), Qt::darkGreen);
    QVERIFY(PosFind::child<PosLineChart>(chart, "smartLineChartPlot"));
    QCOMPARE(PosFind::child<PosLineChart>(chart, "smartLineChartPlot")->height(),
             SmartLineChart::chartHeight);
    // Only the labels are thinned out: all 400 points of the longest row remain in the plotted
    // series.
    QCOMPARE(
        PosFind::child<PosLineChart>(chart, "smartLineChartPlot")->series().first().points.size(),
        count);
    QVERIFY(!PosFind::child<PosLineChart>(chart, "smartLineChartPlot")->showsDots());

    // A grouped number in text is read as 1250. A missing key and unreadable text, below, both
    // count as 0, so a bad point does not break the series.
    QCOMPARE(
        SmartLineChart::pointValue(TestReading::object(R"({"v": "1,250"})"), QStringLiteral("v")),
        1250.0);
    QCOMPARE(SmartLineChart::pointValue(TestReading::object(R"({})"), QStringLiteral("v")), 0.0);
    QCOMPARE(
        SmartLineChart::pointValue(TestReading::object(R"({"v": "abc"})"), QStringLiteral("v")),
        0.0);
    // The year and its dash are cut off and the rest stays, including a time of day. "2024-3-15"
    // is one character short of a full date and comes back unchanged.
    QCOMPARE(SmartLineChart::dateLabel(QStringLiteral("2024-03-15")), QStringLiteral("03-15"));
    QCOMPARE(SmartLineChart::dateLabel(QStringLiteral("2024-03-15 10:00:00")),
             QStringLiteral("03-15 10:00:00"));
    QCOMPARE(SmartLineChart::dateLabel(QStringLiteral("2024-3-15")), QStringLiteral("2024-3-15"));
    // 1234 / 1000 is 1.234, shown as 1.2K. An even 2,000,000 drops its ".0", and 950 is below a
    // thousand and gets no suffix.
    QCOMPARE(SmartLineChart::compactNumber(1234), QStringLiteral("1.2K"));
    QCOMPARE(SmartLineChart::compactNumber(3'400'000), QStringLiteral("3.4M"));
    QCOMPARE(SmartLineChart::compactNumber(2'000'000), QStringLiteral("2M"));
    QCOMPARE(SmartLineChart::compactNumber(950), QStringLiteral("950"));
}

void TestSmartComponents::chartOfNothing()
{
    SmartLineChart chart({}, QStringLiteral("v"), Qt::darkGreen);
    // Without points no plot is built at all; a label with the empty text and its own fixed height
    // takes its place.
    QVERIFY(!PosFind::optional<PosLineChart>(chart, "smartLineChartPlot"));
    const QLabel *text = chart.findChild<QLabel *>();
    QVERIFY(text);
    QCOMPARE(text->text(), SmartLineChart::emptyText);
    QCOMPARE(text->height(), SmartLineChart::emptyHeight);
}

// The colour depends on the severity alone and the icon on the code alone, so the rows pair them
// freely.
void TestSmartComponents::alerts_data()
{
    QTest::addColumn<QString>("severity");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("icon");
    QTest::addRow("critical stock") << "critical"
                                    << "out_of_stock" << QColor(0xFF, 0x17, 0x44) << "inventory_2";
    QTest::addRow("warning expiry") << "warning"
                                    << "expiring_soon" << QColor(0xFF, 0x6B, 0x00) << "event_busy";
    QTest::addRow("info sales") << "info"
                                << "sales_increase" << QColor(0x24, 0x71, 0xA3) << "show_chart";
    // An empty severity gets the same grey as the unknown "urgent" in the last row.
    QTest::addRow("debt") << ""
                          << "high_outstanding_debt" << QColor(0x6B, 0x72, 0x80)
                          << "account_balance_wallet";
    QTest::addRow("margin") << "info"
                            << "profit_margin_drop" << QColor(0x24, 0x71, 0xA3) << "trending_down";
    QTest::addRow("slow") << "info"
                          << "slow_moving" << QColor(0x24, 0x71, 0xA3) << "hourglass_bottom";
    // Neither value is known, so both fall back: grey and the general bell icon.
    QTest::addRow("unknown") << "urgent"
                             << "mystery" << QColor(0x6B, 0x72, 0x80) << "notifications";
}

void TestSmartComponents::alerts()
{
    QFETCH(QString, severity);
    QFETCH(QString, code);
    QFETCH(QColor, color);
    QFETCH(QString, icon);
    QCOMPARE(SmartAlertsList::severityColor(severity), color);
    QCOMPARE(SmartAlertsList::iconFor(code), icon);

    const QJsonObject alert{{QStringLiteral("code"), code}, {QStringLiteral("severity"), severity}};
    SmartAlertsList list({alert});
    // The list is given a size and shown so that its row has a place on screen to take the click.
    list.resize(400, 100);
    list.show();
    QSignalSpy tapped(&list, &SmartAlertsList::alertTapped);
    QCOMPARE(list.rowCount(), 1);
    QTest::mouseClick(list.rowWidget(0), Qt::LeftButton);
    QCOMPARE(tapped.size(), 1);
    // The signal carries the whole alert object, so a receiver needs no row number to find it
    // again.
    QCOMPARE(tapped.first().first().toJsonObject(), alert);
}

void TestSmartComponents::productTable()
{
    QList<QJsonObject> rows;
    // Twenty rows are more than the table shows; the check below expects it to stop at 12.
    for (int i = 0; i < 20; ++i)
        rows.append({{QStringLiteral("name"), QStringLiteral("x")}});
    SmartProductTable table(QStringLiteral("t"), rows);
    QCOMPARE(table.shownRows(), 12);
    // The rows have only a "name" key, which is not read as a title, so the dash appears instead
    // of "x".
    QCOMPARE(table.findChildren<QLabel *>(QStringLiteral("smartTableRowTitle")).first()->text(),
             QStringLiteral("—"));
    SmartProductTable empty(QStringLiteral("t"), {});
    QCOMPARE(empty.shownRows(), 0);
    QVERIFY(empty.findChild<QLabel *>(QStringLiteral("smartTableEmpty")));

    // A supplier's name can serve as the title when the row has nothing else to offer.
    QCOMPARE(SmartProductTable::rowTitle(TestReading::object(R"({"supplier_name": "مذخر بابل"})")),
             QStringLiteral("مذخر بابل"));
    // The order of the parts is fixed by the code, not by the JSON. The null profit is left out
    // altogether. The quantity stays ungrouped as 1500, the revenue is formatted as money and the
    // margin keeps its three decimals.
    QCOMPARE(
        plain(SmartProductTable::rowDetail(TestReading::object(
            R"({"margin": 12.345, "quantity": 1500, "revenue": 1250.5, "invoice_count": 3, "profit": null})"))),
        QStringLiteral("كمية: 1500 · إيراد: 1,250.5 د.ع · فواتير: 3 · هامش: 12.345%"));
    // A field used for the title is not repeated in the detail, so this one is empty.
    QCOMPARE(SmartProductTable::rowDetail(TestReading::object(R"({"trade_name": "x"})")),
             QString());
}

// The rows set out an order of precedence: loading first, then error, then summary, and the prompt
// when none of them applies.
void TestSmartComponents::aiCard_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QString>("error"); // empty: none
    QTest::addColumn<QJsonObject>("summary");
    QTest::addColumn<bool>("hasSummary");
    QTest::addColumn<int>("state");
    QTest::addRow("loading wins over error")
        << true << "x" << QJsonObject() << false << int(SmartAiCard::State::loading);
    // The row also has a summary, so it shows that an error hides one.
    QTest::addRow("error") << false << "x" << QJsonObject() << true
                           << int(SmartAiCard::State::error);
    QTest::addRow("prompt") << false << "" << QJsonObject() << false
                            << int(SmartAiCard::State::prompt);
    // The summary text is empty, but the object is present, and that alone decides the state.
    QTest::addRow("summary") << false << "" << TestReading::object(R"({"summary": ""})") << true
                             << int(SmartAiCard::State::summary);
}

void TestSmartComponents::aiCard()
{
    QFETCH(bool, loading);
    QFETCH(QString, error);
    QFETCH(QJsonObject, summary);
    QFETCH(bool, hasSummary);
    QFETCH(int, state);
    // A table cell cannot be absent, so the empty error and the hasSummary flag are turned back
    // into empty optionals here.
    SmartAiCard card(loading,
                     error.isEmpty() ? std::nullopt : std::optional<QString>(error),
                     hasSummary ? std::optional<QJsonObject>(summary) : std::nullopt);
    QCOMPARE(int(card.state()), state);
    // In the summary row the text is "", so the card shows its placeholder and not an empty label.
    if (card.state() == SmartAiCard::State::summary)
        QCOMPARE(card.findChild<QLabel *>(QStringLiteral("smartAiText"))->text(),
                 SmartAiCard::noTextYet);

    // A null summary gives way to the message. An empty one, below, does not: it counts as an
    // answer without text and gets the placeholder.
    QCOMPARE(
        SmartAiCard::summaryText(TestReading::object(R"({"summary": null, "message": "رسالة"})")),
        QStringLiteral("رسالة"));
    QCOMPARE(
        SmartAiCard::summaryText(TestReading::object(R"({"summary": "", "message": "رسالة"})")),
        SmartAiCard::noTextYet);
}

// The summary and the insights are shown as the server wrote them, markup included.
void TestSmartComponents::aiCardShowsServerMarkupAsText()
{
    // The neighbouring string literals join into one JSON text with four marked-up strings: one
    // summary, two insights and one recommendation.
    const QJsonObject summary
        = TestReading::object(R"({"summary": "<b>مبيعات</b> <font color=red>هابطة</font>",)"
                              R"( "insights": ["<i>مائل</i>", "<a href='http://x'>رابط</a>"],)"
                              R"( "recommendations": ["<h1>كبير</h1>"]})");
    SmartAiCard card(false, std::nullopt, summary);
    card.resize(600, 500);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    int marked = 0;
    for (const QLabel *label : card.findChildren<QLabel *>()) {
        if (!label->text().contains(QLatin1Char('<')))
            continue;
        ++marked;
        // A QLabel guesses its format by default and would render such tags as rich text, so each
        // label showing server text has to be set to plain text explicitly.
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->text()));
    }
    // 1 + 2 + 1 = 4. Without this count the loop would also pass if the card showed none of the
    // texts or had stripped the tags.
    QCOMPARE(marked, 4);
    QVERIFY(card.findChild<QLabel *>(QStringLiteral("smartAiText"))
                ->text()
                .contains(QLatin1String("<font color=red>")));
}

QTEST_MAIN(TestSmartComponents)
#include "tst_smartcomponents.moc"
