/*
 * Runs AuthProvider against a local FakeBackOffice and checks what it holds, what it stores and
 * what it sends. For each row init clears the stored state, starts a server and points the API
 * configuration at it; newProvider then builds the client, the session and the provider on top. A
 * test prepares stored values and server replies first, starts one operation, waits for its
 * callback or for ready, and compares the public state with the credential store, QSettings and
 * the recorded requests. The replies must be in place before the call that needs them, as the
 * answers come through the event loop.
 */
#include "authtestkit.h"
#include "core/api/posapi.h"
#include "core/api/posapierror.h"
#include "core/api/tessalapiconfig.h"
#include "core/storage/possession.h"
#include "fakebackoffice/fakebackoffice.h"
#include "state/authprovider.h"
#include "testenvironment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace AuthTestKit;

// Needed for the table columns that hold an error or a whole server reply.
Q_DECLARE_METATYPE(PosApiError)
Q_DECLARE_METATYPE(FakeReply)

namespace {

const QString storeName = QStringLiteral("صيدلية النور");

// Sends the body byte for byte with any status, so that a row can answer with an empty body or
// with data of the wrong shape.
FakeReply rawJson(int status, const QByteArray &body)
{
    return FakeReply::raw(status, "application/json", body);
}

// Data rows are made before each test's server starts: they name the client's address by
// this marker, replaced when the row runs.
QString address()
{
    return QStringLiteral("<address>");
}

QString withAddress(QString text)
{
    // The base address is read at the time of the call, so this works only after init has set the
    // host override. A text without the marker comes back unchanged.
    return text.replace(address(), TessalApiConfig::apiBaseFor() + QLatin1String("/pos"));
}

} // namespace

class TestAuthProvider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bootstrap_data();
    void bootstrap();
    void directoryFailureKeepsTheStoredName();
    void unansweredCheckKeepsTheStoredSignIn_data();
    void unansweredCheckKeepsTheStoredSignIn();
    void loginAnswers_data();
    void loginAnswers();
    void loginKeepsBindingFieldsTheAnswerLacks_data();
    void loginKeepsBindingFieldsTheAnswerLacks();
    void loginThatCannotBeStoredLeavesNobodySignedIn();
    void extractError_data();
    void extractError();
    void rights_data();
    void rights();
    void longTextsOfTheEmployeeAreKeptCut();
    void logoutWhileTheServerIsUnreachable();
    void refreshOpenShift_data();
    void refreshOpenShift();
    void pharmacyProfile();

private:
    AuthProvider *newProvider();
    void signInWith(const QJsonObject &employee);

    // The order matters: members are destroyed from the last to the first, so the provider goes
    // before the session and the client it was given pointers to.
    std::unique_ptr<FakeBackOffice> m_server;
    std::unique_ptr<PosApi> m_api;
    std::unique_ptr<PosSession> m_session;
    std::unique_ptr<AuthProvider> m_auth;
};

void TestAuthProvider::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_authprovider"));
}

void TestAuthProvider::init()
{
    // Comes first, so that a token or binding stored by the row before cannot sign anybody in
    // here.
    forgetEverything();
    m_server = std::make_unique<FakeBackOffice>();
    // Zero means that the server did not start; nothing after it could work.
    QVERIFY(m_server->start() != 0);
    QVERIFY(TessalApiConfig::setHostOverride(m_server->origin()));
}

void TestAuthProvider::cleanup()
{
    // The provider goes first because it was given pointers to the other two. The client is gone
    // before the server closes its connections, so no request is under way when the server is
    // deleted.
    m_auth.reset();
    m_session.reset();
    m_api.reset();
    m_server->closeAllConnections();
    m_server.reset();
}

AuthProvider *TestAuthProvider::newProvider()
{
    m_api = std::make_unique<PosApi>();
    m_session = std::make_unique<PosSession>();
    m_auth = std::make_unique<AuthProvider>(m_api.get(), m_session.get());
    // m_auth keeps the ownership; the tests only borrow the pointer, which is valid until cleanup.
    return m_auth.get();
}

void TestAuthProvider::signInWith(const QJsonObject &employee)
{
    // A sign-in always names the employee by id.
    QJsonObject identified = employee;
    // The id is added when the caller left it out, because a login answer without one is refused,
    // as the rows of loginAnswers show. A given id is kept.
    if (!identified.contains(QStringLiteral("id")))
        identified.insert(QStringLiteral("id"), 7);
    // Queued for a single request, so a later login in the same test needs a reply of its own.
    m_server->enqueue("POST",
                      QStringLiteral("auth/login-pin"),
                      FakeReply::ok(QJsonObject{{QStringLiteral("token"), QStringLiteral("t-1")},
                                                {QStringLiteral("employee"), identified}}));
    // Set by the callback whatever the outcome, so this helper returns once the login is answered,
    // not once it has succeeded. A caller that depends on success checks isSignedIn itself.
    bool done = false;
    m_auth->loginWithPinRole(
        QStringLiteral("1234"), QStringLiteral("admin"), this, [&done](bool) { done = true; });
    QTRY_VERIFY(done);
}

void TestAuthProvider::bootstrap_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<int>("meStatus");
    QTest::addColumn<QByteArray>("meBody");
    QTest::addColumn<QStringList>("routes");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("tokenKept");

    // The name in this answer differs from the stored one and from the one the directory gives, so
    // the test can tell which source filled pharmacyName.
    const QByteArray accepted = R"({"status":true,"data":{"employee":{"name":"سارة","pharmacy":
        {"id":12,"name":"صيدلية الشفاء","logo":"https://cdn/logo.png"}},"open_shift":{"opening_balance":500}}})";
    const QStringList none;
    const QStringList me{QStringLiteral("auth/me")};
    const QStringList meThenDirectory{QStringLiteral("auth/me"), QStringLiteral("auth/directory")};

    // A meStatus of 0 means that no reply is prepared for auth/me, since no request for it is
    // expected. With neither token nor binding the provider must become ready without sending
    // anything.
    QTest::addRow("nothing stored")
        << false << false << 0 << QByteArray() << none << false << false;
    // With a binding but no token there is nobody to check; the directory alone is asked, for the
    // name of the store.
    QTest::addRow("binding only") << true << false << 0 << QByteArray()
                                  << QStringList{QStringLiteral("auth/directory")} << false
                                  << false;
    QTest::addRow("token accepted") << true << true << 200 << accepted << me << true << true;
    QTest::addRow("token accepted, no binding")
        << false << true << 200 << accepted << me << true << true;
    // The refused token is dropped and the start goes on as if only the binding had been stored,
    // hence the second request.
    QTest::addRow("token refused, bound")
        << true << true << 401 << QByteArray(R"({"message":"Unauthenticated."})") << meThenDirectory
        << false << false;
    QTest::addRow("token refused, not bound")
        << false << true << 401 << QByteArray(R"({"message":"Unauthenticated."})") << me << false
        << false;
    // These two answers look alike but end differently. An object without an employee signs nobody
    // in and keeps the token; a list where the object belongs signs nobody in and drops it.
    QTest::addRow("answer without employee")
        << false << true << 200 << QByteArray(R"({"status":true,"data":{}})") << me << false
        << true;
    QTest::addRow("answer shaped otherwise")
        << false << true << 200 << QByteArray(R"({"status":true,"data":[1,2]})") << me << false
        << false;
}

void TestAuthProvider::bootstrap()
{
    QFETCH(bool, bound);
    QFETCH(bool, withToken);
    QFETCH(int, meStatus);
    QFETCH(QByteArray, meBody);
    QFETCH(QStringList, routes);
    QFETCH(bool, signedIn);
    QFETCH(bool, tokenKept);

    if (bound)
        storeBinding(12, QStringLiteral("اسم قديم"), QStringLiteral("bind-secret"));
    if (withToken)
        storeToken(QStringLiteral("stored-secret"));
    if (meStatus)
        m_server->on("GET", QStringLiteral("auth/me"), rawJson(meStatus, meBody));
    // Prepared for every row, even where it must not be called: the list of recorded routes then
    // shows whether it was.
    m_server->on("GET",
                 QStringLiteral("auth/directory"),
                 FakeReply::ok(QJsonObject{{QStringLiteral("pharmacy"),
                                            QJsonObject{{QStringLiteral("name"), storeName}}}}));

    AuthProvider *auth = newProvider();
    QSignalSpy changes(auth, &AuthProvider::changed);
    auth->bootstrap();
    // Even with nothing stored, bootstrap returns before the provider is ready, so callers have to
    // wait for the change.
    QVERIFY(!auth->ready());
    QTRY_VERIFY(auth->ready());

    QStringList sent;
    for (const RecordedRequest &request : m_server->requests())
        sent << request.route;
    // Compares order and number, so a needless directory request after an accepted token fails the
    // row as well.
    QCOMPARE(sent, routes);
    QCOMPARE(auth->isSignedIn(), signedIn);
    QCOMPARE(storedToken().has_value(), tokenKept);
    // The store and the client must agree: a dropped token may not linger in the client, and a
    // kept one is in use again.
    QCOMPARE(m_api->hasToken(), tokenKept);
    QVERIFY(changes.count() >= 1);

    // The stored token has to be handed to the client before the first request goes out.
    if (withToken)
        QCOMPARE(m_server->requests().constFirst().header("Authorization"),
                 QByteArray("Bearer stored-secret"));
    if (routes.contains(QStringLiteral("auth/directory"))) {
        const RecordedRequest directory
            = m_server->requests(QByteArray("GET"), QStringLiteral("auth/directory")).constFirst();
        QCOMPARE(directory.queryValue(QStringLiteral("pharmacy_id")), QStringLiteral("12"));
        QCOMPARE(directory.queryValue(QStringLiteral("bind_token")), QStringLiteral("bind-secret"));
        // The directory's answer replaces the old name that was stored with the binding.
        QCOMPARE(auth->pharmacyName(), storeName);
    }
    if (signedIn) {
        QCOMPARE(auth->employee().value(QStringLiteral("name")).toString(), QStringLiteral("سارة"));
        QCOMPARE(auth->openShift().value(QStringLiteral("opening_balance")).toInt(), 500);
        // An accepted sign-in takes the name from the employee's own pharmacy record, over the
        // stored one.
        QCOMPARE(auth->pharmacyName(), QStringLiteral("صيدلية الشفاء"));
        QCOMPARE(auth->pharmacyLogo(), QStringLiteral("https://cdn/logo.png"));
        // The binding is stored again only when it is complete.
        QCOMPARE(QSettings().value(QStringLiteral("pos_pharmacy_name")).toString(),
                 bound ? QStringLiteral("صيدلية الشفاء") : QString());
    }
}

void TestAuthProvider::directoryFailureKeepsTheStoredName()
{
    storeBinding(12, QStringLiteral("اسم قديم"), QStringLiteral("bind-secret"));
    // The directory serves only to freshen the name. Its failure must not hold up the start, undo
    // the binding or blank the name.
    m_server->on(
        "GET", QStringLiteral("auth/directory"), FakeReply::error(500, QStringLiteral("خطأ")));
    AuthProvider *auth = newProvider();
    auth->bootstrap();
    QTRY_VERIFY(auth->ready());
    QCOMPARE(auth->pharmacyName(), QStringLiteral("اسم قديم"));
    QVERIFY(auth->isPharmacyBound());
    QVERIFY(!auth->isSignedIn());
}

void TestAuthProvider::unansweredCheckKeepsTheStoredSignIn_data()
{
    QTest::addColumn<FakeReply>("first");
    QTest::addColumn<bool>("kept");
    // The first three rows say nothing about the token: the server was down, a gateway answered in
    // its place, or the connection broke. 401 and 403 are verdicts on the token, so it is deleted.
    QTest::addRow("server unavailable") << FakeReply::error(503, QStringLiteral("صيانة")) << true;
    QTest::addRow("gateway") << FakeReply::raw(502, "text/html", "<html>Bad Gateway</html>")
                             << true;
    QTest::addRow("connection lost") << FakeReply::dropped() << true;
    QTest::addRow("refused") << FakeReply::error(401, QStringLiteral("Unauthenticated.")) << false;
    QTest::addRow("forbidden") << FakeReply::error(403, QStringLiteral("ممنوع")) << false;
}

void TestAuthProvider::unansweredCheckKeepsTheStoredSignIn()
{
    QFETCH(FakeReply, first);
    QFETCH(bool, kept);
    storeToken(QStringLiteral("stored-secret"));
    // Out of reach at start (the GET is tried again once on a fresh connection when dropped).
    m_server->enqueue("GET", QStringLiteral("auth/me"), first);
    // The second copy covers the repeated GET. With a dropped connection the first check uses up
    // both and the next recheck gets the 200. With a 503 the first check takes one, the first
    // recheck the other, and the second recheck signs in.
    m_server->enqueue("GET", QStringLiteral("auth/me"), first);
    m_server->on("GET",
                 QStringLiteral("auth/me"),
                 rawJson(200, R"({"status":true,"data":{"employee":{"id":7,"name":"سارة"}}})"));
    AuthProvider *auth = newProvider();
    // Set before bootstrap and kept short, so that the rechecks fall within the time QTRY_VERIFY
    // waits.
    auth->setRecheckInterval(std::chrono::milliseconds(100));
    auth->bootstrap();
    QTRY_VERIFY(auth->ready());
    QVERIFY(!auth->isSignedIn());
    // Waiting goes together with the stored token: a refused one leaves nothing to try again.
    QCOMPARE(auth->storedSignInWaiting(), kept);
    QCOMPARE(storedToken().has_value(), kept);
    if (!kept)
        return;
    // While the sign-in is in doubt the token stays in the store but not in the client, so other
    // requests do not carry it.
    QVERIFY(!m_api->hasToken());
    // The server answers again: the stored sign-in comes back by itself.
    QTRY_VERIFY(auth->isSignedIn());
    QVERIFY(!auth->storedSignInWaiting());
    QCOMPARE(auth->employee().value(QStringLiteral("name")).toString(), QStringLiteral("سارة"));
    QVERIFY(m_api->hasToken());
}

void TestAuthProvider::loginAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("error");

    // Also expected for answers that arrived with status 200 but have the wrong shape; the user
    // gets the same text as for a lost connection.
    const QString unreachable = QStringLiteral("تعذر الاتصال بالخادم\n") + address();
    QTest::addRow("refused without message")
        << 200 << QByteArray(R"({"status":false})") << false << QStringLiteral("فشل تسجيل الدخول");
    QTest::addRow("refused with message")
        << 200 << QByteArray(R"({"status":false,"message":"موقوف"})") << false
        << QStringLiteral("موقوف");
    // Only a JSON true counts as success; the word in quotes is treated as a refusal without a
    // message.
    QTest::addRow("status as text is not success")
        << 200 << QByteArray(R"({"status":"true","data":{"token":"x"}})") << false
        << QStringLiteral("فشل تسجيل الدخول");
    QTest::addRow("success without data")
        << 200 << QByteArray(R"({"status":true})") << false << unreachable;
    QTest::addRow("employee not a map")
        << 200 << QByteArray(R"({"status":true,"data":{"token":"x","employee":[1]}})") << false
        << unreachable;
    // Wrong shape and missing content are told apart: a binding given as text ends with the
    // connection text, while an empty data object further down ends with the plain login failure.
    QTest::addRow("binding not a map")
        << 200
        << QByteArray(R"({"status":true,"data":{"token":"x","employee":{},"pharmacy_bind":"12"}})")
        << false << unreachable;
    // The first text under errors wins over the general message, since it names what is wrong with
    // the field.
    QTest::addRow("422 with errors and message")
        << 422
        << QByteArray(R"({"message":"البيانات غير صالحة","errors":{"pin":["رمز PIN قصير"]}})")
        << false << QStringLiteral("رمز PIN قصير");
    QTest::addRow("401 with message")
        << 401 << QByteArray(R"({"message":"رمز PIN غير صحيح لهذا الدور."})") << false
        << QStringLiteral("رمز PIN غير صحيح لهذا الدور.");
    QTest::addRow("500 without body")
        << 500 << QByteArray() << false << QStringLiteral("رفض الخادم الطلب (500)\n") + address();
    QTest::addRow("accepted")
        << 200
        << QByteArray(
               R"({"status":true,"data":{"token":"fresh-secret","employee":{"id":7,"name":"سارة"},"open_shift":null}})")
        << true << QString();
    // The id may come as a number or as decimal text, so "7" is as good as 7. The rows below show
    // the limit: "seven" and 7.5 are refused.
    QTest::addRow("accepted, id as decimal text")
        << 200 << QByteArray(R"({"status":true,"data":{"token":"t","employee":{"id":"7"}}})")
        << true << QString();
    // A success that names nobody, or hands no usable token, signs nobody in.
    const QString failed = QStringLiteral("فشل تسجيل الدخول");
    QTest::addRow("empty data") << 200 << QByteArray(R"({"status":true,"data":{}})") << false
                                << failed;
    QTest::addRow("without token")
        << 200 << QByteArray(R"({"status":true,"data":{"employee":{"id":7,"name":"سارة"}}})")
        << false << failed;
    QTest::addRow("without employee")
        << 200 << QByteArray(R"({"status":true,"data":{"token":"t"}})") << false << failed;
    QTest::addRow("employee without id")
        << 200 << QByteArray(R"({"status":true,"data":{"token":"t","employee":{"name":"سارة"}}})")
        << false << failed;
    QTest::addRow("employee id not a number")
        << 200 << QByteArray(R"({"status":true,"data":{"token":"t","employee":{"id":"seven"}}})")
        << false << failed;
    QTest::addRow("employee id with a fraction")
        << 200 << QByteArray(R"({"status":true,"data":{"token":"t","employee":{"id":7.5}}})")
        << false << failed;
    // The token travels in a header line, which a line break would end early; such a token is
    // refused and not stored.
    QTest::addRow("token with a line break")
        << 200 << QByteArray(R"({"status":true,"data":{"token":"t
Host: elsewhere","employee":{"id":7}}})")
        << false << failed;
    // No real token is this long; it would go out with every request.
    const auto withToken = [](qsizetype length) -> QByteArray {
        return QByteArray(R"({"status":true,"data":{"token":")") + QByteArray(length, 't')
               + QByteArray(R"(","employee":{"id":7}}})");
    };
    // The limit is inclusive: 8192 characters are accepted, 8193 are not.
    QTest::addRow("token of 8 KB") << 200 << withToken(8 * 1024) << true << QString();
    QTest::addRow("token over 8 KB") << 200 << withToken(8 * 1024 + 1) << false << failed;
}

void TestAuthProvider::loginAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, signedIn);
    QFETCH(QString, error);

    AuthProvider *auth = newProvider();
    m_server->on("POST", QStringLiteral("auth/login-pin"), rawJson(status, body));
    // Notes the busy flag at every change signal. The comparison below allows exactly two signals,
    // one at the start and one at the end, so result, error and busy have to change together.
    QList<bool> busyTrail;
    connect(auth, &AuthProvider::changed, this, [&] { busyTrail << auth->busy(); });

    std::optional<bool> result;
    // The spaces around the PIN must be cut and its leading zeros kept: it goes out as the text
    // "0012", not as the number 12.
    auth->loginWithPinRole(QStringLiteral(" 0012 "),
                           QStringLiteral("cashier"),
                           this,
                           [&result](bool ok) { result = ok; });
    QTRY_VERIFY(result.has_value());

    const RecordedRequest sent = m_server->requests().constFirst();
    QCOMPARE(sent.jsonBody(),
             (QJsonObject{{QStringLiteral("pin"), QStringLiteral("0012")},
                          {QStringLiteral("role"), QStringLiteral("cashier")}}));
    QCOMPARE(*result, signedIn);
    QCOMPARE(auth->isSignedIn(), signedIn);
    QCOMPARE(auth->errorMessage(), withAddress(error));
    QCOMPARE(busyTrail, (QList<bool>{true, false}));
    QVERIFY(!auth->busy());

    // The expected token is read from the row's own body. A body that is empty or has no such
    // entry gives an empty text, which the checks below use only for accepted rows.
    const QString token = QJsonDocument::fromJson(body)
                              .object()
                              .value(QStringLiteral("data"))
                              .toObject()
                              .value(QStringLiteral("token"))
                              .toString();
    // A refused login must leave nothing in the store, even when its answer carried a token.
    QCOMPARE(storedToken(), signedIn ? std::optional<QString>(token) : std::nullopt);
    QCOMPARE(m_api->hasToken(), signedIn && !token.isEmpty());
}

void TestAuthProvider::loginKeepsBindingFieldsTheAnswerLacks_data()
{
    QTest::addColumn<QJsonValue>("bind");
    QTest::addColumn<qint64>("pharmacyId");
    QTest::addColumn<QString>("bindToken");

    // A default QJsonValue is null, so this answer carries pharmacy_bind as null, and the binding
    // held before, 12 with bind-old, has to stay.
    QTest::addRow("no binding in the answer")
        << QJsonValue() << qint64(12) << QStringLiteral("bind-old");
    // Each field is taken over by itself: the id, here as text, goes from 12 to 31, while the bind
    // token missing from the answer stays bind-old.
    QTest::addRow("binding without token")
        << QJsonValue(QJsonObject{{QStringLiteral("pharmacy_id"), QStringLiteral("31")}})
        << qint64(31) << QStringLiteral("bind-old");
    QTest::addRow("new binding") << QJsonValue(
        QJsonObject{{QStringLiteral("pharmacy_id"), 40},
                    {QStringLiteral("pharmacy_name"), QStringLiteral("فرع جديد")},
                    {QStringLiteral("bind_token"), QStringLiteral("bind-new")}})
                                 << qint64(40) << QStringLiteral("bind-new");
}

void TestAuthProvider::loginKeepsBindingFieldsTheAnswerLacks()
{
    QFETCH(QJsonValue, bind);
    QFETCH(qint64, pharmacyId);
    QFETCH(QString, bindToken);

    storeBinding(12, storeName, QStringLiteral("bind-old"));
    // An empty directory answer lets the start finish without bringing a new name.
    m_server->on("GET", QStringLiteral("auth/directory"), FakeReply::ok(QJsonObject()));
    AuthProvider *auth = newProvider();
    // Loads the stored binding into the provider; without it the login would have no older fields
    // to keep.
    auth->bootstrap();
    QTRY_VERIFY(auth->ready());

    QJsonObject data{{QStringLiteral("token"), QStringLiteral("t")},
                     {QStringLiteral("employee"), employee(QStringLiteral("سارة"))}};
    if (!bind.isUndefined())
        data.insert(QStringLiteral("pharmacy_bind"), bind);
    m_server->on("POST", QStringLiteral("auth/login-pin"), FakeReply::ok(data));
    bool signedIn = false;
    auth->loginWithPinRole(QStringLiteral("1234"),
                           QStringLiteral("cashier"),
                           this,
                           [&signedIn](bool ok) { signedIn = ok; });
    // Waits for true itself, so a refused login runs into the time limit and fails here.
    QTRY_VERIFY(signedIn);

    QCOMPARE(auth->pharmacyId(), std::optional<qint64>(pharmacyId));
    QCOMPARE(auth->bindToken(), bindToken);
    // What is stored follows what is held.
    QTRY_COMPARE(QSettings().value(QStringLiteral("pos_pharmacy_id")).toLongLong(), pharmacyId);
    QCOMPARE(MemoryCredentialStore::sharedVault()->secrets.value(QStringLiteral("pos_bind_token")),
             bindToken);
    // Tokens live in the credential store only.
    const QStringList keys = QSettings().allKeys();
    QVERIFY(!keys.contains(QStringLiteral("pos_token")));
    QVERIFY(!keys.contains(QStringLiteral("pos_bind_token")));
}

void TestAuthProvider::loginThatCannotBeStoredLeavesNobodySignedIn()
{
    AuthProvider *auth = newProvider();
    // From here on the store fails as if it were locked. The server's answer below is a good one,
    // so the failure can come only from storing the token.
    MemoryCredentialStore::sharedVault()->failure
        = PosStorageError(PosStorageErrorKind::credentialsDenied, QStringLiteral("locked"));
    m_server->on(
        "POST",
        QStringLiteral("auth/login-pin"),
        FakeReply::ok(QJsonObject{{QStringLiteral("token"), QStringLiteral("t")},
                                  {QStringLiteral("employee"), employee(QStringLiteral("سارة"))}}));
    std::optional<bool> result;
    auth->loginWithPinRole(QStringLiteral("1234"),
                           QStringLiteral("cashier"),
                           this,
                           [&result](bool ok) { result = ok; });
    QTRY_VERIFY(result.has_value());
    QVERIFY(!*result);
    QVERIFY(!auth->isSignedIn());
    // A token that could not be stored is not used for this run either; the sign-in counts as
    // failed as a whole.
    QVERIFY(!m_api->hasToken());
    QVERIFY(!auth->busy());
    // Said as it is, not as a connection failure; the token the server issued is signed out.
    QCOMPARE(auth->errorMessage(), AuthProvider::protectedStoreUnavailableText());
    // The logout is sent apart from the login's callback and may arrive later, hence the wait.
    QTRY_COMPARE(m_server->count("POST", QStringLiteral("auth/logout")), 1);
    // The client holds no token by now, yet the request must carry the one just issued, or the
    // server could not tell which sign-in to end.
    QCOMPARE(
        m_server->requests("POST", QStringLiteral("auth/logout")).first().header("Authorization"),
        QByteArray("Bearer t"));
}

void TestAuthProvider::extractError_data()
{
    QTest::addColumn<PosApiError>("error");
    QTest::addColumn<QString>("text");

    const QString unreachable = QStringLiteral("تعذر الاتصال بالخادم\n") + address();
    // Builds a refusal with a status and a parsed body. A body of {} gives an empty object, which
    // leaves the code as the only thing to report.
    const auto status = [](int code, const QByteArray &body) {
        return PosApiError::requestError(PosErrorKind::errorStatus,
                                         code,
                                         QJsonDocument::fromJson(body).object(),
                                         QStringLiteral("HTTP"));
    };
    // Builds a failure with neither status nor body, so the kind alone decides the text.
    const auto kind = [](PosErrorKind k) {
        return PosApiError::requestError(k, 0, QJsonValue(), QStringLiteral("transfer"));
    };
    // Of several texts under a field the first is shown, and message is not looked at.
    QTest::addRow("errors before message")
        << status(422, R"({"message":"m","errors":{"pin":["أول","ثان"]}})")
        << QStringLiteral("أول");
    QTest::addRow("errors entry not a list")
        << status(422, R"({"errors":{"pin":"قصير"}})") << QStringLiteral("قصير");
    QTest::addRow("empty errors fall to message")
        << status(422, R"({"message":"مرفوض","errors":{}})") << QStringLiteral("مرفوض");
    QTest::addRow("message") << status(401, R"({"message":"غير مصرح"})")
                             << QStringLiteral("غير مصرح");
    // Failing to connect and waiting too long share one text; to the user both mean that the
    // server did not answer.
    QTest::addRow("no connection") << kind(PosErrorKind::connectionFailure) << unreachable;
    QTest::addRow("connect time-out") << kind(PosErrorKind::connectTimeout) << unreachable;
    QTest::addRow("receive time-out") << kind(PosErrorKind::receiveTimeout) << unreachable;
    QTest::addRow("refusal with code")
        << status(503, "{}") << QStringLiteral("رفض الخادم الطلب (503)\n") + address();
    // Failures that are not plainly a missing connection get a text of their own, so a refused
    // certificate does not look like a network fault.
    QTest::addRow("certificate") << kind(PosErrorKind::certificateRefused)
                                 << QStringLiteral("تعذر إتمام الطلب\n") + address();
    QTest::addRow("unknown transfer failure")
        << kind(PosErrorKind::unknown) << QStringLiteral("تعذر إتمام الطلب\n") + address();
    // For errors of this type the description is searched for known words first. Only when none is
    // found does the status decide: 200 means that an answer came but could not be read, 0 ends
    // with the connection text.
    QTest::addRow("credentials in the description")
        << PosApiError::typeError(200, QStringLiteral("خطأ في بيانات الدخول"))
        << QStringLiteral("بيانات الدخول غير صحيحة");
    QTest::addRow("PIN in the description")
        << PosApiError::typeError(200, QStringLiteral("bad PIN"))
        << QStringLiteral("رمز PIN غير صحيح");
    QTest::addRow("answer not readable")
        << PosApiError::typeError(200, QStringLiteral("not an object"))
        << QStringLiteral("تعذر قراءة رد الخادم\n") + address();
    QTest::addRow("anything else")
        << PosApiError::typeError(0, QStringLiteral("local failure")) << unreachable;
    // Neither message nor the entry under errors is text, so both are passed over and the status
    // code is reported.
    QTest::addRow("raw JSON never shown")
        << status(422, R"({"message":{"nested":[1,2]},"errors":{"pin":[{"nested":[1,2]}]}})")
        << QStringLiteral("رفض الخادم الطلب (422)\n") + address();
    // A list without entries counts as no error text, not as an empty one.
    QTest::addRow("empty list entry falls to message")
        << status(422, R"({"message":"مرفوض","errors":{"pin":[]}})") << QStringLiteral("مرفوض");
}

void TestAuthProvider::extractError()
{
    QFETCH(PosApiError, error);
    QFETCH(QString, text);
    // Called without a provider. The address in the expected text still needs the server that init
    // started.
    QCOMPARE(AuthProvider::extractError(error), withAddress(text));
}

void TestAuthProvider::rights_data()
{
    QTest::addColumn<QJsonValue>("permissions");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("admin");

    // Being an administrator grants no other right by itself: pos has to be listed, even for an
    // administrator.
    const QJsonObject adminWithoutPos{{QStringLiteral("is_admin"), true}};
    QTest::addRow("admin lacks pos")
        << QJsonValue(adminWithoutPos) << QStringLiteral("pos") << false << true;
    QTest::addRow("is_admin follows isAdmin")
        << QJsonValue(adminWithoutPos) << QStringLiteral("is_admin") << true << true;
    QTest::addRow("boolean true") << QJsonValue(QJsonObject{{QStringLiteral("pos"), true}})
                                  << QStringLiteral("pos") << true << false;
    // Rights need a real JSON true. The text "true" here and the number 1 in the next row grant
    // nothing, neither the key asked for nor isAdmin.
    QTest::addRow("text true") << QJsonValue(
        QJsonObject{{QStringLiteral("pos"), QStringLiteral("true")},
                    {QStringLiteral("is_admin"), QStringLiteral("true")}})
                               << QStringLiteral("pos") << false << false;
    QTest::addRow("number 1") << QJsonValue(
        QJsonObject{{QStringLiteral("pos"), 1}, {QStringLiteral("is_admin"), 1}})
                              << QStringLiteral("is_admin") << false << false;
    QTest::addRow("permissions not a map")
        << QJsonValue(QJsonArray{QStringLiteral("pos")}) << QStringLiteral("pos") << false << false;
}

void TestAuthProvider::rights()
{
    QFETCH(QJsonValue, permissions);
    QFETCH(QString, key);
    QFETCH(bool, granted);
    QFETCH(bool, admin);

    AuthProvider *auth = newProvider();
    // With nobody signed in every right is denied, whatever the row will grant later.
    QVERIFY(!auth->permission(key));
    QVERIFY(!auth->isAdmin());
    signInWith(QJsonObject{{QStringLiteral("name"), QStringLiteral("x")},
                           {QStringLiteral("permissions"), permissions}});
    // Permissions of an unexpected shape do not stop the sign-in; they just grant nothing.
    QVERIFY(auth->isSignedIn());
    QCOMPARE(auth->permission(key), granted);
    QCOMPARE(auth->isAdmin(), admin);
}

void TestAuthProvider::longTextsOfTheEmployeeAreKeptCut()
{
    // The top bar and the status bar read the record at every render: a name of a megabyte is
    // cut once, where it is kept, and a short one is kept whole.
    AuthProvider *auth = newProvider();
    // One letter repeated, each a single QChar, so a cut at any length falls between whole
    // letters.
    const QString name(1'000'000, QChar(0x0633));
    signInWith(
        QJsonObject{{QStringLiteral("name"), name},
                    {QStringLiteral("role"), QStringLiteral("مالك")},
                    {QStringLiteral("pharmacy"),
                     QJsonObject{{QStringLiteral("id"), 12}, {QStringLiteral("address"), name}}}});
    QVERIFY(auth->isSignedIn());
    const QJsonObject employee = auth->employee();
    // The limit is 4096 characters, and what is kept is the beginning of the text.
    QCOMPARE(employee.value(QStringLiteral("name")).toString(), name.left(4096));
    QCOMPARE(employee.value(QStringLiteral("role")).toString(), QStringLiteral("مالك"));
    // The cut reaches nested records too, not just the top level of the employee.
    QCOMPARE(employee.value(QStringLiteral("pharmacy"))
                 .toObject()
                 .value(QStringLiteral("address"))
                 .toString()
                 .size(),
             4096);
}

void TestAuthProvider::logoutWhileTheServerIsUnreachable()
{
    storeBinding(12, storeName, QStringLiteral("bind-secret"));
    m_server->on("GET", QStringLiteral("auth/directory"), FakeReply::ok(QJsonObject()));
    AuthProvider *auth = newProvider();
    auth->bootstrap();
    QTRY_VERIFY(auth->ready());
    signInWith(employee(QStringLiteral("سارة")));
    QVERIFY(m_api->hasToken());
    // Forgets the directory request made at the start, so that the count of 1 further down stands
    // for the one sent after the logout.
    m_server->clearRequests();

    // The server drops the connection, so the logout never gets an answer; the callback must still
    // come and everything local must still be cleared.
    m_server->on("POST", QStringLiteral("auth/logout"), FakeReply::dropped());
    QSignalSpy changes(auth, &AuthProvider::changed);
    bool done = false;
    auth->logout(this, [&done] { done = true; });
    QTRY_VERIFY(done);

    QVERIFY(!auth->isSignedIn());
    QVERIFY(!auth->hasOpenShift());
    QVERIFY(!m_api->hasToken());
    // The token is deleted from the store too; otherwise the next start would try to sign the same
    // employee in again.
    QCOMPARE(storedToken(), std::nullopt);
    QVERIFY(auth->ready());
    // Signing out ends the employee's session, not the binding of the device. That is why the
    // directory is asked again.
    QVERIFY(auth->isPharmacyBound());
    QCOMPARE(m_server->count("GET", QStringLiteral("auth/directory")), 1);
    QVERIFY(changes.count() >= 1);
}

void TestAuthProvider::refreshOpenShift_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("notified");
    QTest::addColumn<QJsonValue>("shift");

    // The same record the test sets before the refresh, so the failure row expects to find it
    // untouched.
    const QJsonObject previous{{QStringLiteral("opening_balance"), 1}};
    const QJsonObject current{{QStringLiteral("opening_balance"), 250},
                              {QStringLiteral("total_sales"), 90}};
    QTest::addRow("open") << FakeReply::ok(current) << true << QJsonValue(current);
    // A null answer is a valid one: no shift is open, the held record is cleared and listeners are
    // told.
    QTest::addRow("none open") << FakeReply::ok(QJsonValue::Null) << true << QJsonValue();
    QTest::addRow("failure changes nothing")
        << FakeReply::error(500, QStringLiteral("x")) << false << QJsonValue(previous);
}

void TestAuthProvider::refreshOpenShift()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, notified);
    QFETCH(QJsonValue, shift);

    AuthProvider *auth = newProvider();
    auth->setOpenShift(QJsonObject{{QStringLiteral("opening_balance"), 1}});
    m_server->on("GET", QStringLiteral("shifts/current"), reply);
    // Created after setOpenShift, so that only signals from the refresh are counted.
    QSignalSpy changes(auth, &AuthProvider::changed);
    bool done = false;
    auth->refreshOpenShift(this, [&done] { done = true; });
    // The callback comes after a failure as well; a caller has to look at the shift to learn what
    // it brought.
    QTRY_VERIFY(done);
    QCOMPARE(changes.count(), notified ? 1 : 0);
    QCOMPARE(auth->hasOpenShift(), shift.isObject());
    // For a null expectation toObject gives an empty object, which is what openShift must return
    // when no shift is open.
    QCOMPARE(auth->openShift(), shift.toObject());
}

void TestAuthProvider::pharmacyProfile()
{
    storeBinding(12, storeName, QStringLiteral("bind-secret"));
    m_server->on("GET", QStringLiteral("auth/directory"), FakeReply::ok(QJsonObject()));
    AuthProvider *auth = newProvider();
    auth->bootstrap();
    QTRY_VERIFY(auth->ready());

    // Signed out: the store fields change and listeners hear of it; nobody becomes signed in.
    QSignalSpy changes(auth, &AuthProvider::changed);
    auth->applyPharmacyProfile(
        QJsonObject{{QStringLiteral("id"), 12},
                    {QStringLiteral("name"), QStringLiteral("صيدلية الأمل")},
                    {QStringLiteral("logo"), QStringLiteral("https://cdn/a.png")}});
    // One signal for the whole record, although both name and logo changed.
    QCOMPARE(changes.count(), 1);
    QVERIFY(!auth->isSignedIn());
    QCOMPARE(auth->pharmacyLogo(), QStringLiteral("https://cdn/a.png"));
    // The name is stored with the binding, so it outlasts the run; the write may follow a little
    // later, hence the wait.
    QTRY_COMPARE(QSettings().value(QStringLiteral("pos_pharmacy_name")).toString(),
                 QStringLiteral("صيدلية الأمل"));

    // Signed in: the employee's store record takes the new entries over the old ones; a
    // record without a logo clears it.
    signInWith(QJsonObject{{QStringLiteral("name"), QStringLiteral("سارة")},
                           {QStringLiteral("pharmacy"),
                            QJsonObject{{QStringLiteral("id"), 12},
                                        {QStringLiteral("city"), QStringLiteral("بغداد")},
                                        {QStringLiteral("logo"), QStringLiteral("old")}}}});
    auth->applyPharmacyProfile(
        QJsonObject{{QStringLiteral("id"), 12}, {QStringLiteral("name"), QStringLiteral("الأمل")}});
    // The provider's own logo follows the new record strictly, so a missing entry empties it.
    QCOMPARE(auth->pharmacyLogo(), QString());
    QCOMPARE(auth->pharmacyName(), QStringLiteral("الأمل"));
    // The employee's copy is merged instead: name is replaced, while city and logo, absent from
    // the new record, keep their old values. The logo therefore reads "old" here although
    // pharmacyLogo is empty.
    const QJsonObject pharmacy = auth->employee().value(QStringLiteral("pharmacy")).toObject();
    QCOMPARE(pharmacy.value(QStringLiteral("city")).toString(), QStringLiteral("بغداد"));
    QCOMPARE(pharmacy.value(QStringLiteral("name")).toString(), QStringLiteral("الأمل"));
    QCOMPARE(pharmacy.value(QStringLiteral("logo")).toString(), QStringLiteral("old"));

    // Every catalogue page brings the same record again: the binding, unchanged, is not
    // written again (each write waited for the disk).
    QTRY_COMPARE(QSettings().value(QStringLiteral("pos_pharmacy_name")).toString(),
                 QStringLiteral("الأمل"));
    const QString file = QSettings().fileName();
    // The file is dated three days back, so a write of any kind would show as a newer time.
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-3);
    {
        // The time can be set only on an open file. The inner block closes it again before the
        // profile is applied.
        QFile settings(file);
        QVERIFY(settings.open(QIODevice::ReadWrite));
        QVERIFY(settings.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    auth->applyPharmacyProfile(
        QJsonObject{{QStringLiteral("id"), 12}, {QStringLiteral("name"), QStringLiteral("الأمل")}});
    // Gives a write put off to the event loop the chance to run, so that the time is not compared
    // too early.
    QCoreApplication::processEvents();
    QCOMPARE(QFileInfo(file).lastModified(), longAgo);
    QCOMPARE(auth->pharmacyName(), QStringLiteral("الأمل"));
}

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestAuthProvider)
#include "tst_authprovider.moc"
