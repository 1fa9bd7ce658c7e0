#include "app/shell/shelldialogs.h"

#include "app/posregistry.h"

#include "features/notifications/notificationcenter.h"
#include "features/shift/openshiftdialog.h"
#include "features/shift/openshiftflow.h"

namespace ShellDialogs {

void openShift(QWidget *anchor, PosRegistry *registry)
{
    showOpenShiftDialog(anchor, registry);
}

void openNotificationCenter(QWidget *anchor, PosRegistry *registry)
{
    // The top bar's center has no dashboard figures.
    showNotificationCenter(anchor, registry->api());
}

} // namespace ShellDialogs
