// The smart reports of the demo store: the overview with its alerts, the six sections, the AI
// summary (answered without a narrative, so the client builds its own), the HTML export and
// the report by e-mail. The figures grow with the period and follow the branch, so every
// period chip and branch shows its own numbers.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDate>
#include <QJsonArray>

#include <cmath>

namespace {

// What a request's period and branch come down to. The scale multiplies base figures that stand
// for thirty days of the main branch. Inventory builds a Scope from a single number, so the scale
// has to stay the first member. The end date defaults to today, read anew for each Scope.
struct Scope
{
    double scale = 1;
    int points = 30; // points of the daily series
    QDate end = QDate::currentDate();
    bool hourly = false;
};

// Works out the branch factor first, then the period, and multiplies the two at the end. This week
// for branch 2 gives 0.28 * 0.7 = 0.196. A missing or unknown period keeps the defaults of scale 1
// and thirty daily points, and an unknown branch counts as factor 1.
Scope scopeOf(const RecordedRequest &request)
{
    Scope scope;
    const QString period = request.queryValue(QStringLiteral("period"));
    const QString branch = request.queryValue(QStringLiteral("pos_pharmacy_branch_id"));
    double branchScale = 1.0;
    // All branches wins over a branch id sent along with it. Its factor is the sum of the three
    // branch shares, 1 + 0.7 + 0.55 = 2.25, which branches() divides out again; change one and the
    // other must follow.
    if (request.queryValue(QStringLiteral("all_branches")) == QLatin1String("1"))
        branchScale = 2.25;
    else if (branch == QLatin1String("2"))
        branchScale = 0.7;
    else if (branch == QLatin1String("3"))
        branchScale = 0.55;
    if (period == QLatin1String("today")) {
        scope.scale = 0.045;
        scope.points = 12;
        scope.hourly = true;
    } else if (period == QLatin1String("this_week")) {
        scope.scale = 0.28;
        scope.points = 7;
    } else if (period == QLatin1String("this_year")) {
        scope.scale = 11.2;
        scope.points = 350;
    } else if (period == QLatin1String("custom")) {
        const QDate start
            = QDate::fromString(request.queryValue(QStringLiteral("start_date")), Qt::ISODate);
        const QDate end
            = QDate::fromString(request.queryValue(QStringLiteral("end_date")), Qt::ISODate);
        // Both end days count, hence the + 1: the 1st to the 10th is 9 + 1 = 10 days and a scale
        // of a third. A range that runs backwards is raised to one day, and if either date can't
        // be parsed the length is 30.
        const qint64 days
            = start.isValid() && end.isValid() ? std::max<qint64>(1, start.daysTo(end) + 1) : 30;
        scope.scale = double(days) / 30.0;
        // Only the number of points is capped, which bounds the size of the daily series; the
        // scale above still follows the full length of the range.
        scope.points = int(std::min<qint64>(days, 366));
        if (end.isValid())
            scope.end = end;
    }
    scope.scale *= branchScale;
    return scope;
}

// Scales a base sum and rounds it to the nearest multiple of 250. The base 11,212,500 for today is
// 504,562.5, or 2018.25 steps, and becomes 2018 * 250 = 504,500. A result below 125 becomes 0, so
// callers shouldn't divide by it unguarded.
double amount(double base, const Scope &scope)
{
    return std::round(base * scope.scale / 250.0) * 250.0;
}

// The shape used by the overview's metrics, with the change nested under "comparison". The
// sections use current() instead, where the change sits beside the value.
QJsonObject compared(double value, double change)
{
    return {
        {QStringLiteral("value"), value},
        {QStringLiteral("comparison"), QJsonObject{{QStringLiteral("change_percentage"), change}}}};
}

// The default change is a JSON null and leaves the key out altogether; a change of 0 is a number
// and is kept.
QJsonObject current(double value, const QJsonValue &change = QJsonValue())
{
    QJsonObject out{{QStringLiteral("current"), value}};
    if (!change.isNull())
        out.insert(QStringLiteral("change_percentage"), change);
    return out;
}

QJsonObject
alert(const char *code, const char *severity, const QString &title, const QString &message)
{
    return {{QStringLiteral("code"), QLatin1String(code)},
            {QStringLiteral("severity"), QLatin1String(severity)},
            {QStringLiteral("title"), title},
            {QStringLiteral("message"), message}};
}

// The list is the same for each period and branch. Its order matters, because the overview
// previews the first three entries, and it must keep at least three for that loop.
QJsonArray alertList()
{
    return {
        alert("low_stock",
              "warning",
              QStringLiteral("نقص في المخزون"),
              QStringLiteral("23 منتجاً تحت حد الطلب، أبرزها Panadol Extra.")),
        alert("expiring_soon",
              "critical",
              QStringLiteral("أدوية قريبة الانتهاء"),
              QStringLiteral("7 دفعات تنتهي خلال 30 يوماً.")),
        alert("sales_increase",
              "info",
              QStringLiteral("ارتفاع المبيعات"),
              QStringLiteral("المبيعات أعلى بـ 12.5% من الفترة السابقة.")),
        alert("high_outstanding_debt",
              "warning",
              QStringLiteral("ذمم مرتفعة"),
              QStringLiteral("ذمم العملاء تجاوزت 4 ملايين د.ع.")),
        alert("profit_margin_drop",
              "warning",
              QStringLiteral("تراجع هامش الربح"),
              QStringLiteral("هامش الربح انخفض إلى 21% هذا الشهر.")),
        alert("slow_moving",
              "info",
              QStringLiteral("أصناف بطيئة الحركة"),
              QStringLiteral("14 صنفاً لم يُبع منذ 60 يوماً.")),
    };
}

// productRows() wraps round at 14, so that number has to match the length of this array.
// inventory() indexes it directly, up to entry 11.
const char *const products[] = {"Panadol Extra 500mg",
                                "Augmentin 1g",
                                "Brufen 400mg",
                                "Omeprazole 20mg",
                                "Vitamin C 1000mg",
                                "Zyrtec 10mg",
                                "Ventolin Inhaler",
                                "Nexium 40mg",
                                "Concor 5mg",
                                "Glucophage 850mg",
                                "Voltaren Gel",
                                "Otrivin Spray",
                                "Centrum Adults",
                                "Strepsils Honey"};

// Builds rows whose figures fall from the first to the last, so they read as a ranking whichever
// key leads. The key names choose the formula; a null second key gives rows with one figure.
QJsonArray productRows(const Scope &scope, const char *first, const char *second, int count = 14)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        QJsonObject row{{QStringLiteral("trade_name"), QString::fromLatin1(products[i % 14])}};
        const auto put = [&](const char *key) {
            const QString name = QString::fromLatin1(key);
            // Sold units follow the scale and never drop below 1. For today the first row has 480
            // * 0.045 = 21.6, so 22, and the fourteenth 103 * 0.045 = 4.6, so 5.
            if (name == QLatin1String("quantity"))
                row.insert(name, std::max(1, int(std::round((480 - i * 29) * scope.scale))));
            else if (name == QLatin1String("margin"))
                row.insert(name, std::round((34.5 - i * 1.7) * 10) / 10);
            else if (name == QLatin1String("invoice_count"))
                row.insert(name, 12 - i % 9);
            else
                row.insert(name, amount(1'450'000 - i * 83'000, scope));
        };
        put(first);
        if (second)
            put(second);
        rows.append(row);
    }
    return rows;
}

// Lays the points out in ascending time. Daily points count back from the end date, so the last
// one falls on it. Hourly points start at 9:00, and the twelve of today end at 20:00; more than
// fifteen would pass 23:00 and make the time invalid.
QJsonArray series(const Scope &scope, const char *key, double base)
{
    QJsonArray points;
    for (int i = 0; i < scope.points; ++i) {
        const int back = scope.points - 1 - i;
        const QString date = scope.hourly ? QDateTime(scope.end, QTime(9 + i, 0))
                                                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                          : scope.end.addDays(-back).toString(Qt::ISODate);
        // A fixed wave in place of random numbers, so the same scope draws the same chart again.
        // The factor stays between 0.5 and 1.5, which keeps points positive; the first is 1.15.
        // The points are rounded one by one and need not add up to the total.
        const double wave = 1 + 0.35 * std::sin(i * 0.9) + 0.15 * std::cos(i * 2.3);
        points.append(QJsonObject{{QStringLiteral("date"), date},
                                  {QLatin1String(key), std::round(base * wave / 250.0) * 250.0}});
    }
    return points;
}

QJsonObject overview(const Scope &scope)
{
    const double sales = amount(48'750'000, scope);
    // At least one invoice, because the average below divides by it. For today 3120 * 0.045 =
    // 140.4 gives 140 invoices, and 2,193,750 / 140 gives an average of 15,670.
    const double invoices = std::max(1.0, std::round(3120 * scope.scale));
    QJsonArray preview;
    const QJsonArray all = alertList();
    for (int i = 0; i < 3; ++i)
        preview.append(all.at(i));
    return {{QStringLiteral("metrics"),
             QJsonObject{
                 {QStringLiteral("total_sales"), compared(sales, 12.5)},
                 {QStringLiteral("profit"), compared(amount(11'212'500, scope), -3.2)},
                 {QStringLiteral("invoices"), compared(invoices, 8)},
                 {QStringLiteral("average_invoice"), compared(std::round(sales / invoices), 4.1)},
                 {QStringLiteral("purchases"), compared(amount(29'400'000, scope), 0)},
                 {QStringLiteral("customer_debt"),
                  QJsonObject{{QStringLiteral("value"), amount(4'180'000, scope)}}}}},
            {QStringLiteral("alerts_count"), all.size()},
            {QStringLiteral("alerts_preview"), preview}};
}

// Uses the same bases as the overview for sales and invoices, so both screens agree for the same
// scope. The daily base is the total spread over the points: a week has 13,650,000 / 7 = 1,950,000
// a day before the wave.
QJsonObject sales(const Scope &scope)
{
    const double total = amount(48'750'000, scope);
    const double invoices = std::max(1.0, std::round(3120 * scope.scale));
    return {
        {QStringLiteral("summary"),
         QJsonObject{{QStringLiteral("sales_total"), current(total, 12.5)},
                     {QStringLiteral("invoice_count"), current(invoices)},
                     {QStringLiteral("average_invoice"), current(std::round(total / invoices))}}},
        {QStringLiteral("series"),
         QJsonObject{{QStringLiteral("daily"),
                      series(scope, "sales_total", total / std::max(1, scope.points))}}},
        {QStringLiteral("top_products"),
         QJsonObject{{QStringLiteral("by_quantity"), productRows(scope, "quantity", "revenue")},
                     {QStringLiteral("by_revenue"), productRows(scope, "revenue", "quantity", 8)},
                     {QStringLiteral("by_profit"), productRows(scope, "profit", "margin", 6)}}}};
}

// Profit is the difference of the two rounded sums, so the three figures on the screen always add
// up. At scale 1 that is 48,750,000 - 37,537,500 = 11,212,500, which is the fixed margin of 23
// percent.
QJsonObject profit(const Scope &scope)
{
    const double revenue = amount(48'750'000, scope);
    const double cost = amount(37'537'500, scope);
    return {
        {QStringLiteral("summary"),
         QJsonObject{{QStringLiteral("revenue"), current(revenue)},
                     {QStringLiteral("cost"), current(cost)},
                     {QStringLiteral("profit"), current(revenue - cost)},
                     {QStringLiteral("profit_margin"), current(23)}}},
        {QStringLiteral("top_profitable_products"), productRows(scope, "profit", "margin", 8)},
        {QStringLiteral("high_revenue_low_profit"), productRows(scope, "revenue", "margin", 4)}};
}

// Cuts three slices out of the product names: 0 to 8 are low, 9 to 11 are out of stock, and 3 to 7
// are expiring, so a product can be both low and expiring. The counts are taken from the lists and
// match the rows shown.
QJsonObject inventory(const Scope &scope)
{
    QJsonArray low;
    QJsonArray out;
    QJsonArray expiring;
    for (int i = 0; i < 9; ++i)
        low.append(QJsonObject{{QStringLiteral("trade_name"), QString::fromLatin1(products[i])},
                               {QStringLiteral("quantity"), 2 + i}});
    for (int i = 9; i < 12; ++i)
        out.append(QJsonObject{{QStringLiteral("trade_name"), QString::fromLatin1(products[i])},
                               {QStringLiteral("quantity"), 0}});
    for (int i = 3; i < 8; ++i)
        expiring.append(
            QJsonObject{{QStringLiteral("trade_name"), QString::fromLatin1(products[i])},
                        {QStringLiteral("quantity"), 10 + i * 3}});
    // Stock value is not a sum over time, so the scale is held within 0.55 and 2.25, the smallest
    // and largest branch factors. A year's 11.2 counts as 2.25 and today's 0.045 as 0.55.
    QJsonObject summary{{QStringLiteral("inventory_value"),
                         amount(96'400'000, Scope{std::max(0.55, std::min(2.25, scope.scale))})},
                        {QStringLiteral("low_stock_count"), low.size()},
                        {QStringLiteral("out_of_stock_count"), out.size()},
                        {QStringLiteral("expiring_count"), expiring.size()}};
    // Twelve points or fewer means today, this week or a custom range of up to twelve days. Longer
    // periods have no "movement" key at all.
    if (scope.points <= 12)
        summary.insert(
            QStringLiteral("movement"),
            QJsonObject{{QStringLiteral("status"), QStringLiteral("insufficient_data")},
                        {QStringLiteral("message"),
                         QStringLiteral("الفترة قصيرة: لا توجد حركة كافية لتوصية الطلب.")}});
    return {{QStringLiteral("summary"), summary},
            {QStringLiteral("low_stock"), low},
            {QStringLiteral("out_of_stock"), out},
            {QStringLiteral("expiring"), expiring}};
}

// Debt is what is owed now, so the outstanding sum and the balances ignore the scope, while credit
// sales and payments follow it. The five balances fall from 1,250,000 to 390,000 and add up to
// 4,100,000, within the 4,180,000 outstanding.
QJsonObject customers(const Scope &scope)
{
    static const char *const names[]
        = {"مذخر الرافدين", "أبو علي الكرادي", "عيادة د. سلمى", "محمد جاسم", "أم حسين"};
    QJsonArray debtors;
    for (int i = 0; i < 5; ++i)
        debtors.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(names[i])},
                                   {QStringLiteral("balance"), 1'250'000 - i * 215'000}});
    return {{QStringLiteral("summary"),
             QJsonObject{{QStringLiteral("outstanding_debt_pharmacy"), 4'180'000},
                         {QStringLiteral("credit_sales_total"), amount(2'960'000, scope)},
                         {QStringLiteral("payments_total"), amount(1'875'000, scope)}}},
            {QStringLiteral("top_debtors"), debtors}};
}

// The trend is a bare array here, not wrapped in a "daily" object as in sales(). Supplier spend
// follows the scope; the suppliers' invoice counts of 9, 7, 5 and 3 do not.
QJsonObject purchases(const Scope &scope)
{
    static const char *const suppliers[]
        = {"شركة الكندي للأدوية", "مذخر بابل", "Hikma Pharma", "مذخر النهرين"};
    QJsonArray rows;
    for (int i = 0; i < 4; ++i)
        rows.append(
            QJsonObject{{QStringLiteral("supplier_name"), QString::fromUtf8(suppliers[i])},
                        {QStringLiteral("spend"), amount(12'400'000 - i * 2'900'000, scope)},
                        {QStringLiteral("invoice_count"), 9 - i * 2}});
    const double total = amount(29'400'000, scope);
    return {{QStringLiteral("summary"),
             QJsonObject{{QStringLiteral("purchases_total"), current(total, -6.4)},
                         {QStringLiteral("invoice_count"),
                          current(std::max(1.0, std::round(28 * scope.scale)))}}},
            {QStringLiteral("trend"),
             series(scope, "purchases_total", total / std::max(1, scope.points))},
            {QStringLiteral("suppliers"), rows},
            {QStringLiteral("top_purchased_products"), productRows(scope, "quantity", "spend", 6)}};
}

QJsonObject branches(const Scope &scope)
{
    struct Branch
    {
        const char *name;
        const char *code;
        double share;
    };
    static const Branch list[] = {{"الفرع الرئيسي - المنصور", "MAN", 1.0},
                                  {"فرع الكرادة", "KRD", 0.7},
                                  {"فرع البصرة", "BAS", 0.55}};
    QJsonArray rows;
    for (const Branch &branch : list) {
        // Takes the 2.25 back out that scopeOf() put into the scale. At thirty days the main
        // branch then shows 48,750,000 and the second 34,125,000, the same as when each is asked
        // for alone.
        const double share = branch.share / 2.25; // the request is for all branches
        rows.append(
            QJsonObject{{QStringLiteral("branch_name"), QString::fromUtf8(branch.name)},
                        {QStringLiteral("branch_code"), QLatin1String(branch.code)},
                        {QStringLiteral("sales"), amount(48'750'000 * share, scope)},
                        {QStringLiteral("profit"), amount(11'212'500 * share, scope)},
                        {QStringLiteral("invoices"), std::round(3120 * share * scope.scale)},
                        {QStringLiteral("purchases"), amount(29'400'000 * share, scope)},
                        {QStringLiteral("inventory_value"),
                         std::round(96'400'000 * branch.share / 250) * 250}});
    }
    return {{QStringLiteral("branches"), rows}};
}

// The summary comes from the request and goes into markup, so it is escaped first. The four values
// are filled in by a single arg() call, which doesn't rescan what it inserted; with chained calls
// a "%2" in the summary would be taken for a placeholder. An empty summary leaves out its heading
// too.
QByteArray exportHtml(const Scope &scope, const QString &aiSummary)
{
    const QString ai = aiSummary.toHtmlEscaped();
    const QString html
        = QStringLiteral(
              "<!DOCTYPE html><html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
              "<title>التقرير الذكي</title></head><body style=\"font-family:sans-serif\">"
              "<h1>التقرير الذكي — صيدلية النور</h1><p>الفترة حتى %1</p>"
              "<table border=\"1\" cellpadding=\"6\"><tr><th>المبيعات</th><th>الأرباح</th></tr>"
              "<tr><td>%2 د.ع</td><td>%3 د.ع</td></tr></table>%4</body></html>")
              .arg(scope.end.toString(Qt::ISODate),
                   QString::number(amount(48'750'000, scope), 'f', 0),
                   QString::number(amount(11'212'500, scope), 'f', 0),
                   ai.isEmpty()
                       ? QString()
                       : QStringLiteral("<h2>الملخص الذكي</h2><p>") + ai + QStringLiteral("</p>"));
    return html.toUtf8();
}

} // namespace

void DemoBackOffice::installSmartReports()
{
    // Registers one section. The builder is a plain function pointer copied into the handler,
    // since this lambda's arguments are gone when a request arrives. The scope is worked out again
    // for each request, so the query and the current date are those of that request.
    const auto section = [this](const char *path, QJsonObject (*build)(const Scope &)) {
        m_server.on("GET",
                    QStringLiteral("smart-reports/") + QLatin1String(path),
                    [build](const RecordedRequest &request) {
                        return FakeReply::ok(build(scopeOf(request)));
                    });
    };
    section("overview", overview);
    section("sales", sales);
    section("profit", profit);
    section("inventory", inventory);
    section("customers", customers);
    section("purchases", purchases);
    section("branches", branches);
    m_server.on("GET", QStringLiteral("smart-reports/alerts"), [](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{QStringLiteral("alerts"), alertList()}});
    });
    m_server.on("POST", QStringLiteral("smart-reports/ai-summary"), [](const RecordedRequest &) {
        QJsonArray alerts = alertList();
        // The added entry is a plain string among alert objects, so a client reading this list
        // meets both forms.
        alerts.append(QStringLiteral("راجع أسعار الأصناف ذات الهامش المنخفض"));
        return FakeReply::ok(
            QJsonObject{{QStringLiteral("ai_enabled"), true},
                        {QStringLiteral("narrative"), QJsonValue()},
                        {QStringLiteral("payload"),
                         QJsonObject{{QStringLiteral("sales"),
                                      QJsonObject{{QStringLiteral("change_percentage"), 12.5}}},
                                     {QStringLiteral("profit"),
                                      QJsonObject{{QStringLiteral("change_percentage"), -3.2}}},
                                     {QStringLiteral("alerts"), alerts}}}});
    });
    // The route is named for a PDF, but the answer is an HTML page and its content type says so.
    // It takes the same period and branch parameters as the sections, plus the summary text to
    // print.
    m_server.on(
        "GET", QStringLiteral("smart-reports/export-pdf"), [](const RecordedRequest &request) {
            return FakeReply::raw(
                200,
                "text/html; charset=utf-8",
                exportHtml(scopeOf(request), request.queryValue(QStringLiteral("ai_summary"))));
        });
    // The replies from here on are built once at installation and don't look at the request.
    // E-mail reports itself enabled and WhatsApp disabled, so a client can be tried with one
    // channel of each kind.
    m_server.on("GET",
                QStringLiteral("addons/email/status"),
                FakeReply::ok(QJsonObject{{QStringLiteral("enabled"), true}}));
    m_server.on("GET",
                QStringLiteral("addons/whatsapp/status"),
                FakeReply::ok(QJsonObject{{QStringLiteral("enabled"), false}}));
    // Acknowledges any body, even an empty one, and sends nothing.
    m_server.on("POST",
                QStringLiteral("email/send-report"),
                FakeReply::ok(QJsonObject(), QStringLiteral("تمت جدولة الإرسال")));
}
