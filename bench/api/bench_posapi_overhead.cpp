// Client overhead per request on loopback: PosApi against a raw QNetworkAccessManager GET of
// the same answer (read and decoded the same way), measured two ways in one run.
// - Rounds: 500 requests of one kind, then 500 of the other (which goes first swaps every
//   round), the ratio taken round by round. Where the two clients' network threads happen to
//   run decides a round, so its ratio strays by a third either way, the same code or not.
// - Turns: one request of each kind after the other (their order changing every turn), each
//   timed alone, in rounds that each make their clients afresh; the figure is the median of
//   the requests' times. A second raw client in the same turns shows what the measure can
//   tell apart: two identical clients read within a few hundredths of each other.
// `--only api|raw N` runs N requests of one kind, for callgrind's count of instructions
// (`--instr-atstart=no`: the warm-up is not counted; `--separate-threads=yes`: the main
// thread's share apart).

#include "threadedbackoffice.h"

#include "benchcallgrind.h"
#include "benchfigure.h"

#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

constexpr int rounds = 9;
constexpr int requestsPerRound = 500;

// Starts one request, and calls the function it is given once the answer is read.
using Kind = std::function<void(std::function<void()>)>;

// Runs `count` requests one after the other; returns microseconds per request.
double timeSequential(int count, const Kind &one)
{
    QEventLoop loop;
    int left = count;
    std::function<void()> next = [&] {
        if (left-- == 0) {
            loop.quit();
            return;
        }
        one(next);
    };
    QElapsedTimer clock;
    clock.start();
    next();
    loop.exec();
    return double(clock.nsecsElapsed()) / 1000.0 / count;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// `steps` requests of each kind, the kinds in turn and their order changed every turn (every
// order of them comes as often), each request timed alone into its kind's figure.
void timeInTurns(int steps, const std::vector<Kind> &kinds, std::vector<BenchFigure> &figures)
{
    std::vector<size_t> order(kinds.size());
    std::iota(order.begin(), order.end(), 0);
    QEventLoop loop;
    size_t step = 0;
    const size_t total = size_t(steps) * kinds.size();
    size_t running = 0;
    QElapsedTimer clock;
    std::function<void()> next = [&] {
        if (step > 0)
            figures[running].add(double(clock.nsecsElapsed()) / 1e6);
        if (step == total) {
            loop.quit();
            return;
        }
        if (step % kinds.size() == 0 && step > 0)
            std::next_permutation(order.begin(), order.end());
        running = order[step % kinds.size()];
        ++step;
        clock.start();
        kinds[running](next);
    };
    next();
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QJsonObject status{
        {QStringLiteral("server_connection"), QStringLiteral("connected")},
        {QStringLiteral("database_status"), QStringLiteral("ok")},
        {QStringLiteral("synchronization_status"), QStringLiteral("synced")},
        {QStringLiteral("backup_status"), QStringLiteral("ok")},
        {QStringLiteral("last_sync_at"), QStringLiteral("2024-05-01T10:00:00Z")}};
    ThreadedBackOffice server([&status](FakeBackOffice &office) {
        office.on("GET", QStringLiteral("system/status"), FakeReply::ok(status));
    });
    TessalApiConfig::setHostOverride(server.origin());

    PosApi api;
    api.setToken(QStringLiteral("bench-token"));
    QNetworkRequest rawRequest(QUrl(api.clientBase().toString() + QLatin1String("system/status")));
    rawRequest.setRawHeader("Accept", "application/json");
    rawRequest.setRawHeader("Content-Type", "application/json");
    rawRequest.setRawHeader("Authorization", "Bearer bench-token");

    auto viaApi = [&app](PosApi &client) -> Kind {
        return [&client, &app](std::function<void()> done) {
            client.systemStatus().then(
                &app,
                PosAccept::asIs(),
                [done](const QJsonObject &) { done(); },
                [](const PosApiError &) { std::abort(); });
        };
    };
    auto viaRaw = [&rawRequest, &app](QNetworkAccessManager &manager) -> Kind {
        return [&manager, &rawRequest, &app](std::function<void()> done) {
            QNetworkReply *reply = manager.get(rawRequest);
            QObject::connect(reply, &QNetworkReply::finished, &app, [reply, done] {
                const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
                if (reply->error() != QNetworkReply::NoError || answer.isEmpty())
                    std::abort();
                reply->deleteLater();
                done();
            });
        };
    };
    QNetworkAccessManager raw;
    const Kind apiKind = viaApi(api);
    const Kind rawKind = viaRaw(raw);

    // For a profiler: `--only api|raw N` runs N requests of one kind after the warm-up.
    const QStringList arguments = app.arguments();
    const qsizetype only = arguments.indexOf(QStringLiteral("--only"));

    // Warm up both connection pools.
    timeSequential(100, apiKind);
    timeSequential(100, rawKind);

    if (only > 0 && only + 2 < arguments.size()) {
        const bool onlyApi = arguments.at(only + 1) == QLatin1String("api");
        const int count = arguments.at(only + 2).toInt();
        CALLGRIND_START_INSTRUMENTATION;
        const double us = timeSequential(count, onlyApi ? apiKind : rawKind);
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("%s: %8.1f us/request\n", onlyApi ? "PosApi" : "raw", us);
        return 0;
    }

    std::vector<double> apiRounds, rawRounds, ratios;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            apiRounds.push_back(timeSequential(requestsPerRound, apiKind));
            rawRounds.push_back(timeSequential(requestsPerRound, rawKind));
        } else {
            rawRounds.push_back(timeSequential(requestsPerRound, rawKind));
            apiRounds.push_back(timeSequential(requestsPerRound, apiKind));
        }
        ratios.push_back(apiRounds.back() / rawRounds.back());
    }
    const double apiUs = median(apiRounds);
    const double rawUs = median(rawRounds);
    const auto [lowRatio, highRatio] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("requests: %d rounds x %d, answer %lld bytes\n",
                rounds,
                requestsPerRound,
                qlonglong(QJsonDocument(QJsonObject{{QStringLiteral("status"), true},
                                                    {QStringLiteral("data"), status}})
                              .toJson(QJsonDocument::Compact)
                              .size()));
    std::printf("rounds:\n");
    std::printf("  raw QNetworkAccessManager: %8.1f us/request (median of rounds)\n", rawUs);
    std::printf("  PosApi:                    %8.1f us/request (median of rounds)\n", apiUs);
    std::printf("  ratio PosApi / raw:        %8.3f (of the medians)\n", apiUs / rawUs);
    std::printf("  ratio round by round:      %8.3f median (min %.3f, max %.3f)\n",
                median(ratios),
                *lowRatio,
                *highRatio);

    // In turns, each round with managers of its own: their network threads and connections
    // are placed anew, so no one placement decides the set. A second raw manager, timed in
    // the same turns, shows how far two identical clients differ.
    BenchFigure apiAll, rawAll, otherAll;
    std::vector<double> apiRatios, otherRatios;
    for (int round = 0; round < rounds; ++round) {
        PosApi client;
        client.setToken(QStringLiteral("bench-token"));
        QNetworkAccessManager rawManager, otherManager;
        const std::vector<Kind> kinds{viaApi(client), viaRaw(rawManager), viaRaw(otherManager)};
        for (const Kind &kind : kinds)
            timeSequential(50, kind);
        std::vector<BenchFigure> figures(kinds.size());
        timeInTurns(requestsPerRound, kinds, figures);
        apiRatios.push_back(figures[0].median() / figures[1].median());
        otherRatios.push_back(figures[2].median() / figures[1].median());
        apiAll.append(figures[0]);
        rawAll.append(figures[1]);
        otherAll.append(figures[2]);
    }
    QTextStream out(stdout);
    out << "in turns, " << rounds << " rounds x " << requestsPerRound << " of each kind:\n";
    rawAll.print(out, QStringLiteral("  raw"));
    otherAll.print(out, QStringLiteral("  second raw"));
    apiAll.print(out, QStringLiteral("  PosApi"));
    const auto ratioLine = [&out](const char *name, std::vector<double> values, double pooled) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        out << name << QString::number(median(values), 'f', 3) << " median of rounds (min "
            << QString::number(*low, 'f', 3) << ", max " << QString::number(*high, 'f', 3) << "), "
            << QString::number(pooled, 'f', 3) << " of all requests\n";
    };
    ratioLine("  ratio second raw / raw:    ", otherRatios, otherAll.median() / rawAll.median());
    ratioLine("  ratio PosApi / raw:        ", apiRatios, apiAll.median() / rawAll.median());
    out << "  ratio PosApi / raw of the p95: "
        << QString::number(apiAll.quantile(0.95) / rawAll.quantile(0.95), 'f', 3)
        << " (second raw: "
        << QString::number(otherAll.quantile(0.95) / rawAll.quantile(0.95), 'f', 3)
        << ")\n  (goal: PosApi / raw <= 1.1)\n";
    return 0;
}
