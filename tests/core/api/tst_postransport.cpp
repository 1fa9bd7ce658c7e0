/*
 * Drives PosApi over real loopback connections and checks what reaches the server and what the
 * caller gets back when answers are large, broken, endless, slow or dropped. init() starts a new
 * FakeBackOffice and points the TessalApiConfig host override at it; tests that need HTTP the fake
 * does not speak point the override at a RawServer instead, before they make their PosApi. Calls
 * mostly go through record(), whose result is read once its finished flag is set, and the QTRY
 * macros keep the event loop turning until then. Where the amount sent is measured, the RawServer
 * runs in a thread of its own.
 */
#include "callrecorder.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/api/posexchange.h"
#include "core/api/tessalapiconfig.h"
#include "fakebackoffice/fakebackoffice.h"
#include "testenvironment.h"
#include "testtime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

// Qt Test keeps table cells by meta type, so a type used in addColumn and QFETCH has to be
// declared. The macro specialises a Qt template and therefore stands outside the unnamed
// namespace; the types defined in there are declared after it closes.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// Resident memory of this process in MB (Linux; 0 elsewhere).
qint64 residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident size in pages, taken here as 4096 bytes each:
    // 25600 pages give 100 MB. The division drops fractions of a megabyte.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 / (1024 * 1024) : 0;
}

// A status answer of about 400 KB: well above the size decoded off the event loop.
constexpr int largeRows = 4000;
// The index goes into all four fields, so no two rows are alike. The tests recognise a whole
// answer by its row count, largeRows.
QJsonObject largeStatus()
{
    QJsonArray rows;
    for (int i = 0; i < largeRows; ++i)
        rows.append(
            QJsonObject{{QStringLiteral("id"), i},
                        {QStringLiteral("name"), QStringLiteral("صنف رقم %1 للتجربة").arg(i)},
                        {QStringLiteral("barcode"), QStringLiteral("6221000%1").arg(i)},
                        {QStringLiteral("price"), 1250.5 + i}});
    return QJsonObject{{QStringLiteral("rows"), rows}};
}

// Speaks just enough HTTP to misbehave: reads each request (head and body by its length),
// then answers as told.
class RawServer : public QObject
{
public:
    enum class Mode {
        endless,    // a chunked 200 answer that never ends
        redirected, // a redirect on the same origin, then an endless answer there
        hugeLength, // a head announcing more than any answer may hold, then silence
        trickle,    // a head, then one byte of the body every 100 ms
        garbage,    // a line that is no status line, then the connection closed
    };

    explicit RawServer(Mode mode)
        : m_mode(mode)
    {
        // No port is given, so the system picks a free one; origin() reads it back and is of use
        // only once this has succeeded.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, hence the loop.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // The socket now lives as long as this server, even after its connection closes.
                // Its address therefore cannot come up again for another connection while it is a
                // key in m_buffers.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    QString origin() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    // Read by the test while a server in a thread of its own writes.
    std::atomic<int> requests = 0;
    // Counts what was handed to the sockets for endless answers, chunk framing included. Up to
    // about four chunks of it may still be queued here and not yet on the wire.
    std::atomic<qint64> bytesSent = 0;

private:
    void read(QTcpSocket *socket)
    {
        // A request may arrive in several pieces, so they are gathered for each connection until
        // the head, and then the body, is complete.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Stays 0 without a Content-Length line, so a GET is complete at the end of its head. The
        // field name with its colon is 15 characters long, which is what mid(15) skips; trimmed()
        // removes the carriage return that splitting at the line feed leaves.
        qsizetype length = 0;
        for (const QByteArray &line : buffer.left(headEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // The 4 is the blank line that ends the head. Answering before the body is in would let
        // the client see a reply to a request it is still sending.
        if (buffer.size() < headEnd + 4 + length)
            return;
        // The second word of the request line, as in "GET /path HTTP/1.1". It is copied out before
        // the buffer is emptied for the next request on this connection.
        const QByteArray target = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
        buffer.clear();
        ++requests;
        answer(socket, target);
    }

    void answer(QTcpSocket *socket, const QByteArray &path)
    {
        // The lambdas below run later, from signals; the QPointer turns null if the socket has
        // been deleted by then.
        const QPointer<QTcpSocket> target(socket);
        switch (m_mode) {
        case Mode::redirected:
            // The first request is sent on to its own path with ?again=1 added, so /a becomes
            // /a?again=1; this takes for granted that the path has no query yet. The second
            // request ends in again=1, skips this block and falls through to the endless answer.
            if (!path.endsWith("again=1")) {
                socket->write("HTTP/1.1 302 Found\r\nLocation: " + path
                              + "?again=1\r\nContent-Length: 0\r\n\r\n");
                break;
            }
            [[fallthrough]];
        case Mode::endless: {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n");
            // One HTTP chunk: the size in hexadecimal (262144 is 40000), a line break, that many
            // spaces and a line break. Spaces are allowed around JSON values, so the content gives
            // a reader no reason to stop early.
            const QByteArray chunk = QByteArray::number(256 * 1024, 16) + "\r\n"
                                     + QByteArray(256 * 1024, ' ') + "\r\n";
            // Tops the socket up until about 1 MB waits to be sent, then returns; without that
            // limit the loop would queue data without end. Each bytesWritten signal refills it, so
            // the pace is set by how fast the client takes the data, and bytesSent follows what
            // the client has read plus the buffers between.
            auto more = [this, target, chunk] {
                while (target && target->bytesToWrite() < 4 * chunk.size()) {
                    target->write(chunk);
                    bytesSent += chunk.size();
                }
            };
            connect(socket, &QTcpSocket::bytesWritten, this, more);
            more();
            break;
        }
        case Mode::hugeLength:
            // 62914560 bytes are 60 MB, of which one byte is sent. The connection then stays open,
            // so the client has to refuse on the announced length; waiting for the body would end
            // in a time-out instead.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 62914560\r\n\r\n{");
            break;
        case Mode::trickle: {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 100000\r\n\r\n");
            // The timer is a child of the socket and goes with it. At one byte every 100 ms the
            // announced 100000 bytes would take nearly three hours, so the answer does not
            // complete within a test.
            auto *drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [target] {
                if (target)
                    target->write(" ");
            });
            drip->start(100);
            break;
        }
        case Mode::garbage:
            socket->write("garbage\r\n\r\n");
            // disconnectFromHost() sends what is still queued before it closes, so the client does
            // receive the line.
            socket->disconnectFromHost();
            break;
        }
    }

    Mode m_mode;
    QTcpServer m_server;
    // The part of a request received so far, by connection; emptied when the request is answered.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// A RawServer in a thread of its own: it writes as fast as the connection takes, whatever the
// client's event loop is doing.
class RawServerThread
{
public:
    // A functor given to invokeMethod runs in the thread of its context object, so m_home is moved
    // to the new thread first and the RawServer is then created there, with its sockets and
    // timers. The blocking call returns once m_server is set and listening, so server() and
    // origin() can be used right after construction.
    explicit RawServerThread(RawServer::Mode mode)
    {
        m_home.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_home,
            [this, mode] { m_server = new RawServer(mode); },
            Qt::BlockingQueuedConnection);
    }
    // The teardown has a fixed order. The server is deleted in its own thread, where its sockets
    // and timers belong. m_home is then sent back from that same thread, since an object can only
    // be pushed away by the thread it lives in, and is destroyed here later. quit() and wait()
    // come last, because destroying a QThread that is still running aborts the program.
    ~RawServerThread()
    {
        // Taken here, outside the lambda: inside it, currentThread() would be the server's thread.
        QThread *back = QThread::currentThread();
        QMetaObject::invokeMethod(
            &m_home,
            [this, back] {
                delete m_server;
                m_home.moveToThread(back);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // The reference is good for as long as this object lives. From the test's thread, use it for
    // the origin and the two atomic counters; the rest belongs to the server's thread.
    RawServer &server() const { return *m_server; }

private:
    QThread m_thread;
    QObject m_home;
    RawServer *m_server = nullptr;
};

// Gives equal content on each call, which idempotencyKeyGoesWithTheSale relies on when it compares
// the body received with a newly made one.
PosJsonObject saleBody()
{
    return PosJsonObject{{QStringLiteral("payment_method"), QStringLiteral("cash")},
                         {QStringLiteral("amount_paid"), 1250.0}};
}

// A small file to upload, written once for the whole run.
QString uploadFile(const QString &name)
{
    // The path depends on the name alone, so a later call with the same name writes the same 20 KB
    // over the earlier file. The path is returned even if the file could not be opened.
    const QString path = QDir::temp().filePath(QStringLiteral("tst_postransport-") + name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(20 * 1024, 'x'));
    return path;
}

using Operation = std::function<PosCall<QJsonObject>(PosApi &)>;

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(RawServer::Mode)
Q_DECLARE_METATYPE(PosErrorKind)

class TestPosTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_postransport")); }
    void init();
    void cleanup();

    void largeAnswersOneAfterAnotherAndAtOnce();
    void requestThatChangesStateGoesOutOnce_data();
    void requestThatChangesStateGoesOutOnce();
    void garbageStatusLineIsNotAnsweredByAResend();
    void answersAreBounded_data();
    void answersAreBounded();
    void trickledAnswerMeetsTheDeadline();
    void unreadableSuccessAnswers_data();
    void unreadableSuccessAnswers();
    void searchKeepsTheRowsAskedFor_data();
    void searchKeepsTheRowsAskedFor();
    void keptAnswersHaveTheirLongTextsCut_data();
    void keptAnswersHaveTheirLongTextsCut();
    void headerValuesWithControlCharactersAreRefused();
    void idempotencyKeyGoesWithTheSale();

private:
    // Made anew for each test and each table row, so scripted replies and recorded requests do not
    // carry over and the counts start at zero.
    std::unique_ptr<FakeBackOffice> m_server;
};

// Qt Test calls this before each table row as well as before each plain test, and does not run the
// test if a check in here fails. Setting the override each time also replaces one that an earlier
// test pointed at its RawServer.
void TestPosTransport::init()
{
    m_server = std::make_unique<FakeBackOffice>();
    QVERIFY(m_server->start() != 0);
    QVERIFY(TessalApiConfig::setHostOverride(m_server->origin()));
}

void TestPosTransport::cleanup()
{
    m_server->closeAllConnections();
    m_server.reset();
}

// Two loads on one PosApi: 1000 requests in a chain, with memory compared between the 20th answer
// and the last, then 50 started together. Failures are counted along with good answers, so a
// broken answer shows up as a wrong count and not as a time-out.
void TestPosTransport::largeAnswersOneAfterAnotherAndAtOnce()
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("status"), true},
                                                      {QStringLiteral("data"), largeStatus()}})
                                .toJson(QJsonDocument::Compact);
    QVERIFY(body.size() > 360 * 1024); // as large as the status answers that crashed
    m_server->on(
        "GET", QStringLiteral("system/status"), FakeReply::raw(200, "application/json", body));
    PosApi api;
    constexpr int sequential = 1000;
    constexpr int concurrent = 50;

    QElapsedTimer clock;
    clock.start();
    int answered = 0;
    int wrong = 0;
    qint64 residentAfterWarmUp = 0;
    // Called again from the handlers of the request before, so one request is under way at a time.
    // The handlers capture the counters and this function by reference; these locals must outlive
    // the calls.
    std::function<void()> next = [&] {
        api.systemStatus().then(
            this,
            PosAccept::asIs(),
            [&](const QJsonObject &answer) {
                if (answer.value(QStringLiteral("data"))
                        .toObject()
                        .value(QStringLiteral("rows"))
                        .toArray()
                        .size()
                    != largeRows)
                    ++wrong;
                // The baseline is taken after 20 answers, when connections, threads and allocator
                // pools have had time to settle; growth after that points to something kept for
                // each answer.
                if (++answered == 20)
                    residentAfterWarmUp = residentMb();
                if (answered < sequential)
                    next();
            },
            [&](const PosApiError &) {
                ++wrong;
                ++answered;
                // The chain goes on after a failure too, otherwise answered would stop short of
                // 1000 and the wait below would run its full four minutes.
                if (answered < sequential)
                    next();
            });
    };
    next();
    QTRY_VERIFY_WITH_TIMEOUT(answered == sequential, 240000);
    QCOMPARE(wrong, 0);
    // restart() returns the time so far and sets the clock to zero for the second load.
    const qint64 sequentialMs = clock.restart();
    const qint64 residentAfter = residentMb();

    int togetherRight = 0;
    int togetherWrong = 0;
    // The loop starts all 50 calls without returning to this test's wait, so they overlap.
    for (int i = 0; i < concurrent; ++i) {
        api.systemStatus().then(
            this,
            PosAccept::asIs(),
            [&](const QJsonObject &answer) {
                const qsizetype rows = answer.value(QStringLiteral("data"))
                                           .toObject()
                                           .value(QStringLiteral("rows"))
                                           .toArray()
                                           .size();
                // The conditional picks one of the two counters itself, and that counter is
                // incremented.
                ++(rows == largeRows ? togetherRight : togetherWrong);
            },
            [&](const PosApiError &) { ++togetherWrong; });
    }
    QTRY_VERIFY_WITH_TIMEOUT(togetherRight + togetherWrong == concurrent, 60000);
    QCOMPARE(togetherRight, concurrent);
    qInfo("%d sequential answers of %lld KB in %lld ms, %d at once in %lld ms; resident %lld MB "
          "after 20, %lld MB after %d",
          sequential,
          qint64(body.size() / 1024),
          sequentialMs,
          concurrent,
          clock.elapsed(),
          residentAfterWarmUp,
          residentAfter,
          sequential);
    // Nothing of the answers stays behind once they are handled. Not under AddressSanitizer,
    // which keeps freed memory resident on purpose, to catch a use after it is freed.
#ifndef __SANITIZE_ADDRESS__
    QVERIFY2(residentAfter - residentAfterWarmUp < 48, qPrintable(QString::number(residentAfter)));
#endif
}

void TestPosTransport::requestThatChangesStateGoesOutOnce_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("route");
    // The cells below wrap their lambdas in Operation explicitly: Qt Test checks a cell's type
    // against its column, and a bare lambda has a type of its own.
    QTest::addColumn<Operation>("operation");

    QTest::addRow("a sale") << QByteArray("POST") << QStringLiteral("sales")
                            << Operation([](PosApi &api) { return api.createSale(saleBody()); });
    QTest::addRow("the PIN sign-in")
        << QByteArray("POST") << QStringLiteral("auth/login-pin") << Operation([](PosApi &api) {
               return api.loginByPin(QStringLiteral("1234"), QStringLiteral("cashier"));
           });
    QTest::addRow("a post without a body")
        << QByteArray("POST") << QStringLiteral("addons/ai/enable")
        << Operation([](PosApi &api) { return api.addonEnable(QStringLiteral("ai")); });
    QTest::addRow("an update") << QByteArray("PUT") << QStringLiteral("settings")
                               << Operation([](PosApi &api) { return api.updateSettings({}); });
    QTest::addRow("a deletion") << QByteArray("DELETE") << QStringLiteral("inventory/5")
                                << Operation([](PosApi &api) { return api.deleteProduct(5); });
    QTest::addRow("the product import")
        << QByteArray("POST") << QStringLiteral("inventory/import") << Operation([](PosApi &api) {
               return api.importProducts(uploadFile(QStringLiteral("products.xlsx")));
           });
    QTest::addRow("a product image")
        << QByteArray("POST") << QStringLiteral("inventory/5/image") << Operation([](PosApi &api) {
               return api.updateProductImage(5, uploadFile(QStringLiteral("image.png")), false);
           });
    // Goes to the same route as the row after it, there with logoPath left unset, so the update is
    // covered with and without a file.
    QTest::addRow("the store logo")
        << QByteArray("POST") << QStringLiteral("settings/pharmacy") << Operation([](PosApi &api) {
               PosPharmacyProfile profile;
               profile.name = QStringLiteral("صيدلية النور");
               profile.logoPath = uploadFile(QStringLiteral("logo.png"));
               return api.updatePharmacyProfile(profile);
           });
    QTest::addRow("a profile without a logo")
        << QByteArray("POST") << QStringLiteral("settings/pharmacy") << Operation([](PosApi &api) {
               PosPharmacyProfile profile;
               profile.name = QStringLiteral("صيدلية النور");
               return api.updatePharmacyProfile(profile);
           });
}

void TestPosTransport::requestThatChangesStateGoesOutOnce()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, route);
    QFETCH(Operation, operation);

    // The server reads the whole request, then drops the connection without a word.
    m_server->on(method, route, FakeReply::dropped());
    PosApi api;
    // A connection kept from an earlier request is where the network layer resends most.
    m_server->on("GET", QStringLiteral("system/heartbeat"), FakeReply::ok());
    // The heartbeat has to finish before the real request starts, so that its connection is idle
    // and can be used again.
    auto warmUp = record(api.heartbeat(), this);
    QTRY_VERIFY(warmUp->finished);

    auto result = record(operation(api), this);
    QTRY_VERIFY(result->finished);
    QTest::qWait(200); // a resend would come now
    // The server saw the request once even though it gave no answer. A second copy could mean a
    // second sale or import.
    QCOMPARE(m_server->count(method, route), 1);
    QVERIFY(!result->ok);
    QCOMPARE(result->error.kind(), PosErrorKind::droppedAfterSend);
    // The text tells the user that the connection dropped after the request was sent, that it may
    // have reached the server, and to check before trying again.
    QCOMPARE(
        PosErrorText::of(result->error),
        QStringLiteral("انقطع الاتصال بعد إرسال الطلب، وربما وصل إلى الخادم. تحقق قبل الإعادة."));
}

void TestPosTransport::garbageStatusLineIsNotAnsweredByAResend()
{
    // This server shares the test's thread and runs whenever QTRY_VERIFY or qWait turns the event
    // loop. It is declared before the PosApi, so it outlives it.
    RawServer raw(RawServer::Mode::garbage);
    QVERIFY(TessalApiConfig::setHostOverride(raw.origin()));
    PosApi api;
    auto result = record(api.loginByPin(QStringLiteral("1234"), QStringLiteral("admin")), this);
    QTRY_VERIFY(result->finished);
    QTest::qWait(200);
    // RawServer counts a request once it has been read in full, so a resend on a new connection
    // would make this 2.
    QCOMPARE(raw.requests.load(), 1);
    QVERIFY(!result->ok);
}

void TestPosTransport::answersAreBounded_data()
{
    QTest::addColumn<RawServer::Mode>("mode");
    QTest::addColumn<Operation>("operation");
    const Operation status = [](PosApi &api) { return api.systemStatus(); };
    const Operation signIn = [](PosApi &api) {
        return api.loginByPin(QStringLiteral("1234"), QStringLiteral("cashier"));
    };
    QTest::addRow("an endless chunked answer") << RawServer::Mode::endless << status;
    // A request with a body, and the second request of a redirect, start later in the network
    // layer than the reply is made.
    QTest::addRow("an endless answer to the sign-in") << RawServer::Mode::endless << signIn;
    QTest::addRow("an endless answer after a redirect") << RawServer::Mode::redirected << status;
    QTest::addRow("a length beyond the cap") << RawServer::Mode::hugeLength << status;
}

void TestPosTransport::answersAreBounded()
{
    QFETCH(RawServer::Mode, mode);
    QFETCH(Operation, operation);
    // The server needs its own thread here. In the test's thread it could write only when the
    // client's event loop let it, and the amount sent would say little about a client that reads
    // too much.
    RawServerThread serverThread(mode);
    const RawServer &raw = serverThread.server();
    QVERIFY(TessalApiConfig::setHostOverride(raw.origin()));
    PosApi api;
    // Used only in the memory check at the end, which is left out under AddressSanitizer; the
    // attribute avoids a warning there.
    [[maybe_unused]] const qint64 residentBefore = residentMb();
    QElapsedTimer clock;
    clock.start();
    auto result = record(operation(api), this);
    QTRY_VERIFY_WITH_TIMEOUT(result->finished, TestTime::limit(30000));
    QVERIFY(!result->ok);
    // The kind matters as much as the failure: a time-out would also end the call, but after data
    // had been piling up until then.
    QCOMPARE(result->error.kind(), PosErrorKind::answerTooLarge);
    QVERIFY(clock.elapsed() < TestTime::limit(20000));
    // The cap, what the network layer may read ahead, and the sockets' buffers: nothing read
    // and held beyond that.
    const qint64 sent = raw.bytesSent;
    // The counter was copied once, so the check and its message speak of the same number while the
    // server may still be writing. For the announced length it is 0, as that mode does not count
    // its single byte.
    QVERIFY2(sent <= PosExchange::maxAnswerBytes + 24 * 1024 * 1024,
             qPrintable(QStringLiteral("%1 MB sent").arg(sent / (1024 * 1024))));
    // And the memory goes back (not measured under AddressSanitizer, which keeps freed memory;
    // what was sent above is the bound there).
#ifndef __SANITIZE_ADDRESS__
    QTRY_VERIFY2_WITH_TIMEOUT(
        residentMb() - residentBefore < 50,
        qPrintable(
            QStringLiteral("%1 MB resident, %2 MB before").arg(residentMb()).arg(residentBefore)),
        5000);
#endif
}

void TestPosTransport::trickledAnswerMeetsTheDeadline()
{
    RawServer raw(RawServer::Mode::trickle);
    QVERIFY(TessalApiConfig::setHostOverride(raw.origin()));
    // Only the overall limit is shortened; the other time-outs keep their defaults, so it is the
    // overall one that ends this call.
    PosApi::Timeouts timeouts;
    timeouts.overall = 800ms; // the inactivity time-out (30 s) never runs out: a byte comes
    PosApi api(timeouts);
    QElapsedTimer clock;
    clock.start();
    auto result = record(api.loginByPin(QStringLiteral("1234"), QStringLiteral("admin")), this);
    QTRY_VERIFY_WITH_TIMEOUT(result->finished, 10000);
    QVERIFY(!result->ok);
    QCOMPARE(result->error.kind(), PosErrorKind::receiveTimeout);
    // The lower bound shows that the call was not given up early; it sits 100 ms under the limit
    // because timers may fire a little ahead of time.
    QVERIFY(clock.elapsed() >= 700);
    QVERIFY(clock.elapsed() < TestTime::limit(5000));
}

void TestPosTransport::unreadableSuccessAnswers_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<PosErrorKind>("kind");

    const PosErrorKind unreadable = PosErrorKind::unreadableAnswer;
    QTest::addRow("an HTML page") << FakeReply::raw(200, "text/html", "<html>خطأ</html>")
                                  << unreadable;
    QTest::addRow("an empty body") << FakeReply::raw(200, "application/json", "") << unreadable;
    QTest::addRow("not UTF-8") << FakeReply::raw(200, "application/json", "{\"a\":\"\xff\xfe\"}")
                               << unreadable;
    // The key nested is there for the test to look for in the error text.
    QTest::addRow("broken JSON") << FakeReply::raw(200, "application/json", "{\"nested\":[1,2]")
                                 << unreadable;
    QTest::addRow("large broken JSON")
        << FakeReply::raw(200, "application/json", "{\"a\":\"" + QByteArray(300 * 1024, 'x'))
        << unreadable;
    // The network layer refuses a body it cannot inflate; the status was a success all the same.
    FakeReply notInflatable = FakeReply::raw(200, "application/json", "{\"not\":\"gzip\"}");
    // The body is plain text labelled as gzip, so inflating it fails at the first bytes.
    notInflatable.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    QTest::addRow("a body that does not inflate") << notInflatable << unreadable;
    // Qt refuses a body that inflates far beyond its size (a decompression bomb).
    // qCompress writes a zlib stream after a four-byte length: the stream is "deflate" in HTTP.
    FakeReply bomb
        = FakeReply::raw(200, "application/json", qCompress(QByteArray(64 << 20, ' ')).mid(4));
    // The stream stands for 64 MB of spaces, which shrink to a small fraction of that on the wire.
    bomb.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
    QTest::addRow("a decompression bomb") << bomb << unreadable;
    // JSON of the wrong shape is read well enough: it is a type error of its own.
    QTest::addRow("a list") << FakeReply::raw(200, "application/json", "[1,2]")
                            << PosErrorKind::unknown;
}

void TestPosTransport::unreadableSuccessAnswers()
{
    QFETCH(FakeReply, reply);
    QFETCH(PosErrorKind, kind);
    // The same reply script serves all rows; only the headers and body differ, as each status is
    // 200.
    m_server->on("GET", QStringLiteral("system/status"), reply);
    PosApi api;
    auto result = record(api.systemStatus(), this);
    QTRY_VERIFY(result->finished);
    QVERIFY(!result->ok);
    // Holds for the JSON list as well, whose kind is unknown: a success status with an unusable
    // body is a type error whichever kind it gets.
    QVERIFY(result->error.isTypeError());
    QCOMPARE(result->error.kind(), kind);
    // The text never quotes the answer.
    QVERIFY(!result->error.description().contains(QLatin1String("nested")));
    // Without the digit 0, a status such as 200 cannot have slipped into the text either.
    QVERIFY(!result->error.description().contains(QLatin1Char('0')));
}

void TestPosTransport::searchKeepsTheRowsAskedFor_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("badRowAt"); // a row that is no object; -1: none
    QTest::addColumn<int>("keep");
    // With a bad row the full count is expected, bad row included: 100 rows with number 70 broken
    // stay 100, although 40 were asked for.
    QTest::addColumn<int>("expected");

    QTest::addRow("large, decoded off the loop") << 5000 << -1 << 40 << 40;
    QTest::addRow("small, decoded on the loop") << 100 << -1 << 40 << 40;
    QTest::addRow("fewer rows than kept") << 12 << -1 << 40 << 12;
    // Here 0 stands for no limit, not for an empty list.
    QTest::addRow("all of them asked for") << 5000 << -1 << 0 << 5000;
    // The caller refuses such an answer and must still see it.
    QTest::addRow("large, a bad row past the kept ones") << 5000 << 4000 << 40 << 5000;
    QTest::addRow("small, a bad row past the kept ones") << 100 << 70 << 40 << 100;
}

void TestPosTransport::searchKeepsTheRowsAskedFor()
{
    QFETCH(int, rows);
    QFETCH(int, badRowAt);
    QFETCH(int, keep);
    QFETCH(int, expected);
    QJsonArray items;
    for (int i = 0; i < rows; ++i) {
        // The number 7 is valid JSON but no object, so the answer parses and only its shape is
        // wrong.
        items.append(
            i == badRowAt
                ? QJsonValue(7)
                : QJsonValue(QJsonObject{
                    {QStringLiteral("id"), i},
                    {QStringLiteral("trade_name"), QStringLiteral("صنف رقم %1 للتجربة").arg(i)},
                    {QStringLiteral("barcode"), QStringLiteral("629%1").arg(i)}}));
    }
    // The meta object sits next to the rows to show that cutting them leaves their neighbours
    // alone; its total stays the full number of rows.
    const QJsonObject data{{QStringLiteral("items"), items},
                           {QStringLiteral("meta"), QJsonObject{{QStringLiteral("total"), rows}}}};
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("status"), true},
                                                      {QStringLiteral("data"), data}})
                                .toJson(QJsonDocument::Compact);
    // Ties the table to the threshold: the 5000-row bodies must reach it and the smaller ones must
    // not. If offLoopDecodeBytes changes, this fails before the row names become untrue.
    QCOMPARE(body.size() >= PosExchange::offLoopDecodeBytes, rows == 5000);
    m_server->on(
        "GET", QStringLiteral("inventory/search"), FakeReply::raw(200, "application/json", body));
    PosApi api;
    auto result
        = record(api.searchProducts(QStringLiteral("629"), false, std::nullopt, keep), this);
    QTRY_VERIFY(result->finished);
    QVERIFY(result->ok);
    const QJsonObject got = result->value.value(QStringLiteral("data")).toObject();
    const QJsonArray kept = got.value(QStringLiteral("items")).toArray();
    QCOMPARE(kept.size(), expected);
    // Comparing content shows that the first rows were kept, in order. Both bad rows, 70 and 4000,
    // lie beyond the 40 compared here.
    for (int i = 0; i < 40 && i < expected; ++i)
        QCOMPARE(kept.at(i), items.at(i));
    // The rest of the answer as it came.
    QCOMPARE(got.value(QStringLiteral("meta")), data.value(QStringLiteral("meta")));
    QCOMPARE(result->value.value(QStringLiteral("status")), QJsonValue(true));
}

void TestPosTransport::keptAnswersHaveTheirLongTextsCut_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("length");
    // The expected length in characters, like the one before it. A text of exactly 65536 stays
    // whole, so the limit itself is allowed.
    QTest::addColumn<int>("kept");

    // 64 Ki characters: beyond any real name, status or token.
    const int cut = 64 * 1024;
    QTest::addRow("sign-in, decoded off the loop") << "auth/login-pin" << 300'000 << cut;
    QTest::addRow("signed-in employee, on the loop") << "auth/me" << 70'000 << cut;
    QTest::addRow("status, off the loop") << "system/status" << 300'000 << cut;
    QTest::addRow("at the limit stays") << "system/status" << cut << cut;
    QTest::addRow("status, on the loop") << "system/status" << 70'000 << cut;
    // Other answers are not read into bars: their texts come whole.
    QTest::addRow("heartbeat keeps its text") << "system/heartbeat" << 300'000 << 300'000;
}

void TestPosTransport::keptAnswersHaveTheirLongTextsCut()
{
    QFETCH(QString, operation);
    QFETCH(int, length);
    QFETCH(int, kept);
    // Arabic, so the text is not plain ASCII in the decoded answer either.
    const QString text = QString(length, QChar(0x0645));
    const QJsonObject data{
        {QStringLiteral("token"), QStringLiteral("a-real-token")},
        {QStringLiteral("employee"),
         QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), text}}}};
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("status"), true},
                                                      {QStringLiteral("data"), data}})
                                .toJson(QJsonDocument::Compact);
    // The letter takes two bytes in UTF-8, so 300000 characters make about 600 KB and 70000 about
    // 140 KB. The decoding threshold must lie between the two for the row names to hold.
    QCOMPARE(body.size() >= PosExchange::offLoopDecodeBytes, length > 100'000);
    const QByteArray method = operation == u"auth/login-pin" ? "POST" : "GET";
    m_server->on(method, operation, FakeReply::raw(200, "application/json", body));
    PosApi api;
    api.setToken(QStringLiteral("sound-token"));
    // The operation is named by its route, so one column serves both the scripted reply and the
    // choice of call; an unlisted route would fall to heartbeat().
    auto result = record(operation == u"auth/login-pin"
                             ? api.loginByPin(QStringLiteral("1234"), QStringLiteral("cashier"))
                         : operation == u"auth/me"       ? api.me()
                         : operation == u"system/status" ? api.systemStatus()
                                                         : api.heartbeat(),
                         this);
    QTRY_VERIFY(result->finished);
    QVERIFY(result->ok);
    const QJsonObject got = result->value.value(QStringLiteral("data")).toObject();
    const QString name
        = got.value(QStringLiteral("employee")).toObject().value(QStringLiteral("name")).toString();
    // QString counts UTF-16 units and this letter is one unit, so the size equals the number of
    // characters. The next check shows that the start of the text is what was kept.
    QCOMPARE(name.size(), kept);
    QCOMPARE(name, text.left(kept));
    // Everything else as it came.
    QCOMPARE(got.value(QStringLiteral("token")).toString(), QStringLiteral("a-real-token"));
    QCOMPARE(got.value(QStringLiteral("employee")).toObject().value(QStringLiteral("id")),
             QJsonValue(1));
    QCOMPARE(result->value.value(QStringLiteral("status")), QJsonValue(true));
}

void TestPosTransport::headerValuesWithControlCharactersAreRefused()
{
    // Both routes would answer with success, so a failure below can only come from the client's
    // own refusal.
    m_server->on("GET", QStringLiteral("system/status"), FakeReply::ok());
    m_server->on("POST", QStringLiteral("sales"), FakeReply::ok());
    PosApi api;
    QVERIFY(!PosApi::isSafeToken(QStringLiteral("abc\r\nHost: elsewhere")));
    // setToken() is called with the refused value on purpose: the request itself has to fail too,
    // not just the check above.
    api.setToken(QStringLiteral("abc\r\nHost: elsewhere"));
    auto withToken = record(api.systemStatus(), this);
    // The token is cleared so that the line break in the key is the one reason left for the sale
    // to fail.
    api.setToken(QString());
    auto withKey = record(api.createSale(saleBody(), QStringLiteral("k\n1")), this);
    QTRY_VERIFY(withToken->finished && withKey->finished);
    QVERIFY(!withToken->ok);
    QVERIFY(!withKey->ok);
    // Nothing was sent, not even with the bad header dropped. The list being empty also makes the
    // first entry below the request with the sound token.
    QVERIFY(m_server->requests().isEmpty());

    // A sound token goes as it is.
    api.setToken(QStringLiteral("sound-token"));
    auto sound = record(api.systemStatus(), this);
    QTRY_VERIFY(sound->finished);
    QVERIFY(sound->ok);
    QCOMPARE(m_server->requests().constFirst().header("Authorization"),
             QByteArray("Bearer sound-token"));
}

void TestPosTransport::idempotencyKeyGoesWithTheSale()
{
    // The counter gives a new id each time the handler runs, so two answers with the same id must
    // come from one run of it.
    m_server->on("POST", QStringLiteral("sales"), [n = 0](const RecordedRequest &) mutable {
        return FakeReply::ok(QJsonObject{{QStringLiteral("id"), ++n}});
    });
    PosApi api;
    auto first = record(api.createSale(saleBody(), QStringLiteral("sale-key-1")), this);
    auto again = record(api.createSale(saleBody(), QStringLiteral("sale-key-1")), this);
    auto other = record(api.createSale(saleBody()), this);
    auto another = record(api.createSale(saleBody()), this);
    QTRY_VERIFY(first->finished && again->finished && other->finished && another->finished);

    const QList<RecordedRequest> sent = m_server->requests("POST", QStringLiteral("sales"));
    // The checks by index rely on the requests being recorded in the order of the calls above.
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent.at(0).header("Idempotency-Key"), QByteArray("sale-key-1"));
    QCOMPARE(sent.at(1).header("Idempotency-Key"), QByteArray("sale-key-1"));
    // Without a key, each attempt gets a fresh random one.
    QCOMPARE(sent.at(2).header("Idempotency-Key").size(), 36);
    // Thirty-six characters is the length of a UUID written without braces. A fixed key would pass
    // that check, so the two are compared as well.
    QVERIFY(sent.at(2).header("Idempotency-Key") != sent.at(3).header("Idempotency-Key"));
    // The body is the sale alone: the key travels in the header and is not added to the JSON.
    QCOMPARE(sent.at(0).body, saleBody().toJson());

    // The same key is one sale for the server, with one answer.
    QCOMPARE(m_server->keptCount("POST", QStringLiteral("sales")), 3);
    QCOMPARE(again->value, first->value);
}

// Sockets and timers need an event loop but no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestPosTransport)
#include "tst_postransport.moc"
