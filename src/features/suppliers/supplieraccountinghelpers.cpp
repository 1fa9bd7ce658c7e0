/*
 * Rounds, reads and splits amounts of money for the supplier screens. Everything is a static
 * function without changing state, and the functions lean on each other: fifoAllocate() reads dues
 * with asDouble() and rounds with round2(), and allocatedTotal() and remainingOf() read its
 * records back by the same rules. actualUnitCost() takes a support already expressed in money, the
 * kind of figure monetarySupport() returns.
 */
#include "features/suppliers/supplieraccountinghelpers.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// Below this a due or a rest counts as nothing (0.009 itself included).
constexpr double nothing = 0.009;

// Scales up, rounds to a whole number and scales back. With a scale of 100, 0.125 becomes 12.5,
// then 13, then 0.13; -0.125 gives -0.13.
double roundScaled(double x, double scale)
{
    const double product = std::round(x * scale); // halves away from zero
    // NaN fails both range comparisons below and would reach the integer cast, so it has to leave
    // here.
    if (std::isnan(product))
        return 0;
    constexpr auto high = std::numeric_limits<qint64>::max();
    constexpr auto low = std::numeric_limits<qint64>::min();
    // Casting a double outside the 64-bit range is undefined, so the range is tested first. The
    // upper literal is stored as 2^63, one above the largest qint64, which is why the test is >=
    // and not >. Infinities end in these branches too.
    qint64 whole;
    if (product >= 9223372036854775807.0)
        whole = high;
    else if (product <= -9223372036854775808.0)
        whole = low;
    else
        whole = qint64(product);
    return double(whole) / scale;
}

} // namespace

const QStringList &SupplierAccountingHelpers::supportTypeCodes()
{
    // Built on the first call and kept, so the returned reference stays valid afterwards.
    static const QStringList codes{QStringLiteral("discount_amount"),
                                   QStringLiteral("discount_percentage"),
                                   QStringLiteral("free_quantity"),
                                   QStringLiteral("price_difference")};
    return codes;
}

double SupplierAccountingHelpers::round2(double x)
{
    return roundScaled(x, 100.0);
}

double SupplierAccountingHelpers::round4(double x)
{
    return roundScaled(x, 10000.0);
}

double SupplierAccountingHelpers::asDouble(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return 0;
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::Bool:
        return 0;
    case QJsonValue::String:
        break;
    case QJsonValue::Array:
    case QJsonValue::Object:
        return 0;
    }
    QString text = value.toString();
    // Commas are taken as thousands separators: "1,234.50" reads as 1234.5, and "1,5" as 15. The C
    // locale keeps the result independent of the user's settings.
    text.remove(QLatin1Char(','));
    bool ok = false;
    const double parsed = QLocale::c().toDouble(text.trimmed(), &ok);
    // Amounts are finite: a text naming NaN or an infinity would poison every sum after it.
    if (!ok || !std::isfinite(parsed))
        return 0;
    return parsed;
}

// Paying 100 over dues of 60, 0 and 70 gives shares of 60 and 40; the row with 0 gets no record.
// An amount that rounds to 0 or less gives an empty list.
QList<QJsonObject> SupplierAccountingHelpers::fifoAllocate(const QList<QJsonObject> &invoices,
                                                           double amount)
{
    QList<QJsonObject> records;
    double remaining = round2(amount);
    for (const QJsonObject &row : invoices) {
        if (remaining <= nothing)
            break;
        const double due = asDouble(row.value(QLatin1String("amount_due")));
        if (due <= nothing)
            continue;
        const double share = round2(remaining < due ? remaining : due);
        if (share <= 0)
            continue;
        QJsonObject record;
        // Inserting an undefined value into a QJsonObject drops the key, so a missing id or
        // invoice number is written as null and the record keeps its full set of keys.
        record.insert(QStringLiteral("pos_purchase_invoice_id"),
                      row.value(QLatin1String("id")).isUndefined()
                          ? QJsonValue(QJsonValue::Null)
                          : row.value(QLatin1String("id")));
        record.insert(QStringLiteral("invoice_number"),
                      row.value(QLatin1String("invoice_number")).isUndefined()
                          ? QJsonValue(QJsonValue::Null)
                          : row.value(QLatin1String("invoice_number")));
        record.insert(QStringLiteral("allocated_amount"), share);
        record.insert(QStringLiteral("amount_due"), due);
        records.append(record);
        // Rounding at each step stops binary error from piling up: 0.3 - 0.1 is
        // 0.19999999999999998 as a double and becomes 0.2 again.
        remaining = round2(remaining - share);
    }
    return records;
}

double SupplierAccountingHelpers::allocatedTotal(const QList<QJsonObject> &allocations)
{
    // Rounded once, after the sum; a record without the key adds 0.
    double sum = 0;
    for (const QJsonObject &record : allocations)
        sum += asDouble(record.value(QLatin1String("allocated_amount")));
    return round2(sum);
}

double SupplierAccountingHelpers::remainingOf(const QList<QJsonObject> &allocations, double amount)
{
    // For an amount of 100 and shares of 60 and 30 this is 10; for an amount of 50 it is -40.
    return round2(amount - allocatedTotal(allocations));
}

QString SupplierAccountingHelpers::supportTypeLabel(const QJsonValue &code)
{
    // Null, a missing value, an array or an object leaves the text empty and ends as the dash. A
    // number is turned into text, so 7 shows as "7".
    QString text;
    if (code.isString())
        text = code.toString();
    else if (code.isDouble())
        text = code.toVariant().toString();
    else if (code.isBool())
        text = code.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (text.isEmpty())
        return QStringLiteral("—");
    if (text == QLatin1String("discount_amount"))
        return QStringLiteral("خصم مبلغ");
    if (text == QLatin1String("discount_percentage"))
        return QStringLiteral("خصم نسبة");
    if (text == QLatin1String("free_quantity"))
        return QStringLiteral("كمية مجانية");
    if (text == QLatin1String("price_difference"))
        return QStringLiteral("دعم فرق السعر");
    return text;
}

// For a cost of 80, a percentage of 15 is worth 12. For a cost of 12.5, 3 free units are worth
// 37.5. A given free quantity of 0 counts as 0; only an absent one falls back to the value.
double SupplierAccountingHelpers::monetarySupport(const QString &type,
                                                  double purchaseCost,
                                                  double value,
                                                  std::optional<double> freeQuantity)
{
    if (type == QLatin1String("discount_percentage"))
        return round4(purchaseCost * (value / 100.0));
    if (type == QLatin1String("free_quantity")) {
        double quantity = freeQuantity.value_or(value);
        if (quantity < 0)
            quantity = 0;
        return round4(purchaseCost * quantity);
    }
    return round2(value < 0 ? 0 : value);
}

double SupplierAccountingHelpers::actualUnitCost(const QString &type,
                                                 double purchaseCost,
                                                 double moneySupport)
{
    // A cost of 80 with a support of 12 leaves 68. A support above the cost, as a percentage over
    // 100 gives, ends at 0.
    double cost
        = type == QLatin1String("free_quantity") ? purchaseCost : purchaseCost - moneySupport;
    if (cost < 0)
        cost = 0;
    return round4(cost);
}
