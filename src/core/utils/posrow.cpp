/*
 * Turns JSON values into text, ids and lists through posText() and posWholeNumber(), adding the
 * rules for what counts as absent. An unusable value comes back as the fallback, none or an empty
 * result.
 */
#include "core/utils/posrow.h"

#include "core/utils/postext.h"

#include <QJsonArray>

QString PosRow::text(const QJsonValue &value, const QString &fallback)
{
    return posText(value).value_or(fallback);
}

QString PosRow::text(const QJsonObject &row, QLatin1StringView key, const QString &fallback)
{
    return text(row.value(key), fallback);
}

std::optional<qint64> PosRow::id(const QJsonValue &value)
{
    return posWholeNumber(value);
}

std::optional<QString> PosRow::filled(const QJsonValue &value)
{
    std::optional<QString> text = posText(value);
    // Only a text of no characters counts as empty; " " is still filled.
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> PosRow::single(const QJsonValue &value)
{
    if (value.isArray() || value.isObject())
        return std::nullopt;
    return posText(value);
}

QString PosRow::string(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

QList<QJsonObject> PosRow::objects(const QJsonValue &list)
{
    QList<QJsonObject> rows;
    // toArray() gives an empty array for a value of another kind, so the loop does not run.
    const QJsonArray array = list.toArray();
    rows.reserve(array.size());
    for (const QJsonValue &entry : array) {
        if (entry.isObject())
            rows.append(entry.toObject());
    }
    return rows;
}
