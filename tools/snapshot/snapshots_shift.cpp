#include "snapshotcatalog.h"

#include "features/shift/openshiftdialog.h"

namespace {

const SnapshotRegistration oneBranch{SnapshotEntry{
    QStringLiteral("shift-open-dialog-one-branch"),
    QSize(428, 330),
    [](SnapshotContext &) -> QWidget * { return new OpenShiftDialog(std::nullopt); },
}};

const SnapshotRegistration severalBranches{SnapshotEntry{
    QStringLiteral("shift-open-dialog-several-branches"),
    QSize(428, 400),
    [](SnapshotContext &) -> QWidget * {
        return new OpenShiftDialog(QStringLiteral("فرع المنصور"));
    },
}};

} // namespace
