#include "app/posinstancelock.h"
#include "core/services/offlinesyncservice.h"
#include "testenvironment.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// One process at a time owns a data folder and its offline queue.
class TestPosInstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posinstancelock")); }
    void secondStartLeavesTheQueueAlone();
    void lockOfAKilledProcessIsTakenOver();
    void unusableFolderIsNotTakenForASecondCopy();

private:
    // Starts a child on `folder` and waits until it has queued its sale.
    static std::unique_ptr<QProcess> startHolder(const QString &folder);
    static QString queueOf(const QString &folder)
    {
        return folder + QLatin1String("/offline-sales.json");
    }
};

std::unique_ptr<QProcess> TestPosInstanceLock::startHolder(const QString &folder)
{
    auto child = std::make_unique<QProcess>();
    child->start(QStringLiteral(INSTANCE_CHILD), {folder});
    if (!child->waitForStarted(5000))
        return nullptr;
    while (!child->canReadLine()) {
        if (!child->waitForReadyRead(5000))
            return nullptr;
    }
    return child->readLine().trimmed() == "queued" ? std::move(child) : nullptr;
}

void TestPosInstanceLock::secondStartLeavesTheQueueAlone()
{
    QTemporaryDir folder;
    std::unique_ptr<QProcess> first = startHolder(folder.path());
    QVERIFY(first);

    QProcess second;
    second.start(QStringLiteral(INSTANCE_CHILD), {folder.path()});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 4);

    // The first one's sale is there, alone: the second neither read nor wrote the queue.
    OfflineSyncService queue(queueOf(folder.path()));
    QCOMPARE(queue.queue().size(), 1);
    QVERIFY(queue.queue().at(0).payload.toJson().contains(QByteArray::number(first->processId())));

    // Within one process too: a second holder is refused while the first holds.
    PosInstanceLock here(folder.path());
    QVERIFY(!here.tryAcquire());
    first->kill();
    first->waitForFinished(5000);
}

void TestPosInstanceLock::lockOfAKilledProcessIsTakenOver()
{
    QTemporaryDir folder;
    std::unique_ptr<QProcess> crashed = startHolder(folder.path());
    QVERIFY(crashed);
    crashed->kill(); // no destructor runs: the lock file stays behind
    QVERIFY(crashed->waitForFinished(5000));
    const QString lockPath = PosInstanceLock(folder.path()).path();
    QVERIFY(QFile::exists(lockPath));
    // A holder whose number was longer than the next one's.
    QFile left(lockPath);
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write("4194304999\n");
    left.close();

    std::unique_ptr<QProcess> next = startHolder(folder.path());
    QVERIFY(next);
    OfflineSyncService queue(queueOf(folder.path()));
    QCOMPARE(queue.queue().size(), 2);
    const qint64 holder = next->processId();
#ifdef Q_OS_WIN
    // Windows keeps the file for its holder alone: nobody opens it, not even to read, until
    // the holder is gone.
    QVERIFY(!left.open(QIODevice::ReadOnly));
    next->kill();
    QVERIFY(next->waitForFinished(5000));
#endif
    // The file names the new holder alone, with nothing of the old number after it.
    QVERIFY(left.open(QIODevice::ReadOnly));
    QCOMPARE(left.readAll(), QByteArray::number(holder) + '\n');
    next->kill();
    next->waitForFinished(5000);
}

void TestPosInstanceLock::unusableFolderIsNotTakenForASecondCopy()
{
    QTemporaryDir dir;
    // A plain file where the data folder should be: nothing can be written below it.
    QFile blocker(dir.filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PosInstanceLock lock(blocker.fileName() + QLatin1String("/folder"));
    QCOMPARE(lock.acquire(), PosInstanceLock::Outcome::unusable);
    QVERIFY(!lock.problem().isEmpty());

    // Held by another copy is told apart.
    const QString folder = dir.filePath(QStringLiteral("held"));
    PosInstanceLock first(folder);
    QCOMPARE(first.acquire(), PosInstanceLock::Outcome::acquired);
    PosInstanceLock second(folder);
#ifdef Q_OS_UNIX
    // flock is per open file: a second descriptor in this process is a second holder.
    QCOMPARE(second.acquire(), PosInstanceLock::Outcome::heldElsewhere);
#endif
}

QTEST_GUILESS_MAIN(TestPosInstanceLock)
#include "tst_posinstancelock.moc"
