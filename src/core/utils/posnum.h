#pragma once

#include <QJsonValue>
#include <QVariant>

// The server sends amounts and counts as numbers or as texts (sometimes with thousands
// commas) and some fields hold something else entirely. These never fail.

// A number unchanged in kind (a JSON integer stays an integer), a text with its commas removed
// and parsed, anything else the fallback. The result holds a qlonglong or a double.
QVariant posNum(const QJsonValue &value, const QVariant &fallback = QVariant(0));
// posNum() as a real number.
double posDouble(const QJsonValue &value, double fallback = 0.0);
// posNum() cut toward zero; NaN gives 0 and the infinities the nearest representable integer.
qint64 posInt(const QJsonValue &value);
