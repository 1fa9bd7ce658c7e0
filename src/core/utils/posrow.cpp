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

QList<QJsonObject> PosRow::objects(const QJsonValue &list)
{
    QList<QJsonObject> rows;
    const QJsonArray array = list.toArray();
    rows.reserve(array.size());
    for (const QJsonValue &entry : array) {
        if (entry.isObject())
            rows.append(entry.toObject());
    }
    return rows;
}
