// What one sale costs the offline queue's file on the main thread, with the queue as long as a
// long outage makes it: the change written to the log (a sale queued, a sale sent), next to the
// whole queue written again, which is what every change cost before the log.
//   bench_offline_queue [FOLDER]   (a folder on the disk to measure; a temporary one otherwise)
#include "benchfigure.h"
#include "core/api/posapi.h"
#include "core/services/offlinequeuefile.h"
#include "core/services/offlinesyncservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

PosJsonObject benchSale(int number)
{
    PosJsonArray items;
    for (int line = 0; line < 3; ++line) {
        items.append(PosJsonObject{{QStringLiteral("pos_product_id"), 1000 + number % 700 + line},
                                   {QStringLiteral("quantity"), 2.0},
                                   {QStringLiteral("sale_unit"), QStringLiteral("storage")},
                                   {QStringLiteral("unit_price"), 8750.0},
                                   {QStringLiteral("discount"), 0.0}});
    }
    return PosJsonObject{{QStringLiteral("items"), items},
                         {QStringLiteral("discount"), 0.0},
                         {QStringLiteral("payment_method"), QStringLiteral("cash")},
                         {QStringLiteral("amount_paid"), 52500.0},
                         {QStringLiteral("cash_amount"), 52500.0},
                         {QStringLiteral("customer_notes"), QStringLiteral("زبون دائم")},
                         {QStringLiteral("pos_pharmacy_branch_id"), 3}};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    for (const int queued : {2000, 20000}) {
        const QString path = folder + QStringLiteral("/bench-queue-%1.json").arg(queued);
        QFile::remove(path);
        QFile::remove(path + QLatin1String(".log"));
        {
            // The queue as a long outage leaves it: a snapshot of `queued` sales.
            QList<OfflineQueueItem> items;
            for (int n = 0; n < queued; ++n) {
                OfflineQueueItem item;
                item.kind = QStringLiteral("sale");
                item.payload = PosJsonObject::fromEncoded(benchSale(n).toJson()).value();
                item.storeId = 7;
                item.queuedAt = QDateTime::currentDateTimeUtc();
                item.idempotencyKey = PosApi::newIdempotencyKey();
                items.append(item);
            }
            OfflineQueueFile file(path);
            if (!file.save(items))
                return 1;

            // Before: every change wrote the whole queue.
            BenchFigure whole;
            for (int round = 0; round < 15; ++round) {
                QElapsedTimer timer;
                timer.start();
                file.save(items);
                whole.add(timer);
            }
            whole.print(out, QStringLiteral("%1 queued, whole queue written (before)").arg(queued));
        }

        OfflineSyncService service(path);
        BenchFigure queue;
        BenchFigure sent;
        for (int round = 0; round < 200; ++round) {
            const QString key = PosApi::newIdempotencyKey();
            QElapsedTimer timer;
            timer.start();
            service.enqueueSale(benchSale(queued + round), key);
            queue.add(timer);
            timer.start();
            service.withdrawSale(key);
            sent.add(timer);
        }
        queue.print(
            out, QStringLiteral("%1 queued, a sale queued").arg(queued), QStringLiteral("16.7 ms"));
        sent.print(out,
                   QStringLiteral("%1 queued, a sale taken out").arg(queued),
                   QStringLiteral("16.7 ms"));
        {
            QElapsedTimer timer;
            timer.start();
            OfflineSyncService reloaded(path);
            out << queued
                << " queued, loaded at start with a log of 400 changes: " << timer.elapsed()
                << " ms (" << reloaded.queue().size() << " sales)\n";
        }
        QFile::remove(path);
        QFile::remove(path + QLatin1String(".log"));
    }
    return 0;
}
