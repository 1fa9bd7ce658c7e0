// Rings up sales through the checkout's submission, one after another, while the status poll
// replays the queue, until it is killed. Prints "N" once sale N is journaled, before its post.
//   salejournalchild QUEUE_FILE ORIGIN FIRST COUNT   sales FIRST .. FIRST+COUNT-1, then idles
#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"
#include "core/services/offlinesyncservice.h"
#include "features/pos/salesubmission.h"
#include "state/systemstatusprovider.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace std::chrono_literals;

namespace {

// Each body balances on its own: one unit at 250, no discount, 250 paid in cash. For numbers from
// 0 up the product id runs from 100 to 149, so 7 and 57 both give 107; customer_notes holds the
// full number and tells them apart.
PosJsonObject journalSale(int number)
{
    return PosJsonObject{
        {QStringLiteral("items"),
         PosJsonArray{PosJsonObject{{QStringLiteral("pos_product_id"), 100 + number % 50},
                                    {QStringLiteral("quantity"), 1.0},
                                    {QStringLiteral("sale_unit"), QStringLiteral("base")},
                                    {QStringLiteral("unit_price"), 250.0}}}},
        {QStringLiteral("discount"), 0.0},
        {QStringLiteral("payment_method"), QStringLiteral("cash")},
        {QStringLiteral("amount_paid"), 250.0},
        {QStringLiteral("cash_amount"), 250.0},
        {QStringLiteral("customer_notes"), QString::number(number)},
    };
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The program name plus four arguments makes five. A wrong count, or an origin that
    // setHostOverride() turns down, ends here before the queue is opened.
    if (arguments.size() != 5 || !TessalApiConfig::setHostOverride(arguments.at(2)))
        return 2;
    const int first = arguments.at(3).toInt();
    // Inclusive bound: FIRST 10 and COUNT 5 give 14. COUNT 0 puts it below first, so no sale is
    // made.
    const int last = first + arguments.at(4).toInt() - 1;

    OfflineSyncService queue(arguments.at(1));
    queue.setBoundStoreId(7);
    PosApi api(PosApiTimeouts{.connect = 2000ms, .receive = 2000ms, .overall = 4000ms});
    SystemStatusProvider poll(&api, &queue, 100ms);

    int number = first;
    std::function<void()> ringUp = [&] {
        if (number > last)
            return;
        PosSaleDraft draft;
        draft.body = journalSale(number);
        draft.idempotencyKey = PosApi::newIdempotencyKey();
        auto *submission = new SaleSubmission(&api, &queue, draft, nullptr);
        QObject::connect(submission, &SaleSubmission::finished, &app, [&] {
            // Going through the event loop keeps a sale from starting inside the finished signal
            // of the one before it.
            QTimer::singleShot(0, &app, ringUp);
        });
        submission->start();
        std::printf("%d\n", number);
        // Piped output is buffered in blocks, so without the flush a kill would lose numbers
        // already printed.
        std::fflush(stdout);
        ++number;
    };
    QTimer::singleShot(0, &app, ringUp);
    return QCoreApplication::exec();
}
