#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// How every screen reads a product record (a catalogue, stock, sale or report row of a
// product, kept as it came): its name the same way on each.
namespace ProductRecord {

// `trade_name` as text (PosRow::text); empty when missing or null.
QString tradeName(const QJsonObject &row);
// `trade_name` as text; none when missing or null.
std::optional<QString> tradeNameIfSent(const QJsonObject &row);
// `trade_name` as text when not empty (PosRow::filled); none when missing, null or "".
std::optional<QString> filledTradeName(const QJsonObject &row);
// The first of `trade_name` and `name` that is sent (not null) as text; empty when neither is.
QString tradeNameOrName(const QJsonObject &row);

} // namespace ProductRecord
