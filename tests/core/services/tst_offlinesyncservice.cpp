/*
 * Runs the offline sales queue against real files in a temporary folder that is new for each test.
 * Sales go in through enqueueSale(), and synchronize() hands them one at a time to a sender, which
 * answers sent, failed or refused through its callback. Replays finish from the event loop, so
 * tests wait on a flag set by the finish callback. To see what reached the disk, a test opens a
 * second service on the same path and compares its queue with the first. Warnings are gathered in
 * one list shared by the tests, which init() empties.
 */
#include "core/api/posjson.h"
#include "core/services/offlinesyncservice.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using Outcome = OfflineSyncService::SendOutcome;

// The product id tells sales apart in these tests, and productOf() reads it back out. A null
// `notes` goes in as a default PosJsonValue, while an empty but non-null string would go in as a
// string.
PosJsonObject sale(int productId, const QString &notes = QString())
{
    return PosJsonObject{
        {QStringLiteral("items"),
         PosJsonArray{PosJsonObject{{QStringLiteral("pos_product_id"), productId},
                                    {QStringLiteral("quantity"), 1.0},
                                    {QStringLiteral("sale_unit"), QStringLiteral("base")},
                                    {QStringLiteral("unit_price"), 1250.0}}}},
        {QStringLiteral("discount"), 0.0},
        {QStringLiteral("payment_method"), QStringLiteral("cash")},
        {QStringLiteral("amount_paid"), 1250.0},
        {QStringLiteral("cash_amount"), 1250.0},
        {QStringLiteral("customer_notes"), notes.isNull() ? PosJsonValue() : PosJsonValue(notes)},
    };
}

// Reads the id from the JSON text: the quoted name and its colon are 17 characters, and the digits
// run from there to the next comma. {"pos_product_id":5,"x":1} gives 5. The field must be present,
// with no space before the colon and another field after it, or the wrong text is read.
int productOf(const OfflineQueueItem &item)
{
    const QByteArray body = item.payload.toJson();
    const qsizetype at = body.indexOf("\"pos_product_id\":") + 17;
    return body.mid(at, body.indexOf(',', at) - at).toInt();
}

// Keeps the order of the queue and any repeats, so one list comparison checks which sales are
// there, how many, and in what order.
QList<int> productsOf(const QList<OfflineQueueItem> &queue)
{
    QList<int> products;
    for (const OfflineQueueItem &item : queue)
        products.append(productOf(item));
    return products;
}

// Answers each send from a script, after the frame; `held` keeps answers back until release().
class ScriptedSender
{
public:
    QList<bool> script; // one outcome per send; sends beyond it succeed
    bool held = false;
    QList<int> sentProducts; // every send, in order
    // Answers waiting for release(), each already tied to its outcome; filled while `held` is set.
    QList<std::function<void()>> pending;

    // The returned sender keeps a pointer to this object, which must therefore outlive the replay.
    // `context` guards the delayed answer: once it is destroyed, the timer no longer calls back
    // into the service.
    OfflineSyncService::Sender sender(QObject *context)
    {
        // The outcome is taken from the script when the sale is sent, not when it is answered.
        // With {true, false} the first send succeeds, the second fails, and a third would succeed
        // because the script is used up by then.
        return [this, context](const OfflineQueueItem &item, OfflineSyncService::SendDone done) {
            sentProducts.append(productOf(item));
            const Outcome outcome
                = script.isEmpty() || script.takeFirst() ? Outcome::sent : Outcome::failed;
            if (held) {
                pending.append([done, outcome] { done(outcome); });
                return;
            }
            // Answering from the event loop lets the call that sent the sale return first, as a
            // network reply would.
            QTimer::singleShot(0, context, [done, outcome] { done(outcome); });
        };
    }
    // Answers the sends held so far; later sends are held again.
    void release()
    {
        // The list is emptied before the answers run, because an answer can make the service send
        // the next sale, which is then appended to `pending`. Looping over `pending` itself would
        // change the list during the loop and could answer the new send in the same release.
        const auto answers = std::exchange(pending, {});
        for (const auto &answer : answers)
            answer();
    }
};

QByteArray contentOf(const QString &path)
{
    // A file that is missing reads as empty, so callers can join the snapshot and the log without
    // asking which of them exists.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A note long enough that a queue of a few sales outgrows one disk block.
QString longNote(int number)
{
    // In UTF-8 the text is 15 bytes for a one-digit number, so a note is 6000 bytes: one stays
    // below a block of 8192 and two together pass it.
    return QStringLiteral("ملاحظة %1 ").arg(number).repeated(400);
}

// Collects warnings, to prove a damaged file is reported once.
QStringList capturedWarnings;
// Qt takes a plain function as message handler, so the messages have to go to a list outside the
// test class. While it is installed, messages of other types are dropped.
void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        capturedWarnings.append(message);
}

} // namespace

// Lets addColumn() and QFETCH carry a writer through a data table. The macro has to stand at
// global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(OfflineQueueFile::Writer)

class TestOfflineSyncService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_offlinesyncservice")); }
    void init();
    void cleanup();

    void replay_data();
    void replay();
    void saleQueuedDuringReplayIsSentByIt();
    void secondRequestJoinsRunningReplay();
    void queueSurvivesReload();
    void damagedFileIsSetAsideOnce_data();
    void damagedFileIsSetAsideOnce();
    void salesWaitForTheirStore();
    void failedWriteKeepsSaleInMemory();
    void warningGoesWhenNothingIsUnsaved();
    void fullDiskKeepsThePreviousQueue_data();
    void fullDiskKeepsThePreviousQueue();
    void fullDiskOnASmallFileSystem();
    void refusedSaleIsSetAsideAndTheQueueGoesOn();
    void refusedSaleThatCannotBeSetAsideStaysQueued();
    void idempotencyKeysAreKept();
    void changesAreAppendedAndFoldedIn();
    void logCutMidLineKeepsTheChangesBefore();
    void filesAreTheUsersOwn();

private:
    // The "data" folder is not made by init(). The service has to create it on its first write,
    // and a test that writes the file by hand has to create it first.
    QString queuePath() const { return m_dir->filePath(QStringLiteral("data/offline-sales.json")); }
    std::unique_ptr<QTemporaryDir> m_dir;
    // The handler that was active before init(); cleanup() puts it back.
    QtMessageHandler m_previousHandler = nullptr;
};

void TestOfflineSyncService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    capturedWarnings.clear();
    m_previousHandler = qInstallMessageHandler(captureWarnings);
}

void TestOfflineSyncService::cleanup()
{
    // QtTest calls this after a failed test too, so the capturing handler does not stay on for the
    // next one. Resetting the pointer then removes the folder with its files.
    qInstallMessageHandler(m_previousHandler);
    m_dir.reset();
}

void TestOfflineSyncService::replay_data()
{
    // `script` holds the answers in order, and an empty one means that every send succeeds. `sent`
    // counts attempts, so a sale whose send failed is listed both there and in `left`.
    QTest::addColumn<int>("queued");
    QTest::addColumn<QList<bool>>("script");
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<SyncState>("endState");

    QTest::addRow("empty queue marks online")
        << 0 << QList<bool>{} << QList<int>{} << QList<int>{} << SyncState::onlineSynced;
    QTest::addRow("all sent") << 3 << QList<bool>{} << QList<int>{1, 2, 3} << QList<int>{}
                              << SyncState::onlineSynced;
    // Sale 1 is sent, sale 2 fails and ends the replay, and sale 3 is not tried: two attempts,
    // with 2 and 3 left in their old order.
    QTest::addRow("second of three fails") << 3 << QList<bool>{true, false} << QList<int>{1, 2}
                                           << QList<int>{2, 3} << SyncState::syncFailed;
    QTest::addRow("first fails") << 2 << QList<bool>{false} << QList<int>{1} << QList<int>{1, 2}
                                 << SyncState::syncFailed;
}

void TestOfflineSyncService::replay()
{
    QFETCH(int, queued);
    QFETCH(QList<bool>, script);
    QFETCH(QList<int>, sent);
    QFETCH(QList<int>, left);
    QFETCH(SyncState, endState);

    OfflineSyncService service(queuePath());
    for (int product = 1; product <= queued; ++product)
        QVERIFY(service.enqueueSale(sale(product)));
    // Starting from offline makes the move to onlineSynced a real change of state, which is the
    // one signal expected when the queue is empty.
    service.markOffline();

    ScriptedSender sender;
    sender.script = script;
    // Made after the sales are queued and the state is set, so the signals of the setup are not
    // counted.
    QSignalSpy changes(&service, &OfflineSyncService::changed);
    bool finished = false;
    service.synchronize(sender.sender(&service), [&] { finished = true; });
    // The event loop has not turned since synchronize() returned and the first answer still waits
    // on its timer, so the replay must be seen running here. An empty queue has nothing to send
    // and skips this state.
    if (queued > 0)
        QCOMPARE(service.state(), SyncState::syncing);
    QTRY_VERIFY(finished);

    QCOMPARE(sender.sentProducts, sent);
    QCOMPARE(productsOf(service.queue()), left);
    QCOMPARE(service.state(), endState);
    QVERIFY(!service.isReplaying());
    // Once as the replay starts and once as it ends (only once when there was nothing).
    QCOMPARE(changes.count(), queued > 0 ? 2 : 1);
    // What is left on disk is what is left in memory.
    QCOMPARE(productsOf(OfflineSyncService(queuePath()).queue()), left);
}

void TestOfflineSyncService::saleQueuedDuringReplayIsSentByIt()
{
    OfflineSyncService service(queuePath());
    service.enqueueSale(sale(1));
    service.enqueueSale(sale(2));
    ScriptedSender sender;
    sender.held = true;
    bool finished = false;
    service.synchronize(sender.sender(&service), [&] { finished = true; });
    // Just the first sale is out although two are queued: the next one goes when the one before it
    // has been answered.
    QCOMPARE(sender.sentProducts, QList<int>{1});

    // Queued while sale 1 is still unanswered. The running replay must look at the queue again
    // after each answer, not work from a copy taken at its start, or sale 3 would be left behind.
    service.enqueueSale(sale(3));
    sender.release();
    QTRY_COMPARE(sender.sentProducts.size(), 2);
    sender.release();
    QTRY_COMPARE(sender.sentProducts.size(), 3);
    sender.release();
    QTRY_VERIFY(finished);
    QCOMPARE(sender.sentProducts, (QList<int>{1, 2, 3}));
    QVERIFY(service.queue().isEmpty());
    QCOMPARE(service.state(), SyncState::onlineSynced);
}

// Two replays at once would send the same sale twice. The second request is therefore answered by
// the first replay: its own sender is not used, but its finish callback still runs, which brings
// `finished` to 2.
void TestOfflineSyncService::secondRequestJoinsRunningReplay()
{
    OfflineSyncService service(queuePath());
    service.enqueueSale(sale(1));
    service.enqueueSale(sale(2));
    ScriptedSender first;
    first.held = true;
    ScriptedSender second;
    int finished = 0;
    service.synchronize(first.sender(&service), [&] { ++finished; });
    // A failed sale at the checkout while the replay runs, then the next poll asks again.
    service.markOffline();
    service.synchronize(second.sender(&service), [&] { ++finished; });
    // The joined request must not report an end while a sale is still unanswered.
    QCOMPARE(finished, 0);

    first.release();
    QTRY_COMPARE(first.sentProducts.size(), 2);
    first.release();
    QTRY_COMPARE(finished, 2);
    QCOMPARE(first.sentProducts, (QList<int>{1, 2}));
    QVERIFY(second.sentProducts.isEmpty());
    // The replay that ran to its end decides the state, over the markOffline() made in the middle
    // of it.
    QCOMPARE(service.state(), SyncState::onlineSynced);
}

void TestOfflineSyncService::queueSurvivesReload()
{
    // Arabic text, escapes and reals that must keep their ".0".
    const PosJsonObject first = sale(7, QStringLiteral("دفع \"نقدي\"\nمع خصم"));
    const PosJsonObject second = sale(8);
    {
        OfflineSyncService service(queuePath());
        // A sale takes the store bound at the moment it is queued: the first keeps 12, and the
        // second, queued with none bound, keeps no store.
        service.setBoundStoreId(12);
        QVERIFY(service.enqueueSale(first));
        service.setBoundStoreId(std::nullopt);
        QVERIFY(service.enqueueSale(second));
        QVERIFY(!service.storageFailing());
    }

    OfflineSyncService reloaded(queuePath());
    // Sales found at the start put the service offline until a replay has sent them.
    QCOMPARE(reloaded.state(), SyncState::offline);
    const QList<OfflineQueueItem> queue = reloaded.queue();
    QCOMPARE(queue.size(), 2);
    QCOMPARE(queue.at(0).kind, QStringLiteral("sale"));
    // Compared as JSON text, so a real written back as 1 in place of 1.0 would fail here.
    QCOMPARE(queue.at(0).payload.toJson(), first.toJson());
    QCOMPARE(queue.at(0).storeId, std::optional<qint64>(12));
    QCOMPARE(queue.at(1).payload.toJson(), second.toJson());
    QCOMPARE(queue.at(1).storeId, std::nullopt);
    QVERIFY(!reloaded.loadedDamagedFile());
    QVERIFY(capturedWarnings.isEmpty());
}

void TestOfflineSyncService::damagedFileIsSetAsideOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("kept");

    // The payload is JSON text held inside a JSON string, hence the escaped quotes. The field "x"
    // is there to give productOf() the comma it looks for.
    const QByteArray good
        = R"({"kind":"sale","store_id":null,"payload":"{\"pos_product_id\":5,\"x\":1}"})";
    // The first 30 characters end right after the null of "store_id", before any payload, so
    // nothing can be recovered.
    QTest::addRow("truncated") << QByteArray(R"({"format":1,"items":[)" + good.left(30))
                               << QList<int>{};
    // The third sale stops after the name "payload" at 40 characters and is lost. The two whole
    // ones before it are kept, although they are equal: without keys, equal sales still count as
    // two.
    QTest::addRow("cut after two sound sales")
        << QByteArray(R"({"format":1,"items":[)" + good + ',' + good + ',' + good.left(40))
        << QList<int>{5, 5};
    QTest::addRow("empty") << QByteArray() << QList<int>{};
    QTest::addRow("a list") << QByteArray("[]") << QList<int>{};
    QTest::addRow("unknown format") << QByteArray(R"({"format":2,"items":[]})") << QList<int>{};
    // The file as a whole parses, but the middle payload does not. That sale alone is dropped, and
    // the one after it must still be read.
    QTest::addRow("one bad sale among sound ones")
        << QByteArray(R"({"format":1,"items":[)" + good
                      + R"(,{"kind":"sale","payload":"{not json"},)" + good + "]}")
        << QList<int>{5, 5};
}

void TestOfflineSyncService::damagedFileIsSetAsideOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, kept);

    // The file is in place before any service exists, so its folder has to be made by hand.
    QDir().mkpath(QFileInfo(queuePath()).absolutePath());
    QFile file(queuePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    OfflineSyncService service(queuePath());
    QVERIFY(service.loadedDamagedFile());
    QCOMPARE(productsOf(service.queue()), kept);
    // The state follows what was recovered, not the damage: with sales waiting it is offline, with
    // none there is nothing to send.
    QCOMPARE(service.state(), kept.isEmpty() ? SyncState::onlineSynced : SyncState::offline);
    QCOMPARE(capturedWarnings.size(), 1);
    QVERIFY(capturedWarnings.first().contains(service.setAsideFile()));

    // The damaged bytes are kept whole beside the queue, never thrown away.
    QVERIFY(service.setAsideFile().startsWith(queuePath() + QLatin1String(".damaged-")));
    QFile aside(service.setAsideFile());
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), content);

    // The queue file is sound again, and saying so takes no second warning.
    service.enqueueSale(sale(9));
    OfflineSyncService reloaded(queuePath());
    QVERIFY(!reloaded.loadedDamagedFile());
    // The new sale goes behind the recovered ones: for the file cut after two sales the reload
    // gives 5, 5, 9.
    QCOMPARE(productsOf(reloaded.queue()), kept + QList<int>{9});
    QCOMPARE(capturedWarnings.size(), 1);
}

void TestOfflineSyncService::salesWaitForTheirStore()
{
    OfflineSyncService service(queuePath());
    service.setBoundStoreId(1);
    service.enqueueSale(sale(1));
    service.setBoundStoreId(2);
    service.enqueueSale(sale(2));
    service.setBoundStoreId(std::nullopt);
    service.enqueueSale(sale(3)); // no store known: goes to whichever store is bound
    // The queue now holds sale 1 for store 1, sale 2 for store 2 and sale 3 for no store, so a
    // replay bound to store 2 is due to send 2 and 3.
    service.setBoundStoreId(2);
    service.markOffline();

    ScriptedSender sender;
    bool finished = false;
    service.synchronize(sender.sender(&service), [&] { finished = true; });
    QTRY_VERIFY(finished);
    QCOMPARE(sender.sentProducts, (QList<int>{2, 3}));
    QCOMPARE(productsOf(service.queue()), QList<int>{1});
    // Counts as synced with sale 1 still queued, because that sale is not due at the bound store.
    QCOMPARE(service.state(), SyncState::onlineSynced);

    // Nothing left for store 2: a new request marks online without sending.
    finished = false;
    service.synchronize(sender.sender(&service), [&] { finished = true; });
    // Checked without waiting: when no sale is due, the finish callback runs before synchronize()
    // returns.
    QVERIFY(finished);
    QCOMPARE(sender.sentProducts.size(), 2);

    // Bound to store 1 again, its sale is due: the connection counts as offline until a poll
    // replays it.
    QSignalSpy changes(&service, &OfflineSyncService::changed);
    service.setBoundStoreId(1);
    QCOMPARE(service.state(), SyncState::offline);
    QCOMPARE(changes.count(), 1);
    finished = false;
    service.synchronize(sender.sender(&service), [&] { finished = true; });
    QTRY_VERIFY(finished);
    QCOMPARE(sender.sentProducts, (QList<int>{2, 3, 1}));
    QVERIFY(service.queue().isEmpty());
}

void TestOfflineSyncService::failedWriteKeepsSaleInMemory()
{
    // A plain file where the data folder should be: nothing can be written below it.
    QFile blocker(m_dir->filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    OfflineSyncService service(queuePath());
    // False means the sale is not on disk, not that it was turned away: it stays in memory and can
    // still be replayed.
    QVERIFY(!service.enqueueSale(sale(1)));
    QVERIFY(!service.enqueueSale(sale(2)));
    QVERIFY(service.storageFailing());
    QCOMPARE(productsOf(service.queue()), (QList<int>{1, 2}));
    // Two writes failed, yet there is one warning: the failure is reported when it begins, not
    // again for each sale.
    QCOMPARE(capturedWarnings.size(), 1);

    QVERIFY(blocker.remove());
    // This write has to carry the two sales that failed earlier as well as its own; the reload
    // below finds all three.
    QVERIFY(service.enqueueSale(sale(3)));
    QVERIFY(!service.storageFailing());
    QCOMPARE(productsOf(OfflineSyncService(queuePath()).queue()), (QList<int>{1, 2, 3}));
}

void TestOfflineSyncService::warningGoesWhenNothingIsUnsaved()
{
    OfflineSyncService service(queuePath());
    QVERIFY(service.enqueueSale(sale(1)));
    const QByteArray withTheSale = contentOf(queuePath());
    bool diskFull = true;
    // The flag is captured by reference, so clearing it later gives the disk room again without
    // setting a new writer.
    service.setWriter([&diskFull](QFile &file, const QByteArray &bytes) {
        return !diskFull && file.write(bytes) == bytes.size();
    });
    QVERIFY(!service.enqueueSale(sale(2)));
    QVERIFY(service.storageFailing());
    service.markOffline();

    // Both sales are sent while the disk is still full: nothing is left that could be lost.
    ScriptedSender sender;
    bool finished = false;
    service.synchronize(sender.sender(&service), [&] { finished = true; });
    QTRY_VERIFY(finished);
    QVERIFY(service.queue().isEmpty());
    // The sale that could not be written has been sent, so no unsaved sale is left to warn about,
    // even though the disk is still full.
    QVERIFY(!service.storageFailing());
    QCOMPARE(contentOf(queuePath()), withTheSale);

    // Once the disk has room, the next change of the connection state writes the file again,
    // so the sent sale is not found there at the next start.
    diskFull = false;
    service.markOnline();
    QVERIFY(OfflineSyncService(queuePath()).queue().isEmpty());
}

void TestOfflineSyncService::fullDiskKeepsThePreviousQueue_data()
{
    QTest::addColumn<OfflineQueueFile::Writer>("writer");
    // What the disk did when it filled up: refused part of the write, or took the first block
    // and reported the whole as written.
    QTest::addRow("write refused half-way")
        << OfflineQueueFile::Writer([](QFile &file, const QByteArray &bytes) {
               file.write(bytes.left(bytes.size() / 2));
               return false;
           });
    // Here the return value says nothing of the loss, so the cut shows only by checking what the
    // file really holds.
    QTest::addRow("first block kept, success reported")
        << OfflineQueueFile::Writer([](QFile &file, const QByteArray &bytes) {
               file.write(bytes.left(8192));
               return true;
           });
}

void TestOfflineSyncService::fullDiskKeepsThePreviousQueue()
{
    QFETCH(OfflineQueueFile::Writer, writer);
    OfflineSyncService service(queuePath());
    QVERIFY(service.enqueueSale(sale(1, longNote(1))));
    QVERIFY(service.enqueueSale(sale(2, longNote(2))));
    // What is on the disk: the snapshot and the log of changes beside it.
    const auto stored = [this]() -> QByteArray {
        return contentOf(queuePath()) + contentOf(queuePath() + QLatin1String(".log"));
    };
    const QByteArray before = stored();
    // Makes sure the stored queue is itself larger than the 8192 bytes the second writer lets
    // through, so writing it whole again would be cut as well.
    QVERIFY(before.size() > 8192);

    service.setWriter(writer);
    // Longer than a block on its own, so the one change written is cut too.
    QVERIFY(!service.enqueueSale(sale(3, longNote(3).repeated(3))));
    QVERIFY(service.storageFailing());
    QCOMPARE(productsOf(service.queue()), (QList<int>{1, 2, 3}));
    // The part of the change that did reach the disk must be gone again, leaving the earlier bytes
    // exactly as they were.
    QCOMPARE(stored(), before);
    QVERIFY(!QFile::exists(queuePath() + QLatin1String(".new")));

    OfflineSyncService reloaded(queuePath());
    QVERIFY(!reloaded.loadedDamagedFile());
    // Sale 3 exists in memory alone, so a restart before the next good write comes back with two
    // sales.
    QCOMPARE(productsOf(reloaded.queue()), (QList<int>{1, 2}));
}

void TestOfflineSyncService::fullDiskOnASmallFileSystem()
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        QSKIP("Mounting a small file system needs root; the injected writer covers the rest.");
    const QString mountPoint = m_dir->filePath(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(mountPoint));
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"),
                 QStringLiteral("tmpfs"),
                 QStringLiteral("-o"),
                 QStringLiteral("size=64k"),
                 QStringLiteral("tmpfs"),
                 mountPoint});
    // A mount command that cannot be started also makes waitForFinished() return false, so a
    // system without it skips the test.
    if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit
        || mount.exitCode() != 0)
        QSKIP("Mounting a small file system is not permitted here.");
    // Declared ahead of the services so that it runs after they are gone, and also when a failed
    // check returns early. The mount must be gone before cleanup() removes the folder around it.
    const auto unmount
        = qScopeGuard([&mountPoint] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); });

    const QString path = mountPoint + QLatin1String("/data/offline-sales.json");
    int kept = 0;
    {
        OfflineSyncService service(path);
        // Stops at the first sale that is not written. With notes of about 6000 bytes some ten at
        // most fit in 64 KiB, so the bound of 200 just ends the loop if no write ever fails.
        while (kept < 200 && service.enqueueSale(sale(kept + 1, longNote(kept + 1))))
            ++kept;
        QVERIFY(kept > 0 && kept < 200);
        QVERIFY(service.storageFailing());
        // The sale that failed is still in memory, one more than the file holds: with 8 written,
        // the queue has 9.
        QCOMPARE(service.queue().size(), kept + 1);
    }
    // Every sale reported as written is there; the one reported as not written is not.
    OfflineSyncService reloaded(path);
    QVERIFY(!reloaded.loadedDamagedFile());
    QCOMPARE(reloaded.queue().size(), kept);
    // Ids count up from 1, so the last id equals the number kept when the missing sale is the last
    // one.
    QCOMPARE(productOf(reloaded.queue().constLast()), kept);
#else
    QSKIP("Needs a Unix mount.");
#endif
}

void TestOfflineSyncService::refusedSaleIsSetAsideAndTheQueueGoesOn()
{
    OfflineSyncService service(queuePath());
    for (int product = 1; product <= 3; ++product)
        QVERIFY(service.enqueueSale(sale(product), QStringLiteral("key-%1").arg(product)));
    service.markOffline();

    // The second sale is refused every time it is sent.
    QList<int> sent;
    // Written out here because ScriptedSender answers with sent or failed and has no refusal.
    auto sender
        = [&sent, &service](const OfflineQueueItem &item, OfflineSyncService::SendDone done) {
              sent.append(productOf(item));
              const Outcome outcome = productOf(item) == 2 ? Outcome::refused : Outcome::sent;
              QTimer::singleShot(0, &service, [done, outcome] { done(outcome); });
          };
    bool finished = false;
    service.synchronize(sender, [&] { finished = true; });
    QTRY_VERIFY(finished);

    // A refusal does not stop the replay as a failure does: sale 3 is sent after sale 2 was turned
    // down, and sale 2 is tried once.
    QCOMPARE(sent, (QList<int>{1, 2, 3}));
    QVERIFY(service.queue().isEmpty());
    QCOMPARE(service.state(), SyncState::onlineSynced);
    QCOMPARE(service.refusedCount(), 1);
    QCOMPARE(service.refused().at(0).payload.toJson(), sale(2).toJson());
    QCOMPARE(service.refused().at(0).idempotencyKey, QStringLiteral("key-2"));
    QCOMPARE(QFileInfo(service.refusedFilePath()).absolutePath(),
             QFileInfo(queuePath()).absolutePath());
    QCOMPARE(capturedWarnings.size(), 1);

    // Kept on disk as well, and never replayed by itself.
    OfflineSyncService reloaded(queuePath());
    QVERIFY(reloaded.queue().isEmpty());
    QCOMPARE(reloaded.refusedCount(), 1);
    QCOMPARE(reloaded.refused().at(0).payload.toJson(), sale(2).toJson());
}

void TestOfflineSyncService::refusedSaleThatCannotBeSetAsideStaysQueued()
{
    OfflineSyncService service(queuePath());
    QVERIFY(service.enqueueSale(sale(1)));
    QVERIFY(service.enqueueSale(sale(2)));
    service.markOffline();
    // Set after both sales are on disk, so what fails is the move to the refused list.
    service.setWriter([](QFile &, const QByteArray &) { return false; });

    auto sender = [&service](const OfflineQueueItem &, OfflineSyncService::SendDone done) {
        QTimer::singleShot(0, &service, [done] { done(Outcome::refused); });
    };
    bool finished = false;
    service.synchronize(sender, [&] { finished = true; });
    QTRY_VERIFY(finished);
    // A refused sale may leave the queue only once it is stored elsewhere. As that fails here, it
    // stays at the front and the replay ends as syncFailed.
    QCOMPARE(productsOf(service.queue()), (QList<int>{1, 2}));
    QCOMPARE(service.refusedCount(), 0);
    QCOMPARE(service.state(), SyncState::syncFailed);
    QVERIFY(service.storageFailing());
    QCOMPARE(productsOf(OfflineSyncService(queuePath()).queue()), (QList<int>{1, 2}));
}

void TestOfflineSyncService::idempotencyKeysAreKept()
{
    QString made;
    {
        OfflineSyncService service(queuePath());
        QVERIFY(service.enqueueSale(sale(1), QStringLiteral("from-the-checkout")));
        QVERIFY(service.enqueueSale(sale(2)));
        made = service.queue().at(1).idempotencyKey;
        QCOMPARE(made.size(), 36);
        // A retried post queued again under its key stays one sale; a withdrawn one is gone.
        QVERIFY(service.enqueueSale(sale(1), QStringLiteral("from-the-checkout")));
        QVERIFY(service.enqueueSale(sale(3), QStringLiteral("withdrawn")));
        // Four calls put three sales in the queue: the repeated key added nothing, and sale 1 kept
        // its place at the front.
        QCOMPARE(productsOf(service.queue()), (QList<int>{1, 2, 3}));
        QVERIFY(service.withdrawSale(QStringLiteral("withdrawn")));
        QVERIFY(!service.withdrawSale(QStringLiteral("withdrawn")));
    }
    OfflineSyncService reloaded(queuePath());
    QCOMPARE(reloaded.queue().at(0).idempotencyKey, QStringLiteral("from-the-checkout"));
    QCOMPARE(reloaded.queue().at(1).idempotencyKey, made);

    // A file written before keys were kept: each sale gets one, the same at every start.
    const QString older = m_dir->filePath(QStringLiteral("older/offline-sales.json"));
    QDir().mkpath(QFileInfo(older).absolutePath());
    QFile file(older);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        R"({"format":1,"items":[{"kind":"sale","store_id":null,"payload":"{\"pos_product_id\":5,\"x\":1}"}]})");
    file.close();
    QString given;
    {
        OfflineSyncService first(older);
        // An entry without a key is not treated as damage.
        QVERIFY(!first.loadedDamagedFile());
        QCOMPARE(productsOf(first.queue()), QList<int>{5});
        given = first.queue().at(0).idempotencyKey;
        QVERIFY(!given.isEmpty());
    }
    // The key must not change between starts, or a sale sent just before a crash would go out
    // again under another key and could be recorded twice.
    QCOMPARE(OfflineSyncService(older).queue().at(0).idempotencyKey, given);
}

void TestOfflineSyncService::changesAreAppendedAndFoldedIn()
{
    {
        OfflineSyncService service(queuePath());
        for (int product = 1; product <= 5; ++product)
            QVERIFY(service.enqueueSale(sale(product)));
        // Index 1 is sale 2, so sales 1, 3, 4 and 5 remain.
        QVERIFY(service.withdrawSale(service.queue().at(1).idempotencyKey));
        // Five sales and a withdrawal: six lines of the log, the snapshot not written at all.
        QVERIFY(!QFile::exists(queuePath()));
        QCOMPARE(contentOf(queuePath() + QLatin1String(".log")).count('\n'), 6);
    }
    {
        OfflineSyncService reloaded(queuePath());
        // There is no snapshot yet, so this queue is built from the log alone, with the withdrawal
        // applied to the sale added before it.
        QCOMPARE(productsOf(reloaded.queue()), (QList<int>{1, 3, 4, 5}));
        QVERIFY(!reloaded.loadedDamagedFile());
        // Emptied, the queue is written whole: an empty snapshot, and no log.
        ScriptedSender sender;
        bool finished = false;
        reloaded.markOffline();
        reloaded.synchronize(sender.sender(&reloaded), [&] { finished = true; });
        QTRY_VERIFY(finished);
        QVERIFY(reloaded.queue().isEmpty());
        QVERIFY(!QFile::exists(queuePath() + QLatin1String(".log")));
    }
    QVERIFY(OfflineSyncService(queuePath()).queue().isEmpty());
    QVERIFY(capturedWarnings.isEmpty());
}

void TestOfflineSyncService::logCutMidLineKeepsTheChangesBefore()
{
    {
        OfflineSyncService service(queuePath());
        QVERIFY(service.enqueueSale(sale(1)));
        QVERIFY(service.enqueueSale(sale(2)));
    }
    // The process died while writing the third change.
    QFile log(queuePath() + QLatin1String(".log"));
    QVERIFY(log.open(QIODevice::Append));
    // Ends inside the payload string, with no closing brace and no line end.
    log.write(R"({"add":{"kind":"sale","payload":"{\"items)");
    log.close();
    {
        OfflineSyncService reloaded(queuePath());
        QCOMPARE(productsOf(reloaded.queue()), (QList<int>{1, 2}));
        // A cut last line is what a killed process leaves behind, so it is not reported as damage,
        // unlike a cut snapshot.
        QVERIFY(!reloaded.loadedDamagedFile());
        // The next change starts on a line of its own.
        QVERIFY(reloaded.enqueueSale(sale(3)));
    }
    // Had sale 3 been appended straight after the fragment, the two would form one unreadable line
    // and the sale would be missing here.
    QCOMPARE(productsOf(OfflineSyncService(queuePath()).queue()), (QList<int>{1, 2, 3}));
}

void TestOfflineSyncService::filesAreTheUsersOwn()
{
#ifdef Q_OS_UNIX
    OfflineSyncService service(queuePath());
    QVERIFY(service.enqueueSale(sale(1)));
    QVERIFY(service.enqueueSale(sale(2)));
    service.markOffline();
    // The first is sent, the second refused and set aside.
    int sends = 0;
    bool finished = false;
    service.synchronize(
        [&sends, &service](const OfflineQueueItem &, OfflineSyncService::SendDone done) {
            // True for the first call alone; the count goes up with each send.
            const bool first = sends++ == 0;
            QTimer::singleShot(0, &service, [done, first] {
                if (first)
                    done(OfflineSyncService::SendOutcome::sent);
                else
                    done(OfflineSyncService::SendOutcome::refused, 422, QStringLiteral("لا"));
            });
        },
        [&] { finished = true; });
    QTRY_VERIFY(finished);
    // On Unix, Qt reports the owner's rights a second time as those of the current user when the
    // two are the same, so both pairs are needed for an exact match.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser;
    // The replay emptied the queue, which leaves a snapshot and no log. One more sale starts a new
    // log, so the three files exist together.
    QVERIFY(service.enqueueSale(sale(3)));
    const QStringList files{
        queuePath(), queuePath() + QLatin1String(".log"), service.refusedFilePath()};
    for (const QString &path : files) {
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // Compared for equality, so a single right for the group or for others fails the test.
        QCOMPARE(QFile::permissions(path), ownerOnly);
    }
#else
    QSKIP("The per-user data folder is private on this system.");
#endif
}

// Runs the tests with a QCoreApplication, which gives the timers and QTRY checks their event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestOfflineSyncService)
#include "tst_offlinesyncservice.moc"
