/*
 * Checks that the registry makes an object when it is first asked for, along with the objects it
 * depends on, and hands out the same one afterwards. Each test builds its own PosRegistry, while
 * one fake server serves them all, so initTestCase has to start it and redirect the API host
 * before any registry exists. The last test signs in for real against the demo back office and
 * looks at what that does to the offline queue.
 */
#include "app/posregistry.h"
#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"
#include "core/services/offlinesyncservice.h"
#include "core/services/posprinterservice.h"
#include "core/storage/possession.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/smartreportsprovider.h"
#include "state/systemstatusprovider.h"
#include "testenvironment.h"

#include <QTest>

class TestPosRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createsNothingInAdvance();
    void signInStateBringsClientAndPreferences();
    void shellObjectsBringTheirDependencies();
    void printerStartsWithDefaults();
    void queueFollowsBoundStore();

private:
    // The registry's objects talk to a local stand-in, never to the production host.
    FakeBackOffice m_server;
};

void TestPosRegistry::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_posregistry"));
    QVERIFY(m_server.start() != 0);
    // The origin is read only once start() has succeeded. Nothing here undoes the override, so it
    // holds for every test that follows.
    QVERIFY(TessalApiConfig::setHostOverride(m_server.origin()));
}

void TestPosRegistry::createsNothingInAdvance()
{
    PosRegistry registry;
    // has() must only look: if asking created the object, these checks would fail.
    QVERIFY(!registry.has<PosApi>());
    QVERIFY(!registry.has<AuthProvider>());
    QVERIFY(!registry.has<SystemStatusProvider>());
    PosApi *first = registry.get<PosApi>();
    QCOMPARE(registry.api(), first);
    QVERIFY(!registry.has<PosSession>());
}

void TestPosRegistry::signInStateBringsClientAndPreferences()
{
    PosRegistry registry;
    AuthProvider *auth = registry.auth();
    QVERIFY(registry.has<PosApi>());
    QVERIFY(registry.has<PosSession>());
    QCOMPARE(registry.get<AuthProvider>(), auth);
    // The status poll only exists once the shell asks for it.
    QVERIFY(!registry.has<SystemStatusProvider>());
    QVERIFY(!registry.has<OfflineSyncService>());
}

void TestPosRegistry::shellObjectsBringTheirDependencies()
{
    PosRegistry registry;
    SmartReportsProvider *reports = registry.smartReports();
    QVERIFY(reports);
    QVERIFY(registry.has<AuthProvider>());
    QVERIFY(registry.has<BranchProvider>());
    // Called for its side effect: the status provider needs the offline queue, which the sign-in
    // state alone does not bring.
    registry.systemStatus();
    QVERIFY(registry.has<OfflineSyncService>());
    QCOMPARE(registry.smartReports(), reports);
}

void TestPosRegistry::printerStartsWithDefaults()
{
    PosRegistry registry;
    PosPrinterService *printer = registry.printer();
    QCOMPARE(printer->api(), registry.api());
    QCOMPARE(printer->settings().printerPaperWidth, PosPrinterWidth::mm80);
    QVERIFY(printer->settings().autoPrintEnabled);
    QVERIFY(printer->settings().printInvoiceEnabled);
    QVERIFY(printer->settings().printMedicationInstructionsEnabled);
    QVERIFY(!printer->settings().receiptPrinterName);
    QVERIFY(!printer->settings().medicationPrinterName);
    QCOMPARE(registry.printer(), printer);
}

void TestPosRegistry::queueFollowsBoundStore()
{
    // Declared before the registry, so it is destroyed after the objects that talk to it.
    DemoBackOffice demo(m_server);
    PosRegistry registry;
    // Asked for before the sign-in, so the store has to reach a queue that already exists.
    OfflineSyncService *queue = registry.offlineSync();
    AuthProvider *auth = registry.auth();
    QTRY_VERIFY(auth->ready());
    bool signedIn = false;
    auth->loginWithPinRole(
        QStringLiteral("1234"), QStringLiteral("cashier"), this, [&](bool ok) { signedIn = ok; });
    QTRY_VERIFY(signedIn);
    // Without this check, two empty optionals would compare equal below and pass.
    QVERIFY(auth->pharmacyId().has_value());
    QCOMPARE(queue->boundStoreId(), auth->pharmacyId());
}

QTEST_MAIN(TestPosRegistry)
#include "tst_posregistry.moc"
