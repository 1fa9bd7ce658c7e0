#include "features/employees/permissionsdialog.h"

#include "features/employees/permissionchecklist.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"

#include <QScrollArea>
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
    auto *scroll = new QScrollArea(card());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(listHeight);
    scroll->setWidget(m_list);
    body()->addWidget(scroll);
    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("حفظ"));
    connect(this, &PosModalOverlay::finished, this, [this, current, grantable](Result result) {
        std::optional<PermissionSet> rights;
        if (result == Result::yes)
            rights = m_list->value().limitedTo(grantable, current);
        emit submitted(rights);
    });
}
