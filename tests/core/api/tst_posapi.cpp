/*
 * Runs a real client against a fake HTTP server on the same machine and checks both ends: what the
 * client reports, through record(), and what reached the server, through requests(). init() gives
 * each test a fresh server, points the global host override at it and then builds a client with
 * short time-outs; cleanup() takes them down, client first. A test sets up its replies, makes its
 * calls and waits with QTRY_VERIFY, which runs the event loop that delivers the handlers. The last
 * tests check plain functions for upload names and error codes, with no request at all.
 */
#include "callrecorder.h"
#include "fakebackoffice/fakebackoffice.h"
#include "testenvironment.h"

#include "core/api/posapi.h"
#include "core/api/posexchange.h"
#include "core/api/posform.h"
#include "core/api/tessalapiconfig.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(PosErrorKind)

namespace {

// In order: the wait for a connection, the wait for an answer, and the longer wait that a product
// import gets. A reply that is meant to succeed must be delayed by less than the second value, 300
// ms, unless the test sets its own.
const PosApi::Timeouts fastTimeouts{300ms, 300ms, 2000ms};

#ifdef Q_OS_LINUX
// A port whose connections never complete: a listener with a backlog of nothing, filled by
// one connection nobody accepts, so the kernel drops every further handshake.
class BlackHole
{
public:
    // Each step depends on the one before, and a failed one returns with the port still 0, which
    // the test checks.
    BlackHole()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialised, so the port asked for is 0 and the kernel picks a free one.
        // getsockname() then writes the real port back into the same struct, for the filler and
        // for m_port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        // Linux queues one connection even at a backlog of 0, so this blocking connect succeeds
        // without an accept(). The port is published only now, when the queue is full and the next
        // handshake will hang.
        if (::connect(m_filler, reinterpret_cast<sockaddr *>(&address), length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~BlackHole()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    // -1 means not opened. After an early return the destructor still closes both; close(-1) just
    // fails with EBADF.
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};
#endif

} // namespace

// The protocol every operation shares: address, headers, token, answers and failures.
class TestPosApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendsDefaultHeadersAndToken();
    void tokenChangeAppliesToLaterRequestsOnly();
    void queryValuesAreEncodedOneByOne();
    void answersTurnIntoResultsOrErrors_data();
    void answersTurnIntoResultsOrErrors();
    void signOutIgnoresTheAnswerButNotFailures();
    void redirectsAreFollowedAtMostFiveTimes();
    void redirectsToAnotherOriginAreRefused();
    void writesAreNeverRedirected_data();
    void writesAreNeverRedirected();
    void refusedConnectionIsAConnectionFailure();
    void silentServerTimesOut_data();
    void silentServerTimesOut();
    void unreachableServerIsAConnectTimeout();
    void handlersAreDroppedWithTheirContext();
    void severalRequestsRunAtOnce();
    void largeAnswersAreDecodedAwayFromTheLoop();
    void destroyingTheClientDropsItsCalls();
    void productImportWaitsLonger();
    void textAndByteAnswers();
    void unreadableFileSendsNothing();
    void keysThatLeaveTheirSegmentAreRefused_data();
    void keysThatLeaveTheirSegmentAreRefused();
    void uploadNamesAndTypes_data();
    void uploadNamesAndTypes();
    void networkErrorsMapToKinds_data();
    void networkErrorsMapToKinds();

private:
    // Both exist only between init() and cleanup(). The server is declared first so that by member
    // order, too, the client would be destroyed before it.
    std::unique_ptr<FakeBackOffice> m_server;
    std::unique_ptr<PosApi> m_api;
};

void TestPosApi::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_posapi"));
}

// The override is set before the client is built, so the client cannot pick up an earlier address
// whenever it reads it. A failed check here keeps the test function itself from running.
void TestPosApi::init()
{
    m_server = std::make_unique<FakeBackOffice>();
    QVERIFY(m_server->start() != 0);
    QVERIFY(TessalApiConfig::setHostOverride(m_server->origin()));
    m_api = std::make_unique<PosApi>(fastTimeouts);
}

// The client goes first, which drops its open calls; with the server gone first they would end as
// failures and still reach their handlers. m_server must not be null here, so a test that resets
// it has to put another in its place.
void TestPosApi::cleanup()
{
    m_api.reset();
    m_server->closeAllConnections();
    m_server.reset();
    TessalApiConfig::setHostOverride(QString());
}

// Three calls: without a token, with one, and after clearing it. Each is waited for before the
// next, so the recorded requests can be checked by index.
void TestPosApi::sendsDefaultHeadersAndToken()
{
    m_server->on("GET", QStringLiteral("system/heartbeat"), FakeReply::ok());

    auto anonymous = record(m_api->heartbeat(), this);
    QTRY_VERIFY(anonymous->finished);
    QVERIFY(anonymous->ok);

    m_api->setToken(QStringLiteral("t0k3n"));
    QVERIFY(m_api->hasToken());
    auto signedIn = record(m_api->heartbeat(), this);
    QTRY_VERIFY(signedIn->finished);

    m_api->setToken(QString());
    QVERIFY(!m_api->hasToken());
    auto signedOut = record(m_api->heartbeat(), this);
    QTRY_VERIFY(signedOut->finished);

    const QList<RecordedRequest> seen = m_server->requests();
    QCOMPARE(seen.size(), 3);
    for (const RecordedRequest &request : seen) {
        QCOMPARE(request.path, QStringLiteral("/api/v1/pos/system/heartbeat"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // Content-Type is sent with a GET too, although it has no body.
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }
    // Without a token the header is missing altogether, not sent as an empty "Bearer".
    QVERIFY(!seen.at(0).hasHeader("Authorization"));
    QCOMPARE(seen.at(1).header("Authorization"), QByteArray("Bearer t0k3n"));
    QVERIFY(!seen.at(2).hasHeader("Authorization"));
}

// Shows that the token is fixed when the call is made. No event loop runs between the two calls,
// so a client that read the token only on sending would use "second" twice.
void TestPosApi::tokenChangeAppliesToLaterRequestsOnly()
{
    m_server->on("GET", QStringLiteral("auth/me"), FakeReply::ok().delayed(50));
    m_api->setToken(QStringLiteral("first"));
    auto before = record(m_api->me(), this);
    m_api->setToken(QStringLiteral("second"));
    auto after = record(m_api->me(), this);
    QTRY_VERIFY(before->finished && after->finished);

    QStringList tokens;
    for (const RecordedRequest &request : m_server->requests())
        tokens.append(QString::fromUtf8(request.header("Authorization")));
    // The two requests are under way together and may arrive in either order, so the tokens are
    // sorted before they are compared.
    tokens.sort();
    QCOMPARE(tokens,
             (QStringList{QStringLiteral("Bearer first"), QStringLiteral("Bearer second")}));
}

void TestPosApi::queryValuesAreEncodedOneByOne()
{
    // "+" must not turn into a space, "&" and "=" must not add keys, "/" "?" "#" stay data.
    const QString token = QStringLiteral("a+b&c=d/é ?#%");
    // Only what was sent is of interest, so no reply is set up and the outcome is not looked at.
    auto call = record(m_api->authDirectory(token, 7), this);
    QTRY_VERIFY(call->finished);

    const RecordedRequest request = m_server->requests().constFirst();
    // é leaves as the two UTF-8 bytes C3 A9, and the space as %20, since "+" in a query is often
    // read back as a space.
    QCOMPARE(request.route, QStringLiteral("auth/directory"));
    QCOMPARE(request.rawQuery,
             QByteArray("pharmacy_id=7&bind_token=a%2Bb%26c%3Dd%2F%C3%A9%20%3F%23%25"));
    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("pharmacy_id"), QStringLiteral("7")},
        {QStringLiteral("bind_token"), token}};
    // The same query decoded by the server: exactly two pairs, so nothing inside the token split
    // off into a key of its own.
    QCOMPARE(request.query, expected);
}

// Two sorts of failure are told apart. A request error has a kind and covers bad statuses and
// missing answers. A type error is a 2xx whose body is not a JSON object; it keeps the status, but
// its body is null.
void TestPosApi::answersTurnIntoResultsOrErrors_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("typeError");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("body");

    const QJsonObject errors{{QStringLiteral("pin"), QJsonArray{QStringLiteral("الرمز غير صحيح")}}};
    // Fills the kind column for successes and type errors, where the test does not read it.
    const int none = -1;
    const int errorStatus = int(PosErrorKind::errorStatus);
    const int unknown = int(PosErrorKind::unknown);

    QTest::addRow("200 object") << FakeReply::ok(QJsonObject{{QStringLiteral("id"), 5}}) << true
                                << false << none << 0 << QJsonValue();
    // Any parameter after the media type, a charset here, must not stop the body from being read
    // as JSON.
    QTest::addRow("201 object, JSON with charset")
        << FakeReply::raw(201, "application/json; charset=utf-8", R"({"status":true})") << true
        << false << none << 0 << QJsonValue();
    QTest::addRow("422 with errors")
        << FakeReply::error(422, QStringLiteral("بيانات غير صالحة"), errors) << false << false
        << errorStatus << 422
        << QJsonValue(QJsonObject{{QStringLiteral("status"), false},
                                  {QStringLiteral("message"), QStringLiteral("بيانات غير صالحة")},
                                  {QStringLiteral("errors"), errors}});
    QTest::addRow("401") << FakeReply::error(401, QStringLiteral("Unauthenticated.")) << false
                         << false << errorStatus << 401
                         << QJsonValue(QJsonObject{
                                {QStringLiteral("status"), false},
                                {QStringLiteral("message"), QStringLiteral("Unauthenticated.")}});
    // An error body that is not JSON is kept as text, so error.body() is a string here and an
    // object in the two rows above.
    QTest::addRow("500 HTML page")
        << FakeReply::raw(500, "text/html", "<h1>Server Error</h1>") << false << false
        << errorStatus << 500 << QJsonValue(QStringLiteral("<h1>Server Error</h1>"));
    // An empty error body becomes null, not an empty string or object.
    QTest::addRow("503 empty") << FakeReply::raw(503, "application/json", "") << false << false
                               << errorStatus << 503 << QJsonValue();
    // This call promises an object, so a 204 is a failure although the status is good. logout(),
    // which promises nothing, takes the same answer as a success.
    QTest::addRow("204 no body") << FakeReply::raw(204, "", "") << false << true << none << 204
                                 << QJsonValue();
    QTest::addRow("200 empty JSON body") << FakeReply::raw(200, "application/json", "") << false
                                         << true << none << 200 << QJsonValue();
    QTest::addRow("200 top-level list") << FakeReply::raw(200, "application/json", "[1,2]") << false
                                        << true << none << 200 << QJsonValue();
    QTest::addRow("200 null") << FakeReply::raw(200, "application/json", "null") << false << true
                              << none << 200 << QJsonValue();
    QTest::addRow("200 HTML page") << FakeReply::raw(200, "text/html", "<html>{}</html>") << false
                                   << true << none << 200 << QJsonValue();
    // The content type has its say before the parser: "{}" would decode, but as text/plain it is
    // turned down.
    QTest::addRow("200 object as plain text")
        << FakeReply::raw(200, "text/plain", "{}") << false << true << none << 200 << QJsonValue();
    QTest::addRow("200 broken JSON") << FakeReply::raw(200, "application/json", "{\"a\":") << false
                                     << true << none << 200 << QJsonValue();
    // The connection was up, so this is `unknown` and not connectionFailure; no status line came,
    // hence 0.
    QTest::addRow("dropped before the head")
        << FakeReply::dropped() << false << false << unknown << 0 << QJsonValue();
}

void TestPosApi::answersTurnIntoResultsOrErrors()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, ok);
    QFETCH(bool, typeError);
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QJsonValue, body);

    m_server->on("GET", QStringLiteral("shifts/current"), reply);
    auto call = record(m_api->currentShift(), this);
    QTRY_VERIFY(call->finished);

    QCOMPARE(call->ok, ok);
    if (ok) {
        // The value is the complete envelope as sent, with nothing unpacked or left out.
        QCOMPARE(call->value, QJsonDocument::fromJson(reply.body).object());
        return;
    }
    QCOMPARE(call->error.isTypeError(), typeError);
    if (!typeError)
        QCOMPARE(int(call->error.kind()), kind);
    QCOMPARE(call->error.statusCode(), status);
    QCOMPARE(call->error.body(), body);
    // Holds for each failing row, so there is a description even when the server sent no body.
    QVERIFY(!call->error.description().isEmpty());
}

// logout() gives no value, so a 204 and an HTML page both count as success; an error status still
// fails.
void TestPosApi::signOutIgnoresTheAnswerButNotFailures()
{
    // Queued replies are used up in order, one for each request, where on() keeps giving the same
    // one. The calls below wait for each other so that the nth reply belongs to the nth call.
    m_server->enqueue("POST", QStringLiteral("auth/logout"), FakeReply::raw(204, "", ""));
    m_server->enqueue(
        "POST", QStringLiteral("auth/logout"), FakeReply::raw(200, "text/html", "<p>"));
    m_server->enqueue(
        "POST", QStringLiteral("auth/logout"), FakeReply::error(500, QStringLiteral("x")));

    auto empty = record(m_api->logout(), this);
    QTRY_VERIFY(empty->finished);
    auto html = record(m_api->logout(), this);
    QTRY_VERIFY(html->finished);
    auto failed = record(m_api->logout(), this);
    QTRY_VERIFY(failed->finished);

    QVERIFY(empty->ok);
    QVERIFY(html->ok);
    QVERIFY(!failed->ok);
    QCOMPARE(failed->error.kind(), PosErrorKind::errorStatus);
    QCOMPARE(failed->error.statusCode(), 500);
    // Signing out posts no body at all, not even an empty JSON object.
    QVERIFY(m_server->requests().constFirst().body.isEmpty());
}

void TestPosApi::redirectsAreFollowedAtMostFiveTimes()
{
    // "r/N" redirects to "r/N+1" until N reaches the chain's length, then answers.
    int chain = 0;
    m_server->on(
        "GET", QStringLiteral("system/status"), FakeReply::redirect(302, "/api/v1/pos/r/1"));
    // Captures `chain` by reference, so this one handler serves both lengths used below.
    m_server->on("GET", QStringLiteral("r/*"), [&chain](const RecordedRequest &request) {
        const int hop = request.segments().at(1).toInt();
        if (hop >= chain)
            return FakeReply::ok(QJsonObject{{QStringLiteral("hop"), hop}});
        return FakeReply::redirect(302, "/api/v1/pos/r/" + QByteArray::number(hop + 1));
    });

    // system/status leads to r/1 and so on up to r/5, which answers: five redirects, six requests.
    chain = 5;
    auto five = record(m_api->systemStatus(), this);
    QTRY_VERIFY(five->finished);
    QVERIFY(five->ok);
    // FakeReply::ok() puts its object under "data", so the hop is read from there.
    QCOMPARE(five->value.value(QStringLiteral("data")).toObject().value(QStringLiteral("hop")), 5);
    QCOMPARE(m_server->requests().size(), 6);

    m_server->clearRequests();
    // Now r/5 redirects as well. Following it would be the sixth redirect, so the count of
    // requests is again six but the call fails. The list was cleared first, so the count starts
    // from zero.
    chain = 6;
    auto six = record(m_api->systemStatus(), this);
    QTRY_VERIFY(six->finished);
    QVERIFY(!six->ok);
    QVERIFY(six->error.isRequestError());
    QCOMPARE(six->error.kind(), PosErrorKind::unknown);
    QCOMPARE(m_server->requests().size(), 6); // the sixth redirect is not followed
}

void TestPosApi::redirectsToAnotherOriginAreRefused()
{
    // A different port is enough to make another origin. This server would answer properly, so a
    // followed redirect would show both as a success and in its list of requests.
    FakeBackOffice elsewhere;
    QVERIFY(elsewhere.start() != 0);
    elsewhere.on("GET", QStringLiteral("auth/me"), FakeReply::ok());
    m_api->setToken(QStringLiteral("secret"));
    m_server->on("GET",
                 QStringLiteral("auth/me"),
                 FakeReply::redirect(307, elsewhere.origin().toUtf8() + "/api/v1/pos/auth/me"));

    auto call = record(m_api->me(), this);
    QTRY_VERIFY(call->finished);
    QVERIFY(!call->ok);
    QCOMPARE(call->error.kind(), PosErrorKind::unknown);
    QCOMPARE(elsewhere.requests().size(), 0); // the token never reached the other host
}

// Clients commonly repeat a POST as a GET after 302 and 303, and as a POST after 307 and 308, so
// both habits are covered. That is also why the target below answers both methods.
void TestPosApi::writesAreNeverRedirected_data()
{
    QTest::addColumn<int>("status");
    QTest::addRow("302") << 302;
    QTest::addRow("303") << 303;
    QTest::addRow("307") << 307;
    QTest::addRow("308") << 308;
}

void TestPosApi::writesAreNeverRedirected()
{
    QFETCH(int, status);
    // The target answers a success envelope: followed, the sale would pass for recorded.
    m_server->on("POST", QStringLiteral("sales"), FakeReply::redirect(status, "/api/v1/pos/moved"));
    m_server->on(
        "GET", QStringLiteral("moved"), FakeReply::ok(QJsonObject{{QStringLiteral("id"), 9}}));
    m_server->on(
        "POST", QStringLiteral("moved"), FakeReply::ok(QJsonObject{{QStringLiteral("id"), 9}}));

    auto call = record(m_api->createSale(PosJsonObject{{QStringLiteral("discount"), 0.0}}), this);
    QTRY_VERIFY(call->finished);
    QVERIFY(!call->ok);
    // The redirect status itself is reported as an error status, so the caller sees 302 or 307 and
    // not a vague failure.
    QCOMPARE(call->error.kind(), PosErrorKind::errorStatus);
    QCOMPARE(call->error.statusCode(), status);
    QCOMPARE(m_server->requests().size(), 1);
}

// Frees a port that was in use a moment ago, so that nothing answers there. The origin has to be
// read before the server goes.
void TestPosApi::refusedConnectionIsAConnectionFailure()
{
    const QString origin = m_server->origin();
    m_api.reset();
    m_server->closeAllConnections();
    m_server.reset(); // nothing listens on the port any more
    QVERIFY(TessalApiConfig::setHostOverride(origin));
    // A new client, so no connection left open to the old server can be used again.
    m_api = std::make_unique<PosApi>(fastTimeouts);
    // Never started, so it listens nowhere and cannot take over the port just freed.
    m_server = std::make_unique<FakeBackOffice>(); // for cleanup()

    auto call = record(m_api->heartbeat(), this);
    QTRY_VERIFY(call->finished);
    QVERIFY(!call->ok);
    // A closed port on the local machine refuses at once, so this differs from a connect time-out,
    // where nothing comes back.
    QCOMPARE(call->error.kind(), PosErrorKind::connectionFailure);
    QVERIFY(!call->error.hasAnswer());
}

void TestPosApi::silentServerTimesOut_data()
{
    QTest::addColumn<int>("connectMs");
    QTest::addColumn<int>("receiveMs");
    QTest::newRow("receive as long as connect") << 300 << 300;
    // The receive time-out, once the connection is up, must not wait for the connect one.
    QTest::newRow("receive shorter than connect") << 3000 << 200;
}

// Sets its own time-outs because the two waits must be told apart by when the call ends, not just
// by the kind of error.
void TestPosApi::silentServerTimesOut()
{
    QFETCH(int, connectMs);
    QFETCH(int, receiveMs);
    m_api->setTimeouts(
        {std::chrono::milliseconds(connectMs), std::chrono::milliseconds(receiveMs), 5000ms});
    // The connection is accepted and the request read, but no answer ever comes.
    m_server->on("GET", QStringLiteral("system/heartbeat"), FakeReply::hang());
    QElapsedTimer clock;
    clock.start();
    auto call = record(m_api->heartbeat(), this);
    QTRY_VERIFY(call->finished);
    QVERIFY(!call->ok);
    QCOMPARE(call->error.kind(), PosErrorKind::receiveTimeout);
    // Shows that the call was not given up early; the 50 ms of slack allow for a timer that fires
    // a little ahead.
    QVERIFY(clock.elapsed() >= receiveMs - 50);
    // For 3000 and 200 the end must come before 2000 ms. A client still waiting on the connect
    // time-out would take 3000 and fail here.
    if (connectMs > receiveMs)
        QVERIFY2(clock.elapsed() < connectMs - 1000, qPrintable(QString::number(clock.elapsed())));
}

// Needs a host that neither accepts nor refuses, and gets one on the local machine from BlackHole.
void TestPosApi::unreachableServerIsAConnectTimeout()
{
#ifdef Q_OS_LINUX
    BlackHole hole;
    QVERIFY(hole.port() != 0);
    QVERIFY(
        TessalApiConfig::setHostOverride(QStringLiteral("http://127.0.0.1:%1").arg(hole.port())));
    // The connect wait is 150 ms and the others 5000, so an end within 3000 ms can only come from
    // the connect time-out.
    m_api = std::make_unique<PosApi>(PosApi::Timeouts{150ms, 5000ms, 5000ms});
    QElapsedTimer clock;
    clock.start();
    auto call = record(m_api->heartbeat(), this);
    QTRY_VERIFY(call->finished);
    QVERIFY(!call->ok);
    QCOMPARE(call->error.kind(), PosErrorKind::connectTimeout);
    QVERIFY(clock.elapsed() < 3000);
#else
    QSKIP("needs the Linux listen backlog behaviour");
#endif
}

// Destroying the context silences its handlers but does not take the request back: the server
// still answers both.
void TestPosApi::handlersAreDroppedWithTheirContext()
{
    m_server->on("GET", QStringLiteral("branches"), FakeReply::ok().delayed(30));
    auto screen = std::make_unique<QObject>();
    // The result is shared, so it outlives `screen` and can still be read after the handler has
    // been dropped.
    auto dropped = record(m_api->branches(), screen.get());
    auto kept = record(m_api->branches(), this);
    screen.reset();
    QTRY_VERIFY(kept->finished);
    // Without this wait the last check would prove little: `finished` could be false simply
    // because the answer had not come yet.
    QVERIFY(
        m_server->waitForAnswers("GET", QStringLiteral("branches"), 2)); // the dropped one's too
    QVERIFY(!dropped->finished);
}

void TestPosApi::severalRequestsRunAtOnce()
{
    // The slow answer must not hold back the quick one: nothing is queued.
    m_server->on("GET", QStringLiteral("system/status"), FakeReply::ok().delayed(200));
    m_server->on("GET", QStringLiteral("system/heartbeat"), FakeReply::ok());
    auto slow = record(m_api->systemStatus(), this);
    auto quick = record(m_api->heartbeat(), this);
    QTRY_VERIFY(quick->finished);
    // Allowed to be this strict because the slow reply is held back for 200 ms; that stays under
    // the 300 ms receive time-out, so it can still succeed.
    QVERIFY(!slow->finished);
    QTRY_VERIFY(slow->finished);
    QVERIFY(slow->ok && quick->ok);
}

void TestPosApi::largeAnswersAreDecodedAwayFromTheLoop()
{
    QJsonArray items;
    for (int i = 0; i < 10000; ++i)
        items.append(QJsonObject{{QStringLiteral("id"), i},
                                 {QStringLiteral("name"), QStringLiteral("صنف %1").arg(i)}});
    const FakeReply big = FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
    // Guards the test itself: a body under this size would not take the path meant here, and the
    // checks below would pass without having tried it.
    QVERIFY(big.body.size() >= PosExchange::offLoopDecodeBytes);
    m_server->on("GET", QStringLiteral("branches"), big);
    // The same bytes in brackets are still valid JSON but a list at the top level, so decoding off
    // the loop has to give the same type error as the short "[1,2]" does.
    m_server->enqueue("GET",
                      QStringLiteral("system/status"),
                      FakeReply::raw(200, "application/json", "[" + big.body + "]"));

    auto call = record(m_api->branches(), this);
    auto list = record(m_api->systemStatus(), this);
    QTRY_VERIFY(call->finished && list->finished);
    QVERIFY(call->ok);
    const QJsonObject data = call->value.value(QStringLiteral("data")).toObject();
    QCOMPARE(data.value(QStringLiteral("items")).toArray().size(), 10000);
    QVERIFY(list->error.isTypeError());
}

// Covers both a call whose answer is coming and one that would never get any; neither handler may
// run once the client is gone.
void TestPosApi::destroyingTheClientDropsItsCalls()
{
    // The answer must still be on its way when the client goes: a loaded machine can take
    // tens of milliseconds between the server seeing the request and the test seeing that.
    m_server->on("GET", QStringLiteral("branches"), FakeReply::ok().delayed(400));
    m_server->on("GET", QStringLiteral("system/heartbeat"), FakeReply::hang());
    auto slow = record(m_api->branches(), this);
    auto hanging = record(m_api->heartbeat(), this);
    // Makes sure that both requests have arrived; otherwise the client might go before anything
    // was sent.
    QTRY_COMPARE(m_server->requests().size(), 2);
    m_api.reset();
    // Checked only after the server has answered, so that an unset flag means dropped and not
    // merely late.
    QVERIFY(m_server->waitUntilAnswered("GET", QStringLiteral("branches")));
    QVERIFY(!slow->finished);
    QVERIFY(!hanging->finished);
}

// Both replies take 400 ms, more than the 100 ms receive wait and less than the 2000 ms of the
// third value. The import gets through and the ordinary call does not, so the longer wait is its
// own.
void TestPosApi::productImportWaitsLonger()
{
    m_api->setTimeouts({300ms, 100ms, 2000ms});
    QTemporaryFile sheet;
    QVERIFY(sheet.open());
    sheet.write("PK");
    // close() writes the two bytes out but leaves the file on disk until `sheet` is destroyed, so
    // importProducts() can open it by name.
    sheet.close();
    m_server->on("POST", QStringLiteral("inventory/import"), FakeReply::ok().delayed(400));
    m_server->on("GET", QStringLiteral("inventory"), FakeReply::ok().delayed(400));

    auto import = record(m_api->importProducts(sheet.fileName()), this);
    auto other = record(m_api->inventory(1), this);
    QTRY_VERIFY(import->finished && other->finished);
    QVERIFY(import->ok);
    QVERIFY(!other->ok);
    QCOMPARE(other->error.kind(), PosErrorKind::receiveTimeout);
}

// Covers calls that return bytes or text and not JSON. Here an empty body is a success with an
// empty value, but an error status still fails.
void TestPosApi::textAndByteAnswers()
{
    // The length is given because of the NUL in the fifth place; without it QByteArray would stop
    // after four bytes and the comparison would miss the rest.
    const QByteArray workbook("PK\x03\x04\0\xff", 6);
    m_server->enqueue("GET",
                      QStringLiteral("inventory/import-template"),
                      FakeReply::raw(200, "application/vnd.ms-excel", workbook));
    m_server->enqueue(
        "GET", QStringLiteral("inventory/import-template"), FakeReply::raw(204, "", ""));
    m_server->enqueue("GET",
                      QStringLiteral("smart-reports/export-pdf"),
                      FakeReply::raw(200, "text/html", "<p>\xd8\xb1\xff</p>"));
    // A text call returns the body as it stands even when it is labelled as JSON.
    m_server->enqueue("GET",
                      QStringLiteral("smart-reports/export-pdf"),
                      FakeReply::raw(200, "application/json", "[1]"));
    m_server->enqueue(
        "GET", QStringLiteral("smart-reports/export-pdf"), FakeReply::raw(200, "", ""));
    m_server->enqueue("GET",
                      QStringLiteral("smart-reports/export-pdf"),
                      FakeReply::error(403, QStringLiteral("no")));

    auto bytes = record(m_api->downloadProductImportTemplate(), this);
    QTRY_VERIFY(bytes->finished);
    auto noBytes = record(m_api->downloadProductImportTemplate(), this);
    QTRY_VERIFY(noBytes->finished);
    QCOMPARE(bytes->value, workbook);
    QVERIFY(noBytes->ok);
    QVERIFY(noBytes->value.isEmpty());

    QList<std::shared_ptr<CallResult<QString>>> exports;
    for (int i = 0; i < 4; ++i) {
        exports.append(record(m_api->smartReportExportPdfHtml(QString(), {}), this));
        // Waiting inside the loop keeps the queue in step, so exports.at(i) holds the ith queued
        // reply.
        QTRY_VERIFY(exports.last()->finished);
    }
    // D8 B1 is the letter ر in UTF-8, while FF can belong to no character and turns into U+FFFD.
    // Bad bytes spoil one character and not the whole answer.
    QCOMPARE(exports.at(0)->value,
             QString::fromUtf8("<p>ر") + QChar(QChar::ReplacementCharacter)
                 + QLatin1String("</p>"));
    QCOMPARE(exports.at(1)->value, QStringLiteral("[1]"));
    QVERIFY(exports.at(2)->ok);
    QCOMPARE(exports.at(2)->value, QString());
    QVERIFY(!exports.at(3)->ok);
    QCOMPARE(exports.at(3)->error.statusCode(), 403);
}

// A file that cannot be read fails the call before anything is sent, and the failure still arrives
// through the handler like any other.
void TestPosApi::unreadableFileSendsNothing()
{
    const QString missing = QStringLiteral("/nonexistent/folder/products.xlsx");
    auto import = record(m_api->importProducts(missing), this);
    auto profile = record(
        m_api->updatePharmacyProfile({.name = QStringLiteral("N"), .logoPath = missing}), this);
    auto image = record(m_api->updateProductImage(3, missing, true), this);
    QTRY_VERIFY(import->finished && profile->finished && image->finished);
    // A braced list needs one element type; these three calls all record a JSON object, so it
    // works for them.
    for (const auto &call : {import, profile, image}) {
        QVERIFY(!call->ok);
        QVERIFY(call->error.isRequestError());
        QVERIFY(!call->error.hasAnswer());
        // The path is part of the description, so it is clear which file was meant.
        QVERIFY(call->error.description().contains(missing));
    }
    // Gives a request that should not exist time to show up; checked at once, the count could be 0
    // merely because it was still on its way.
    QTest::qWait(50);
    QCOMPARE(m_server->requests().size(), 0);
}

// These codes become one segment of a URL path. There "." and ".." mean the same folder and the
// one above, and an empty one vanishes, so the address could lead to a different route.
// Percent-encoding does not help: dots are left as they are, and nothing has no encoding.
void TestPosApi::keysThatLeaveTheirSegmentAreRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addRow("empty") << QString();
    QTest::addRow("dot") << QStringLiteral(".");
    QTest::addRow("dot-dot") << QStringLiteral("..");
}

// Three operations that place a key in their path, reads and writes alike, each have to fail
// without sending anything.
void TestPosApi::keysThatLeaveTheirSegmentAreRefused()
{
    QFETCH(QString, code);
    auto status = record(m_api->addonStatus(code), this);
    auto enable = record(m_api->addonEnable(code), this);
    auto update = record(m_api->whatsappUpdateTemplate(code, {}), this);
    QTRY_VERIFY(status->finished && enable->finished && update->finished);
    QVERIFY(!status->ok && !enable->ok && !update->ok);
    QTest::qWait(50);
    QCOMPARE(m_server->requests().size(), 0);
}

// The name is what follows the last slash or backslash, whichever comes later, on any platform:
// "C:\x/z\a.jpg" gives "a.jpg". QFileInfo on Linux would take a backslash for an ordinary
// character.
void TestPosApi::uploadNamesAndTypes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addRow("windows") << QStringLiteral("C:\\x\\y.png") << QStringLiteral("y.png")
                             << QStringLiteral("image/png");
    QTest::addRow("posix") << QStringLiteral("/x/y.png") << QStringLiteral("y.png")
                           << QStringLiteral("image/png");
    QTest::addRow("mixed") << QStringLiteral("C:\\x/z\\a.jpg") << QStringLiteral("a.jpg")
                           << QStringLiteral("image/jpeg");
    QTest::addRow("bare") << QStringLiteral("logo.webp") << QStringLiteral("logo.webp")
                          << QStringLiteral("image/webp");
    // The extension is matched whatever its case, while the name keeps its capitals and its Arabic
    // letters.
    QTest::addRow("spreadsheet")
        << QStringLiteral("D:\\أصناف.XLSX") << QString::fromUtf8("أصناف.XLSX")
        << QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    // An unknown extension and a missing one both end at the general binary type.
    QTest::addRow("unknown extension")
        << QStringLiteral("/x/data.qqz") << QStringLiteral("data.qqz")
        << QStringLiteral("application/octet-stream");
    QTest::addRow("no extension") << QStringLiteral("/x/README") << QStringLiteral("README")
                                  << QStringLiteral("application/octet-stream");
}

void TestPosApi::uploadNamesAndTypes()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QCOMPARE(PosForm::uploadName(path), name);
    // The type is looked up from the cut name alone, so none of these files has to exist.
    QCOMPARE(PosForm::contentTypeFor(PosForm::uploadName(path)), type);
}

// `connected` says whether the connection was up when the error came. It matters for TimeoutError,
// which Qt reports in both phases: false gives connectTimeout, true gives receiveTimeout.
void TestPosApi::networkErrorsMapToKinds_data()
{
    using E = QNetworkReply::NetworkError;
    QTest::addColumn<E>("error");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<PosErrorKind>("kind");
    QTest::addRow("refused") << E::ConnectionRefusedError << false
                             << PosErrorKind::connectionFailure;
    QTest::addRow("host not found")
        << E::HostNotFoundError << false << PosErrorKind::connectionFailure;
    // A connection failure even though `connected` is true, so for this error the flag does not
    // decide.
    QTest::addRow("network down") << E::TemporaryNetworkFailureError << true
                                  << PosErrorKind::connectionFailure;
    QTest::addRow("socket time-out connecting")
        << E::TimeoutError << false << PosErrorKind::connectTimeout;
    QTest::addRow("socket time-out connected")
        << E::TimeoutError << true << PosErrorKind::receiveTimeout;
    QTest::addRow("TLS handshake")
        << E::SslHandshakeFailedError << false << PosErrorKind::certificateRefused;
    // Qt reports HTTP error statuses as network errors too. In these three rows an answer did
    // arrive, so they must not pass for trouble with the connection; 422 has no code of its own
    // and comes as UnknownContentError.
    QTest::addRow("404") << E::ContentNotFoundError << true << PosErrorKind::errorStatus;
    QTest::addRow("422") << E::UnknownContentError << true << PosErrorKind::errorStatus;
    QTest::addRow("500") << E::InternalServerError << true << PosErrorKind::errorStatus;
    // The same kind that a reply dropped before its head gives over real HTTP above.
    QTest::addRow("closed before the head")
        << E::RemoteHostClosedError << true << PosErrorKind::unknown;
    QTest::addRow("cancelled") << E::OperationCanceledError << true << PosErrorKind::unknown;
    // Matches the redirect test, where the sixth hop also ends as `unknown`.
    QTest::addRow("too many redirects")
        << E::TooManyRedirectsError << true << PosErrorKind::unknown;
    QTest::addRow("https to http") << E::InsecureRedirectError << true << PosErrorKind::unknown;
    QTest::addRow("protocol failure") << E::ProtocolFailure << true << PosErrorKind::unknown;
}

void TestPosApi::networkErrorsMapToKinds()
{
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(bool, connected);
    QFETCH(PosErrorKind, kind);
    QCOMPARE(PosExchange::errorKindFor(error, connected), kind);
}

// Nothing here needs a window, so a QCoreApplication is enough; it still provides the event loop
// that the calls depend on.
QTEST_GUILESS_MAIN(TestPosApi)
#include "tst_posapi.moc"
