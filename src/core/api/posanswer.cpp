/*
 * Reads the server's envelope on demand. Each getter looks its field up again in the stored
 * object, so a malformed part shows when it is asked for, not at construction. isAccepted joins
 * the status test with hasData, which for rows runs the whole conversion and drops the result.
 */
#include "core/api/posanswer.h"

#include "core/api/poserrortext.h"
#include "core/utils/postext.h"

PosAnswer::PosAnswer(const QJsonObject &answer)
    : m_answer(answer)
{}

PosAnswer::PosAnswer(const QJsonObject &answer, const QStringList &errorsOrder)
    : m_answer(answer)
    , m_errorsOrder(errorsOrder)
{}

bool PosAnswer::statusOk() const
{
    // QJsonValue equality compares the type as well as the value. A missing status is undefined
    // and equals neither boolean, so both this and isRefusal give false for it.
    return m_answer.value(QStringLiteral("status")) == QJsonValue(true);
}

bool PosAnswer::isRefusal() const
{
    return m_answer.value(QStringLiteral("status")) == QJsonValue(false);
}

bool PosAnswer::isAccepted(Data kind) const
{
    return statusOk() && hasData(kind);
}

bool PosAnswer::hasData(Data kind) const
{
    switch (kind) {
    case Data::any:
        return true;
    case Data::object:
        return data().isObject();
    case Data::list:
        return data().isArray();
    case Data::rows:
        return rows().has_value();
    }
    return false;
}

std::optional<QString> PosAnswer::message() const
{
    const std::optional<QString> text = scalarText(m_answer.value(QStringLiteral("message")));
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    // Trimming serves the blank test alone; the text keeps its outer spaces.
    return PosErrorText::capped(*text);
}

std::optional<QJsonObject> PosAnswer::dataObject() const
{
    const QJsonValue value = data();
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

std::optional<QList<QJsonObject>> PosAnswer::rows() const
{
    QJsonValue list = data();
    // Without "items" the list becomes undefined and fails the array test below.
    if (list.isObject())
        list = list.toObject().value(QStringLiteral("items"));
    if (!list.isArray())
        return std::nullopt;
    const QJsonArray array = list.toArray();
    QList<QJsonObject> result;
    result.reserve(array.size());
    for (const QJsonValue &row : array) {
        // A list holding anything but records is malformed: none of it is taken.
        if (!row.isObject())
            return std::nullopt;
        result.append(row.toObject());
    }
    return result;
}

std::optional<QJsonObject> PosAnswer::meta() const
{
    const QJsonValue value = data().toObject().value(QStringLiteral("meta"));
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

std::optional<QString> PosAnswer::scalarText(const QJsonValue &value)
{
    if (!value.isString() && !value.isDouble())
        return std::nullopt;
    return posText(value);
}
