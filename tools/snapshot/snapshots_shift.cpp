/*
 * Registers two snapshots of the shift-opening dialog, one without a branch name and one with,
 * both built by a helper that returns the window under the dialog.
 */
#include "snapshotcatalog.h"

#include "features/shift/openshiftdialog.h"

#include <QWidget>

namespace {

// The dialog lies over a window: a plain one of the snapshot's size.
QWidget *overWindow(const std::optional<QString> &branchName)
{
    // As the dialog's parent, the window takes the dialog with it when it is deleted.
    auto *window = new QWidget;
    window->resize(560, 460);
    (new OpenShiftDialog(branchName, window))->open();
    return window;
}

const SnapshotRegistration oneBranch{SnapshotEntry{
    QStringLiteral("shift-open-dialog-one-branch"),
    QSize(560, 460),
    [](SnapshotContext &) -> QWidget * { return overWindow(std::nullopt); },
}};

const SnapshotRegistration severalBranches{SnapshotEntry{
    QStringLiteral("shift-open-dialog-several-branches"),
    QSize(560, 460),
    [](SnapshotContext &) -> QWidget * { return overWindow(QStringLiteral("فرع المنصور")); },
}};

} // namespace
