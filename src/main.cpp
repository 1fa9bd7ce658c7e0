#include "app/firstframeprobe.h"
#include "app/miravelposapp.h"
#include "app/posinstancebell.h"
#include "app/posinstancelock.h"
#include "app/startuprefusal.h"
#include "core/api/tessalapiconfig.h"
#include "core/theme/posfontconfigwarmup.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    PosFontconfigWarmUp fontconfig;
    QApplication app(argc, argv);
    fontconfig.wait();
    MiravelPosApp::prepareApplication(app);
    if (!TessalApiConfig::applyOverrideFrom(QApplication::arguments())) {
        qCritical("The API host must be an https origin, or http on a loopback host.");
        StartupRefusal::show(StartupRefusal::refusedApiHostText(), 2);
        return QApplication::exec();
    }
    // Before anything reads the offline queue, and held until the process ends.
    const QString folder = PosInstanceLock::defaultFolder();
    PosInstanceLock instance(folder);
    switch (instance.acquire()) {
    case PosInstanceLock::Outcome::acquired:
        break;
    case PosInstanceLock::Outcome::heldElsewhere: {
        qCritical("The application is already running for this data folder.");
        QMessageBox *refusal = StartupRefusal::show(StartupRefusal::alreadyRunningText(), 3);
        // Read and closed: the open window takes the keys again.
        QObject::connect(
            refusal, &QDialog::finished, qApp, [folder] { PosInstanceBell::ring(folder); });
        return QApplication::exec();
    }
    case PosInstanceLock::Outcome::unusable:
        qCritical("The data folder %s cannot be used: %s",
                  qPrintable(folder),
                  qPrintable(instance.problem()));
        StartupRefusal::show(StartupRefusal::unusableFolderText(folder), 4);
        return QApplication::exec();
    }
    MiravelPosApp root;
    PosInstanceBell bell(folder);
    QObject::connect(&bell, &PosInstanceBell::rung, root.window(), [window = root.window()] {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->raise();
        window->activateWindow();
    });
    bell.listen();
    root.start();
    // Installed last so it sees the first paint first: its report then comes before the work
    // the application defers until after that frame.
    FirstFrameProbe::installIfRequested(root.window());
    return QApplication::exec();
}
