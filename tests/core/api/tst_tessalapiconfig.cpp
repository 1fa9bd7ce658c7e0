/*
 * Checks which host origins the API configuration takes and how addresses are built from the one
 * it holds. Each row goes to isAcceptableOrigin() and then to setHostOverride(), which must agree,
 * and a rejected origin must leave the host base as it was. The override outlives a test function,
 * so cleanup() resets it after each function and data row.
 */
#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"

#include <QTest>

class TestTessalApiConfig : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TessalApiConfig::setHostOverride(QString()); }
    void acceptsOnlySafeOrigins_data();
    void acceptsOnlySafeOrigins();
    void clientBaseEndsWithOneSlash();
};

void TestTessalApiConfig::acceptsOnlySafeOrigins_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("https") << QStringLiteral("https://pos.example.com") << true;
    QTest::addRow("https with port") << QStringLiteral("https://pos.example.com:8443") << true;
    // Among these rows plain http passes for the loopback host alone, by name or by address; a
    // private network address further down is refused.
    QTest::addRow("http loopback") << QStringLiteral("http://127.0.0.1:8787") << true;
    QTest::addRow("http localhost") << QStringLiteral("http://localhost:8787") << true;
    QTest::addRow("http ipv6 loopback") << QStringLiteral("http://[::1]:8787") << true;
    QTest::addRow("http remote") << QStringLiteral("http://pos.example.com") << false;
    QTest::addRow("http private range") << QStringLiteral("http://192.168.1.5") << false;
    QTest::addRow("with path") << QStringLiteral("https://pos.example.com/api") << false;
    QTest::addRow("with credentials") << QStringLiteral("https://u:p@pos.example.com") << false;
    QTest::addRow("other scheme") << QStringLiteral("ftp://pos.example.com") << false;
    QTest::addRow("no host") << QStringLiteral("https://") << false;
}

void TestTessalApiConfig::acceptsOnlySafeOrigins()
{
    QFETCH(QString, origin);
    QFETCH(bool, accepted);
    QCOMPARE(TessalApiConfig::isAcceptableOrigin(origin), accepted);
    // Read before the override is tried, since a rejected origin is checked against it below.
    const QString before = TessalApiConfig::hostBaseFor();
    QCOMPARE(TessalApiConfig::setHostOverride(origin), accepted);
    if (!accepted)
        QCOMPARE(TessalApiConfig::hostBaseFor(), before);
}

void TestTessalApiConfig::clientBaseEndsWithOneSlash()
{
    // The slash at the end is accepted and dropped, so adding "/api/v1" does not give a double
    // slash.
    QVERIFY(TessalApiConfig::setHostOverride(QStringLiteral("https://pos.example.com/")));
    QCOMPARE(TessalApiConfig::hostBaseFor(), QStringLiteral("https://pos.example.com"));
    QCOMPARE(TessalApiConfig::apiBaseFor(), QStringLiteral("https://pos.example.com/api/v1"));
    PosApi api;
    QCOMPARE(api.clientBase().toString(), QStringLiteral("https://pos.example.com/api/v1/pos/"));
}

QTEST_GUILESS_MAIN(TestTessalApiConfig)
#include "tst_tessalapiconfig.moc"
