#pragma once

#include <QString>

#include <optional>

// The one place money is formatted: English digits, "#,###.##", then " د.ع". A negative number
// is isolated left to right (posIsolateLtr), so its minus stays before the digits inside
// Arabic text ("-5 د.ع", not "5- د.ع"); digits and separators alone keep their order anyway.
namespace PosMoney {

// Up to two decimals, trailing zeros dropped: 1250 → "1,250 د.ع", 12.5 → "12.5 د.ع".
QString format(double amount);
// Whole amounts ("#,###"), used by the dashboard and the pending-receiving list.
QString formatWhole(double amount);
// The number alone, without the currency, a negative one isolated as in format().
QString formatNumber(double amount);
QString formatWholeNumber(double amount);
// formatNumber() without the isolate, for the text of an input field.
QString editableNumber(double amount);

// `amount` cut toward zero at two decimals (12500.755 → 12500.75): what may be offered for a
// balance without ever exceeding it. Binary residues are ignored (12500.75 stays 12500.75).
double towardZeroFils(double amount);
// An amount for an input field: no thousands separators, no decimals when whole, otherwise
// exactly two (12500 → "12500", 12.5 → "12.50").
QString plainAmount(double amount);
// Amounts and quantities stay below this: beyond it a double no longer holds every fils of an
// amount with two decimals exactly.
inline constexpr double maxAmount = 1e13;
// Finite and below maxAmount either way.
bool isHoldable(double amount);

// A typed amount, read by posTypedNumber() (digits of either script, separators and direction
// marks as it says); none when it cannot be read (an empty text included) or is not holdable.
std::optional<double> parseAmount(const QString &text);
// The line under a field holding `text` as an amount: none for a blank text or a holdable
// amount, "أدخل مبلغاً صالحاً" for anything unreadable, tooLargeText() beyond maxAmount.
std::optional<QString> amountRefusal(const QString &text);
QString tooLargeText(); // "القيمة كبيرة جداً"

} // namespace PosMoney
