/*
 * Holds one on/off flag per right and converts between server records, the signed-in employee's
 * powers and request bodies. One table fixes keys, labels, defaults and order, and flags are
 * matched to it by index. Reading is strict: what is missing or malformed counts as off.
 */
#include "features/employees/permissionset.h"

#include "state/authprovider.h"

#include <QJsonValue>

namespace {

struct Right
{
    const char *key;
    const char *label;
    bool onForNew;
};

// The row number is the index into every set's flags. A right is added, moved or removed here as a
// whole row, and `keys()` follows.
const Right kRights[] = {
    {"dashboard", "لوحة التحكم", true},
    {"pos", "نقطة البيع", true},
    {"inventory", "المخزون", true},
    {"receive_purchases", "استلام المشتريات", false},
    {"inventory_count", "جرد المخزون", true},
    {"add_products", "إضافة منتجات", true},
    {"edit_products", "تعديل منتجات", true},
    {"delete_products", "حذف منتجات", false},
    {"view_reports", "عرض التقارير", false},
    {"cash_drawer", "الصندوق", true},
    {"returns", "المرتجعات", false},
    {"customers", "العملاء", true},
    {"employees", "الموظفون", false},
    {"settings", "الإعدادات", false},
    {"system_logs", "سجلات النظام", false},
    {"import_products", "استيراد منتجات", false},
    {"export_products", "تصدير منتجات", false},
};

} // namespace

const QStringList &PermissionSet::keys()
{
    // Built on the first call and kept, so the returned reference stays valid and later lookups do
    // not rebuild the list.
    static const QStringList all = [] {
        QStringList list;
        for (const Right &right : kRights)
            list.append(QLatin1String(right.key));
        return list;
    }();
    return all;
}

QString PermissionSet::label(const QString &key)
{
    const qsizetype at = keys().indexOf(key);
    // The labels are UTF-8 bytes, hence `fromUtf8`; the plain ASCII keys can use `QLatin1String`.
    return at < 0 ? QString() : QString::fromUtf8(kRights[at].label);
}

PermissionSet::PermissionSet()
    : m_on(keys().size(), false)
{}

PermissionSet PermissionSet::newEmployeeDefaults()
{
    PermissionSet set;
    for (int i = 0; i < count(); ++i)
        set.m_on[i] = kRights[i].onForNew;
    return set;
}

PermissionSet PermissionSet::fromRecord(const QJsonObject &employee)
{
    PermissionSet set;
    const QJsonValue matrix = employee.value(QStringLiteral("permission_matrix"));
    if (!matrix.isObject())
        return set;
    const QJsonObject rights = matrix.toObject();
    for (int i = 0; i < count(); ++i) {
        const QJsonValue value = rights.value(keys().at(i));
        // Only a real JSON `true` switches a right on; 1 or "true" leaves it off.
        set.m_on[i] = value.isBool() && value.toBool();
    }
    return set;
}

PermissionSet PermissionSet::grantableBy(const AuthProvider *auth)
{
    PermissionSet set;
    const bool admin = auth->isAdmin();
    // An administrator may grant everything; anyone else just the rights they hold.
    for (int i = 0; i < count(); ++i)
        set.m_on[i] = admin || auth->permission(keys().at(i));
    return set;
}

bool PermissionSet::isOn(const QString &key) const
{
    const qsizetype at = keys().indexOf(key);
    return at >= 0 && m_on.at(at);
}

void PermissionSet::set(const QString &key, bool on)
{
    const qsizetype at = keys().indexOf(key);
    if (at >= 0)
        m_on[at] = on;
}

// Keeps this set's value where `grantable` is on and takes `current`'s where it is off. If
// `returns` is ticked here but neither grantable nor currently held, it comes out off.
PermissionSet PermissionSet::limitedTo(const PermissionSet &grantable,
                                       const PermissionSet &current) const
{
    PermissionSet limited = *this;
    for (int i = 0; i < count(); ++i) {
        if (!grantable.m_on.at(i))
            limited.m_on[i] = current.m_on.at(i);
    }
    return limited;
}

PosJsonObject PermissionSet::toBody() const
{
    PosJsonObject body;
    // Writes every right, also those that are off, so the body states the complete set.
    for (int i = 0; i < count(); ++i)
        body.insert(keys().at(i), bool(m_on.at(i)));
    return body;
}
