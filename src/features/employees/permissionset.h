#pragma once

#include "core/api/posjson.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class AuthProvider;

// The seventeen rights an employee can be given, always in the same order (the order of the
// dialogs and of the keys in every body sent), each on or off. The administrator right is not
// among them and is never set here.
class PermissionSet
{
public:
    static const QStringList &keys();
    static QString label(const QString &key);
    static int count() { return int(keys().size()); }

    // Everything off.
    PermissionSet();
    // The eight rights a new employee starts with.
    static PermissionSet newEmployeeDefaults();
    // A staff record's `permission_matrix`: a right is on only for the boolean true.
    static PermissionSet fromRecord(const QJsonObject &employee);
    // What the signed-in employee may hand out: everything for an administrator, else the
    // rights they hold themselves.
    static PermissionSet grantableBy(const AuthProvider *auth);

    bool isOn(const QString &key) const;
    void set(const QString &key, bool on);
    bool isOn(int index) const { return m_on.at(index); }
    void set(int index, bool on) { m_on[index] = on; }

    // This set with every right outside `grantable` put back to its value in `current`, so
    // an employee can neither give nor take rights they do not hold.
    PermissionSet limitedTo(const PermissionSet &grantable, const PermissionSet &current) const;

    // The seventeen keys, in order, to true or false.
    PosJsonObject toBody() const;

    bool operator==(const PermissionSet &other) const = default;

private:
    QList<bool> m_on;
};
