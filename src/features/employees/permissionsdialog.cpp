/*
 * Wraps a checklist in a dialog and emits the outcome when the overlay finishes. Both sets are
 * copied into the closing handler, so the result is measured against the rights the dialog opened
 * with.
 */
#include "features/employees/permissionsdialog.h"

#include "features/employees/permissionchecklist.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"

#include <QVBoxLayout>

PermissionsDialog::PermissionsDialog(QWidget *window,
                                     const QString &employeeName,
                                     const PermissionSet &current,
                                     const PermissionSet &grantable)
    : PosDialog(window, QStringLiteral("صلاحيات — ") + employeeName)
    , m_list(new PermissionChecklist(current, grantable))
{
    setObjectName(QStringLiteral("permissionsDialog"));
    setContentWidth(listWidth);
    m_list->setParent(card());
    m_list->setFixedHeight(listHeight);
    body()->addWidget(m_list);
    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("حفظ"));
    connect(this, &PosModalOverlay::finished, this, [this, current, grantable](Result result) {
        // Left empty on every result but `yes`. On `yes`, rights outside `grantable` are taken
        // from `current` again, whatever the boxes say.
        std::optional<PermissionSet> rights;
        if (result == Result::yes)
            rights = m_list->value().limitedTo(grantable, current);
        emit submitted(rights);
    });
}
