/*
 * Drives a SystemStatusProvider against a local fake server and checks what its polls do to the
 * reported status, the banner and the queue of unsent sales. A poll asks for the heartbeat, then
 * the status; when it is answered after an offline spell or a failed sync, the queued sales are
 * replayed as POSTs. init builds a fresh server, API client and sync service that the test and its
 * provider share. Replies must be scripted before the poll that is to meet them: `on` sets a
 * route's standing reply, `enqueue` one that is used once ahead of it. Results are read from the
 * provider, the sync service and the requests the server recorded.
 */
#include "core/api/posapi.h"
#include "core/api/posjson.h"
#include "core/api/tessalapiconfig.h"
#include "core/services/offlinesyncservice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "state/systemstatusprovider.h"
#include "testenvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString heartbeat = QStringLiteral("system/heartbeat");
const QString status = QStringLiteral("system/status");
const QString sales = QStringLiteral("sales");

// Sales differ in the product id alone, so comparing serialized bodies shows which sale was posted
// and in what order. The amounts agree with each other: 2 x 8750 with no discount is 17500, paid
// in cash. The Arabic note makes the same comparison cover non-ASCII text.
PosJsonObject sale(int productId)
{
    return PosJsonObject{
        {QStringLiteral("items"),
         PosJsonArray{PosJsonObject{{QStringLiteral("pos_product_id"), productId},
                                    {QStringLiteral("quantity"), 2.0},
                                    {QStringLiteral("sale_unit"), QStringLiteral("storage")},
                                    {QStringLiteral("unit_price"), 8750.0}}}},
        {QStringLiteral("discount"), 0.0},
        {QStringLiteral("payment_method"), QStringLiteral("cash")},
        {QStringLiteral("amount_paid"), 17500.0},
        {QStringLiteral("cash_amount"), 17500.0},
        {QStringLiteral("customer_notes"), QStringLiteral("ملاحظة")},
        {QStringLiteral("pos_pharmacy_branch_id"), 3},
    };
}

// Entries go in one by one, so a key given twice keeps its last value.
QJsonObject object(std::initializer_list<QPair<QString, QJsonValue>> entries)
{
    QJsonObject result;
    for (const auto &[key, value] : entries)
        result.insert(key, value);
    return result;
}

// The data a provider must report after a failed poll when it has no earlier status. The database
// value is a parameter because a known one is carried over from the last answered poll.
QJsonObject offlineSubstitute(const QJsonValue &database = QStringLiteral("unknown"))
{
    return object({{QStringLiteral("server_connection"), QStringLiteral("offline")},
                   {QStringLiteral("synchronization_status"), QStringLiteral("pending")},
                   {QStringLiteral("offline_mode"), true},
                   {QStringLiteral("database_status"), database}});
}

// A one-off failed poll. (A dropped connection is not one: the network layer sends the GET
// again once on a fresh connection.)
FakeReply serverDown()
{
    return FakeReply::error(503, QStringLiteral("Service Unavailable"));
}

} // namespace

// The data tables hold replies as columns, and QTest stores column values by meta type.
Q_DECLARE_METATYPE(FakeReply)

class TestSystemStatusProvider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest runs init and cleanup around each test function and, for the data-driven ones, around
    // each row, so no queue, recorded request or scripted reply carries over.
    void init();
    void cleanup();

    void statusAnswer_data();
    void statusAnswer();
    void substituteKeepsEarlierStatus();
    void bannerFollowsPolls();
    void replayThroughPolls();
    void overlappingPollsPostEachSaleOnce();
    void replayAnswer_data();
    void replayAnswer();
    void failuresBackOff();
    void refusedSalesCanBeSentAgain();
    void storageProblemsReachTheBanner();
    void noPollAfterDispose();

private:
    // A provider whose timer never ticks during the test; its first poll has ended.
    std::unique_ptr<SystemStatusProvider> startProvider();
    void poll(SystemStatusProvider &provider);
    QList<QByteArray> postedSales() const;

    std::unique_ptr<FakeBackOffice> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PosApi> m_api;
    std::unique_ptr<OfflineSyncService> m_offline;
};

void TestSystemStatusProvider::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_systemstatusprovider"));
}

void TestSystemStatusProvider::init()
{
    // The order matters: the server has to be listening before its origin can be set as the host,
    // and the API client is created after the override is in place.
    m_server = std::make_unique<FakeBackOffice>();
    QVERIFY(m_server->start() != 0);
    QVERIFY(TessalApiConfig::setHostOverride(m_server->origin()));
    // Standing replies for a healthy server. A test that scripts nothing sees answered polls and
    // accepted sales.
    m_server->on("GET", heartbeat, FakeReply::ok(object({{QStringLiteral("alive"), true}})));
    m_server->on(
        "GET",
        status,
        FakeReply::ok(object({{QStringLiteral("database_status"), QStringLiteral("ok")}})));
    m_server->on("POST", sales, FakeReply::ok(object({{QStringLiteral("id"), 1}})));
    m_dir = std::make_unique<QTemporaryDir>();
    m_api = std::make_unique<PosApi>();
    // The queue file lies in this test's own temporary directory, so the service starts with
    // nothing queued. Tests reopen the same path to see what a restart would find.
    m_offline = std::make_unique<OfflineSyncService>(m_dir->filePath(QStringLiteral("queue.json")));
}

void TestSystemStatusProvider::cleanup()
{
    // Users go before what they use: the service and the API client first, then the server they
    // talked to, and last the directory that holds the queue file. Providers are locals of the
    // test functions, so they are already gone by now.
    m_offline.reset();
    m_api.reset();
    m_server->closeAllConnections();
    m_server.reset();
    m_dir.reset();
}

std::unique_ptr<SystemStatusProvider> TestSystemStatusProvider::startProvider()
{
    // Constructing the provider starts its first poll. The spy can be attached afterwards because
    // the reply arrives through the event loop, which does not run until wait() below.
    auto provider = std::make_unique<SystemStatusProvider>(m_api.get(), m_offline.get(), 1h);
    QSignalSpy ended(provider.get(), &SystemStatusProvider::changed);
    // QVERIFY cannot be used here, as it expands to a plain return and this function returns a
    // value. A timeout is logged and the caller's own comparisons then fail.
    if (!ended.wait(5000))
        qWarning("the first poll did not end");
    return provider;
}

// Runs one poll to its end by spinning the event loop until the callback has come. Callers compare
// the posted sales right after this returns, so they rely on the callback coming after any replay
// that the poll started.
void TestSystemStatusProvider::poll(SystemStatusProvider &provider)
{
    bool ended = false;
    provider.refresh([&ended] { ended = true; });
    QTRY_VERIFY(ended);
}

// Bodies of the sale requests received since init, in order of arrival. Failed and refused
// attempts count too, so a sale sent twice appears twice.
QList<QByteArray> TestSystemStatusProvider::postedSales() const
{
    QList<QByteArray> bodies;
    for (const RecordedRequest &request : m_server->requests("POST", sales))
        bodies.append(request.body);
    return bodies;
}

void TestSystemStatusProvider::statusAnswer_data()
{
    // Each row gives the two replies met by the first poll, and whether that poll counts as
    // connected and with which data.
    QTest::addColumn<FakeReply>("heartbeatReply");
    QTest::addColumn<FakeReply>("statusReply");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QJsonObject>("data");

    const FakeReply alive = FakeReply::ok(object({{QStringLiteral("alive"), true}}));
    const QJsonObject backup{{QStringLiteral("backup_status"), QStringLiteral("done")}};
    QTest::addRow("data an object") << alive << FakeReply::ok(backup) << true << backup;
    // A megabyte status text is kept cut, so no render of the status bar copies it whole.
    const QString huge(1'000'000, QLatin1Char('x'));
    QTest::addRow("text of a megabyte")
        << alive << FakeReply::ok(object({{QStringLiteral("database_status"), huge}})) << true
        << object({{QStringLiteral("database_status"), huge.left(4096)}});
    // A missing or null data member is still an answer: the provider is connected and holds an
    // empty object, not the offline substitute. A list in its place, below, makes the poll fail.
    QTest::addRow("no data member")
        << alive << FakeReply::json({{QStringLiteral("status"), true}}) << true << QJsonObject();
    QTest::addRow("data null") << alive << FakeReply::ok(QJsonValue()) << true << QJsonObject();
    // A first poll that fails leaves exactly the substitute keys.
    QTest::addRow("data a list") << alive << FakeReply::ok(QJsonArray{1, 2}) << false
                                 << offlineSubstitute();
    // Status code 200 is not enough. A body that is not JSON, such as a proxy's maintenance page,
    // counts as a failed poll.
    QTest::addRow("status not JSON")
        << alive << FakeReply::raw(200, "text/html", "<html>maintenance</html>") << false
        << offlineSubstitute();
    QTest::addRow("status error") << alive << FakeReply::error(503, QStringLiteral("down")) << false
                                  << offlineSubstitute();
    // The status route would answer with good data here, but without a heartbeat none of it may
    // show up.
    QTest::addRow("heartbeat unanswered")
        << FakeReply::dropped() << FakeReply::ok(backup) << false << offlineSubstitute();
}

void TestSystemStatusProvider::statusAnswer()
{
    QFETCH(FakeReply, heartbeatReply);
    QFETCH(FakeReply, statusReply);
    QFETCH(bool, connected);
    QFETCH(QJsonObject, data);

    // These replace the replies set by init, and must do so before startProvider because the
    // constructor already polls.
    m_server->on("GET", heartbeat, heartbeatReply);
    m_server->on("GET", status, statusReply);
    auto provider = startProvider();

    QCOMPARE(provider->data(), std::optional<QJsonObject>(data));
    QCOMPARE(provider->serverConnected(), connected);
    QCOMPARE(m_offline->state(), connected ? SyncState::onlineSynced : SyncState::offline);
    // A first poll that succeeds leaves the banner empty. The synced text needs an offline spell
    // before it, as bannerFollowsPolls shows.
    QCOMPARE(provider->banner(), connected ? QString() : SystemStatusProvider::offlineBannerText());
    // The status is only asked for once the heartbeat has come.
    QCOMPARE(m_server->count("GET", status), heartbeatReply.mode == FakeReply::Mode::drop ? 0 : 1);
}

// The substitute is laid over the last known status instead of replacing it. Here the three
// connection keys are added, database_status stays "ok" rather than "unknown", and backup_status
// and last_sync_at survive.
void TestSystemStatusProvider::substituteKeepsEarlierStatus()
{
    const QJsonObject earlier{{QStringLiteral("database_status"), QStringLiteral("ok")},
                              {QStringLiteral("backup_status"), QStringLiteral("done")},
                              {QStringLiteral("last_sync_at"), QStringLiteral("2024-05-01T10:00")}};
    m_server->on("GET", status, FakeReply::ok(earlier));
    auto provider = startProvider();

    m_server->enqueue("GET", heartbeat, serverDown());
    poll(*provider);
    QJsonObject expected = offlineSubstitute(QStringLiteral("ok"));
    expected.insert(QStringLiteral("backup_status"), QStringLiteral("done"));
    expected.insert(QStringLiteral("last_sync_at"), QStringLiteral("2024-05-01T10:00"));
    QCOMPARE(provider->data(), std::optional<QJsonObject>(expected));

    // A null database status counts as unknown.
    m_server->on(
        "GET", status, FakeReply::ok(object({{QStringLiteral("database_status"), QJsonValue()}})));
    // This poll is answered, so the stored status now has a null database_status. The failed poll
    // after it must not carry the null over.
    poll(*provider);
    m_server->enqueue("GET", heartbeat, serverDown());
    poll(*provider);
    QCOMPARE(provider->data()->value(QStringLiteral("database_status")),
             QJsonValue(QStringLiteral("unknown")));
}

void TestSystemStatusProvider::bannerFollowsPolls()
{
    auto provider = startProvider();
    QCOMPARE(provider->banner(), QString());

    // Failed, then answered with nothing queued: online, and the banner says so.
    m_server->enqueue("GET", heartbeat, serverDown());
    poll(*provider);
    QCOMPARE(provider->banner(), SystemStatusProvider::offlineBannerText());
    QVERIFY(!provider->serverConnected());
    // The failed heartbeat was used up by the previous poll, so this one meets the standing reply
    // and ends the offline spell.
    poll(*provider);
    QCOMPARE(m_offline->state(), SyncState::onlineSynced);
    QCOMPARE(provider->banner(), SystemStatusProvider::syncedBannerText());

    // Closed by the user, it stays closed while the server answers...
    QSignalSpy changes(provider.get(), &SystemStatusProvider::changed);
    provider->clearBanner();
    QCOMPARE(changes.count(), 1);
    // Another answered poll changes nothing about the connection, so it must not bring the synced
    // text back.
    poll(*provider);
    QCOMPARE(provider->banner(), QString());
    // ...and comes back with the next failure.
    m_server->enqueue("GET", status, FakeReply::error(500, QStringLiteral("boom")));
    poll(*provider);
    QCOMPARE(provider->banner(), SystemStatusProvider::offlineBannerText());
}

void TestSystemStatusProvider::replayThroughPolls()
{
    auto provider = startProvider();
    for (int product = 1; product <= 3; ++product)
        m_offline->enqueueSale(sale(product));
    // The failed poll puts the service offline, so that the next answered one starts a replay.
    m_server->enqueue("GET", heartbeat, serverDown());
    poll(*provider);

    // The second sale fails: the first is gone, the others wait in order, the banner stays.
    m_server->enqueue("POST", sales, FakeReply::ok());
    m_server->enqueue("POST", sales, FakeReply::error(500, QStringLiteral("خطأ")));
    poll(*provider);
    QCOMPARE(postedSales(), (QList<QByteArray>{sale(1).toJson(), sale(2).toJson()}));
    QCOMPARE(m_offline->queue().size(), 2);
    QCOMPARE(m_offline->queue().at(0).payload.toJson(), sale(2).toJson());
    QCOMPARE(m_offline->state(), SyncState::syncFailed);
    // The connection and the sync are separate facts: the server answered this poll, yet the
    // offline text stays because sales are still waiting.
    QVERIFY(provider->serverConnected());
    QCOMPARE(provider->banner(), SystemStatusProvider::offlineBannerText());

    // The next answered poll tries again. Whatever the server accepted counts as sent, even an
    // answer that is not JSON: sending it again could post it twice. A sale refused in the body
    // is set aside, not lost, and the queue goes on behind it.
    m_server->enqueue("POST",
                      sales,
                      FakeReply::json({{QStringLiteral("status"), false},
                                       {QStringLiteral("message"), QStringLiteral("مكرر")}}));
    m_server->enqueue("POST", sales, FakeReply::raw(200, "text/plain", "OK"));
    poll(*provider);
    // The list is cumulative. The first replay posted sales 1 and 2, this one posted 2 again,
    // which was refused, and then 3. Sale 1 must not reappear.
    QCOMPARE(postedSales(),
             (QList<QByteArray>{
                 sale(1).toJson(), sale(2).toJson(), sale(2).toJson(), sale(3).toJson()}));
    QVERIFY(m_offline->queue().isEmpty());
    QCOMPARE(m_offline->refusedCount(), 1);
    QCOMPARE(m_offline->refused().at(0).payload.toJson(), sale(2).toJson());
    QCOMPARE(m_offline->state(), SyncState::onlineSynced);
    QCOMPARE(provider->banner(), SystemStatusProvider::syncedBannerText());
}

// The timer ticks every 15 ms while a heartbeat takes 60 ms, so about four polls can be under way
// at once. Several of them may find sales waiting, but only one replay may run, or a sale would be
// posted twice.
void TestSystemStatusProvider::overlappingPollsPostEachSaleOnce()
{
    // Every poll outlasts several ticks, and so does every sale.
    m_server->on(
        "GET", heartbeat, FakeReply::ok(object({{QStringLiteral("alive"), true}})).delayed(60));
    m_server->on("POST", sales, FakeReply::ok().delayed(80));
    for (int product = 1; product <= 4; ++product)
        m_offline->enqueueSale(sale(product));
    // Set before the provider exists, so that its first answered poll starts the replay.
    m_offline->markOffline();

    int offlineMarks = 0;
    // Failed sales at the checkout keep marking the connection offline during the replay, so
    // later polls find it offline while the replay still runs.
    connect(m_server.get(),
            &FakeBackOffice::requestReceived,
            this,
            [this, &offlineMarks](const RecordedRequest &request) {
                if (request.route == sales) {
                    m_offline->markOffline();
                    ++offlineMarks;
                }
            });
    SystemStatusProvider provider(m_api.get(), m_offline.get(), 15ms);
    // Both conditions are needed: the queue must have drained and the replay must have ended
    // before later polls can show whether they send anything more.
    QTRY_VERIFY_WITH_TIMEOUT(m_offline->queue().isEmpty() && !m_offline->isReplaying(), 10000);
    // A few more overlapping polls end.
    QVERIFY(
        m_server->waitForAnswers("GET", heartbeat, m_server->answeredCount("GET", heartbeat) + 3));
    provider.dispose();

    // Four posts of 80 ms each take at least 320 ms, room for about twenty ticks. More than ten
    // heartbeats shows that polls kept coming during the replay.
    QVERIFY(m_server->count("GET", heartbeat) > 10);
    // One mark is made per sale request received, so four marks confirm four posts and that the
    // replay was disturbed at each of them.
    QCOMPARE(offlineMarks, 4);
    QCOMPARE(postedSales(),
             (QList<QByteArray>{
                 sale(1).toJson(), sale(2).toJson(), sale(3).toJson(), sale(4).toJson()}));
}

void TestSystemStatusProvider::noPollAfterDispose()
{
    // A 503 is used rather than a dropped connection, because the network layer would repeat a
    // dropped GET and the count of one heartbeat below would no longer hold.
    m_server->on("GET", heartbeat, serverDown().delayed(50));
    SystemStatusProvider provider(m_api.get(), m_offline.get(), 10ms);
    QSignalSpy changes(&provider, &SystemStatusProvider::changed);
    // Disposed while its first poll is under way: that poll still completes, unheard.
    provider.dispose();
    // Waiting for the offline state proves that the first poll ran to its end. The 100 ms after it
    // would fit ten ticks of the 10 ms timer, and none may send a request.
    QTRY_COMPARE(m_offline->state(), SyncState::offline);
    QTest::qWait(100);
    QCOMPARE(m_server->count("GET", heartbeat), 1);
    QCOMPARE(changes.count(), 0);
    // The banner is right when asked for, even though no change was signalled.
    QCOMPARE(provider.banner(), SystemStatusProvider::offlineBannerText());
}

void TestSystemStatusProvider::replayAnswer_data()
{
    // Each row is the server's answer to the first replayed sale. When both flags are false, the
    // sale keeps its place and the next answered poll tries it again.
    QTest::addColumn<FakeReply>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("signInNeeded");

    // Field errors are what tell a refusal from a passing failure: the same 422 without them
    // leaves the sale queued.
    const QJsonObject missing{
        {QStringLiteral("items.0.pos_product_id"), QJsonArray{QStringLiteral("الصنف غير موجود")}}};
    // Refused: the server looked at this sale and will not keep it as it is.
    QTest::addRow("422 with errors")
        << FakeReply::error(422, QStringLiteral("بيانات غير صالحة"), missing) << true << false;
    QTest::addRow("status false") << FakeReply::json({{QStringLiteral("status"), false}}) << true
                                  << false;
    // Not yet: nothing was said about the sale; it waits, in its place, for a later replay.
    QTest::addRow("422 without errors")
        << FakeReply::error(422, QStringLiteral("غير قابل للمعالجة")) << false << false;
    QTest::addRow("400") << FakeReply::error(400, QStringLiteral("طلب غير صالح")) << false << false;
    QTest::addRow("404 of a gateway")
        << FakeReply::raw(404, "text/html", "<html>Not Found</html>") << false << false;
    QTest::addRow("404 envelope") << FakeReply::error(404, QStringLiteral("غير موجود")) << false
                                  << false;
    QTest::addRow("409") << FakeReply::error(409, QStringLiteral("تعارض")) << false << false;
    QTest::addRow("408") << FakeReply::error(408, QStringLiteral("مهلة")) << false << false;
    QTest::addRow("429") << FakeReply::error(429, QStringLiteral("طلبات كثيرة")) << false << false;
    QTest::addRow("503") << FakeReply::error(503, QStringLiteral("صيانة")) << false << false;
    // The target is the status route, which has a good answer ready. A replay that followed the
    // redirect could take that answer for the sale's and drop a sale the server never kept.
    QTest::addRow("302") << FakeReply::redirect(302, "/api/v1/pos/system/status") << false << false;
    // Unlike a GET, a dropped post is not repeated at once: replayAnswer expects exactly one
    // request. The server may have kept the sale before the connection broke.
    QTest::addRow("dropped after the post") << FakeReply::dropped() << false << false;
    // Signed out: nothing goes until someone signs in again.
    QTest::addRow("401") << FakeReply::error(401, QStringLiteral("انتهت الجلسة")) << false << true;
    QTest::addRow("403") << FakeReply::error(403, QStringLiteral("غير مسموح")) << false << true;
    QTest::addRow("419") << FakeReply::error(419, QStringLiteral("انتهت الجلسة")) << false << true;
}

void TestSystemStatusProvider::replayAnswer()
{
    QFETCH(FakeReply, answer);
    QFETCH(bool, refused);
    QFETCH(bool, signInNeeded);

    auto provider = startProvider();
    for (int product = 1; product <= 4; ++product)
        m_offline->enqueueSale(sale(product));
    m_server->enqueue("GET", heartbeat, serverDown());
    poll(*provider);
    // The scripted answer meets sale 1 alone. Later posts get the standing reply from init and are
    // accepted.
    m_server->enqueue("POST", sales, answer);
    poll(*provider);

    if (refused) {
        // Set aside unchanged, with the server's status and words, and the sales behind it go on.
        QCOMPARE(postedSales(),
                 (QList<QByteArray>{
                     sale(1).toJson(), sale(2).toJson(), sale(3).toJson(), sale(4).toJson()}));
        QVERIFY(m_offline->queue().isEmpty());
        QCOMPARE(m_offline->refusedCount(), 1);
        const OfflineQueueItem set = m_offline->refused().at(0);
        QCOMPARE(set.payload.toJson(), sale(1).toJson());
        QCOMPARE(set.refusedStatus, answer.status);
        QVERIFY(set.refusedAt.isValid());
        QCOMPARE(m_offline->state(), SyncState::onlineSynced);
        // U+2066 and U+2069 isolate the number as left-to-right text, so it keeps its place inside
        // the Arabic sentence. The 1 is the count of refused sales.
        QVERIFY(
            provider->storageNotice().contains(QChar(0x2066) + QLatin1Char('1') + QChar(0x2069)));
        // The file beside the queue keeps why, for whoever looks at it after a restart.
        OfflineSyncService reloaded(m_offline->queueFilePath());
        QCOMPARE(reloaded.refused().at(0).refusedStatus, set.refusedStatus);
        QCOMPARE(reloaded.refused().at(0).refusedMessage, set.refusedMessage);
        return;
    }

    // The replay stopped at the first failure: one post, every sale still queued in order.
    QCOMPARE(postedSales(), QList<QByteArray>{sale(1).toJson()});
    QCOMPARE(m_offline->queue().size(), 4);
    QCOMPARE(m_offline->queue().at(0).payload.toJson(), sale(1).toJson());
    QCOMPARE(m_offline->refusedCount(), 0);
    QCOMPARE(m_offline->state(), SyncState::syncFailed);
    QCOMPARE(m_offline->waitingForSignIn(), signInNeeded);

    if (signInNeeded) {
        // Polls that reach the server send nothing until a sign-in...
        poll(*provider);
        poll(*provider);
        QCOMPARE(postedSales().size(), 1);
        QVERIFY(provider->storageNotice().contains(QStringLiteral("تسجيل الدخول")));
        m_offline->confirmSignedIn();
    }
    // ...and then every sale goes, each once, the first with the key it went with before.
    const QString key = m_offline->queue().at(0).idempotencyKey;
    // One failure lets no poll pass unused, so this one already replays. Sale 1 goes a second time
    // and the other three for the first time, five posts in all.
    poll(*provider);
    QCOMPARE(postedSales(),
             (QList<QByteArray>{sale(1).toJson(),
                                sale(1).toJson(),
                                sale(2).toJson(),
                                sale(3).toJson(),
                                sale(4).toJson()}));
    const QList<RecordedRequest> posts = m_server->requests("POST", sales);
    QCOMPARE(posts.at(0).header("Idempotency-Key"), key.toUtf8());
    QCOMPARE(posts.at(1).header("Idempotency-Key"), key.toUtf8());
    QVERIFY(m_offline->queue().isEmpty());
    QCOMPARE(m_offline->state(), SyncState::onlineSynced);
}

void TestSystemStatusProvider::failuresBackOff()
{
    auto provider = startProvider();
    m_offline->enqueueSale(sale(1));
    m_server->enqueue("GET", heartbeat, serverDown());
    poll(*provider);
    m_server->on("POST", sales, FakeReply::error(503, QStringLiteral("صيانة")));

    // Failure after failure, the answered polls that follow let 0, 1, 3, 7 replays pass.
    QList<int> postsAfterPoll;
    // Each replay makes one post, as one sale is queued and it fails. Posts fall in polls 1, 2, 4,
    // 8 and 16: after poll 4, for example, polls 5 to 7 send nothing and poll 8 tries again. The
    // list holds the running total after each poll.
    for (int round = 0; round < 16; ++round) {
        poll(*provider);
        postsAfterPoll.append(int(postedSales().size()));
    }
    QCOMPARE(postsAfterPoll, (QList<int>{1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5}));
    QCOMPARE(m_offline->queue().size(), 1);
    // Polls that skip a replay still count as answered, so backing off does not make the server
    // look offline.
    QVERIFY(provider->serverConnected());

    // Once the server takes a sale again, the next failure is tried again at the next poll.
    m_server->on("POST", sales, FakeReply::ok(object({{QStringLiteral("id"), 1}})));
    // No sign-in was pending, as a 503 asks for none. The call is still expected to end the pause
    // left by the fifth failure, so that the very next poll sends the sale.
    m_offline->confirmSignedIn();
    poll(*provider);
    QVERIFY(m_offline->queue().isEmpty());
}

void TestSystemStatusProvider::refusedSalesCanBeSentAgain()
{
    auto provider = startProvider();
    m_offline->enqueueSale(sale(1));
    m_offline->enqueueSale(sale(2));
    // Taken before the first attempt, so that the resend can be checked against the key the sale
    // was queued with.
    const QString key = m_offline->queue().at(0).idempotencyKey;
    m_server->enqueue("GET", heartbeat, serverDown());
    poll(*provider);
    m_server->enqueue("POST",
                      sales,
                      FakeReply::error(422,
                                       QStringLiteral("الكمية غير متوفرة"),
                                       {{QStringLiteral("quantity"),
                                         QJsonArray{QStringLiteral("الكمية غير متوفرة")}}}));
    poll(*provider);
    QCOMPARE(m_offline->refusedCount(), 1);
    QCOMPARE(m_offline->refused().at(0).refusedMessage, QStringLiteral("الكمية غير متوفرة"));

    // The cause mended (stock received), the sale goes again with its own key.
    QVERIFY(m_offline->resendRefused());
    QCOMPARE(m_offline->refusedCount(), 0);
    // Moving the sale back to the queue also marks the service offline, and that makes the next
    // answered poll replay it.
    QCOMPARE(m_offline->state(), SyncState::offline);
    poll(*provider);
    QVERIFY(m_offline->queue().isEmpty());
    const QList<RecordedRequest> posts = m_server->requests("POST", sales);
    // The refused try of sale 1, the accepted sale 2 and the resend of sale 1, in that order.
    QCOMPARE(posts.size(), 3);
    QCOMPARE(posts.at(2).body, sale(1).toJson());
    QCOMPARE(posts.at(2).header("Idempotency-Key"), key.toUtf8());
    // The refused list must be empty on disk too, or a restart would bring the sale back as
    // refused.
    QCOMPARE(OfflineSyncService(m_offline->queueFilePath()).refusedCount(), 0);
}

void TestSystemStatusProvider::storageProblemsReachTheBanner()
{
    auto provider = startProvider();
    QCOMPARE(provider->storageNotice(), QString());
    // A writer that reports failure stands in for a disk that cannot be written. The failure must
    // reach the caller as false and the user as a notice.
    m_offline->setWriter([](QFile &, const QByteArray &) { return false; });
    QVERIFY(!m_offline->enqueueSale(sale(1)));
    QVERIFY(provider->storageNotice().contains(QStringLiteral("تعذر حفظ المبيعات المؤجلة")));
    m_offline->setWriter(&OfflineQueueFile::writeAndFlush);
    // The next successful write clears the notice by itself. No poll takes part: the provider's
    // timer is an hour away, and the notice follows the service directly.
    QVERIFY(m_offline->enqueueSale(sale(2)));
    QCOMPARE(provider->storageNotice(), QString());
}

// The tests need an event loop but no windows, so a QCoreApplication is enough. The moc include
// below is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestSystemStatusProvider)
#include "tst_systemstatusprovider.moc"
