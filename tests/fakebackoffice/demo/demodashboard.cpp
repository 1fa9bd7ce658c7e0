// The home dashboard of the demo store: a week of daily takings, twelve months, today's hours,
// best sellers of the catalogue, stock and expiry warnings, recent invoices that the sale
// detail sheet can open, alerts and activities. Dates follow the day the demo runs.
// LUNETH_DEMO_DASHBOARD=fail makes the request fail (500), =empty answers without "data", so the
// run command can show the page's failure and empty views.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

namespace {

// Lets rows be written with plain literals as keys. They are read as Latin-1, so keys must stay
// within it; a repeated key keeps its last value.
QJsonObject entry(std::initializer_list<std::pair<const char *, QJsonValue>> values)
{
    QJsonObject out;
    for (const auto &[key, value] : values)
        out.insert(QLatin1String(key), value);
    return out;
}

// Index 0 is six days ago and index 6 is today. The figures go by position and not by weekday, so
// the lowest total, 905000, falls on yesterday whatever day the demo runs.
QJsonArray weeklyRevenue(const QDate &today)
{
    // Quieter on Friday, busier towards the end of the week.
    const double totals[] = {1420000, 1615000, 1290000, 1760000, 1980000, 905000, 1845000};
    const int orders[] = {31, 35, 28, 38, 43, 19, 37};
    QJsonArray out;
    for (int i = 0; i < 7; ++i)
        out.append(entry({{"day", today.addDays(i - 6).toString(Qt::ISODate)},
                          {"total", totals[i]},
                          {"orders", orders[i]}}));
    return out;
}

// Oldest month first: index 0 is eleven months back and index 11 is the current month. QDate
// shortens the day where a month lacks it, so starting on the 31st neither skips nor repeats a
// month.
QJsonArray monthlyRevenue(const QDate &today)
{
    // In millions, with the order count derived from the same figure: 31.2 becomes a total of
    // 31200000 and int(748.8) = 748 orders.
    const double totals[]
        = {31.2, 29.8, 34.5, 36.1, 33.9, 38.4, 41.7, 40.2, 37.6, 42.9, 44.3, 39.8};
    QJsonArray out;
    for (int i = 0; i < 12; ++i) {
        const QDate month = today.addMonths(i - 11);
        out.append(entry({{"month", month.toString(QStringLiteral("yyyy-MM"))},
                          {"total", totals[i] * 1000000},
                          {"orders", int(totals[i] * 24)}}));
    }
    return out;
}

// The three arrays are read in step by one index, so an hour added to one needs an entry in the
// others and a higher loop bound. Hour 15 has no row. The index decides the type: 8 goes out as a
// number, 9 as text, and 16, at index 7, as text too.
QJsonArray hourlySales()
{
    // Hours as numbers and as texts, as the server sends both.
    const int hours[] = {8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21};
    const double totals[] = {45000,
                             120000,
                             185000,
                             160000,
                             95000,
                             70000,
                             150000,
                             210000,
                             265000,
                             240000,
                             180000,
                             85000,
                             40000};
    const int counts[] = {1, 3, 4, 4, 2, 2, 3, 4, 5, 4, 3, 1, 1};
    QJsonArray out;
    for (int i = 0; i < 13; ++i)
        out.append(
            entry({{"hour", i % 2 ? QJsonValue(QString::number(hours[i])) : QJsonValue(hours[i])},
                   {"total", totals[i]},
                   {"count", counts[i]}}));
    return out;
}

// Newest first, with rows that differ on purpose in shape: one total is text with a thousands
// separator, one has a fraction, and invoice 8996 has no number.
QJsonArray recentSales(const QDate &today)
{
    // Only the day follows the run; the clock times are fixed.
    const auto at = [&today](int hour, int minute) {
        return QDateTime(today, QTime(hour, minute)).toString(Qt::ISODate);
    };
    QJsonArray out;
    out.append(entry({{"id", 9002},
                      {"invoice_number", QStringLiteral("INV-9002")},
                      {"total", 4500},
                      {"status", QStringLiteral("completed")},
                      {"created_at", at(11, 5)}}));
    out.append(entry({{"id", 9001},
                      {"invoice_number", QStringLiteral("INV-9001")},
                      {"total", QStringLiteral("18,750")},
                      {"status", QStringLiteral("paid")},
                      {"created_at", at(9, 42)}}));
    out.append(entry({{"id", 8998},
                      {"invoice_number", QStringLiteral("INV-8998")},
                      {"total", 62500},
                      {"status", QStringLiteral("pending")},
                      {"created_at", at(9, 18)}}));
    out.append(entry({{"id", 8997},
                      {"invoice_number", QStringLiteral("INV-8997")},
                      {"total", 12250.5},
                      {"status", QStringLiteral("completed")},
                      {"created_at", at(8, 51)}}));
    out.append(entry({{"id", 8996},
                      {"total", 7000},
                      {"status", QStringLiteral("completed")},
                      {"created_at", at(8, 30)}}));
    out.append(entry({{"id", 8995},
                      {"invoice_number", QStringLiteral("INV-8995")},
                      {"total", 3250},
                      {"status", QStringLiteral("completed")},
                      {"created_at", at(8, 12)}}));
    return out;
}

} // namespace

// Starts from the dashboard fixture and replaces the lists that need dates or figures; the
// fixture's other keys pass through unchanged.
QJsonObject DemoBackOffice::dashboardData()
{
    // Read once and handed on, so that the lists agree on the day even if midnight passes
    // meanwhile.
    const QDate today = QDate::currentDate();
    const QJsonObject catalogue = fixture(QStringLiteral("products.json"));
    QJsonArray sellers;
    const double quantities[] = {148, 121, 96, 74, 61, 40};
    int i = 0;
    for (const QJsonValue &seller : catalogue.value(QLatin1String("best_sellers")).toArray()) {
        QJsonObject row = seller.toObject();
        // The six figures repeat for longer lists, lowered by 7 each round: the first seller gets
        // 148, the seventh 148 - 7 = 141.
        row.insert(QStringLiteral("qty"), quantities[i % 6] - 7 * (i / 6));
        sellers.append(row);
        ++i;
    }
    const QJsonObject dashboard = fixture(QStringLiteral("dashboard.json"));

    QJsonObject data = dashboard;
    data.insert(QStringLiteral("weekly_revenue"), weeklyRevenue(today));
    data.insert(QStringLiteral("monthly_revenue"), monthlyRevenue(today));
    data.insert(QStringLiteral("hourly_sales"), hourlySales());
    data.insert(QStringLiteral("best_sellers"), sellers);
    data.insert(QStringLiteral("recent_sales"), recentSales(today));
    QJsonArray expiry;
    // The fixture supplies the products and this loop the dates, nine days apart: 12, 21, 30 days
    // from today and so on, so the warnings do not go stale.
    const QJsonArray near = dashboard.value(QLatin1String("near_expiry_list")).toArray();
    for (qsizetype n = 0; n < near.size(); ++n) {
        QJsonObject row = near[n].toObject();
        row.insert(QStringLiteral("expiry_date"),
                   today.addDays(12 + 9 * int(n)).toString(Qt::ISODate));
        expiry.append(row);
    }
    data.insert(QStringLiteral("near_expiry_list"), expiry);
    return data;
}

void DemoBackOffice::installDashboard()
{
    m_server.on("GET", QStringLiteral("dashboard"), [](const RecordedRequest &) {
        // Read on each request, not once at installation. Any value other than the two below gives
        // the normal answer.
        const QByteArray mode = qgetenv("LUNETH_DEMO_DASHBOARD");
        if (mode == "fail")
            return FakeReply::error(500, QStringLiteral("خطأ في الخادم"));
        // Built with json() because this answer must carry a good status and no "data" key.
        if (mode == "empty")
            return FakeReply::json(QJsonObject{{QStringLiteral("status"), true}});
        return FakeReply::ok(dashboardData());
    });
}
