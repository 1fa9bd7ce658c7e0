#include "snapshotcatalog.h"

#include "app/miravelposapp.h"

#include <QWidget>

namespace {

// The first window the cashier sees, in its compact mode.
const SnapshotRegistration firstWindow{SnapshotEntry{
    QStringLiteral("app-first-window"),
    QSize(480, 640),
    [](SnapshotContext &context) -> QWidget * {
        auto root = std::make_unique<MiravelPosApp>(context.registry);
        root->start();
        QWidget *window = root->window();
        context.owner = std::move(root);
        return window;
    },
}};

} // namespace
