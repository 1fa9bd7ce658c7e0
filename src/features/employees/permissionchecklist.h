#pragma once

#include "features/employees/permissionset.h"

#include <QList>
#include <QWidget>

class QCheckBox;

// The seventeen rights as compact check-box lines, in their fixed order. Rights outside the
// grantable set are shown with their value and cannot be changed.
class PermissionChecklist : public QWidget
{
    Q_OBJECT

public:
    PermissionChecklist(const PermissionSet &initial,
                        const PermissionSet &grantable,
                        QWidget *parent = nullptr);

    PermissionSet value() const;
    QCheckBox *box(const QString &key) const;

private:
    QList<QCheckBox *> m_boxes;
};
