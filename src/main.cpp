#include "app/firstframeprobe.h"
#include "app/miravelposapp.h"
#include "app/posinstancelock.h"
#include "app/startuprefusal.h"
#include "core/api/tessalapiconfig.h"
#include "core/theme/posfontconfigwarmup.h"

#include <QApplication>
#include <QDebug>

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
    PosInstanceLock instance(PosInstanceLock::defaultFolder());
    switch (instance.acquire()) {
    case PosInstanceLock::Outcome::acquired:
        break;
    case PosInstanceLock::Outcome::heldElsewhere:
        qCritical("The application is already running for this data folder.");
        StartupRefusal::show(StartupRefusal::alreadyRunningText(), 3);
        return QApplication::exec();
    case PosInstanceLock::Outcome::unusable:
        qCritical("The data folder %s cannot be used: %s",
                  qPrintable(PosInstanceLock::defaultFolder()),
                  qPrintable(instance.problem()));
        StartupRefusal::show(StartupRefusal::unusableFolderText(PosInstanceLock::defaultFolder()),
                             4);
        return QApplication::exec();
    }
    MiravelPosApp root;
    root.start();
    // Installed last so it sees the first paint first: its report then comes before the work
    // the application defers until after that frame.
    FirstFrameProbe::installIfRequested(root.window());
    return QApplication::exec();
}
