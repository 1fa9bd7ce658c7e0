#include "core/utils/poscappedtexts.h"

#include <QJsonArray>
#include <QJsonValue>

#include <optional>

namespace {

// The value with its long texts cut, or nothing when it holds none.
std::optional<QJsonValue> cappedValue(const QJsonValue &value, qsizetype maxChars);

std::optional<QJsonObject> cappedObject(const QJsonObject &object, qsizetype maxChars)
{
    std::optional<QJsonObject> cut;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::optional<QJsonValue> value = cappedValue(it.value(), maxChars)) {
            if (!cut)
                cut = object;
            cut->insert(it.key(), *value);
        }
    }
    return cut;
}

std::optional<QJsonArray> cappedArray(const QJsonArray &array, qsizetype maxChars)
{
    std::optional<QJsonArray> cut;
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (std::optional<QJsonValue> value = cappedValue(array.at(i), maxChars)) {
            if (!cut)
                cut = array;
            cut->replace(i, *value);
        }
    }
    return cut;
}

std::optional<QJsonValue> cappedValue(const QJsonValue &value, qsizetype maxChars)
{
    switch (value.type()) {
    case QJsonValue::String: {
        const QString text = value.toString();
        if (text.size() <= maxChars)
            return std::nullopt;
        qsizetype keep = maxChars;
        // Never half a surrogate pair.
        if (keep > 0 && text.at(keep - 1).isHighSurrogate())
            --keep;
        return QJsonValue(text.left(keep));
    }
    case QJsonValue::Object:
        if (std::optional<QJsonObject> object = cappedObject(value.toObject(), maxChars))
            return QJsonValue(*object);
        return std::nullopt;
    case QJsonValue::Array:
        if (std::optional<QJsonArray> array = cappedArray(value.toArray(), maxChars))
            return QJsonValue(*array);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

QJsonObject posCappedTexts(const QJsonObject &record, qsizetype maxChars)
{
    return cappedObject(record, qMax<qsizetype>(maxChars, 1)).value_or(record);
}
