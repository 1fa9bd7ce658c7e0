#include "app/firstframeprobe.h"
#include "app/miravelposapp.h"
#include "app/posinstancelock.h"
#include "app/startuprefusal.h"
#include "core/api/tessalapiconfig.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MiravelPosApp::prepareApplication(app);
    if (!TessalApiConfig::applyOverrideFrom(QApplication::arguments())) {
        qCritical("The API host must be an https origin, or http on a loopback host.");
        StartupRefusal::show(StartupRefusal::refusedApiHostText(), 2);
        return QApplication::exec();
    }
    // Before anything reads the offline queue, and held until the process ends.
    PosInstanceLock instance(PosInstanceLock::defaultFolder());
    if (!instance.tryAcquire()) {
        qCritical("The application is already running for this data folder.");
        StartupRefusal::show(StartupRefusal::alreadyRunningText(), 3);
        return QApplication::exec();
    }
    MiravelPosApp root;
    FirstFrameProbe::installIfRequested(root.window());
    root.start();
    return QApplication::exec();
}
