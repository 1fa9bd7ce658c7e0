// Runs with a session bus address that leads nowhere: the real QtKeychain backend without a
// Secret Service.
#include "core/storage/possession.h"
#include "core/storage/posstorageerror.h"
#include "storagecalls.h"
#include "testenvironment.h"

#include <QFile>
#include <QSettings>
#include <QTest>

class TestPosKeychainUnavailable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failuresReachTheCallerAndNothingFallsBack();
};

// Prepares a state in which a token found in the preferences can only come from this run.
void TestPosKeychainUnavailable::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_poskeychainunavailable"));
    // The empty factory replaces the in-memory store of the logic tests, so the calls reach the
    // real backend.
    PosSession::setCredentialStoreFactoryForTesting({});
    // Entries left by an earlier run would make the contains() checks at the end fail.
    QSettings().clear();
}

void TestPosKeychainUnavailable::failuresReachTheCallerAndNothingFallsBack()
{
    PosSession session;
    const QString token = QStringLiteral("sign-in-c0ffee");

    const StorageOutcome<void> saved = outcomeOf(session.saveToken(token));
    const auto *error = std::get_if<PosStorageError>(&saved);
    QVERIFY2(error, "a token was stored without a protected store");
    QVERIFY(error->isCredentialStore());
    QVERIFY(!error->message().isEmpty());
    // The description ends up in messages, as in valueOf(), so it must not carry the secret.
    QVERIFY(!error->description().contains(token));

    // failureOf() is empty after a success, so each of these checks demands an error of whatever
    // kind.
    QVERIFY(failureOf(session.readToken()));
    QVERIFY(failureOf(session.readBindToken()));
    QVERIFY(failureOf(session.clearToken()));
    QVERIFY(failureOf(
        session.savePharmacyBind(QStringLiteral("bind-c0ffee"), 12, QStringLiteral("x"))));

    QSettings preferences;
    QVERIFY(!preferences.contains(QStringLiteral("pos_token")));
    QVERIFY(!preferences.contains(QStringLiteral("pos_bind_token")));
    QFile file(preferences.fileName());
    // A file that cannot be opened is accepted, since nothing may have been written. Both tokens
    // end in "c0ffee", so one search covers them.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray stored = file.readAll();
        QVERIFY(!stored.contains("c0ffee"));
    }
}

QTEST_GUILESS_MAIN(TestPosKeychainUnavailable)
#include "tst_poskeychainunavailable.moc"
