#pragma once

#include "features/employees/permissionset.h"
#include "shared/widgets/posdialog.h"

#include <optional>

class PermissionChecklist;

// "صلاحيات — name": the employee's seventeen rights to tick. Hands back the edited set on
// "حفظ", nothing on "إلغاء", a tap outside or Escape. Rights the signed-in employee does not
// hold stay as they were.
class PermissionsDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int listWidth = 520;
    static constexpr int listHeight = 480;

    PermissionsDialog(QWidget *window,
                      const QString &employeeName,
                      const PermissionSet &current,
                      const PermissionSet &grantable);

signals:
    // Once, as the dialog closes.
    void submitted(const std::optional<PermissionSet> &rights);

private:
    PermissionChecklist *m_list;
};
