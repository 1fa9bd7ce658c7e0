/*
 * Runs EmailHubState against a scripted server and checks what its form would show, what it would
 * send and what it reports. A Bench queues one overview reply, loaded() then starts the read and
 * waits for its end, and from there the test reads or changes the state directly, without widgets.
 * Two of the tests take their input from a _data table, whose rows pair server JSON or a typed
 * port with the expected result. The log test queues further replies after the load, since closing
 * has to fall between a request and its answer.
 */
#include "demobench.h"
#include "features/addons/emailhubstate.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

using Field = EmailHubState::Field;

// A state over the bench's server whose first overview carries `settings`.
struct Bench
{
    // Queued before loaded() is called, so the read started there finds this reply.
    explicit Bench(const QJsonObject &settings)
    {
        bench.server.enqueue("GET",
                             QStringLiteral("email/overview"),
                             FakeReply::ok(QJsonObject{{QStringLiteral("settings"), settings}}));
    }
    // True means just that loading has ended within five seconds, not that it succeeded; a test
    // that cares about success checks error() too.
    bool loaded()
    {
        state.load();
        return QTest::qWaitFor([this] { return !state.isLoading(); }, 5000);
    }

    // Declared before state, whose constructor takes the API from this bench's registry: members
    // are built in this order and destroyed in reverse, so the API outlives its user.
    DemoBench bench;
    EmailHubState state{bench.registry->api()};
};

} // namespace

class TestEmailHubState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_emailhubstate")); }

    void settingsFillTheForm_data();
    void settingsFillTheForm();
    void onlyATypedPortMovesTheEncryption_data();
    void onlyATypedPortMovesTheEncryption();
    void hostLockIsJudgedWhenFilled();
    void closeDropsTheLog();
};

void TestEmailHubState::settingsFillTheForm_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("fields"); // provider, host, port, encryption, recipients, test
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("passwordShown");
    QTest::addColumn<bool>("hostLocked");

    // The number 7 among the recipients is kept as text, and the sender becomes the test address.
    // A configured password hides the password field, and a preset provider with a filled host
    // locks the host.
    QTest::addRow("all given, recipients as a list")
        << QByteArray(R"({"provider": "outlook", "from_email": "a@x.iq", "smtp_host": "s.o.iq",
                          "smtp_port": 465, "smtp_encryption": "ssl",
                          "additional_recipients": ["b@x.iq", 7, "c@x.iq"],
                          "password_configured": true, "is_enabled": false})")
        << QStringList{QStringLiteral("outlook"),
                       QStringLiteral("s.o.iq"),
                       QStringLiteral("465"),
                       QStringLiteral("ssl"),
                       QStringLiteral("b@x.iq, 7, c@x.iq"),
                       QStringLiteral("a@x.iq")}
        << false << false << true;
    // One given key is enough to keep the gmail host from being filled in, while port, encryption
    // and the switch still get their defaults. The empty host stays open for typing.
    QTest::addRow("a sender alone") << QByteArray(R"({"from_email": "a@x.iq"})")
                                    << QStringList{QStringLiteral("gmail"),
                                                   QString(),
                                                   QStringLiteral("587"),
                                                   QStringLiteral("tls"),
                                                   QString(),
                                                   QStringLiteral("a@x.iq")}
                                    << true << true << false;
    // The text "yes" does not count as true, so the password field stays shown, and a null
    // is_enabled counts as enabled. A single string is accepted in place of the recipient list.
    QTest::addRow("another provider, near-true values")
        << QByteArray(R"({"provider": "other", "smtp_host": "m.iq",
                          "additional_recipients": "b@x.iq", "password_configured": "yes",
                          "is_enabled": null})")
        << QStringList{QStringLiteral("other"),
                       QStringLiteral("m.iq"),
                       QStringLiteral("587"),
                       QStringLiteral("tls"),
                       QStringLiteral("b@x.iq"),
                       QString()}
        << true << true << false;
    // Unlike the sender row, an object with no keys takes the whole preset, host included, and so
    // ends up locked.
    QTest::addRow("empty: the gmail preset") << QByteArray("{}")
                                             << QStringList{QStringLiteral("gmail"),
                                                            QStringLiteral("smtp.gmail.com"),
                                                            QStringLiteral("587"),
                                                            QStringLiteral("tls"),
                                                            QString(),
                                                            QString()}
                                             << true << true << true;
}

void TestEmailHubState::settingsFillTheForm()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, fields);
    QFETCH(bool, enabled);
    QFETCH(bool, passwordShown);
    QFETCH(bool, hostLocked);
    Bench b(TestReading::object(settings));
    QVERIFY(b.loaded());
    QVERIFY(b.state.error().isEmpty());
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE((QStringList{b.state.provider(),
                          b.state.field(Field::host),
                          b.state.field(Field::port),
                          b.state.encryption(),
                          b.state.field(Field::recipients),
                          b.state.field(Field::testEmail)}),
             fields);
    QCOMPARE(b.state.isEnabled(), enabled);
    QCOMPARE(b.state.passwordShown(), passwordShown);
    QCOMPARE(b.state.hostLocked(), hostLocked);
    // The password goes only while its field is shown, exactly as typed.
    const PosJsonObject body = b.state.settingsBody(QStringLiteral(" p "));
    QCOMPARE(body.contains(QStringLiteral("smtp_password")), passwordShown);
    // Matching the end of the text also pins the password as the last key of the body.
    if (passwordShown)
        QVERIFY(body.toJson().endsWith(R"(,"smtp_password":" p "})"));
}

void TestEmailHubState::onlyATypedPortMovesTheEncryption_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("encryption");

    // The settings start at "none", so a typed 465 has to move the encryption while the same port
    // put in by code has to leave it.
    QTest::addRow("465 typed") << QStringLiteral("465") << true << QStringLiteral("ssl");
    QTest::addRow("465 put in") << QStringLiteral("465") << false << QStringLiteral("none");
    // The spaces are ignored when the port is matched, but the field keeps them.
    QTest::addRow("587 typed, spaced") << QStringLiteral(" 587 ") << true << QStringLiteral("tls");
    QTest::addRow("25 typed") << QStringLiteral("25") << true << QStringLiteral("none");
}

void TestEmailHubState::onlyATypedPortMovesTheEncryption()
{
    QFETCH(QString, port);
    QFETCH(bool, typed);
    QFETCH(QString, encryption);
    Bench b(TestReading::object(R"({"provider": "custom", "smtp_encryption": "none"})"));
    QVERIFY(b.loaded());
    // Created after the load, so signals of the load itself are not counted.
    QSignalSpy changes(&b.state, &EmailHubState::changed);
    typed ? b.state.typePort(port) : b.state.setField(Field::port, port);
    QCOMPARE(b.state.encryption(), encryption);
    QCOMPARE(b.state.field(Field::port), port);
    // One signal covers both changes when a typed port also moves the encryption.
    QCOMPARE(changes.size(), 1);
}

// The host of a preset provider is locked once filled, but not under the user's typing.
void TestEmailHubState::hostLockIsJudgedWhenFilled()
{
    Bench b(TestReading::object(R"({"provider": "gmail", "from_email": "a@x.iq"})"));
    QVERIFY(b.loaded());
    QVERIFY(!b.state.hostLocked());
    // The provider is still gmail and the host is no longer empty, so a lock worked out afresh on
    // each change would shut the field after the first letter.
    b.state.setField(Field::host, QStringLiteral("s"));
    QVERIFY(!b.state.hostLocked());
    b.state.applyProviderPreset(QStringLiteral("gmail"));
    QCOMPARE(b.state.field(Field::host), QStringLiteral("smtp.gmail.com"));
    QVERIFY(b.state.hostLocked());
    // A custom provider brings no host of its own: the filled one stays and becomes editable.
    b.state.applyProviderPreset(QStringLiteral("custom"));
    QCOMPARE(b.state.field(Field::host), QStringLiteral("smtp.gmail.com"));
    QVERIFY(!b.state.hostLocked());
}

void TestEmailHubState::closeDropsTheLog()
{
    Bench b(TestReading::object(R"({"from_email": "a@x.iq"})"));
    QVERIFY(b.loaded());
    b.bench.server.enqueue("GET",
                           QStringLiteral("email/logs"),
                           FakeReply::ok(TestReading::object(
                               R"({"items": [{"subject": "s"}, 3, {"subject": "t"}]})")));
    QSignalSpy logs(&b.state, &EmailHubState::logsRead);
    b.state.readLogs();
    QVERIFY(logs.wait(3000));
    // The bare 3 among the items is no object and is skipped, which leaves two entries.
    QCOMPARE(logs.first().first().value<QList<QJsonObject>>().size(), 2);

    b.bench.server.enqueue(
        "GET", QStringLiteral("email/logs"), FakeReply::ok(QJsonObject()).delayed(200));
    // The answer is held back 200 ms, so close() runs while the read is under way; the 600 ms wait
    // below lasts well past it.
    b.state.readLogs();
    b.state.close();
    QVERIFY(b.state.isClosed());
    QVERIFY(!logs.wait(600));
    // Two requests arrived, so the silence comes from closing and not from a read that was not
    // sent.
    QCOMPARE(b.bench.server.count("GET", QStringLiteral("email/logs")), 2);
}

QTEST_MAIN(TestEmailHubState)
#include "tst_emailhubstate.moc"
