// Windows only: the real Credential Manager of the user running the test.
#include "core/storage/possession.h"
#include "core/storage/poswincredentialstore.h"
#include "storagecalls.h"
#include "testenvironment.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

#include <optional>

using Secret = std::optional<QString>;

namespace {

// What the Credential Manager itself holds under a name, read past our store.
std::optional<QByteArray> storedBlob(const QString &target)
{
    PCREDENTIALW credential = nullptr;
    const std::wstring name = target.toStdWString();
    if (!CredReadW(name.c_str(), CRED_TYPE_GENERIC, 0, &credential))
        return std::nullopt;
    QByteArray blob(reinterpret_cast<const char *>(credential->CredentialBlob),
                    qsizetype(credential->CredentialBlobSize));
    const DWORD persist = credential->Persist;
    CredFree(credential);
    if (persist != CRED_PERSIST_LOCAL_MACHINE)
        return QByteArray("not kept on this machine");
    return blob;
}

} // namespace

class TestPosWinCredentialStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sessionKeepsTokensInTheCredentialManager();
    void operationsFinishInOrder();
};

void TestPosWinCredentialStore::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_poswincredentialstore"));
    // The store the application really uses, not the in-memory one of the logic tests.
    PosSession::setCredentialStoreFactoryForTesting({});
}

void TestPosWinCredentialStore::sessionKeepsTokensInTheCredentialManager()
{
    PosSession session;
    QVERIFY(succeeded(session.clearToken()));
    QCOMPARE(valueOf(session.readToken()), Secret());

    const QString arabic = QStringLiteral("رمز-91c2");
    QVERIFY(succeeded(session.saveToken(arabic)));
    QVERIFY(succeeded(
        session.savePharmacyBind(QStringLiteral("bind-77d0"), 12, QStringLiteral("صيدلية"))));
    QCOMPARE(valueOf(session.readToken()), Secret(arabic));

    // In the Credential Manager, under the application's name, as UTF-8.
    PosWinCredentialStore store;
    QCOMPARE(store.targetName(QStringLiteral("pos_bind_token")),
             QStringLiteral("LunethTests/tst_poswincredentialstore/pos_bind_token"));
    QCOMPARE(storedBlob(store.targetName(QStringLiteral("pos_bind_token"))),
             std::optional<QByteArray>("bind-77d0"));
    QCOMPARE(storedBlob(store.targetName(QStringLiteral("pos_token"))),
             std::optional<QByteArray>(arabic.toUtf8()));

    // Never in the preferences.
    QSettings preferences;
    preferences.sync();
    for (const QString &key : preferences.allKeys()) {
        const QString value = preferences.value(key).toString();
        QVERIFY2(!value.contains(arabic) && !value.contains(QStringLiteral("bind-77d0")),
                 qPrintable(key));
    }

    // Sign-out: the token goes, the binding stays; removing it twice is no error.
    QVERIFY(succeeded(session.clearToken()));
    QVERIFY(succeeded(session.clearToken()));
    QCOMPARE(valueOf(session.readToken()), Secret());
    QCOMPARE(storedBlob(store.targetName(QStringLiteral("pos_token"))), std::nullopt);
    QCOMPARE(valueOf(session.readBindToken()), Secret(QStringLiteral("bind-77d0")));

    // A sign-in answer without a token stores the empty text, which reads back as text.
    QVERIFY(succeeded(session.saveToken(QString())));
    QCOMPARE(valueOf(session.readToken()), Secret(QString()));
    QVERIFY(succeeded(session.clearToken()));
    QVERIFY(succeeded(store.remove(QStringLiteral("pos_bind_token"))));
}

void TestPosWinCredentialStore::operationsFinishInOrder()
{
    PosWinCredentialStore store(QStringLiteral("luneth-order-test"));
    const QString key = QStringLiteral("entry");
    // Started in a row without waiting.
    store.write(key, QStringLiteral("first"));
    store.write(key, QStringLiteral("second"));
    QCOMPARE(valueOf(store.read(key)), Secret(QStringLiteral("second")));
    store.write(key, QStringLiteral("third"));
    store.remove(key);
    QCOMPARE(valueOf(store.read(key)), Secret());
}

QTEST_GUILESS_MAIN(TestPosWinCredentialStore)
#include "tst_poswincredentialstore.moc"
