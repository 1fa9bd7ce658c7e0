#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// How the audit log writes an entry's values: as the server sent them, never reformatted.
namespace AuditEntryText {

// A text as it is, a number in its usual form, a map as {key: value, …} and a list as
// [a, b, …], texts inside them unquoted; empty for null or absent.
QString of(const QJsonValue &value);

// The six cells of an entry, in column order.
QString when(const QJsonObject &entry);    // created_at, empty when absent
QString who(const QJsonObject &entry);     // the employee's name, "—" without one
QString action(const QJsonObject &entry);  // empty when absent
QString address(const QJsonObject &entry); // "—" when absent
QString device(const QJsonObject &entry);  // "—" when absent
QString details(const QJsonObject &entry); // meta, "—" when absent

} // namespace AuditEntryText
