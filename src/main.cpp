#include "app/firstframeprobe.h"
#include "app/miravelposapp.h"
#include "core/api/tessalapiconfig.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!TessalApiConfig::applyOverrideFrom(QApplication::arguments())) {
        qCritical("The API host must be an https origin, or http on a loopback host.");
        return 2;
    }
    MiravelPosApp::prepareApplication(app);
    MiravelPosApp root;
    FirstFrameProbe::installIfRequested(root.window());
    root.start();
    return QApplication::exec();
}
