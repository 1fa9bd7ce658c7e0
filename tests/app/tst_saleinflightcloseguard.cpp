/*
 * Asks a plain window to close while a journaled sale has no answer yet, then checks when the
 * window goes and what stays in the queue file. Each data row names one way for the wait to end,
 * and closes() branches on that name.
 */
#include "app/saleinflightcloseguard.h"
#include "authtestkit.h"
#include "core/api/posapi.h"
#include "core/services/offlinesyncservice.h"
#include "testenvironment.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// A window asked to close while a sale's post waits for its answer.
class TestSaleInFlightCloseGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_saleinflightcloseguard")); }
    void closes_data();
    void closes();
};

void TestSaleInFlightCloseGuard::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("queuedAfter");
    // Only an answer takes the sale out of the queue; the idle row ends with none because it never
    // journals one.
    QTest::addRow("the answer comes") << QStringLiteral("answer") << false;
    QTest::addRow("no answer in time") << QStringLiteral("patience") << true;
    QTest::addRow("asked again") << QStringLiteral("again") << true;
    QTest::addRow("nothing on its way") << QStringLiteral("idle") << false;
}

void TestSaleInFlightCloseGuard::closes()
{
    QFETCH(QString, how);
    QFETCH(bool, queuedAfter);
    QTemporaryDir dir;
    OfflineSyncService offline(dir.filePath(QStringLiteral("queue.json")));
    QWidget window;
    window.resize(600, 400);
    // The lambda holds `offline` by reference, which stays valid because `offline` is declared
    // before the window and so outlives it.
    new SaleInFlightCloseGuard(
        &window, [&offline] { return &offline; }, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString key = PosApi::newIdempotencyKey();
    if (how != QLatin1String("idle"))
        QVERIFY(offline.journalSale(PosJsonObject{{QStringLiteral("total"), 10}}, key));

    window.close();
    if (how == QLatin1String("idle")) {
        QVERIFY(!window.isVisible());
        return;
    }
    // Held open, and the cashier told why.
    QVERIFY(window.isVisible());
    QCOMPARE(AuthTestKit::toastText(&window), SaleInFlightCloseGuard::waitingText());

    if (how == QLatin1String("answer"))
        offline.settleSale(key, true);
    else if (how == QLatin1String("again"))
        window.close();
    // The patience row has done nothing since the first close, so the guard itself must end the
    // wait. The count below is read by a second service on the same file, so it shows what is on
    // disk.
    QTRY_VERIFY(!window.isVisible());
    // Whatever closed it, a sale without its answer stays queued for the next start.
    QCOMPARE(OfflineSyncService(offline.queueFilePath()).queue().size(), queuedAfter ? 1 : 0);
}

QTEST_MAIN(TestSaleInFlightCloseGuard)
#include "tst_saleinflightcloseguard.moc"
