#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"
#include "core/services/offlinesyncservice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "restartsales.h"
#include "state/systemstatusprovider.h"
#include "testenvironment.h"

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

// Sales queued by a process that is then killed outright come back in the next one.
class TestOfflineRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_offlinerestart")); }
    void init();
    void killedProcessLeavesSalesToReplay();
    void killedMidWriteLeavesSoundQueue();
    void saleTakenBeforeTheKillIsRecordedOnce();

private:
    // Runs the child until it has printed `lines` lines, then kills it; returns the last one.
    int runChildAndKill(const QString &mode, int lines);
    // Runs the child until `killNow` holds (the event loop turning meanwhile), then kills it.
    bool runChildUntil(const QStringList &arguments, const std::function<bool()> &killNow);
    QString queuePath() const { return m_dir->filePath(QStringLiteral("offline-sales.json")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOfflineRestart::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

int TestOfflineRestart::runChildAndKill(const QString &mode, int lines)
{
    QProcess child;
    child.start(QStringLiteral(OFFLINE_QUEUE_CHILD), {queuePath(), mode});
    if (!child.waitForStarted(5000))
        return -1;
    int last = 0;
    int seen = 0;
    while (seen < lines) {
        if (!child.canReadLine() && !child.waitForReadyRead(5000))
            break;
        while (child.canReadLine() && seen < lines) {
            last = child.readLine().trimmed().toInt();
            ++seen;
        }
    }
    child.kill(); // SIGKILL: no destructor, no flush, nothing of the child's runs any more
    child.waitForFinished(5000);
    if (child.exitStatus() != QProcess::CrashExit)
        return -1;
    return seen == lines ? last : -1;
}

void TestOfflineRestart::killedProcessLeavesSalesToReplay()
{
    QCOMPARE(runChildAndKill(QStringLiteral("3"), 3), 3);

    FakeBackOffice server;
    QVERIFY(server.start() != 0);
    QVERIFY(TessalApiConfig::setHostOverride(server.origin()));
    server.on("GET", QStringLiteral("system/heartbeat"), FakeReply::ok());
    server.on("GET", QStringLiteral("system/status"), FakeReply::ok());
    server.on("POST", QStringLiteral("sales"), FakeReply::ok());
    PosApi api;
    {
        OfflineSyncService queue(queuePath());
        QCOMPARE(queue.state(), SyncState::offline);
        QCOMPARE(queue.queue().size(), 3);
        queue.setBoundStoreId(7);

        SystemStatusProvider poll(&api, &queue, 1h);
        QTRY_VERIFY(queue.queue().isEmpty() && !queue.isReplaying());
        QCOMPARE(queue.state(), SyncState::onlineSynced);
        poll.dispose();
    }

    const QList<RecordedRequest> posted = server.requests("POST", QStringLiteral("sales"));
    QCOMPARE(posted.size(), 3);
    for (int number = 1; number <= 3; ++number)
        QCOMPARE(posted.at(number - 1).body, restartSale(number).toJson());

    // Sent sales are gone from the file too: the next start sends nothing again.
    OfflineSyncService next(queuePath());
    QVERIFY(next.queue().isEmpty());
    QCOMPARE(next.state(), SyncState::onlineSynced);
    server.closeAllConnections();
}

void TestOfflineRestart::killedMidWriteLeavesSoundQueue()
{
    const int confirmed = runChildAndKill(QStringLiteral("stream"), 40);
    QCOMPARE(confirmed, 40);

    OfflineSyncService queue(queuePath());
    QVERIFY(!queue.loadedDamagedFile());
    // Every sale the child confirmed is there, in order, with no gap; the child may have
    // queued a few more before the kill landed.
    const QList<OfflineQueueItem> items = queue.queue();
    QVERIFY2(items.size() >= confirmed, qPrintable(QString::number(items.size())));
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i).payload.toJson(), restartSale(i + 1).toJson());
        QCOMPARE(items.at(i).storeId, std::optional<qint64>(7));
    }
}

bool TestOfflineRestart::runChildUntil(const QStringList &arguments,
                                       const std::function<bool()> &killNow)
{
    QProcess child;
    child.start(QStringLiteral(OFFLINE_QUEUE_CHILD), QStringList{queuePath()} + arguments);
    if (!child.waitForStarted(5000))
        return false;
    const bool reached = QTest::qWaitFor(killNow, 10000);
    child.kill();
    child.waitForFinished(5000);
    return reached && child.exitStatus() == QProcess::CrashExit;
}

void TestOfflineRestart::saleTakenBeforeTheKillIsRecordedOnce()
{
    QCOMPARE(runChildAndKill(QStringLiteral("3"), 3), 3);

    FakeBackOffice server;
    QVERIFY(server.start() != 0);
    server.on("GET", QStringLiteral("system/heartbeat"), FakeReply::ok());
    server.on("GET", QStringLiteral("system/status"), FakeReply::ok());
    server.on(
        "POST", QStringLiteral("sales"), FakeReply::ok(QJsonObject{{QStringLiteral("id"), 1}}));
    // The server records the first sale; its answer never leaves before the process dies.
    server.enqueue("POST", QStringLiteral("sales"), FakeReply::hang());
    QVERIFY(runChildUntil({QStringLiteral("replay"), server.origin()}, [&server] {
        return server.count("POST", QStringLiteral("sales")) == 1;
    }));

    // The next start replays the whole queue, the first sale again under its own key.
    QVERIFY(TessalApiConfig::setHostOverride(server.origin()));
    PosApi api;
    {
        OfflineSyncService queue(queuePath());
        QCOMPARE(queue.queue().size(), 3);
        queue.setBoundStoreId(7);
        SystemStatusProvider poll(&api, &queue, 1h);
        QTRY_VERIFY(queue.queue().isEmpty() && !queue.isReplaying());
        poll.dispose();
    }

    const QList<RecordedRequest> posted = server.requests("POST", QStringLiteral("sales"));
    QCOMPARE(posted.size(), 4);
    QCOMPARE(posted.at(1).body, posted.at(0).body);
    QVERIFY(!posted.at(0).header("Idempotency-Key").isEmpty());
    QCOMPARE(posted.at(1).header("Idempotency-Key"), posted.at(0).header("Idempotency-Key"));
    QVERIFY(posted.at(2).header("Idempotency-Key") != posted.at(0).header("Idempotency-Key"));
    // One recorded sale for each sale rung up.
    QCOMPARE(server.keptCount("POST", QStringLiteral("sales")), 3);
    server.closeAllConnections();
}

QTEST_GUILESS_MAIN(TestOfflineRestart)
#include "tst_offlinerestart.moc"
