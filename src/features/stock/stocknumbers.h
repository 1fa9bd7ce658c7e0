#pragma once

#include <QString>

#include <optional>

// How the stock pages read typed quantities and write quantities back.
namespace StockNumbers {

// A typed quantity, factor or price, read the way the application reads typed amounts:
// commas removed, white space around ignored; none when it still does not read as a number.
std::optional<double> typed(const QString &text);

// A quantity in its shortest round-trip form with at least one decimal: 5 → "5.0",
// 2.5 → "2.5", 0.1 + 0.2 → "0.30000000000000004".
QString withDecimal(double value);

// A quantity as a field shows it: whole numbers without decimals (3), others in their
// shortest form (2.5, 0.25).
QString plain(double value);

} // namespace StockNumbers
