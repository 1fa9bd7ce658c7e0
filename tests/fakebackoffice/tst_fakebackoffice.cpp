/*
 * Checks the fake server from outside, through real HTTP requests sent by a QNetworkAccessManager.
 * Each test sets up routes on a fresh server, sends with send(), and compares what the client got
 * with what the server recorded. Client and server share the test's thread, so every wait has to
 * run the event loop; a blocking one would stall both.
 */
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "fakebackoffice/requestlog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The fake back-office must behave like a server, or every screen test built on it lies.
class TestFakeBackOffice : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each of the test slots that follow, so no
    // route, recorded request or idempotency key passes from one test to the next.
    void init();
    void cleanup();
    void recordsAndAnswersInOrder();
    void queuedRepliesComeFirst();
    void wildcardAndExactRoutes();
    void droppedConnectionAndDelay();
    void lateAnswerIsReportedWhenItLeaves();
    void demoAnswersStatus();
    void requestLogIsReadableAtOnceAndCarriedOn();
    void demoGeneratedCatalogue();

private:
    QNetworkReply *
    send(const QByteArray &method, const QString &route, const QByteArray &body = {});
    // Both are made anew by init() and deleted by cleanup(), so they are valid only while a test
    // runs.
    FakeBackOffice *m_server = nullptr;
    QNetworkAccessManager *m_network = nullptr;
};

void TestFakeBackOffice::init()
{
    m_server = new FakeBackOffice(this);
    // Port 0 takes any free port, so test programs can run side by side.
    QVERIFY(m_server->start() != 0);
    m_network = new QNetworkAccessManager(this);
}

void TestFakeBackOffice::cleanup()
{
    // Deletes the replies too, which are children of their manager. That is why most tests leave
    // theirs alone.
    delete m_network;
    delete m_server;
}

// Returns when the reply has finished, or after 5 seconds in any case; a test that depends on the
// outcome checks the status or the error itself.
QNetworkReply *
TestFakeBackOffice::send(const QByteArray &method, const QString &route, const QByteArray &body)
{
    QNetworkRequest request(QUrl(m_server->origin() + QStringLiteral("/api/v1/pos/") + route));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = m_network->sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply that is finished already will not signal again, and waiting for it would cost the
    // full 5 seconds.
    if (!reply->isFinished())
        finished.wait(5000);
    return reply;
}

void TestFakeBackOffice::recordsAndAnswersInOrder()
{
    m_server->on(
        "POST", QStringLiteral("sales"), FakeReply::ok(QJsonObject{{QStringLiteral("id"), 9}}));
    // Order and encoding matter in this request: "b" comes before "a" in the query, "%2B" is an
    // encoded plus sign, and "z" comes before "a" in the body.
    QNetworkReply *reply = send("POST", QStringLiteral("sales?b=2&a=x%2By"), R"({"z":1,"a":2})");
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    QCOMPARE(answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toInt(),
             9);
    reply->deleteLater();

    QCOMPARE(m_server->count("POST", QStringLiteral("sales")), 1);
    const RecordedRequest seen = m_server->requests().constLast();
    QCOMPARE(seen.rawQuery, QByteArray("b=2&a=x%2By"));
    QCOMPARE(seen.query.at(0).first, QStringLiteral("b"));
    QCOMPARE(seen.queryValue(QStringLiteral("a")), QStringLiteral("x+y"));
    // Compared byte for byte. A body parsed and written again by QJsonObject would have its keys
    // sorted, with "a" first.
    QCOMPARE(seen.body, QByteArray(R"({"z":1,"a":2})"));
    // Asked for in lower case although sent as "Content-Type", since header names do not depend on
    // case.
    QCOMPARE(seen.header("content-type"), QByteArray("application/json"));
}

void TestFakeBackOffice::queuedRepliesComeFirst()
{
    m_server->on("GET", QStringLiteral("x"), FakeReply::ok());
    m_server->enqueue("GET", QStringLiteral("x"), FakeReply::error(422, QStringLiteral("bad")));
    // Takes the one queued 422 and uses it up, so the second request falls back to the standing
    // 200.
    QNetworkReply *first = send("GET", QStringLiteral("x"));
    QCOMPARE(first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 422);
    QNetworkReply *second = send("GET", QStringLiteral("x"));
    QCOMPARE(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // No route matches this path, so the default fallback answers with 404.
    QNetworkReply *missing = send("GET", QStringLiteral("nothing/here"));
    QCOMPARE(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
}

void TestFakeBackOffice::wildcardAndExactRoutes()
{
    // The wildcard is registered first, so the test would fail if the order of registration
    // decided between the two.
    m_server->on("GET", QStringLiteral("sales/*"), FakeReply::ok(QStringLiteral("one")));
    m_server->on("GET", QStringLiteral("sales/held"), FakeReply::ok(QStringLiteral("held")));
    auto dataOf = [](QNetworkReply *reply) {
        return QJsonDocument::fromJson(reply->readAll())
            .object()
            .value(QStringLiteral("data"))
            .toString();
    };
    QCOMPARE(dataOf(send("GET", QStringLiteral("sales/12"))), QStringLiteral("one"));
    QCOMPARE(dataOf(send("GET", QStringLiteral("sales/held"))), QStringLiteral("held"));
}

void TestFakeBackOffice::droppedConnectionAndDelay()
{
    m_server->on("GET", QStringLiteral("drop"), FakeReply::dropped());
    QNetworkReply *dropped = send("GET", QStringLiteral("drop"));
    // The connection ends without a status line, which the client can only report as an error.
    QVERIFY(dropped->error() != QNetworkReply::NoError);

    m_server->on("GET", QStringLiteral("slow"), FakeReply::ok().delayed(150));
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *slow = send("GET", QStringLiteral("slow"));
    QCOMPARE(slow->error(), QNetworkReply::NoError);
    // Leaves 10 ms below the delay of 150 for timers that fire a little early.
    QVERIFY(timer.elapsed() >= 140);
}

void TestFakeBackOffice::lateAnswerIsReportedWhenItLeaves()
{
    m_server->on("GET", QStringLiteral("slow"), FakeReply::ok().delayed(150));
    QSignalSpy answered(m_server, &FakeBackOffice::answered);
    QNetworkReply *heard = send("GET", QStringLiteral("slow"));
    QCOMPARE(heard->error(), QNetworkReply::NoError);
    // A late answer has left once the client closed its end, which the client's network
    // thread may do just after it reported the reply finished.
    QVERIFY(answered.size() == 1 || answered.wait(5000));
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.at(0).at(1).toBool(), true);

    // A request the client gave up: its answer still leaves when due, to nobody.
    QNetworkRequest request(QUrl(m_server->origin() + QStringLiteral("/api/v1/pos/slow")));
    QNetworkReply *abandoned = m_network->get(request);
    // Aborting before the request has arrived could keep it from being recorded at all. The count
    // is 2 because the first request of this test is included.
    QVERIFY(QTest::qWaitFor([this] { return m_server->count("GET", QStringLiteral("slow")) == 2; },
                            5000));
    abandoned->abort();
    // Only the first answer has left; the 150 ms of the abandoned one are not over yet.
    QCOMPARE(m_server->answeredCount("GET", QStringLiteral("slow")), 1);
    // Waits for both answers in total, the one heard before and the abandoned one.
    QVERIFY(m_server->waitForAnswers("GET", QStringLiteral("slow"), 2));
    QCOMPARE(answered.size(), 2);
    // When its delay is over the server finds the connection closed and reports the answer as not
    // delivered.
    QCOMPARE(answered.at(1).at(1).toBool(), false);
    QCOMPARE(answered.at(1).at(0).value<RecordedRequest>().route, QStringLiteral("slow"));
}

void TestFakeBackOffice::demoAnswersStatus()
{
    // Sets up its routes on the server given to it, so the request below needs no on() in this
    // test.
    DemoBackOffice demo(*m_server);
    QNetworkReply *reply = send("GET", QStringLiteral("system/status"));
    const QJsonObject data = QJsonDocument::fromJson(reply->readAll())
                                 .object()
                                 .value(QStringLiteral("data"))
                                 .toObject();
    QCOMPARE(data.value(QStringLiteral("database_status")).toString(), QStringLiteral("OK"));
    QVERIFY(!data.value(QStringLiteral("last_sync_at")).toString().isEmpty());
}

// A program outside the server reads the log while the server runs, so each line must be on
// disk as soon as its request arrived; a server started again on the file adds to it.
void TestFakeBackOffice::requestLogIsReadableAtOnceAndCarriedOn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("requests.jsonl"));
    // Opens the file afresh each time, as another program would, and so sees only what the log has
    // really flushed.
    auto readLines = [&path] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QList<QJsonObject> lines;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // Every line ends in a line break, so splitting leaves an empty piece after the last
            // one, which is no request.
            if (!line.isEmpty())
                lines.append(QJsonDocument::fromJson(line).object());
        }
        return lines;
    };
    m_server->on("POST", QStringLiteral("sales"), FakeReply::ok());
    {
        // The block ends this log before the next one opens the file. With both alive, the second
        // request would be written twice.
        RequestLog log(*m_server, path);
        QVERIFY2(log.isOpen(), qPrintable(log.error()));
        send("POST", QStringLiteral("sales?branch=2&q=%D8%A8"), R"({"total":"1,250"})");
        const QList<QJsonObject> lines = readLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0).value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        QCOMPARE(lines.at(0).value(QStringLiteral("route")).toString(), QStringLiteral("sales"));
        // The log keeps the query percent-encoded, as it was sent, and not the letter that
        // "%D8%A8" stands for.
        QCOMPARE(lines.at(0).value(QStringLiteral("query")).toString(),
                 QStringLiteral("branch=2&q=%D8%A8"));
        QCOMPARE(lines.at(0).value(QStringLiteral("body")).toString(),
                 QStringLiteral(R"({"total":"1,250"})"));
    }
    RequestLog again(*m_server, path);
    // No route is set for this, so it gets a 404. It is logged all the same, because the log
    // listens for requests received and not for answers.
    send("GET", QStringLiteral("system/status"));
    const QList<QJsonObject> lines = readLines();
    // One line from the first log and one from this: opening the file again did not empty it.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1).value(QStringLiteral("route")).toString(),
             QStringLiteral("system/status"));
}

// The checkout's products at the size of a large store: paged by 50, every one found by the
// barcode prefix, each with an id and a barcode of its own.
void TestFakeBackOffice::demoGeneratedCatalogue()
{
    // 1234 products at 50 a page make 24 full pages, 1200 in all, and a 25th with the remaining
    // 34. The checks on last_page and on page 25 rest on this.
    DemoBackOffice demo(*m_server, 1234);
    const auto dataOf = [this](const QString &route) {
        return QJsonDocument::fromJson(send("GET", route)->readAll())
            .object()
            .value(QStringLiteral("data"))
            .toObject();
    };
    const QJsonObject first = dataOf(QStringLiteral("inventory?page=1&local_only=1"));
    QCOMPARE(first.value(QStringLiteral("items")).toArray().size(), 50);
    const QJsonObject meta = first.value(QStringLiteral("meta")).toObject();
    QCOMPARE(meta.value(QStringLiteral("last_page")).toInt(), 25);
    QCOMPARE(meta.value(QStringLiteral("total")).toInt(), 1234);
    QCOMPARE(
        dataOf(QStringLiteral("inventory?page=25")).value(QStringLiteral("items")).toArray().size(),
        34);

    // The search is not paged: all 1234 rows are expected in a single answer.
    const QJsonArray all
        = dataOf(QStringLiteral("inventory/search?q=629")).value(QStringLiteral("items")).toArray();
    QCOMPARE(all.size(), 1234);
    // A set drops duplicates, so it reaches 1234 entries only if no two products share an id or a
    // barcode.
    QSet<qint64> ids;
    QSet<QString> barcodes;
    for (const QJsonValue &row : all) {
        ids.insert(row[QStringLiteral("id")].toInteger());
        barcodes.insert(row[QStringLiteral("barcode")].toString());
    }
    QCOMPARE(ids.size(), 1234);
    QCOMPARE(barcodes.size(), 1234);
    // By name: "رقم 1234" is in one name only, "رقم 123" in 123 and 1230 to 1234.
    const QJsonArray named
        = dataOf(QStringLiteral("inventory/search?q=")
                 + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("رقم 123"))))
              .value(QStringLiteral("items"))
              .toArray();
    // 123 itself and the five from 1230 to 1234. The word and the space before the digits keep out
    // 1123, which ends in 123 too.
    QCOMPARE(named.size(), 6);
}

// Runs the tests with a QCoreApplication, so there is an event loop but no display is needed. The
// moc file is included below because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestFakeBackOffice)
#include "tst_fakebackoffice.moc"
