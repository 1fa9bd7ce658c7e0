/*
 * Turns audit entries, held as JSON objects, into the texts of their table cells. of() converts a
 * value and calls itself for what maps and lists contain. Each cell function picks its field,
 * turns a null into an empty text before of() can spell it out, and, except for the time and the
 * action, shows a dash for an empty result.
 */
#include "features/audit/auditentrytext.h"

#include <QJsonArray>
#include <QStringList>

namespace {

// Also catches a field the server sent as an empty text, not only an absent one.
QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

namespace AuditEntryText {

QString of(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    // JSON has a single number type, so a whole value is written as an integer, 42.0 as "42",
    // while 2.5 goes on to the general form below.
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (number == double(qint64(number)) && qAbs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object: {
        QStringList parts;
        // A QJsonObject iterates in key order, so {"b": 1, "a": "x"} becomes "{a: x, b: 1}".
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            parts.append(it.key() + QStringLiteral(": ") + of(it.value()));
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue &item : value.toArray())
            parts.append(of(item));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    // Seen for nulls inside maps and lists; the cell functions test their own field for null
    // first.
    case QJsonValue::Null:
        return QStringLiteral("null");
    // What value() returns for a missing key. isNull() is false for it, so an absent field becomes
    // empty here.
    case QJsonValue::Undefined:
        return QString();
    }
    return QString();
}

QString when(const QJsonObject &entry)
{
    const QJsonValue value = entry.value(QStringLiteral("created_at"));
    return value.isNull() ? QString() : of(value);
}

QString who(const QJsonObject &entry)
{
    // An employee that is not an object names nobody.
    const QJsonValue employee = entry.value(QStringLiteral("employee"));
    if (!employee.isObject())
        return QStringLiteral("—");
    // An employee without a name, or with a null or empty one, also ends as a dash.
    const QJsonValue name = employee.toObject().value(QStringLiteral("name"));
    return orDash(name.isNull() ? QString() : of(name));
}

QString action(const QJsonObject &entry)
{
    const QJsonValue value = entry.value(QStringLiteral("action"));
    return value.isNull() ? QString() : of(value);
}

QString address(const QJsonObject &entry)
{
    const QJsonValue value = entry.value(QStringLiteral("ip_address"));
    return orDash(value.isNull() ? QString() : of(value));
}

QString device(const QJsonObject &entry)
{
    const QJsonValue value = entry.value(QStringLiteral("device"));
    return orDash(value.isNull() ? QString() : of(value));
}

QString details(const QJsonObject &entry)
{
    // A map or list is flattened onto one line. An empty map shows as "{}", not as a dash, because
    // its text is not empty.
    const QJsonValue value = entry.value(QStringLiteral("meta"));
    return orDash(value.isNull() ? QString() : of(value));
}

} // namespace AuditEntryText
