// The twelve classic reports of the demo store. Each type answers with its period, summary and
// rows; the yearly report holds 2,000 invoices, for a long list. The figures follow the branch
// asked for, so switching branches shows other numbers. The returns rows are the ones the
// returns page shows (printing.json).
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

namespace {

// Answers GET reports with JSON built anew for each request, its dates counted back from the
// current day. The route turns the branch parameters into a scale and hands it to report() with
// the type. The sales types and profit generate their invoices first and then add up those same
// rows, so summary and rows agree at every scale. The other types return fixed rows, with most
// money totals multiplied by the scale, except returns, which passes through the object read from
// the fixture at install time.
QJsonObject invoice(int id, double total, const QString &method, const QString &createdAt)
{
    // The number is padded to five digits: id 42 would give INV-00042, and 48210 gives INV-48210.
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("invoice_number"),
                     QStringLiteral("INV-%1").arg(id, 5, 10, QLatin1Char('0'))},
                    {QStringLiteral("payment_method"), method},
                    {QStringLiteral("created_at"), createdAt},
                    {QStringLiteral("total"), total}};
    // Only mixed rows carry the two part amounts. The card part is a fixed 5000 and cash takes the
    // remainder, so the parts add up to the total, which sumOf() relies on.
    if (method == QLatin1String("mixed")) {
        row.insert(QStringLiteral("cash_amount"), total - 5000);
        row.insert(QStringLiteral("card_amount"), 5000);
    }
    return row;
}

// `count` invoices going back from today, `step` minutes apart.
QJsonArray invoices(int count, int firstId, double scale, int step)
{
    // Picked by `i % 4`, so in every four rows two are cash, one is card and one is mixed.
    static const QString methods[] = {QStringLiteral("cash"),
                                      QStringLiteral("card"),
                                      QStringLiteral("cash"),
                                      QStringLiteral("mixed")};
    QJsonArray rows;
    // Starts at 17:30 UTC on the local current date. The value stays in UTC, so its ISO text ends
    // in Z.
    QDateTime at = QDateTime(QDate::currentDate(), QTime(20, 30), Qt::UTC).addSecs(-3 * 3600);
    for (int i = 0; i < count; ++i) {
        // Spreads the amounts without randomness, so the same arguments give the same totals on
        // every run. The unscaled value lies between 3500 and 45499 and is rounded to a multiple
        // of 250 after scaling. For i = 1 at scale 1 it is 11419, which becomes 11500; at scale
        // 0.7 it is 7993.3, which becomes 8000.
        const double total = std::round((3500 + (i * 7919) % 42000) * scale / 250.0) * 250;
        // Ids fall as the times go back, so the newest invoice comes first with the highest id.
        // The yearly report runs from 48210 down to 46211.
        rows.append(invoice(firstId - i, total, methods[i % 4], at.toString(Qt::ISODate)));
        at = at.addSecs(-60 * step);
    }
    return rows;
}

// Derives the summary from the rows themselves, so a change to how invoices are generated needs no
// matching change here. Cash and card together equal the sales total.
QJsonObject sumOf(const QJsonArray &rows)
{
    double total = 0;
    double cash = 0;
    double card = 0;
    for (const QJsonValue &row : rows) {
        const double amount = row[QStringLiteral("total")].toDouble();
        total += amount;
        const QString method = row[QStringLiteral("payment_method")].toString();
        if (method == QLatin1String("card"))
            card += amount;
        else if (method == QLatin1String("cash"))
            cash += amount;
        else {
            // A mixed row is split between both sums: a total of 27250 adds 22250 to cash and 5000
            // to card. Any method other than card or cash lands here and must carry both part
            // amounts, since a missing one reads as 0.
            cash += row[QStringLiteral("cash_amount")].toDouble();
            card += row[QStringLiteral("card_amount")].toDouble();
        }
    }
    return {{QStringLiteral("sales_total"), total},
            {QStringLiteral("sales_count"), rows.size()},
            {QStringLiteral("cash_total"), cash},
            {QStringLiteral("card_total"), card}};
}

// Local date as yyyy-MM-dd. A negative argument gives a date in the future, which the expiry rows
// use: day(-12) is twelve days from now.
QString day(int daysAgo)
{
    return QDate::currentDate().addDays(-daysAgo).toString(Qt::ISODate);
}

// Both ends are included, so period(6) covers seven dates and period(0) starts and ends today.
QJsonObject period(int daysBack)
{
    return {{QStringLiteral("from"), day(daysBack)}, {QStringLiteral("to"), day(0)}};
}

QJsonObject named(const QString &name)
{
    return {{QStringLiteral("name"), name}};
}

// Selects the answer by type. The scale touches money only: counts, quantities and unit prices are
// the same for every branch. A type that matches no branch falls through to an empty object.
QJsonObject report(const QString &type, double scale, const QJsonObject &returns)
{
    QJsonObject data;
    if (type == QLatin1String("daily") || type == QLatin1String("weekly")
        || type == QLatin1String("monthly") || type == QLatin1String("yearly")
        || type == QLatin1String("profit")) {
        // The last arm, 30 rows, is profit, the only type left that the enclosing condition lets
        // in. A new type added to that condition would silently get the profit values here and in
        // `days`.
        const int count = type == QLatin1String("daily")     ? 14
                          : type == QLatin1String("weekly")  ? 60
                          : type == QLatin1String("monthly") ? 240
                          : type == QLatin1String("yearly")  ? 2000
                                                             : 30;
        // Days back from today, so weekly uses 6 to cover seven dates.
        const int days = type == QLatin1String("daily")     ? 0
                         : type == QLatin1String("weekly")  ? 6
                         : type == QLatin1String("monthly") ? 29
                         : type == QLatin1String("yearly")  ? 364
                                                            : 29;
        // Spaces the rows so that they fill the period without leaving it. Weekly gives 6 * 1440 /
        // 60 = 144 minutes, putting the oldest of 60 rows 8496 minutes back, inside the 8640 of
        // six days. Daily has 0 days, so the lower bound of 1 applies and its 14 invoices are a
        // minute apart; with a step of 0 they would all share one time.
        const QJsonArray rows = invoices(count, 48210, scale, std::max(1, days * 24 * 60 / count));
        data = period(days);
        QJsonObject summary = sumOf(rows);
        // Profit drops the count and the cash and card sums, keeping the sales total and adding
        // 23% of it, rounded to a whole number. The right-hand side is built before the
        // assignment, so it still reads the old summary.
        if (type == QLatin1String("profit")) {
            summary
                = {{QStringLiteral("sales_total"), summary.value(QStringLiteral("sales_total"))},
                   {QStringLiteral("profit"),
                    std::round(summary.value(QStringLiteral("sales_total")).toDouble() * 0.23)}};
        }
        data.insert(QStringLiteral("summary"), summary);
        data.insert(QStringLiteral("rows"), rows);
        return data;
    }
    if (type == QLatin1String("employee")) {
        data = period(29);
        // These figures are written by hand to match the rows below: 612 + 455 + 245 = 1312 sales,
        // and the three totals add up to 18,450,000 before scaling. Changing a row means changing
        // the summary too. The last employee has an email in place of a name.
        data.insert(QStringLiteral("summary"),
                    QJsonObject{{QStringLiteral("sales_total"), 18'450'000 * scale},
                                {QStringLiteral("sales_count"), 1312}});
        data.insert(
            QStringLiteral("rows"),
            QJsonArray{
                QJsonObject{{QStringLiteral("employee"), named(QStringLiteral("سارة أحمد"))},
                            {QStringLiteral("sales_count"), 612},
                            {QStringLiteral("sales_total"), 8'920'000 * scale}},
                QJsonObject{{QStringLiteral("employee"), named(QStringLiteral("علي حسن"))},
                            {QStringLiteral("sales_count"), 455},
                            {QStringLiteral("sales_total"), 6'130'500 * scale}},
                QJsonObject{
                    {QStringLiteral("employee"),
                     QJsonObject{{QStringLiteral("email"), QStringLiteral("night@alnoor.iq")}}},
                    {QStringLiteral("sales_count"), 245},
                    {QStringLiteral("sales_total"), 3'399'500 * scale}},
            });
        return data;
    }
    if (type == QLatin1String("product")) {
        static const char *names[] = {"Panadol Extra 500mg",
                                      "Augmentin 1g",
                                      "Brufen 400mg",
                                      "Omeprazole 20mg",
                                      "Vitamin C 1000mg",
                                      "Zyrtec 10mg",
                                      "Ventolin Inhaler",
                                      "Nexium 40mg"};
        QJsonArray rows;
        // The bound must match the length of `names`. Figures fall steadily and stay positive to
        // the last row, where qty is 420 - 7 * 47 = 91 and revenue is 343,000 before scaling.
        for (int i = 0; i < 8; ++i)
            rows.append(
                QJsonObject{{QStringLiteral("trade_name"), QString::fromLatin1(names[i])},
                            {QStringLiteral("qty"), 420 - i * 47},
                            {QStringLiteral("revenue"), (1'260'000 - i * 131'000) * scale}});
        data = period(29);
        data.insert(QStringLiteral("summary"), QJsonObject{{QStringLiteral("count"), rows.size()}});
        data.insert(QStringLiteral("rows"), rows);
        return data;
    }
    if (type == QLatin1String("inventory")) {
        // The rows differ in shape on purpose of coverage: stock below, above and exactly at the
        // minimum, a barcode sent as a number, a row with no barcode and a minimum of 0, and a
        // price sent as text with a thousands separator.
        QJsonArray rows{
            QJsonObject{{QStringLiteral("trade_name"), QStringLiteral("Panadol Extra 500mg")},
                        {QStringLiteral("barcode"), QStringLiteral("6281001234567")},
                        {QStringLiteral("quantity"), 6},
                        {QStringLiteral("min_stock"), 20},
                        {QStringLiteral("selling_price"), 3500}},
            QJsonObject{{QStringLiteral("trade_name"), QStringLiteral("Augmentin 1g")},
                        {QStringLiteral("barcode"), QStringLiteral("5000123456789")},
                        {QStringLiteral("quantity"), 84},
                        {QStringLiteral("min_stock"), 15},
                        {QStringLiteral("selling_price"), 12500}},
            QJsonObject{{QStringLiteral("trade_name"), QStringLiteral("Brufen 400mg")},
                        {QStringLiteral("barcode"), qint64(6223000112233)},
                        {QStringLiteral("quantity"), 10},
                        {QStringLiteral("min_stock"), 10},
                        {QStringLiteral("selling_price"), 2750}},
            QJsonObject{{QStringLiteral("trade_name"), QStringLiteral("شراب السعال للأطفال")},
                        {QStringLiteral("quantity"), 37},
                        {QStringLiteral("min_stock"), 0},
                        {QStringLiteral("selling_price"), QStringLiteral("4,250")}},
        };
        // Stands for a whole stock, so it is not derived from the four rows. This answer has no
        // "from" and "to".
        data.insert(QStringLiteral("summary"),
                    QJsonObject{{QStringLiteral("sku_count"), 1284},
                                {QStringLiteral("inventory_value"), 96'400'000 * scale},
                                {QStringLiteral("low_stock"), 23}});
        data.insert(QStringLiteral("rows"), rows);
        return data;
    }
    if (type == QLatin1String("expiry")) {
        data.insert(QStringLiteral("summary"), QJsonObject{{QStringLiteral("count"), 3}});
        // The rows expire 12, 30 and 45 days from now, the first with a time part after the date.
        // The product is given by "trade_name", then by "name", then not at all. The count in the
        // summary is a literal and must follow the number of rows.
        data.insert(
            QStringLiteral("rows"),
            QJsonArray{
                QJsonObject{{QStringLiteral("product"),
                             QJsonObject{{QStringLiteral("trade_name"),
                                          QStringLiteral("Insulin Mixtard 30")}}},
                            {QStringLiteral("batch_number"), QStringLiteral("B-2291")},
                            {QStringLiteral("expiry_date"),
                             QString(day(-12) + QStringLiteral("T00:00:00.000000Z"))},
                            {QStringLiteral("quantity"), 14}},
                QJsonObject{{QStringLiteral("product"), named(QStringLiteral("قطرة عين مرطبة"))},
                            {QStringLiteral("batch_number"), QStringLiteral("EY-77")},
                            {QStringLiteral("expiry_date"), day(-30)},
                            {QStringLiteral("quantity"), 40}},
                QJsonObject{{QStringLiteral("batch_number"), QStringLiteral("LOT-5")},
                            {QStringLiteral("expiry_date"), day(-45)},
                            {QStringLiteral("quantity"), 8}},
            });
        return data;
    }
    if (type == QLatin1String("cash_drawer")) {
        data = period(6);
        data.insert(QStringLiteral("summary"),
                    QJsonObject{{QStringLiteral("count"), 3},
                                {QStringLiteral("total"), 7'420'000 * scale}});
        // The drawer comes under "cashDrawer" in the first row, under "cash_drawer" in the second
        // and is absent from the third, so a reader has to cope with all three. Only the first
        // session is still open.
        data.insert(
            QStringLiteral("rows"),
            QJsonArray{
                QJsonObject{
                    {QStringLiteral("id"), 41},
                    {QStringLiteral("cashDrawer"), named(QStringLiteral("الصندوق الرئيسي"))},
                    {QStringLiteral("employee"), named(QStringLiteral("سارة أحمد"))},
                    {QStringLiteral("opened_at"), QString(day(0) + QStringLiteral("T05:00:00Z"))},
                    {QStringLiteral("status"), QStringLiteral("open")}},
                QJsonObject{
                    {QStringLiteral("id"), 40},
                    {QStringLiteral("cash_drawer"), named(QStringLiteral("صندوق الصيدلية"))},
                    {QStringLiteral("employee"), named(QStringLiteral("علي حسن"))},
                    {QStringLiteral("opened_at"), QString(day(1) + QStringLiteral("T13:30:00Z"))},
                    {QStringLiteral("status"), QStringLiteral("closed")}},
                QJsonObject{
                    {QStringLiteral("id"), 17},
                    {QStringLiteral("employee"), named(QStringLiteral("سارة أحمد"))},
                    {QStringLiteral("opened_at"), QString(day(2) + QStringLiteral("T05:10:00Z"))},
                    {QStringLiteral("status"), QStringLiteral("closed")}},
            });
        return data;
    }
    if (type == QLatin1String("receiving")) {
        data = period(29);
        data.insert(QStringLiteral("summary"),
                    QJsonObject{{QStringLiteral("pending"), 2},
                                {QStringLiteral("received"), 9},
                                {QStringLiteral("total_amount"), 12'850'000 * scale}});
        // The three amounts add up to the summary's 12,850,000 before scaling, though the second
        // row holds its amount in "total" rather than "total_amount". That row also uses
        // "reference" and "status" where the first has "invoice_number" and "receiving_status";
        // the third has no number and no status.
        data.insert(
            QStringLiteral("rows"),
            QJsonArray{
                QJsonObject{
                    {QStringLiteral("id"), 301},
                    {QStringLiteral("invoice_number"), QStringLiteral("PUR-301")},
                    {QStringLiteral("receiving_status"), QStringLiteral("قيد الاستلام")},
                    {QStringLiteral("created_at"), QString(day(1) + QStringLiteral("T08:15:00Z"))},
                    {QStringLiteral("total_amount"), 4'300'000 * scale}},
                QJsonObject{
                    {QStringLiteral("id"), 298},
                    {QStringLiteral("reference"), QStringLiteral("SUP-KIM-88")},
                    {QStringLiteral("status"), QStringLiteral("مستلم")},
                    {QStringLiteral("created_at"), QString(day(4) + QStringLiteral("T10:40:00Z"))},
                    {QStringLiteral("total"), 2'150'000 * scale}},
                QJsonObject{
                    {QStringLiteral("id"), 290},
                    {QStringLiteral("created_at"), QString(day(9) + QStringLiteral("T12:00:00Z"))},
                    {QStringLiteral("total_amount"), 6'400'000 * scale}},
            });
        return data;
    }
    // Handed back as it was read, so the branch has no effect on this report.
    if (type == QLatin1String("returns"))
        return returns;
    // Still empty here; the route wraps it in an ordinary ok reply, not an error.
    return data;
}

} // namespace

void DemoBackOffice::installReports()
{
    // Read once at install and captured by value, so later requests do not touch the fixture
    // again.
    const QJsonObject returns
        = fixture(QStringLiteral("printing.json")).value(QStringLiteral("returns")).toObject();
    m_server.on("GET", QStringLiteral("reports"), [returns](const RecordedRequest &request) {
        const QString branch = request.queryValue(QStringLiteral("pos_pharmacy_branch_id"));
        // Only the exact value "1" counts, and it wins over a branch id sent in the same request.
        // A missing or unlisted branch id gets scale 1.0.
        const bool all = request.queryValue(QStringLiteral("all_branches")) == QLatin1String("1");
        // Each branch its own figures; all branches together the sum of the three.
        const double scale = all                            ? 2.4
                             : branch == QLatin1String("2") ? 0.7
                             : branch == QLatin1String("3") ? 0.55
                                                            : 1.0;
        return FakeReply::ok(report(request.queryValue(QStringLiteral("type")), scale, returns));
    });
}
