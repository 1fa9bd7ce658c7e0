#pragma once

#include <QString>

// The one place money is formatted: English digits, "#,###.##", then " د.ع".
namespace PosMoney {

// Up to two decimals, trailing zeros dropped: 1250 → "1,250 د.ع", 12.5 → "12.5 د.ع".
QString format(double amount);
// Whole amounts ("#,###"), used by the dashboard and the pending-receiving list.
QString formatWhole(double amount);
// The number alone, without the currency.
QString formatNumber(double amount);
QString formatWholeNumber(double amount);

} // namespace PosMoney
