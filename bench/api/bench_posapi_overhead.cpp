// Client overhead per request on loopback: PosApi against a raw QNetworkAccessManager GET of
// the same answer (read and decoded the same way), in alternating rounds of one run: which of
// the two goes first swaps every round, so a load that rises or falls during a round counts
// against each alike, and the ratio is taken round by round.

#include "threadedbackoffice.h"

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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rounds = 9;
constexpr int requestsPerRound = 500;

// Runs `count` requests one after the other; returns microseconds per request.
double timeSequential(int count, const std::function<void(std::function<void()>)> &one)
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
    QNetworkAccessManager raw;
    QNetworkRequest rawRequest(QUrl(api.clientBase().toString() + QLatin1String("system/status")));
    rawRequest.setRawHeader("Accept", "application/json");
    rawRequest.setRawHeader("Content-Type", "application/json");
    rawRequest.setRawHeader("Authorization", "Bearer bench-token");

    auto viaApi = [&api, &app](std::function<void()> done) {
        api.systemStatus().then(
            &app,
            PosAccept::asIs(),
            [done](const QJsonObject &) { done(); },
            [](const PosApiError &) { std::abort(); });
    };
    auto viaRaw = [&raw, &rawRequest, &app](std::function<void()> done) {
        QNetworkReply *reply = raw.get(rawRequest);
        QObject::connect(reply, &QNetworkReply::finished, &app, [reply, done] {
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            if (reply->error() != QNetworkReply::NoError || answer.isEmpty())
                std::abort();
            reply->deleteLater();
            done();
        });
    };

    // Warm up both connection pools.
    timeSequential(100, viaApi);
    timeSequential(100, viaRaw);

    std::vector<double> apiRounds, rawRounds, ratios;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            apiRounds.push_back(timeSequential(requestsPerRound, viaApi));
            rawRounds.push_back(timeSequential(requestsPerRound, viaRaw));
        } else {
            rawRounds.push_back(timeSequential(requestsPerRound, viaRaw));
            apiRounds.push_back(timeSequential(requestsPerRound, viaApi));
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
    std::printf("raw QNetworkAccessManager: %8.1f us/request (median of rounds)\n", rawUs);
    std::printf("PosApi:                    %8.1f us/request (median of rounds)\n", apiUs);
    std::printf("ratio PosApi / raw:        %8.3f (of the medians)\n", apiUs / rawUs);
    std::printf("ratio round by round:      %8.3f median (min %.3f, max %.3f; goal <= 1.1)\n",
                median(ratios),
                *lowRatio,
                *highRatio);
    return 0;
}
