/*
 * Turns the server's report data into texts, icons and colours ready to show. A report type maps
 * to a layout, and line() reads a row's fields by that layout; for the summary, figureOrder()
 * gives the order of the keys and figure() describes one of them. Both paths share the formatters
 * for money and numbers. A Line keeps its colours as roles for the painter to resolve, while a
 * Figure holds colours taken from the theme at the time of the call, so figures have to be made
 * again after a theme change.
 */
#include "features/reports/reportrows.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Roles, looked up when painted: the same hues in both modes.
QColor PosColors::*const green = &PosColors::brand;
QColor PosColors::*const blue = &PosColors::secondary;
QColor PosColors::*const orange = &PosColors::accent;

// An absent key gives an undefined value, not an error, so callers pass optional fields straight
// on to the readers.
QJsonValue field(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key));
}

// The raw value as the server sent it, or `fallback` when absent.
QString asSent(const QJsonObject &row, const char *key, const QString &fallback)
{
    return posIsolateLtr(PosRow::text(field(row, key), fallback));
}

// Reads a date with optional time, fraction and offset, and gives the moment in local time. Text
// of another shape gives none, and so does a date that fits the shape but does not exist, such as
// 2024-02-30.
std::optional<QDateTime> parseIsoDateTime(QString text)
{
    text = text.trimmed();
    // Anchored at both ends, so extra text makes the whole no date. The groups are the day, the
    // clock, the digits of the fraction and the offset; the offset may also follow a day without a
    // clock.
    static const QRegularExpression shape(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d+))?)?(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
    // A day without a clock counts as midnight.
    QTime time(0, 0);
    if (match.hasCaptured(2)) {
        const QString clock = match.captured(2);
        // The clock has 5 characters without seconds and 8 with them. An hour such as 25 fits the
        // pattern but gives an invalid time, which is rejected below. The fraction is padded to
        // three digits before it is read, so .5 is 500 milliseconds and .123456 is 123.
        time = QTime::fromString(
            clock, clock.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
        // Fractions of a second beyond the millisecond (the server writes microseconds) are cut.
        if (match.hasCaptured(3) && time.isValid())
            time = time.addMSecs(
                match.captured(3).left(3).leftJustified(3, QLatin1Char('0')).toInt());
    }
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    if (!match.hasCaptured(4))
        return QDateTime(day, time); // no offset: already local time
    const QString zone = match.captured(4);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        // With the sign and colon gone, +05:30 and +0530 both read as 0530, giving 5 * 3600 + 30 *
        // 60 = 19800 seconds. For +05 the minutes are empty and count as 0, giving 18000.
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        offset = digits.left(2).toInt() * 3600 + digits.mid(2, 2).toInt() * 60;
        if (zone.startsWith(QLatin1Char('-')))
            offset = -offset;
    }
    // The conversion can change the day: 23:30Z on the 1st is 02:30 on the 2nd in a zone three
    // hours ahead.
    return QDateTime(day, time, QTimeZone(offset)).toLocalTime();
}

} // namespace

namespace ReportRows {

// Built on the first call and shared from then on, so the returned reference stays valid. The four
// periods and the profit report have the same kind of row and share the invoice layout.
const QList<Type> &types()
{
    static const QList<Type> list{
        {QStringLiteral("daily"), QStringLiteral("يومي"), Layout::invoice},
        {QStringLiteral("weekly"), QStringLiteral("أسبوعي"), Layout::invoice},
        {QStringLiteral("monthly"), QStringLiteral("شهري"), Layout::invoice},
        {QStringLiteral("yearly"), QStringLiteral("سنوي"), Layout::invoice},
        {QStringLiteral("employee"), QStringLiteral("أداء الموظفين"), Layout::employee},
        {QStringLiteral("product"), QStringLiteral("المنتجات"), Layout::product},
        {QStringLiteral("profit"), QStringLiteral("الأرباح"), Layout::invoice},
        {QStringLiteral("inventory"), QStringLiteral("المخزون"), Layout::stock},
        {QStringLiteral("expiry"), QStringLiteral("الصلاحية"), Layout::expiry},
        {QStringLiteral("cash_drawer"), QStringLiteral("الصندوق"), Layout::shift},
        {QStringLiteral("receiving"), QStringLiteral("الاستلام"), Layout::receiving},
        {QStringLiteral("returns"), QStringLiteral("المرتجعات"), Layout::returned},
    };
    return list;
}

// An unknown key is not an error: its rows are read as invoices.
Layout layoutOf(const QString &typeKey)
{
    for (const Type &type : types()) {
        if (type.key == typeKey)
            return type.layout;
    }
    return Layout::invoice;
}

// Tells counts from amounts of money by the key alone. The substring covers sales_count, sku_count
// and count; the other three lack it and are named. A new counting key without it is shown as
// money until it is added here.
bool isNumberKey(const QString &key)
{
    return key.contains(QLatin1String("count")) || key == QLatin1String("pending")
           || key == QLatin1String("received") || key == QLatin1String("low_stock");
}

// What is known about one summary key. The colour is a pointer to a member of PosColors, so this
// constant table holds no colour of one mode.
struct Known
{
    const char *key;
    const char *title;
    QColor PosColors::*color;
    const char *icon;
};

// The order here is the order on screen, so moving an entry moves its figure. Titles are decoded
// as UTF-8, keys and icon names as Latin-1, so those two must stay plain ASCII.
const Known known[] = {
    {"sales_total", "إجمالي المبيعات", green, "payments#outlined"},
    {"sales_count", "عدد الفواتير", blue, "receipt#outlined"},
    {"cash_total", "نقداً", green, "payments"},
    {"card_total", "بطاقة", blue, "credit_card"},
    {"profit", "الأرباح", orange, "trending_up"},
    {"sku_count", "عدد الأصناف", blue, "inventory_2#outlined"},
    {"inventory_value", "قيمة المخزون", green, "account_balance_wallet#outlined"},
    {"low_stock", "نقص المخزون", orange, "warning"},
    {"pending", "قيد الاستلام", orange, "hourglass_top"},
    {"received", "مستلم", green, "done_all"},
    {"total_amount", "إجمالي المبالغ", green, "attach_money"},
    {"count", "العدد", blue, "tag"},
    {"total", "الإجمالي", orange, "summarize#outlined"},
};

// Known keys come first in the table's order, then the rest in the object's own order, which
// QJsonObject keeps sorted by key. A summary with zeta, count, alpha and profit gives profit,
// count, alpha, zeta.
QStringList figureOrder(const QJsonObject &summary)
{
    QStringList keys;
    for (const Known &entry : known) {
        if (summary.contains(QLatin1String(entry.key)))
            keys.append(QString::fromLatin1(entry.key));
    }
    for (auto it = summary.begin(); it != summary.end(); ++it) {
        // Known keys are in the list already; without this check they would appear twice.
        if (!keys.contains(it.key()))
            keys.append(it.key());
    }
    return keys;
}

Figure figure(const QString &key, const QJsonValue &value)
{
    // Starts out as the figure of an unknown key, with no title, in blue and with a general icon;
    // a match in the table replaces all three.
    Figure out{key, {}, PosTheme::colors().*blue, QStringLiteral("analytics")};
    for (const Known &entry : known) {
        if (key == QLatin1String(entry.key)) {
            out.title = QString::fromUtf8(entry.title);
            out.color = PosTheme::colors().*entry.color;
            out.icon = QString::fromLatin1(entry.icon);
            break;
        }
    }
    // The key decides the format, not the JSON value: 12 under sales_count is written as a number,
    // under sales_total as money.
    out.value = isNumberKey(key) ? number(value) : money(value);
    return out;
}

QString money(const QJsonValue &value)
{
    return PosMoney::format(posDouble(value));
}

QString number(const QJsonValue &value)
{
    return PosMoney::formatNumber(posDouble(value));
}

// Text that cannot be read as a date is returned as it came, so nothing the server sent is lost. A
// day alone gets the midnight of the parser: 2024-05-01 becomes 2024/05/01 00:00.
QString date(const QJsonValue &value)
{
    const QString text = PosRow::text(value);
    if (const std::optional<QDateTime> moment = parseIsoDateTime(text))
        return moment->toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    return text;
}

// Compared in lower case, so CASH and Cash are both found. An unknown code is returned in its own
// spelling, and a missing one gives a dash.
QString paymentLabel(const QJsonValue &value)
{
    const std::optional<QString> text = posText(value);
    if (!text)
        return QStringLiteral("—");
    const QString code = text->toLower();
    if (code == QLatin1String("cash"))
        return QStringLiteral("نقدي");
    if (code == QLatin1String("card"))
        return QStringLiteral("بطاقة");
    if (code == QLatin1String("mixed"))
        return QStringLiteral("مختلط");
    return *text;
}

// Tells a real object, even an empty one, from any other value; toObject() alone would give an
// empty object for both.
std::optional<QJsonObject> asMap(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

// Takes the first usable text among name, trade_name and email of the nested object. The dash is
// also the sign that nothing was found: line() compares the result with it before trying another
// source, so the two must keep the same character.
QString nestedName(const QJsonObject &row, const QString &key)
{
    const std::optional<QJsonObject> map = asMap(row.value(key));
    if (!map)
        return QStringLiteral("—");
    for (const char *name : {"name", "trade_name", "email"}) {
        if (const std::optional<QString> text = PosRow::filled(map->value(QLatin1String(name))))
            return *text;
    }
    return QStringLiteral("—");
}

// Without a minimum above zero a row is never short, even with nothing in stock. Reaching the
// minimum counts: with a minimum of 5, a quantity of 5 is short and 6 is not.
bool isShort(const QJsonObject &row)
{
    const double minimum = posDouble(field(row, "min_stock"));
    return minimum > 0 && posDouble(field(row, "quantity")) <= minimum;
}

// Every layout sets an icon with its colour, a title, a subtitle and a trailing value. The disc,
// the breakdown and the trailing colour are set by some; left unset, they tell the delegate to
// draw no disc, a single value line and ink.
Line line(Layout layout, const QJsonObject &row)
{
    Line out;
    const QString dot = QStringLiteral("  ·  ");
    const QString bar = QStringLiteral("  |  ");
    switch (layout) {
    case Layout::invoice: {
        out.icon = QStringLiteral("receipt_long");
        out.iconColor = blue;
        out.disc = &PosColors::blueTint;
        // An invoice without a number is still told apart by its id: 57 gives "فاتورة #57".
        out.title = PosRow::filled(field(row, "invoice_number"))
                        .value_or(QStringLiteral("فاتورة #") + PosRow::text(field(row, "id")));
        out.subtitle = paymentLabel(field(row, "payment_method")) + dot
                       + posIsolateLtr(date(field(row, "created_at")));
        out.trailing = money(field(row, "total"));
        out.trailingColor = green;
        // One positive part is enough to show the split, and then both are written: 50 in cash and
        // nothing by card shows 50 and 0. With both at zero there is no breakdown.
        if (posDouble(field(row, "card_amount")) > 0 || posDouble(field(row, "cash_amount")) > 0) {
            out.breakdown
                = QStringLiteral("نقد ") + posIsolateLtr(number(field(row, "cash_amount")))
                  + QStringLiteral(" · بطاقة ") + posIsolateLtr(number(field(row, "card_amount")));
        }
        break;
    }
    case Layout::employee:
        out.icon = QStringLiteral("badge");
        out.iconColor = green;
        out.disc = &PosColors::greenTint;
        out.title = nestedName(row, QStringLiteral("employee"));
        out.subtitle
            = QStringLiteral("عدد المبيعات: ") + asSent(row, "sales_count", QStringLiteral("0"));
        out.trailing = money(field(row, "sales_total"));
        out.trailingColor = green;
        break;
    case Layout::product:
        out.icon = QStringLiteral("medication");
        out.iconColor = blue;
        out.title = ProductRecord::filledTradeName(row).value_or(QStringLiteral("—"));
        out.subtitle = QStringLiteral("الكمية: ") + posIsolateLtr(number(field(row, "qty")));
        out.trailing = money(field(row, "revenue"));
        out.trailingColor = blue;
        break;
    case Layout::stock: {
        // Decided once, so the icon, its colour and the note in the subtitle agree.
        const bool lacking = isShort(row);
        out.icon = lacking ? QStringLiteral("warning") : QStringLiteral("inventory_2");
        out.iconColor = lacking ? orange : green;
        out.title = ProductRecord::filledTradeName(row).value_or(QStringLiteral("—"));
        out.subtitle = QStringLiteral("الباركود: ") + asSent(row, "barcode", QStringLiteral("—"))
                       + QStringLiteral("  |  المتاح: ")
                       + posIsolateLtr(number(field(row, "quantity")))
                       + (lacking ? QStringLiteral("  ·  نقص مخزون") : QString());
        out.trailing = money(field(row, "selling_price"));
        break;
    }
    case Layout::expiry: {
        out.icon = QStringLiteral("event_busy");
        out.iconColor = orange;
        out.title = nestedName(row, QStringLiteral("product"));
        // Without a product name the batch number serves as the title, and without that the plain
        // word for a batch.
        if (out.title == QStringLiteral("—"))
            out.title = PosRow::filled(field(row, "batch_number")).value_or(QStringLiteral("دفعة"));
        out.subtitle = QStringLiteral("الانتهاء: ") + posIsolateLtr(date(field(row, "expiry_date")))
                       + QStringLiteral("  |  الكمية: ")
                       + asSent(row, "quantity", QStringLiteral("0"));
        out.trailing = PosRow::text(field(row, "batch_number"));
        break;
    }
    case Layout::shift:
        out.icon = QStringLiteral("point_of_sale");
        out.iconColor = blue;
        // The drawer is looked for under two spellings of its key; when neither gives a name, the
        // title is built from the shift's id.
        out.title = nestedName(row, QStringLiteral("cashDrawer"));
        if (out.title == QStringLiteral("—"))
            out.title = nestedName(row, QStringLiteral("cash_drawer"));
        if (out.title == QStringLiteral("—"))
            out.title = QStringLiteral("وردية #") + PosRow::text(field(row, "id"));
        out.subtitle = QStringLiteral("الموظف: ") + nestedName(row, QStringLiteral("employee"))
                       + bar + posIsolateLtr(date(field(row, "opened_at")));
        out.trailing = PosRow::text(field(row, "status"));
        break;
    case Layout::receiving: {
        out.icon = QStringLiteral("local_shipping");
        out.iconColor = orange;
        // Tried in order: the invoice number, the reference, then the id.
        out.title = PosRow::filled(field(row, "invoice_number"))
                        .value_or(PosRow::filled(field(row, "reference"))
                                      .value_or(QStringLiteral("فاتورة #")
                                                + PosRow::text(field(row, "id"))));
        out.subtitle
            = PosRow::filled(field(row, "receiving_status"))
                  .value_or(PosRow::filled(field(row, "status")).value_or(QStringLiteral("—")))
              + dot + posIsolateLtr(date(field(row, "created_at")));
        const QJsonValue amount = field(row, "total_amount");
        // Falls back to total only when total_amount is absent or null; an amount of zero is a
        // real value and is kept.
        out.trailing
            = money(amount.isUndefined() || amount.isNull() ? field(row, "total") : amount);
        out.trailingColor = orange;
        break;
    }
    case Layout::returned:
        out.icon = QStringLiteral("assignment_return");
        out.iconColor = orange;
        // A return without an invoice number shows a dash; its id is not used in the title, unlike
        // in the invoice and receiving layouts.
        out.title = PosRow::filled(field(row, "invoice_number")).value_or(QStringLiteral("—"));
        out.subtitle = posIsolateLtr(date(field(row, "created_at")));
        out.trailing = money(field(row, "total"));
        out.trailingColor = orange;
        break;
    }
    return out;
}

} // namespace ReportRows
