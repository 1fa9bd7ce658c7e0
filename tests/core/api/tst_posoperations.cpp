#include "fakebackoffice/fakebackoffice.h"
#include "testenvironment.h"

#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

struct CallStatus
{
    bool finished = false;
    bool ok = false;
};

template<typename T>
std::shared_ptr<CallStatus> track(const PosCall<T> &call, QObject *context)
{
    auto status = std::make_shared<CallStatus>();
    auto onFailure = [status](const PosApiError &) { status->finished = true; };
    if constexpr (std::is_void_v<T>) {
        call.then(context, [status] { status->finished = status->ok = true; }, onFailure);
    } else {
        call.then(context, [status](const T &) { status->finished = status->ok = true; }, onFailure);
    }
    return status;
}

using Invoke = std::function<std::shared_ptr<CallStatus>(PosApi &api, QObject *context)>;

// A multipart body with its random boundary replaced, so it can be compared byte for byte.
QByteArray normalisedBody(const RecordedRequest &request)
{
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray marker = "boundary=";
    const qsizetype at = contentType.indexOf(marker);
    if (at < 0)
        return request.body;
    QByteArray boundary = contentType.mid(at + marker.size());
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    return QByteArray(request.body).replace(boundary, "BOUNDARY");
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

Q_DECLARE_METATYPE(Invoke)

// Every operation: the method, the path below the client base, the query and the body bytes
// that reach the server, and that a success answer completes the call.
class TestPosOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sendsExactlyWhatTheTableLists_data();
    void sendsExactlyWhatTheTableLists();

private:
    std::unique_ptr<FakeBackOffice> m_server;
};

void TestPosOperations::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_posoperations"));
    m_server = std::make_unique<FakeBackOffice>();
    QVERIFY(m_server->start() != 0);
    m_server->setFallback([](const RecordedRequest &) { return FakeReply::ok(); });
    QVERIFY(TessalApiConfig::setHostOverride(m_server->origin()));
}

void TestPosOperations::cleanupTestCase()
{
    m_server->closeAllConnections();
    TessalApiConfig::setHostOverride(QString());
}

void TestPosOperations::sendsExactlyWhatTheTableLists_data()
{
    QTest::addColumn<Invoke>("invoke");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");

    auto row = [](const char *name, Invoke invoke, const char *method, const char *path,
                  const char *query = "", const QByteArray &body = QByteArray()) {
        QTest::newRow(name) << invoke << QByteArray(method) << QString::fromUtf8(path)
                            << QByteArray(query) << body;
    };
#define CALL(expression) [](PosApi &api, QObject *context) { return track(api.expression, context); }

    // System status
    row("heartbeat", CALL(heartbeat()), "GET", "system/heartbeat");
    row("systemStatus", CALL(systemStatus()), "GET", "system/status");

    // Sign-in, shifts, branches, notifications and support
    row("me", CALL(me()), "GET", "auth/me");
    row("authDirectory", CALL(authDirectory(QStringLiteral("bind-1"), 42)), "GET",
        "auth/directory", "pharmacy_id=42&bind_token=bind-1");
    row("loginByPin", CALL(loginByPin(QStringLiteral("0042"), QStringLiteral("cashier"))), "POST",
        "auth/login-pin", "", R"({"pin":"0042","role":"cashier"})");
    row("logout", CALL(logout()), "POST", "auth/logout");
    row("currentShift", CALL(currentShift()), "GET", "shifts/current");
    row("openShift without a branch", CALL(openShift(std::nullopt, 1250)), "POST", "shifts/open",
        "", R"({"opening_balance":1250.0})");
    row("openShift with a branch", CALL(openShift(3, 99.75)), "POST", "shifts/open", "",
        R"({"opening_balance":99.75,"pos_pharmacy_branch_id":3})");
    row("branches", CALL(branches()), "GET", "branches");
    row("createBranch",
        CALL(createBranch({{QStringLiteral("name"), text("فرع الكرادة")},
                           {QStringLiteral("is_active"), true}})),
        "POST", "branches", "", R"({"name":"فرع الكرادة","is_active":true})");
    row("activateBranch", CALL(activateBranch(7)), "PATCH", "branches/7/activate");
    row("deactivateBranch", CALL(deactivateBranch(7)), "PATCH", "branches/7/deactivate");
    row("notifications", CALL(notifications()), "GET", "notifications");
    row("markNotificationRead", CALL(markNotificationRead(19)), "POST", "notifications/19/read");
    row("supportContext", CALL(supportContext()), "GET", "support/context");
    row("supportTickets", CALL(supportTickets()), "GET", "support/tickets", "page=1&per_page=40");
    row("supportTicket", CALL(supportTicket(5)), "GET", "support/tickets/5");
    row("createSupportTicket",
        CALL(createSupportTicket(text("الطابعة لا تعمل"), QStringLiteral("technical"))), "POST",
        "support/tickets", "", R"({"category":"technical","body":"الطابعة لا تعمل"})");
    row("replySupportTicket", CALL(replySupportTicket(5, QStringLiteral("ok \"quoted\""))), "POST",
        "support/tickets/5/reply", "", R"({"body":"ok \"quoted\""})");

    // Sales at the counter
    row("createSale",
        CALL(createSale({{QStringLiteral("items"),
                          PosJsonArray{PosJsonObject{{QStringLiteral("product_id"), 9},
                                                     {QStringLiteral("quantity"), 2.0}}}},
                         {QStringLiteral("payment_method"), QStringLiteral("cash")},
                         {QStringLiteral("customer_id"), nullptr}})),
        "POST", "sales", "",
        R"({"items":[{"product_id":9,"quantity":2.0}],"payment_method":"cash","customer_id":null})");
    row("createSale replayed byte for byte",
        CALL(createSale(*PosJsonObject::fromEncoded(R"({ "z": 1, "a": 2.50 })"))), "POST", "sales",
        "", R"({ "z": 1, "a": 2.50 })");
#undef CALL
}

void TestPosOperations::sendsExactlyWhatTheTableLists()
{
    QFETCH(Invoke, invoke);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);

    m_server->clearRequests();
    PosApi api;
    const auto status = invoke(api, this);
    QTRY_VERIFY(status->finished);
    QVERIFY(status->ok);

    QCOMPARE(m_server->requests().size(), 1);
    const RecordedRequest request = m_server->requests().constFirst();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, QStringLiteral("/api/v1/pos/") + path);
    QCOMPARE(request.rawQuery, query);
    QCOMPARE(normalisedBody(request), body);
    if (request.header("Content-Type").startsWith("multipart/form-data"))
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    else
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
}

QTEST_GUILESS_MAIN(TestPosOperations)
#include "tst_posoperations.moc"
