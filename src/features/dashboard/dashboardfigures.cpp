/*
 * Turns one dashboard answer, kept as raw JSON in m_data, into values ready to draw: chips, cards,
 * small statistics, chart points, best sellers, low stock, invoices and alerts. The builders are
 * const and read m_data again on every call, so they can be called in any order. They share the
 * readers list(), pct(), asSent() and combinedOr(), which turn missing or misshapen values into a
 * zero, a dash or an absent entry. linked() decides whether figures that include the marketplace
 * replace the store's own, and which chips and footers appear.
 */
#include "features/dashboard/dashboardfigures.h"

#include "core/theme/postheme.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/posrow.h"
#include "core/utils/productrecord.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// Wraps the characters without copying them, so the name has to outlive the result; the calls here
// pass string literals, which do.
QLatin1String key(const char *name)
{
    return QLatin1String(name);
}

// The first of the values that is a non-empty line (PosRow::single), else `fallback`.
QString firstText(std::initializer_list<QJsonValue> values, const QString &fallback)
{
    // Tried in the order given. An empty text is passed over just like a missing one, so a later
    // value can still fill in.
    for (const QJsonValue &value : values) {
        const std::optional<QString> text = PosRow::single(value);
        if (text && !text->isEmpty())
            return *text;
    }
    return fallback;
}

QString count(const QJsonValue &value)
{
    return QString::number(posInt(value));
}

// A whole number written out without passing through an integer type, so a huge value from
// the server cannot overflow; "-0" is written as "0".
QString whole(double value)
{
    // std::round takes halves away from zero: 2.5 becomes "3" and -2.5 becomes "-3". A value such
    // as -0.4 rounds to negative zero, which equals 0 and is replaced by 0.0 to lose its sign.
    const double rounded = std::round(value);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

// A best seller's quantity: "NaN" and "Infinity" texts read as numbers by the lenient reader
// count as nothing, so they neither show nor stretch every other bar to empty.
double quantityOf(const QJsonObject &seller)
{
    const double quantity = posDouble(seller.value(QLatin1String("qty")));
    return std::isfinite(quantity) ? quantity : 0.0;
}

} // namespace

DashboardFigures::DashboardFigures(const QJsonObject &data)
    : m_data(data)
{}

QString DashboardFigures::money(double amount)
{
    return PosMoney::formatWhole(amount);
}

QString DashboardFigures::moneyNumber(double amount)
{
    return PosMoney::formatWholeNumber(amount);
}

// Returns an optional so that "no figure sent" stays apart from a growth of 0. Numbers and numeric
// texts are accepted: "12.5" gives 12.5, while "12%", null and booleans give nothing.
std::optional<double> DashboardFigures::pct(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional(value.toDouble()) : std::nullopt;
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? std::optional(parsed) : std::nullopt;
}

// Only the plus has to be added, as a negative number brings its own minus: 12.4 gives "+12%" and
// -3.6 gives "-4%". The sign is chosen before rounding, so 0.3 gives "+0%" but -0.3 gives "0%".
QString DashboardFigures::growthText(double growth)
{
    return (growth >= 0 ? QStringLiteral("+") : QString()) + whole(growth) + QLatin1Char('%');
}

// Shows a value without correcting it: a text comes back unchanged, even when empty. Anything that
// is neither text nor number, a missing key included, becomes the dash and not a 0 that nobody
// sent.
QString DashboardFigures::asSent(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Below 1e15 a double holds whole numbers exactly and the cast to qint64 cannot overflow,
        // so 12.0 is written "12". Fractions and larger values use up to 15 significant digits:
        // 2.5 stays "2.5" and 1e15 becomes "1e+15".
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    return QStringLiteral("—");
}

// Gives an empty list when the key is missing or holds no array. Entries that are not objects are
// dropped, so the size of the result can be smaller than that of the array sent; counts taken from
// it cover usable rows only.
QList<QJsonObject> DashboardFigures::list(const QJsonObject &object, QLatin1String name)
{
    QList<QJsonObject> out;
    const QJsonValue value = object.value(name);
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue &entry : array) {
        if (entry.isObject())
            out.append(entry.toObject());
    }
    return out;
}

// toObject() gives an empty object when the key is missing or of another type, so lookups inside
// it simply find nothing.
QJsonObject DashboardFigures::marketplace() const
{
    return m_data.value(key("marketplace")).toObject();
}

bool DashboardFigures::linked() const
{
    // Only the JSON value true: a text "true" or the number 1 is not linked.
    const QJsonValue value = marketplace().value(key("linked"));
    return value.isBool() && value.toBool();
}

// Chooses between a figure that includes the marketplace and the store's own. The combined one is
// used only when linked and actually sent: with combined_today_sales null and today_sales 500 the
// result is 500. A combined 0 counts as sent and is kept.
QJsonValue DashboardFigures::combinedOr(QLatin1String combined, QLatin1String own) const
{
    if (linked()) {
        const QJsonValue value = m_data.value(combined);
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return m_data.value(own);
}

double DashboardFigures::todaySales() const
{
    return posDouble(combinedOr(key("combined_today_sales"), key("today_sales")));
}

qint64 DashboardFigures::todayOrders() const
{
    return posInt(combinedOr(key("combined_today_orders"), key("today_orders")));
}

double DashboardFigures::weekSales() const
{
    return posDouble(combinedOr(key("combined_week_sales"), key("week_sales_total")));
}

// Left optional so that a card can show no growth at all when the server sent none.
std::optional<double> DashboardFigures::salesGrowth() const
{
    return pct(m_data.value(key("sales_growth_pct")));
}

std::optional<double> DashboardFigures::profitGrowth() const
{
    return pct(m_data.value(key("profit_growth_pct")));
}

double DashboardFigures::largestBestSellerQuantity() const
{
    // Goes over all sellers, not only those bestSellers() shows, so the bars are measured against
    // the true maximum. Starting at 0 means an empty list, or one with only negative quantities,
    // gives 0; bestSellers() tests for that before dividing.
    double largest = 0;
    for (const QJsonObject &seller : list(key("best_sellers")))
        largest = std::max(largest, quantityOf(seller));
    return largest;
}

qint64 DashboardFigures::unreadCount() const
{
    return posInt(m_data.value(key("unread_notifications")));
}

// Gives six chips either way: a linked store gets the app's sales in second place, any other store
// gets the cash drawer balance at the end. Code that picks a chip by position has to allow for
// this shift.
QList<DashboardChip> DashboardFigures::chips() const
{
    double months = 0;
    // Adds up every month in the answer, so the figure covers whatever span the server sent.
    for (const QJsonObject &month : list(key("monthly_revenue")))
        months += posDouble(month.value(key("total")));
    const qint64 pending = posInt(m_data.value(key("pending_receiving")));
    // These two counts are the lengths of the lists sent, not separate totals from the server. If
    // the server shortens a list, the chip shows the shortened number.
    const auto lowStock = list(key("low_stock_list")).size();
    const auto nearExpiry = list(key("near_expiry_list")).size();

    QList<DashboardChip> out;
    out.append({QStringLiteral("مبيعات الأسبوع"),
                money(weekSales()),
                QStringLiteral("insights"),
                DashboardTone::green});
    if (linked())
        out.append({QStringLiteral("مبيعات التطبيق اليوم"),
                    money(posDouble(marketplace().value(key("today_sales")))),
                    QStringLiteral("storefront"),
                    DashboardTone::blue});
    out.append({QStringLiteral("إيراد الأشهر"),
                money(months),
                QStringLiteral("calendar_month"),
                DashboardTone::blue});
    // Here orange means that something is waiting; zero, or a negative count, stays blue.
    out.append({QStringLiteral("استلام معلّق"),
                QString::number(pending),
                QStringLiteral("local_shipping"),
                pending < 1 ? DashboardTone::blue : DashboardTone::orange});
    out.append({QStringLiteral("مخزون منخفض"),
                QString::number(lowStock),
                QStringLiteral("inventory_2"),
                lowStock > 0 ? DashboardTone::orange : DashboardTone::green});
    out.append({QStringLiteral("قرب الانتهاء"),
                QString::number(nearExpiry),
                QStringLiteral("event_busy"),
                nearExpiry > 0 ? DashboardTone::orange : DashboardTone::blue});
    if (!linked())
        out.append({QStringLiteral("رصيد الصندوق"),
                    money(posDouble(m_data.value(key("cash_drawer_balance")))),
                    QStringLiteral("account_balance_wallet"),
                    DashboardTone::green});
    return out;
}

// The entries are filled by position: title, value, icon, tone, light shade, growth, footer. The
// members of DashboardKpi must keep that order, and an empty optional means the card has no growth
// figure.
QList<DashboardKpi> DashboardFigures::cards() const
{
    const QString details = QStringLiteral("عرض التفاصيل");
    // The tiles' light shades; a tile lays its accent thinly over the card in the dark mode.
    const PosColors &light = PosTheme::colors(PosTheme::Mode::light);
    // For a linked store the footer splits the count by origin, for example 12 from the till and 3
    // from the app. Both parts are read from their own keys, while the card's value comes from
    // todayOrders(), so nothing here makes the parts add up to it.
    const QString invoicesFooter
        = linked()
              ? QStringLiteral("كاشير ") + count(m_data.value(key("today_orders")))
                    + QStringLiteral(" + تطبيق ") + count(marketplace().value(key("today_orders")))
              : details;
    return {
        {QStringLiteral("إجمالي الأرباح اليوم"),
         money(posDouble(m_data.value(key("today_profit")))),
         QStringLiteral("trending_up"),
         DashboardTone::orange,
         light.orangeTint,
         profitGrowth(),
         {}},
        {QStringLiteral("عدد الفواتير اليوم"),
         QString::number(todayOrders()) + QStringLiteral(" فاتورة"),
         QStringLiteral("receipt_long"),
         DashboardTone::blue,
         light.skyTint,
         std::nullopt,
         invoicesFooter},
        {QStringLiteral("إجمالي المبيعات اليوم"),
         money(todaySales()),
         QStringLiteral("shopping_bag"),
         DashboardTone::green,
         light.greenTint,
         salesGrowth(),
         linked() ? QStringLiteral("يشمل مبيعات تطبيق العميل") : QString()},
        {QStringLiteral("الأدوية المنتهية"),
         count(m_data.value(key("expired_products"))) + QStringLiteral(" منتجات"),
         QStringLiteral("dangerous"),
         DashboardTone::orange,
         light.orangeTint,
         std::nullopt,
         details},
        {QStringLiteral("تنبيهات انتهاء صلاحية"),
         count(m_data.value(key("expiring_products"))) + QStringLiteral(" منتج"),
         QStringLiteral("event_busy"),
         DashboardTone::orange,
         light.orangeTint,
         std::nullopt,
         details},
        {QStringLiteral("إجمالي الذمم"),
         money(posDouble(m_data.value(key("total_receivables")))),
         QStringLiteral("account_balance_wallet"),
         DashboardTone::orange,
         light.orangeTint,
         std::nullopt,
         QStringLiteral("المستحق: ") + money(posDouble(m_data.value(key("receivables_due"))))},
        {QStringLiteral("عدد المدينين"),
         count(m_data.value(key("debtors_count"))) + QStringLiteral(" عميل"),
         QStringLiteral("groups"),
         DashboardTone::blue,
         light.skyTint,
         std::nullopt,
         details},
    };
}

QList<DashboardMiniStat> DashboardFigures::miniStats() const
{
    // Reads the store's own weekly keys directly, without combinedOr(). For a linked store the
    // sales here can therefore differ from the first chip, which uses weekSales().
    return {
        {QStringLiteral("إجمالي المبيعات"),
         money(posDouble(m_data.value(key("week_sales_total")))),
         QStringLiteral("payments")},
        {QStringLiteral("إجمالي الأرباح"),
         money(posDouble(m_data.value(key("week_profit_total")))),
         QStringLiteral("savings")},
        {QStringLiteral("عدد الفواتير"),
         count(m_data.value(key("week_orders_total"))),
         QStringLiteral("receipt")},
        {QStringLiteral("متوسط الفاتورة"),
         money(posDouble(m_data.value(key("week_avg_invoice")))),
         QStringLiteral("analytics")},
    };
}

QList<DashboardChartPoint> DashboardFigures::chartPoints(DashboardPeriod period) const
{
    QList<DashboardChartPoint> out;
    if (period == DashboardPeriod::today) {
        const QList<QJsonObject> hours = list(key("hourly_sales"));
        // Always gives 24 points, one for each hour from 0 to 23, so the axis stays complete.
        // Hours the server left out keep total 0 and orders 0.
        for (int hour = 0; hour < 24; ++hour) {
            DashboardChartPoint point{QString::number(hour), 0, 0};
            // The first entry for an hour wins; a second one for the same hour is ignored, not
            // added. The order of the entries sent does not matter, since each hour is looked up.
            const auto entry
                = std::find_if(hours.begin(), hours.end(), [hour](const QJsonObject &e) {
                      return posInt(e.value(key("hour"))) == hour;
                  });
            if (entry != hours.end()) {
                point.total = posDouble(entry->value(key("total")));
                // The hourly rows carry their number of orders under "count", whereas the weekly
                // and monthly rows below use "orders".
                point.orders = posInt(entry->value(key("count")));
            }
            out.append(point);
        }
        return out;
    }
    // Month and year both take the monthly branch and give the same points; only caption() tells
    // them apart. Rows keep the order they were sent in, and no gaps are filled.
    const bool week = period == DashboardPeriod::week;
    const QLatin1String labelKey = week ? key("day") : key("month");
    for (const QJsonObject &entry : list(week ? key("weekly_revenue") : key("monthly_revenue")))
        out.append({PosRow::single(entry.value(labelKey)).value_or(QString()),
                    posDouble(entry.value(key("total"))),
                    posInt(entry.value(key("orders")))});
    return out;
}

QString DashboardFigures::caption(DashboardPeriod period)
{
    switch (period) {
    case DashboardPeriod::today:
        return QStringLiteral("اليوم (ساعات)");
    case DashboardPeriod::week:
        return QStringLiteral("هذا الأسبوع");
    case DashboardPeriod::month:
        return QStringLiteral("الأشهر");
    case DashboardPeriod::year:
        return QStringLiteral("الفترة السنوية");
    }
    // Reached only by a value outside the four named periods; having no default case lets the
    // compiler warn when a new period is added without a caption.
    return {};
}

QList<DashboardBestSeller> DashboardFigures::bestSellers() const
{
    const double largest = largestBestSellerQuantity();
    QList<DashboardBestSeller> out;
    for (const QJsonObject &seller : list(key("best_sellers"))) {
        // Checked before appending, so the result stops at shownBestSellers however long the list
        // is.
        if (out.size() == shownBestSellers)
            break;
        const double quantity = quantityOf(seller);
        // The bar is the share of the largest quantity: with 40 and 10 sold the bars are 1.0 and
        // 0.25. The test on largest avoids dividing by zero, and the clamp turns a negative
        // quantity into an empty bar, though its number is still shown.
        out.append({ProductRecord::tradeName(seller),
                    largest > 0 ? std::clamp(quantity / largest, 0.0, 1.0) : 0.0,
                    whole(quantity)});
    }
    return out;
}

QList<DashboardLowStock> DashboardFigures::lowStock() const
{
    QList<DashboardLowStock> out;
    for (const QJsonObject &row : list(key("low_stock_list"))) {
        if (out.size() == shownRows)
            break;
        // Limit and quantity go through asSent(), so a value that was not sent shows as a dash and
        // cannot be mistaken for a stock of 0.
        out.append({ProductRecord::tradeName(row),
                    QStringLiteral("الحد: ") + asSent(row.value(key("min_stock"))),
                    asSent(row.value(key("quantity")))});
    }
    return out;
}

QList<DashboardInvoice> DashboardFigures::recentInvoices() const
{
    QList<DashboardInvoice> out;
    for (const QJsonObject &sale : list(key("recent_sales"))) {
        if (out.size() == shownRows)
            break;
        DashboardInvoice invoice;
        const QString status = PosRow::single(sale.value(key("status"))).value_or(QString());
        // The match is exact and case-sensitive; any other status, or none, leaves the invoice
        // unpaid.
        invoice.paid = status == QLatin1String("completed") || status == QLatin1String("paid");
        const QString created = PosRow::single(sale.value(key("created_at"))).value_or(QString());
        // Cuts HH:mm by position out of a text laid out as yyyy-MM-ddTHH:mm: characters 11 to 15,
        // hence the minimum length of 16. A shorter text is shown whole. The time is not converted
        // between zones.
        invoice.time = created.size() >= 16 ? created.mid(11, 5) : created;
        // The bound used below, 9.2e18, lies just under the qint64 limit of about 9.22e18;
        // converting a double beyond that limit is undefined behaviour in C++.
        const QJsonValue id = sale.value(key("id"));
        // Only an id that fits a whole number opens the sale; a larger one names no sale.
        if (id.isDouble() && std::abs(id.toDouble()) < 9.2e18)
            invoice.saleId = qint64(id.toDouble());
        else if (id.isString()) {
            // A whole-number text is taken as the id too, so such a row still opens.
            bool ok = false;
            // Surrounding spaces are allowed, so " 42 " opens sale 42, while "42a" fails and
            // leaves saleId as it was.
            const qint64 parsed = id.toString().trimmed().toLongLong(&ok);
            if (ok)
                invoice.saleId = parsed;
        }
        const QString number
            = PosRow::single(sale.value(key("invoice_number"))).value_or(QString());
        // Without an invoice number the title is made from the id as sent, such as "#42", or "#—"
        // when there is no id either.
        invoice.title = !number.isEmpty() ? number : QStringLiteral("#") + asSent(id);
        invoice.amount = moneyNumber(posDouble(sale.value(key("total"))));
        out.append(invoice);
    }
    return out;
}

// Joins four sources in a fixed order of priority: near expiry, low stock, alerts, activities.
// With at most 3, 3, 3 and 2 entries taken, the result has no more than 11.
QList<DashboardAlert> DashboardFigures::joinedAlerts() const
{
    QList<DashboardAlert> out;
    // mid() gives what there is when a list is shorter than n, so no length check is needed.
    const auto first = [](const QList<QJsonObject> &rows, int n) { return rows.mid(0, n); };
    for (const QJsonObject &entry : first(list(key("near_expiry_list")), 3)) {
        // Near-expiry rows keep the product in a nested object. If that is missing, the empty
        // object has no name and the generic word for a product is used.
        const QJsonObject product = entry.value(key("product")).toObject();
        const QString date = PosRow::single(entry.value(key("expiry_date"))).value_or(QString());
        out.append({QStringLiteral("قرب انتهاء صلاحية"),
                    ProductRecord::filledTradeName(product).value_or(QStringLiteral("منتج"))
                        + QStringLiteral(" — ") + date,
                    QStringLiteral("warning_amber"),
                    DashboardTone::orange});
    }
    // Here the name is looked up on the row itself, not in a nested product.
    for (const QJsonObject &entry : first(list(key("low_stock_list")), 3))
        out.append({QStringLiteral("مخزون منخفض"),
                    ProductRecord::tradeNameIfSent(entry).value_or(QStringLiteral("—"))
                        + QStringLiteral(" — المتبقي ") + asSent(entry.value(key("quantity"))),
                    QStringLiteral("inventory_2"),
                    DashboardTone::orange});
    for (const QJsonObject &entry : first(list(key("recent_alerts")), 3))
        out.append({firstText({entry.value(key("title"))}, QStringLiteral("تنبيه")),
                    PosRow::single(entry.value(key("body"))).value_or(QString()),
                    QStringLiteral("notifications_active"),
                    DashboardTone::blue});
    // The description is preferred; the action is used only when the description is missing or
    // empty.
    for (const QJsonObject &entry : first(list(key("recent_activities")), 2))
        out.append({QStringLiteral("نشاط حديث"),
                    firstText({entry.value(key("description")), entry.value(key("action"))},
                              QStringLiteral("—")),
                    QStringLiteral("history"),
                    DashboardTone::green});
    return out;
}

QList<DashboardAlert> DashboardFigures::alerts() const
{
    // Cut after joining, so when there are too many entries the last groups are the first to go.
    return joinedAlerts().mid(0, shownRows);
}
