#include "callrecorder.h"
#include "fakebackoffice/fakebackoffice.h"
#include "testenvironment.h"

#include "core/api/posapi.h"
#include "core/api/poscallslot.h"
#include "core/api/tessalapiconfig.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Customers searched for "slow" are answered after a while, any other search at once.
constexpr int slowMs = 300;

QString searchOf(const QJsonObject &answer)
{
    return answer.value(QLatin1String("data")).toObject().value(QLatin1String("search")).toString();
}

} // namespace

class TestPosCallSlot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aNewStartDropsTheOlderAnswer();
    void anAbandonedReadIsAbortedAndFreed();
    void aWriteRunsOnAndOnlyItsAnswerIsDropped();
    void theSlotEndsWithItsOwner();
    void aStepMayStartTheNextInTheSameSlot();

private:
    // The requests the client still holds: an aborted one is gone at once.
    qsizetype requestsHeld() const { return m_api->findChildren<PosRequest *>().size(); }

    std::unique_ptr<FakeBackOffice> m_server;
    std::unique_ptr<PosApi> m_api;
    QStringList m_heard;
};

void TestPosCallSlot::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_poscallslot"));
}

void TestPosCallSlot::init()
{
    // An abandoned call must raise nothing: no warning from the network layer either.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_server = std::make_unique<FakeBackOffice>();
    QVERIFY(m_server->start() != 0);
    QVERIFY(TessalApiConfig::setHostOverride(m_server->origin()));
    m_server->on("GET", QStringLiteral("customers"), [](const RecordedRequest &request) {
        const QString search = request.queryValue(QStringLiteral("search"));
        if (search == QLatin1String("hang"))
            return FakeReply::hang();
        const FakeReply reply = FakeReply::ok(QJsonObject{{QStringLiteral("search"), search}});
        return search == QLatin1String("slow") ? reply.delayed(slowMs) : reply;
    });
    m_api = std::make_unique<PosApi>(PosApi::Timeouts{2s, 5s, 10s});
    m_heard.clear();
}

void TestPosCallSlot::cleanup()
{
    m_api.reset();
    m_server->closeAllConnections();
    m_server.reset();
    TessalApiConfig::setHostOverride(QString());
}

void TestPosCallSlot::aNewStartDropsTheOlderAnswer()
{
    PosCallSlot slot;
    const auto start = [&](const QString &search) {
        slot.start(m_api->customers(search))
            .then(
                PosAccept::asIs(),
                [this](const QJsonObject &answer) { m_heard.append(searchOf(answer)); },
                [this](const PosApiError &error) { m_heard.append(error.description()); });
    };
    start(QStringLiteral("slow"));
    QTRY_COMPARE(m_server->count("GET", QStringLiteral("customers")), 1);
    QVERIFY(slot.isBusy());
    start(QStringLiteral("fast"));
    QTRY_COMPARE(m_heard, QStringList{QStringLiteral("fast")});
    QVERIFY(!slot.isBusy());

    // A call sent after the slow one and answered as late: by then the slow answer, had it
    // been kept, would have come too; nor did its abort come back as a failure.
    auto later = record(m_api->customers(QStringLiteral("slow")), this);
    QTRY_VERIFY(later->finished);
    QVERIFY(later->ok);
    QCOMPARE(m_heard, QStringList{QStringLiteral("fast")});
    QCOMPARE(m_server->count("GET", QStringLiteral("customers")), 3);
}

void TestPosCallSlot::anAbandonedReadIsAbortedAndFreed()
{
    PosCallSlot slot;
    slot.start(m_api->customers(QStringLiteral("hang")))
        .then(
            PosAccept::asIs(),
            [this](const QJsonObject &) { m_heard.append(QStringLiteral("answer")); },
            [this](const PosApiError &error) { m_heard.append(error.description()); });
    QTRY_COMPARE(m_server->count("GET", QStringLiteral("customers")), 1);
    QCOMPARE(m_server->openConnections(), 1);
    QCOMPARE(requestsHeld(), 1);

    slot.drop();
    QVERIFY(!slot.isBusy());
    QCOMPARE(requestsHeld(), 0);
    // The server sees the connection close: the request is not left hanging until a time-out.
    QTRY_COMPARE(m_server->openConnections(), 0);
    QVERIFY(m_heard.isEmpty());
}

void TestPosCallSlot::aWriteRunsOnAndOnlyItsAnswerIsDropped()
{
    // The server may act on a write as soon as it arrives: it is never aborted.
    m_server->on("POST", QStringLiteral("customers"), FakeReply::ok().delayed(slowMs));
    PosCallSlot slot;
    const PosCall<QJsonObject> write = m_api->createCustomer(PosJsonObject());
    auto elsewhere = record(write, this);
    slot.start(write).then(PosAccept::asIs(), [this](const QJsonObject &) {
        m_heard.append(QStringLiteral("write"));
    });
    QTRY_COMPARE(m_server->count("POST", QStringLiteral("customers")), 1);

    slot.start(m_api->customers(QStringLiteral("fast")))
        .then(PosAccept::asIs(),
              [this](const QJsonObject &answer) { m_heard.append(searchOf(answer)); });
    QTRY_COMPARE(m_heard, QStringList{QStringLiteral("fast")});
    QCOMPARE(requestsHeld(), 1);

    // Its answer still comes, to whoever else listens; the slot's handler is not among them.
    QTRY_VERIFY(elsewhere->finished);
    QVERIFY(elsewhere->ok);
    QCOMPARE(m_heard, QStringList{QStringLiteral("fast")});
}

void TestPosCallSlot::theSlotEndsWithItsOwner()
{
    struct Owner
    {
        PosCallSlot load;
        QStringList heard;
    };
    auto owner = std::make_unique<Owner>();
    Owner *raw = owner.get();
    owner->load.start(m_api->customers(QStringLiteral("hang")))
        .then(
            PosAccept::asIs(),
            [raw](const QJsonObject &) { raw->heard.append(QStringLiteral("answer")); },
            [raw](const PosApiError &) { raw->heard.append(QStringLiteral("failure")); });
    QTRY_COMPARE(m_server->openConnections(), 1);

    owner.reset();
    QCOMPARE(requestsHeld(), 0);
    // Nothing ran into the owner that is gone (the sanitizers' build would catch it).
    QTRY_COMPARE(m_server->openConnections(), 0);
}

void TestPosCallSlot::aStepMayStartTheNextInTheSameSlot()
{
    // Each step starts the next in the slot whose context holds the running handler.
    PosCallSlot slot;
    slot.start(m_api->customers(QStringLiteral("first")))
        .then(PosAccept::asIs(), [&](const QJsonObject &answer) {
            m_heard.append(searchOf(answer));
            slot.start(m_api->customers(QStringLiteral("second")))
                .then(PosAccept::asIs(), [&](const QJsonObject &next) {
                    m_heard.append(searchOf(next));
                    // A step that is no request is dropped by the next start like a call.
                    QTimer::singleShot(
                        0, slot.startStep(), [this] { m_heard.append(QStringLiteral("step")); });
                    slot.start(m_api->customers(QStringLiteral("third")))
                        .then(PosAccept::asIs(),
                              [this](const QJsonObject &last) { m_heard.append(searchOf(last)); });
                });
        });
    const QStringList expected{
        QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    QTRY_COMPARE(m_heard, expected);
    QCOMPARE(m_server->count("GET", QStringLiteral("customers")), 3);
}

QTEST_MAIN(TestPosCallSlot)
#include "tst_poscallslot.moc"
