#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>

// One reading of the values in server rows, so every screen takes an id, a text or a list
// the same way. Numbers and amounts are read by posNum/posDouble (core/utils/posnum.h).
class PosRow
{
public:
    // A value as text (posText): a text as it is, a number in its shortest decimal form;
    // `fallback` for null or a missing key.
    static QString text(const QJsonValue &value, const QString &fallback = QString());
    static QString
    text(const QJsonObject &row, QLatin1StringView key, const QString &fallback = QString());
    // An id is a whole number, sent as a number or as a text of digits: 7, 7.0, "7" and " 7 "
    // give 7; 7.5, "7.5", "x", true, null and a missing key are no id.
    static std::optional<qint64> id(const QJsonValue &value);
    // A value as text (posText) when that is not empty; none for null, a missing key and "".
    static std::optional<QString> filled(const QJsonValue &value);
    // A value that stands for one thing (a text, a number, true or false) as text (posText);
    // none for null, a missing key, a list or a map, which a line of text never shows as JSON.
    static std::optional<QString> single(const QJsonValue &value);
    // A value that is a text, as it is; empty for anything else (a number, null, a list).
    static QString string(const QJsonValue &value);
    // The objects of a list in their order, entries of another kind left out; none for a
    // value that is not a list.
    static QList<QJsonObject> objects(const QJsonValue &list);
};
