// Queues sales, says so on stdout after each one is queued, and then waits to be killed.
//   offlinequeuechild QUEUE_FILE COUNT           queue COUNT sales at once
//   offlinequeuechild QUEUE_FILE stream          queue one sale after another until killed
//   offlinequeuechild QUEUE_FILE replay ORIGIN   replay the queue to the server at ORIGIN,
//                                                saying "posting" as each sale goes out
#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"
#include "core/services/offlinesyncservice.h"
#include "restartsales.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    OfflineSyncService queue(arguments.at(1));
    queue.setBoundStoreId(7);
    int number = 0;
    auto enqueueOne = [&queue, &number] {
        ++number;
        if (!queue.enqueueSale(restartSale(number)))
            std::exit(3);
        std::printf("%d\n", number);
        std::fflush(stdout);
    };

    if (arguments.at(2) == QLatin1String("replay") && arguments.size() == 4) {
        if (!TessalApiConfig::setHostOverride(arguments.at(3)))
            return 2;
        PosApi api;
        queue.markOffline();
        queue.synchronize([&api, &queue](const OfflineQueueItem &item,
                                         OfflineSyncService::SendDone done) {
            std::printf("posting\n");
            std::fflush(stdout);
            api.createSale(item.payload, item.idempotencyKey)
                .then(
                    &queue,
                    PosAccept::asIs(),
                    [done](const QJsonObject &) { done(OfflineSyncService::SendOutcome::sent); },
                    [done](const PosApiError &) { done(OfflineSyncService::SendOutcome::failed); });
        });
        return QCoreApplication::exec();
    }
    if (arguments.at(2) == QLatin1String("stream")) {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &app, enqueueOne);
        timer.start(0);
        return QCoreApplication::exec();
    }
    const int count = arguments.at(2).toInt();
    for (int i = 0; i < count; ++i)
        enqueueOne();
    return QCoreApplication::exec();
}
