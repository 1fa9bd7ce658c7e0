/*
 * Reads a product's name through one key lookup, with variants that differ in how they report an
 * absent or empty name.
 */
#include "core/utils/productrecord.h"

#include "core/utils/posrow.h"
#include "core/utils/postext.h"

namespace ProductRecord {

namespace {

QJsonValue tradeNameValue(const QJsonObject &row)
{
    return row.value(QLatin1String("trade_name"));
}

} // namespace

QString tradeName(const QJsonObject &row)
{
    return PosRow::text(tradeNameValue(row));
}

std::optional<QString> tradeNameIfSent(const QJsonObject &row)
{
    return posText(tradeNameValue(row));
}

std::optional<QString> filledTradeName(const QJsonObject &row)
{
    return PosRow::filled(tradeNameValue(row));
}

QString tradeNameOrName(const QJsonObject &row)
{
    // An empty trade_name still counts as sent: with "" there and "X" in name, the result is "".
    if (const std::optional<QString> name = tradeNameIfSent(row))
        return *name;
    return PosRow::text(row.value(QLatin1String("name")));
}

} // namespace ProductRecord
