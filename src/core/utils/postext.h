#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Reading server values as text, and keeping left-to-right pieces whole inside Arabic text.

// The text form of a server value, as it would be shown: a text as it is, a number in its
// shortest decimal form (7, 2.5), true/false, lists and maps as compact JSON; none for null
// or a missing key.
std::optional<QString> posText(const QJsonValue &value);

// A value taken as a whole number: its text form parsed as a decimal integer, so 7 and "7"
// both give 7, while 7.5, "x", true and null give none.
std::optional<qint64> posWholeNumber(const QJsonValue &value);

// Wraps a number, amount, code, phone or invoice number, path or Latin name in a
// left-to-right isolate (U+2066 … U+2069), so it keeps its sign and order inside Arabic text
// ("-5" stays "-5", "/home/…" keeps its leading "/"). The money formatters use it; a text
// that already is one isolate is returned unchanged, so isolating twice does no harm.
QString posIsolateLtr(const QString &text);

// Wraps every run of Latin letters and European digits in `text` (with the spaces and
// punctuation between them, as in "Panadol 500mg" or "0770 123 4567") in its own
// left-to-right isolate, leaving the Arabic around it as it is. Text that already holds
// isolates is returned unchanged.
QString posIsolateLtrRuns(const QString &text);
// The runs posIsolateLtrRuns() isolates, as (start, length) in `text`.
QList<std::pair<qsizetype, qsizetype>> posLtrRuns(const QString &text);
