#include "fakebackoffice/fakebackoffice.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// A terminal killed outright at any moment, again and again, while it rings up sales against
// a server that answers late, drops connections after taking a sale, or hangs: every sale
// journaled reaches the server once, none twice.
class TestSaleJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_salejournal")); }
    void killedAtRandomPointsKeepsEverySaleOnce();
};

void TestSaleJournal::killedAtRandomPointsKeepsEverySaleOnce()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    QTemporaryDir dir;
    const QString queue = dir.filePath(QStringLiteral("offline-sales.json"));

    FakeBackOffice server;
    QVERIFY(server.start() != 0);
    server.on("GET", QStringLiteral("system/heartbeat"), FakeReply::ok());
    server.on("GET", QStringLiteral("system/status"), FakeReply::ok());
    bool faults = true;
    // The sales the server recorded, by their number; a 503 records nothing.
    QHash<int, int> kept;
    server.on(
        "POST", QStringLiteral("sales"), [&random, &faults, &kept](const RecordedRequest &request) {
            // A key whose first answer was lost: recorded already, answered now.
            if (request.repeatedKey)
                return FakeReply::ok(QJsonObject{{QStringLiteral("id"), 1}});
            const int roll = faults ? int(random.bounded(100)) : 0;
            if (roll >= 70 && roll < 78)
                return FakeReply::error(503, QStringLiteral("صيانة"));
            ++kept[request.jsonBody().value(QLatin1String("customer_notes")).toString().toInt()];
            if (roll >= 85)
                return FakeReply::dropped(); // taken, and the answer lost
            if (roll >= 78)
                return FakeReply::hang();
            return FakeReply::ok(QJsonObject{{QStringLiteral("id"), 1}})
                .delayed(int(random.bounded(60)));
        });

    QSet<int> journaled;
    auto run = [&](int first, int count, const std::function<bool()> &killNow) {
        QProcess child;
        child.start(QStringLiteral(SALE_JOURNAL_CHILD),
                    {queue, server.origin(), QString::number(first), QString::number(count)});
        if (!child.waitForStarted(5000))
            return false;
        connect(&child, &QProcess::readyReadStandardOutput, this, [&child, &journaled] {
            while (child.canReadLine())
                journaled.insert(child.readLine().trimmed().toInt());
        });
        const bool reached = QTest::qWaitFor(killNow, 20000);
        child.kill(); // SIGKILL: nothing of the child runs any more
        child.waitForFinished(5000);
        while (child.canReadLine())
            journaled.insert(child.readLine().trimmed().toInt());
        return reached && child.exitStatus() == QProcess::CrashExit;
    };

    for (int round = 1; round <= 30; ++round) {
        QElapsedTimer clock;
        clock.start();
        const qint64 life = 20 + random.bounded(400);
        QVERIFY(run(round * 1000, 1000, [&clock, life] { return clock.elapsed() >= life; }));
    }
    QVERIFY(journaled.size() > 30);

    // A last start without faults replays whatever is left.
    faults = false;
    QVERIFY(run(0, 0, [&kept, &journaled] {
        for (const int number : journaled) {
            if (!kept.contains(number))
                return false;
        }
        return true;
    }));

    for (const int number : std::as_const(journaled))
        QVERIFY2(kept.value(number) == 1,
                 qPrintable(QStringLiteral("sale %1 kept %2 times, seed %3")
                                .arg(number)
                                .arg(kept.value(number))
                                .arg(seed)));
    // Sales killed between their journal and the line saying so count too, but once.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("sale %1 doubled").arg(it.key())));
    server.closeAllConnections();
}

QTEST_GUILESS_MAIN(TestSaleJournal)
#include "tst_salejournal.moc"
