#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Reading server values as text, and keeping left-to-right pieces whole inside Arabic text.

// The text form of a server value, as it would be shown: a text as it is, a number in its
// shortest decimal form (7, 2.5), true/false, lists and maps as compact JSON; none for null
// or a missing key.
std::optional<QString> posText(const QJsonValue &value);

// A value taken as a whole number: its text form parsed as a decimal integer, so 7 and "7"
// both give 7, while 7.5, "x", true and null give none.
std::optional<qint64> posWholeNumber(const QJsonValue &value);

// Wraps a number, code, phone or invoice number in a left-to-right isolate (U+2066 … U+2069),
// so it keeps its order inside Arabic text.
QString posIsolateLtr(const QString &text);
