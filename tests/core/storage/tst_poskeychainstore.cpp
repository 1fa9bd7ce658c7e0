// Runs under with-secret-service.sh: the real QtKeychain backend against a throwaway keyring.
#include "core/storage/poskeychainstore.h"
#include "core/storage/possession.h"
#include "storagecalls.h"
#include "testenvironment.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <optional>

using Secret = std::optional<QString>;

class TestPosKeychainStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sessionKeepsTokensInTheKeychain();
    void operationsFinishInOrder();
};

void TestPosKeychainStore::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_poskeychainstore"));
    // The store the application really uses, not the in-memory one of the logic tests.
    PosSession::setCredentialStoreFactoryForTesting({});
    QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
             "run through with-secret-service.sh");
}

void TestPosKeychainStore::sessionKeepsTokensInTheKeychain()
{
    PosSession session;
    QVERIFY(succeeded(session.clearToken()));
    QCOMPARE(valueOf(session.readToken()), Secret());

    QVERIFY(succeeded(session.saveToken(QStringLiteral("sign-in-91c2"))));
    QVERIFY(succeeded(
        session.savePharmacyBind(QStringLiteral("bind-77d0"), 12, QStringLiteral("صيدلية"))));
    QCOMPARE(valueOf(session.readToken()), Secret(QStringLiteral("sign-in-91c2")));

    // In the keychain itself, under the application's service.
    PosKeychainStore keychain;
    QCOMPARE(keychain.service(), QStringLiteral("LunethTests/tst_poskeychainstore"));
    QCOMPARE(valueOf(keychain.read(QStringLiteral("pos_bind_token"))),
             Secret(QStringLiteral("bind-77d0")));

    QFile preferences(QSettings().fileName());
    QVERIFY(preferences.open(QIODevice::ReadOnly));
    const QByteArray stored = preferences.readAll();
    QVERIFY(stored.contains("pos_pharmacy_id=12"));
    QVERIFY(!stored.contains("sign-in-91c2"));
    QVERIFY(!stored.contains("bind-77d0"));

    // Sign-out: the token goes, the binding stays.
    QVERIFY(succeeded(session.clearToken()));
    QCOMPARE(valueOf(session.readToken()), Secret());
    QCOMPARE(valueOf(session.readBindToken()), Secret(QStringLiteral("bind-77d0")));

    // A sign-in answer without a token stores the empty text, which reads back as text.
    QVERIFY(succeeded(session.saveToken(QString())));
    QCOMPARE(valueOf(session.readToken()), Secret(QString()));
}

void TestPosKeychainStore::operationsFinishInOrder()
{
    PosKeychainStore keychain(QStringLiteral("luneth-order-test"));
    const QString key = QStringLiteral("entry");
    // Started in a row without waiting.
    keychain.write(key, QStringLiteral("first"));
    keychain.write(key, QStringLiteral("second"));
    QCOMPARE(valueOf(keychain.read(key)), Secret(QStringLiteral("second")));
    keychain.write(key, QStringLiteral("third"));
    keychain.remove(key);
    QCOMPARE(valueOf(keychain.read(key)), Secret());
}

QTEST_GUILESS_MAIN(TestPosKeychainStore)
#include "tst_poskeychainstore.moc"
