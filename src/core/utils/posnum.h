#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

// The server sends amounts and counts as numbers or as texts (sometimes with thousands
// commas) and some fields hold something else entirely. These never fail.

// A number unchanged in kind (a JSON integer stays an integer), a text with its commas removed
// and parsed, anything else the fallback. The result holds a qlonglong or a double.
QVariant posNum(const QJsonValue &value, const QVariant &fallback = QVariant(0));
// posNum() as a real number.
double posDouble(const QJsonValue &value, double fallback = 0.0);
// posNum() cut toward zero; NaN gives 0 and the infinities the nearest representable integer.
qint64 posInt(const QJsonValue &value);

// What a person types into a number field (an amount, a quantity, a price, a count, a PIN) is
// read here, and only here: Arabic-Indic (٠-٩) and Eastern Arabic-Indic (۰-۹) digits read as
// 0-9, "٫" as the decimal point, "٬" and "," as thousands separators (dropped), the direction
// marks a pasted figure carries dropped, white space around ignored. The rest must be a plain
// decimal ("-12.5", ".5", "1e3"); hexadecimal, NaN, Infinity and anything else read as none,
// as does a number too large for a double. Callers judge the range.
std::optional<double> posTypedNumber(const QString &text);
// The text with every Arabic-Indic and Eastern Arabic-Indic digit as its Western digit and
// nothing else changed: for digit codes (a PIN) that are not read as numbers.
QString posWesternDigits(const QString &text);
