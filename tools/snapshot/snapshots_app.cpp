#include "snapshotcatalog.h"

#include "app/authgate.h"
#include "app/miravelposapp.h"
#include "features/auth/lockscreen.h"
#include "pinentry.h"

#include <QTimer>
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

// The workspace as the demo cashier reaches it: the splash plays out, then a click on the
// cashier button, the PIN typed and Return pressed, all through the X server.
QWidget *signedInByKeys(SnapshotContext &context)
{
    auto root = std::make_unique<MiravelPosApp>(context.registry);
    root->start();
    QWidget *window = root->window();
    auto *gate = window->findChild<AuthGate *>();
    auto *waiting = new QTimer(window);
    waiting->setInterval(100);
    QObject::connect(waiting, &QTimer::timeout, window, [gate, waiting] {
        auto *lock = qobject_cast<LockScreen *>(gate->currentPage());
        if (gate->page() != AuthGate::Page::lock || !lock)
            return;
        waiting->stop();
        typePin(lock, QStringLiteral("1234"), PinEntry::pressReturn);
    });
    waiting->start();
    context.owner = std::move(root);
    return window;
}

const SnapshotRegistration workspace{SnapshotEntry{
    QStringLiteral("app-workspace-cashier"),
    QSize(1600, 1000),
    signedInByKeys,
    9000,
    [](QWidget *window) -> QString {
        auto *gate = window->findChild<AuthGate *>();
        return gate && gate->page() == AuthGate::Page::shell && !gate->isSwitching()
                   ? QString()
                   : QStringLiteral("the cashier is not signed in");
    },
}};

} // namespace
