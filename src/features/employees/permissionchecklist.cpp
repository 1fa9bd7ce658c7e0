/*
 * Shows a permission set as check boxes and reads it back. Position links the two: box number i
 * stands for right number i of `PermissionSet::keys()`.
 */
#include "features/employees/permissionchecklist.h"

#include "shared/widgets/postextstyles.h"

#include <QCheckBox>
#include <QVBoxLayout>

PermissionChecklist::PermissionChecklist(const PermissionSet &initial,
                                         const PermissionSet &grantable,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("permissionChecklist"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (const QString &key : PermissionSet::keys()) {
        auto *box = new QCheckBox(PermissionSet::label(key), this);
        box->setObjectName(QStringLiteral("permission_") + key);
        box->setFont(PosTextStyles::body(600));
        box->setMinimumHeight(26);
        // Set for locked boxes too, so `value` reports a right that cannot be changed exactly as
        // it came in.
        box->setChecked(initial.isOn(key));
        box->setEnabled(grantable.isOn(key));
        if (!grantable.isOn(key))
            box->setToolTip(QStringLiteral("لا يمكنك منح صلاحية لا تملكها"));
        column->addWidget(box);
        // Must run once per key and in key order; `value` and `box` both rely on the matching
        // index.
        m_boxes.append(box);
    }
}

PermissionSet PermissionChecklist::value() const
{
    PermissionSet set;
    for (int i = 0; i < m_boxes.size(); ++i)
        set.set(i, m_boxes.at(i)->isChecked());
    return set;
}

// Gives null for an unknown key, so callers must check before use.
QCheckBox *PermissionChecklist::box(const QString &key) const
{
    const qsizetype at = PermissionSet::keys().indexOf(key);
    return at < 0 ? nullptr : m_boxes.at(at);
}
