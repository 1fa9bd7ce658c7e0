// Starts the way the application does: takes the data folder's instance lock first, and only
// then opens the offline queue in it and queues one sale.
//   instancechild DATA_FOLDER   prints "queued" and waits to be killed; exits with 4, without
//                               touching the queue, when another process holds the folder
#include "app/posinstancelock.h"
#include "core/api/posjson.h"
#include "core/services/offlinesyncservice.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    PosInstanceLock instance(arguments.at(1));
    if (!instance.tryAcquire())
        return 4;
    OfflineSyncService queue(QDir(arguments.at(1)).filePath(QStringLiteral("offline-sales.json")));
    const qint64 pid = QCoreApplication::applicationPid();
    if (!queue.enqueueSale(PosJsonObject{{QStringLiteral("queued_by"), pid}}))
        return 3;
    std::printf("queued\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
