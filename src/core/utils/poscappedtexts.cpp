#include "core/utils/poscappedtexts.h"

#include <QJsonArray>
#include <QJsonValue>

#include <optional>

namespace {

// The value with its long texts cut, or nothing when it holds none.
std::optional<QJsonValue> cappedValue(const QJsonValue &value, qsizetype maxChars);

// On the first value cut, the container is built afresh from the values before it, as they
// are: a copy changed in place would first duplicate the long text it is cutting (the copy
// shares the text's bytes until the change), and a record of megabytes would be copied twice.
std::optional<QJsonObject> cappedObject(const QJsonObject &object, qsizetype maxChars)
{
    std::optional<QJsonObject> cut;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<QJsonValue> value = cappedValue(it.value(), maxChars);
        if (value && !cut) {
            cut.emplace();
            for (auto before = object.begin(); before != it; ++before)
                cut->insert(before.key(), before.value());
        }
        if (cut)
            cut->insert(it.key(), value ? *value : it.value());
    }
    return cut;
}

std::optional<QJsonArray> cappedArray(const QJsonArray &array, qsizetype maxChars)
{
    std::optional<QJsonArray> cut;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const std::optional<QJsonValue> value = cappedValue(array.at(i), maxChars);
        if (value && !cut) {
            cut.emplace();
            for (qsizetype before = 0; before < i; ++before)
                cut->append(array.at(before));
        }
        if (cut)
            cut->append(value ? *value : array.at(i));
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
