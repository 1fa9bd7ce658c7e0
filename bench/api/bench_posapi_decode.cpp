// Decoding a 5,000-row inventory answer (about 5 MB): how long the main event loop is held.
// A 1 ms probe timer on the main thread records, between two of its ticks, the longest span
// of main-thread CPU time (so time the thread spent descheduled on a busy machine does not
// count) and of wall time, while the request runs; for PosApi and for a raw reply decoded on
// the loop. The parse alone is timed as well.

#include "benchholdprobe.h"
#include "threadedbackoffice.h"

#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The printed figures and the check on the received count both use this number, so changing it
// needs no other edit.
constexpr int rows = 5000;
// An odd number gives the median a true middle sample: of nine sorted values it is the one at
// index 4.
constexpr int runs = 9;

// Each row depends on its index alone, so the answer has the same bytes in every run and timings
// can be compared.
QJsonObject product(int i)
{
    QJsonArray batches;
    for (int b = 0; b < 3; ++b) {
        // For i = 7 and b = 2 this gives batch B-7-2, expiry 2026-03-15, quantity 14 and price
        // 1377.5. The month has a fixed leading zero, so more than nine batches would break the
        // date.
        batches.append(
            QJsonObject{{QStringLiteral("batch_number"), QStringLiteral("B-%1-%2").arg(i).arg(b)},
                        {QStringLiteral("expiry_date"), QStringLiteral("2026-0%1-15").arg(b + 1)},
                        {QStringLiteral("quantity"), 12 + b},
                        {QStringLiteral("unit_purchase_price"), 1375.5 + b}});
    }
    // The index is padded to eight digits in the barcode, so row 42 gets 6291000000042 and the
    // length stays the same for every row. The day in created_at cycles from 1 to 9, which fits
    // its fixed leading zero.
    return QJsonObject{
        {QStringLiteral("id"), i},
        {QStringLiteral("name"), QStringLiteral("باراسيتامول %1 ملغ أقراص").arg(i)},
        {QStringLiteral("name_en"), QStringLiteral("Paracetamol %1 mg tablets").arg(i)},
        {QStringLiteral("barcode"), QStringLiteral("62910%1").arg(i, 8, 10, QLatin1Char('0'))},
        {QStringLiteral("selling_price"), QStringLiteral("2,500.00")},
        {QStringLiteral("base_unit_price"), 250.0},
        {QStringLiteral("carton_unit_price"), 24000},
        {QStringLiteral("average_cost"), 1800.25},
        {QStringLiteral("quantity"), 140 + i % 30},
        {QStringLiteral("units_per_storage"), 10},
        {QStringLiteral("packs_per_carton"), 12},
        {QStringLiteral("storage_unit"), QStringLiteral("باكيت")},
        {QStringLiteral("base_unit"), QStringLiteral("شريط")},
        {QStringLiteral("category"), QStringLiteral("مسكنات")},
        {QStringLiteral("manufacturer"), QStringLiteral("Pioneer Pharmaceuticals")},
        {QStringLiteral("image_url"),
         QStringLiteral("https://cdn.example.com/products/%1.jpg").arg(i)},
        {QStringLiteral("is_available"), true},
        {QStringLiteral("instructions"), QStringLiteral("قرص واحد كل ٨ ساعات بعد الأكل")},
        {QStringLiteral("scientific_name"), QStringLiteral("Acetaminophen")},
        {QStringLiteral("created_at"),
         QStringLiteral("2024-03-0%1T09:30:00.000000Z").arg(i % 9 + 1)},
        {QStringLiteral("batches"), batches},
    };
}

// Works on a copy, so the caller's samples keep their run order. An even count would yield the
// upper of the two middle values, and an empty list makes at() throw.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QJsonArray items;
    for (int i = 0; i < rows; ++i)
        items.append(product(i));
    const QJsonObject data{{QStringLiteral("items"), items},
                           {QStringLiteral("meta"),
                            QJsonObject{{QStringLiteral("current_page"), 1},
                                        {QStringLiteral("last_page"), 1},
                                        {QStringLiteral("total"), rows}}}};
    // Built once and shared: the server answers with it, and the parse-only timing below reads its
    // body directly, so both decode the same data.
    const FakeReply answer = FakeReply::ok(data);
    ThreadedBackOffice server([&answer](FakeBackOffice &office) {
        office.on("GET", QStringLiteral("inventory"), answer);
    });
    // Set before clientBase() is read for the raw request, so that both clients address the same
    // server.
    TessalApiConfig::setHostOverride(server.origin());

    std::vector<double> parse;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const QJsonObject decoded = QJsonDocument::fromJson(answer.body).object();
        // The time is taken before the check and before the decoded object is destroyed at the end
        // of the pass, so neither counts as parsing.
        parse.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (decoded.isEmpty())
            return 1;
    }

    PosApi api;
    QNetworkAccessManager raw;
    const QNetworkRequest rawRequest(
        QUrl(api.clientBase().toString() + QLatin1String("inventory?page=1")));
    BenchHoldProbe probe;
    std::vector<double> apiStall, apiWall, apiCpu, apiTotal, rawStall, rawWall, rawCpu, rawTotal;
    // Makes ten passes for nine samples, as pass 0 is dropped. Each pass runs the PosApi request
    // and then the raw one, so a slow spell of the machine tends to touch both sets.
    for (int run = 0; run <= runs; ++run) {
        {
            QEventLoop loop;
            QElapsedTimer clock;
            probe.start();
            clock.start();
            qsizetype count = 0;
            QJsonObject kept; // a screen keeps its rows; freeing them is not decoding
            // The callbacks must arrive once exec() is running, because a quit() before that is
            // lost and the loop would wait on. The loop is local to this block, and so are the
            // variables the callbacks capture by reference.
            api.inventory(1).then(
                &loop,
                PosAccept::asIs(),
                [&](const QJsonObject &result) {
                    kept = result;
                    // The result is the whole envelope, so the rows sit under data and then items.
                    // A missing level reads as an empty value and gives a count of 0.
                    count = result.value(QStringLiteral("data"))
                                .toObject()
                                .value(QStringLiteral("items"))
                                .toArray()
                                .size();
                    loop.quit();
                },
                [&](const PosApiError &) { loop.quit(); });
            loop.exec();
            probe.stop();
            // An error callback only quits the loop and leaves the count at 0, so failed requests
            // and short answers both end the benchmark here instead of adding a sample.
            if (count != rows)
                return 2;
            if (run > 0) { // the first run warms the connection
                apiStall.push_back(probe.longestCpuMs());
                apiWall.push_back(probe.longestWallMs());
                apiCpu.push_back(probe.totalCpuMs());
                apiTotal.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
        }
        {
            QEventLoop loop;
            QElapsedTimer clock;
            probe.start();
            clock.start();
            QNetworkReply *reply = raw.get(rawRequest);
            // Declared outside the callback so that the decoded rows outlive probe.stop(), which
            // keeps their release out of the raw figures as well.
            QJsonObject kept;
            // This runs on the main thread, so reading and parsing the body hold the loop in one
            // stretch; that is the cost PosApi is compared with. The reply is released with
            // deleteLater() because it is still emitting its signal here.
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
                kept = QJsonDocument::fromJson(reply->readAll()).object();
                reply->deleteLater();
                loop.quit();
            });
            loop.exec();
            probe.stop();
            if (run > 0) {
                rawStall.push_back(probe.longestCpuMs());
                rawWall.push_back(probe.longestWallMs());
                rawCpu.push_back(probe.totalCpuMs());
                rawTotal.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
        }
    }

    std::printf("answer: %d rows, %.2f MB\n", rows, double(answer.body.size()) / 1e6);
    std::printf(
        "QJsonDocument::fromJson alone:          %6.1f ms (median of %d)\n", median(parse), runs);
    std::printf("medians of %d runs          longest hold (cpu)  longest gap (wall)  main-thread "
                "cpu  request\n",
                runs);
    std::printf(
        "raw reply, parsed on loop:  %8.1f ms         %8.1f ms         %8.1f ms    %6.1f ms\n",
        median(rawStall),
        median(rawWall),
        median(rawCpu),
        median(rawTotal));
    std::printf(
        "PosApi, parsed on a worker: %8.1f ms         %8.1f ms         %8.1f ms    %6.1f ms\n",
        median(apiStall),
        median(apiWall),
        median(apiCpu),
        median(apiTotal));
    // The worst sample stands beside the goal because a median hides a rare stall: one hold of 12
    // ms among nine short ones shows up only here. The goal is printed, not enforced, and the exit
    // code stays 0.
    std::printf("PosApi worst longest hold (cpu) over %d runs: %.1f ms (goal < 8 ms)\n",
                runs,
                *std::max_element(apiStall.begin(), apiStall.end()));
    return 0;
}
