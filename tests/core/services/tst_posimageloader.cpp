/*
 * Runs a picture loader against local servers and checks what reaches its handlers. init() starts
 * a new FakeBackOffice for every test row and cleanup() takes it down, so routes and request
 * counts do not carry over. A test registers a route, builds its own PosImageLoader, and passes
 * Results::handler() with a context object. Answers come through the event loop, so the tests wait
 * with the QTRY_ macros before reading Results. EndlessServer replaces the fake back-office where
 * the body must have no announced length.
 */
#include "fakebackoffice/fakebackoffice.h"
#include "testenvironment.h"

#include "core/services/posimageloader.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

// Data tables store their cells as QVariant, so the enum has to be a known metatype before
// addColumn and QFETCH use it. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(PosImageFailure)

namespace {

// Encodes a solid red square in memory, which gives the tests a decodable picture of known size:
// png(8) has to come back as 8 x 8.
QByteArray png(int side)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.save(&buffer, "PNG");
    return bytes;
}

// A server whose picture never ends: a chunked body with no length, sent as fast as it goes,
// until the client hangs up (or 64 MB went, so a failing test still ends).
class EndlessServer : public QTcpServer
{
public:
    // Nothing of the request is parsed; its arrival is enough to start the answer.
    EndlessServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                              "Transfer-Encoding: chunked\r\n\r\n");
                feed(socket);
            });
            // Each write that leaves asks for the next chunk. A plain loop would block the event
            // loop that the loader under test shares with this server.
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    // Picture bytes handed to the socket, without the chunk framing. The test reads it at the end
    // to see how early the client hung up.
    qint64 sent = 0;

private:
    // Adds one chunk, and only once the previous one has left the socket's own buffer. Without
    // that check sent would run ahead of what the client can have received. Past 64 MB it just
    // returns, with no closing chunk.
    void feed(QTcpSocket *socket)
    {
        if (socket->bytesToWrite() > 0 || sent > 64 * 1024 * 1024
            || socket->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray chunk(64 * 1024, 'x');
        // Chunked framing is the size in hexadecimal, a line break, the data and another line
        // break: 65536 bytes are announced as "10000".
        socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        sent += chunk.size();
    }
};

// Collects what the loader handed back.
struct Results
{
    QList<PosImageResult> all;
    // The handler refers to this object, so a Results must stay alive and in place until the
    // answers it waits for have come.
    PosImageLoader::Handler handler()
    {
        return [this](const PosImageResult &result) { all.append(result); };
    }
};

} // namespace

// The one picture loader: shared downloads, a cache by address, web addresses only, bounded
// answers.
class TestPosImageLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posimageloader")); }
    void init();
    void cleanup();

    void downloadsOnceAndServesFromMemory();
    void refusesAddressesThatAreNotWeb_data();
    void refusesAddressesThatAreNotWeb();
    void boundsEveryAnswer_data();
    void boundsEveryAnswer();
    void stopsAnAnswerWithoutLength();
    void handlerGoesWithItsContext();

private:
    // Turns the name a route is registered under into the address to load: "logo.png" becomes the
    // origin followed by "/api/v1/pos/logo.png".
    QUrl address(const QString &path) const
    {
        // The fake back-office serves its routes below the client base.
        return QUrl(m_server->origin() + QStringLiteral("/api/v1/pos/") + path);
    }

    std::unique_ptr<FakeBackOffice> m_server;
};

void TestPosImageLoader::init()
{
    m_server = std::make_unique<FakeBackOffice>();
    QVERIFY(m_server->start() != 0);
}

void TestPosImageLoader::cleanup()
{
    m_server->closeAllConnections();
    m_server.reset();
}

void TestPosImageLoader::downloadsOnceAndServesFromMemory()
{
    m_server->on("GET", QStringLiteral("logo.png"), FakeReply::raw(200, "image/png", png(8)));
    PosImageLoader loader;
    const QUrl url = address(QStringLiteral("logo.png"));
    QVERIFY(!loader.cached(url));

    // Two asking at once share one download.
    Results first, second;
    loader.load(url, this, first.handler());
    loader.load(url, this, second.handler());
    // Waiting for the sum leaves open which of the two is answered first.
    QTRY_COMPARE(first.all.size() + second.all.size(), 2);
    QCOMPARE(m_server->count("GET", QStringLiteral("logo.png")), 1);
    QVERIFY(first.all.at(0).ok());
    QCOMPARE(first.all.at(0).url, url);
    QCOMPARE(first.all.at(0).image.size(), QSize(8, 8));
    QCOMPARE(second.all.at(0).image.size(), QSize(8, 8));
    // Pictures are not the server client's business: no token goes with them.
    QVERIFY(m_server->requests().at(0).header("Authorization").isEmpty());

    // From memory now, at once or through load, without asking again; still never inline.
    QVERIFY(loader.cached(url));
    Results third;
    loader.load(url, this, third.handler());
    QVERIFY(third.all.isEmpty());
    QTRY_COMPARE(third.all.size(), 1);
    QVERIFY(third.all.at(0).ok());
    QCOMPARE(m_server->count("GET", QStringLiteral("logo.png")), 1);

    // A failure is not kept: the next request tries again.
    m_server->on("GET", QStringLiteral("gone.png"), FakeReply::error(404, QStringLiteral("x")));
    Results missing;
    loader.load(address(QStringLiteral("gone.png")), this, missing.handler());
    QTRY_COMPARE(missing.all.size(), 1);
    // Status 404 is reported as a network failure; the body that came with it is not judged as a
    // picture.
    QCOMPARE(missing.all.at(0).failure, PosImageFailure::network);
    loader.load(address(QStringLiteral("gone.png")), this, missing.handler());
    QTRY_COMPARE(missing.all.size(), 2);
    QCOMPARE(m_server->count("GET", QStringLiteral("gone.png")), 2);
}

void TestPosImageLoader::refusesAddressesThatAreNotWeb_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addRow("local file") << QUrl(QStringLiteral("file:///etc/passwd"));
    QTest::addRow("resource") << QUrl(QStringLiteral("qrc:/assets/images/logo.png"));
    QTest::addRow("data") << QUrl(QStringLiteral("data:image/png;base64,iVBORw0KGgo="));
    QTest::addRow("ftp") << QUrl(QStringLiteral("ftp://example.com/logo.png"));
    QTest::addRow("relative") << QUrl(QStringLiteral("media/logo.png"));
    QTest::addRow("no host") << QUrl(QStringLiteral("http:///logo.png"));
    QTest::addRow("empty") << QUrl();
}

void TestPosImageLoader::refusesAddressesThatAreNotWeb()
{
    QFETCH(QUrl, url);
    PosImageLoader loader;
    // The static check and load() are tested apart, since a caller may go straight to load()
    // without asking first.
    QVERIFY(!PosImageLoader::isLoadable(url));
    Results results;
    loader.load(url, this, results.handler());
    QVERIFY(results.all.isEmpty()); // later, like every answer
    QTRY_COMPARE(results.all.size(), 1);
    QCOMPARE(results.all.at(0).failure, PosImageFailure::refusedAddress);
    QVERIFY(results.all.at(0).image.isNull());
}

void TestPosImageLoader::boundsEveryAnswer_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<qint64>("maxBytes"); // 0: the application's limit
    QTest::addColumn<PosImageFailure>("failure");

    const QByteArray picture = png(4);
    // The body is 5242881 bytes, one more than the default limit. It is no picture either, so
    // tooLarge also shows that size is judged before content.
    QTest::addRow("over 5 MB") << FakeReply::raw(
        200, "image/png", QByteArray(5 * 1024 * 1024 + 1, 'x'))
                               << qint64(0) << PosImageFailure::tooLarge;
    // This row and the next fix the limit as inclusive: a picture of n bytes fails with a limit of
    // n - 1 and passes with n.
    QTest::addRow("one byte over a small limit")
        << FakeReply::raw(200, "image/png", picture) << qint64(picture.size() - 1)
        << PosImageFailure::tooLarge;
    QTest::addRow("exactly the limit") << FakeReply::raw(200, "image/png", picture)
                                       << qint64(picture.size()) << PosImageFailure::none;
    QTest::addRow("never answers") << FakeReply::hang() << qint64(0) << PosImageFailure::timedOut;
    QTest::addRow("not a picture") << FakeReply::raw(200, "image/png", "<html></html>") << qint64(0)
                                   << PosImageFailure::notAnImage;
}

void TestPosImageLoader::boundsEveryAnswer()
{
    QFETCH(FakeReply, reply);
    QFETCH(qint64, maxBytes);
    QFETCH(PosImageFailure, failure);

    PosImageLoader::Limits limits;
    // Pins the default before a row may replace it; the "over 5 MB" row relies on exactly this
    // number.
    QCOMPARE(limits.maxBytes, qint64(5 * 1024 * 1024));
    if (maxBytes > 0)
        limits.maxBytes = maxBytes;
    // Short only where the deadline is what is tested; the others must not race it on a
    // loaded machine.
    limits.deadline = failure == PosImageFailure::timedOut ? 500ms : 20s;
    PosImageLoader loader(limits);
    m_server->on("GET", QStringLiteral("p.png"), reply);
    Results results;
    loader.load(address(QStringLiteral("p.png")), this, results.handler());
    // The wait lies between the two deadlines. The 500 ms one has time to pass, while a row that
    // hangs by mistake fails here before its 20 s are over.
    QTRY_COMPARE_WITH_TIMEOUT(results.all.size(), 1, 15000);
    QCOMPARE(results.all.at(0).failure, failure);
    QCOMPARE(results.all.at(0).image.isNull(), failure != PosImageFailure::none);
    // Only the accepted picture may enter the cache; a failed answer must leave nothing under its
    // address.
    QCOMPARE(bool(loader.cached(address(QStringLiteral("p.png")))),
             failure == PosImageFailure::none);
}

void TestPosImageLoader::stopsAnAnswerWithoutLength()
{
    EndlessServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    PosImageLoader::Limits limits;
    // Four chunks of 64 KB reach this limit exactly and the fifth passes it. With no length in the
    // header, the loader can find that out only by counting what arrives.
    limits.maxBytes = 256 * 1024;
    PosImageLoader loader(limits);
    Results results;
    loader.load(QUrl(QStringLiteral("http://127.0.0.1:%1/logo.png").arg(server.serverPort())),
                this,
                results.handler());
    QTRY_COMPARE_WITH_TIMEOUT(results.all.size(), 1, 10000);
    QCOMPARE(results.all.at(0).failure, PosImageFailure::tooLarge);
    // Stopped by its size (a deadline would say timedOut), well before the server's own end;
    // what the loopback's buffers took in meanwhile is the only slack.
    QVERIFY(server.sent < 32 * 1024 * 1024);
}

void TestPosImageLoader::handlerGoesWithItsContext()
{
    // The delay keeps the download open while the first context is destroyed below.
    m_server->on(
        "GET", QStringLiteral("slow.png"), FakeReply::raw(200, "image/png", png(2)).delayed(50));
    PosImageLoader loader;
    Results kept, dropped;
    auto gone = std::make_unique<QObject>();
    // The context that goes away belongs to the first request, so the shared download must outlive
    // whoever started it.
    loader.load(address(QStringLiteral("slow.png")), gone.get(), dropped.handler());
    loader.load(address(QStringLiteral("slow.png")), this, kept.handler());
    gone.reset();
    QTRY_COMPARE(kept.all.size(), 1);
    QVERIFY(dropped.all.isEmpty());
}

// Q_OBJECT is used in a .cpp file here, so the generated .moc has to be included after the class.
QTEST_MAIN(TestPosImageLoader)
#include "tst_posimageloader.moc"
