/*
 * Compares four readings of the same product row, which differ in how they treat an empty, null or
 * missing trade name. Each table row holds the expected result of all four, so a change to one
 * reading shows up beside the others.
 */
#include "core/utils/productrecord.h"

#include <QJsonDocument>
#include <QTest>

// The one reading of a product row's name.
class TestProductRecord : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
};

void TestProductRecord::names_data()
{
    // "none" stands for no name.
    QTest::addColumn<QByteArray>("row");
    // A plain string cannot tell empty from missing: both are expected as QString(), which Qt
    // compares equal to "".
    QTest::addColumn<QString>("tradeName");
    QTest::addColumn<QString>("ifSent");
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QString>("orName");

    const QString none = QStringLiteral("none");
    QTest::addRow("trade name") << QByteArray(R"({"trade_name":"بنادول","name":"x"})")
                                << QStringLiteral("بنادول") << QStringLiteral("بنادول")
                                << QStringLiteral("بنادول") << QStringLiteral("بنادول");
    QTest::addRow("number as text")
        << QByteArray(R"({"trade_name":500})") << QStringLiteral("500") << QStringLiteral("500")
        << QStringLiteral("500") << QStringLiteral("500");
    // An empty name that was sent still counts as sent, so it blocks the fallback to "x"; only the
    // filled reading treats it as absent.
    QTest::addRow("empty trade name kept before the name")
        << QByteArray(R"({"trade_name":"","name":"x"})") << QString() << QString() << none
        << QString();
    // Null counts as not sent, so here the fallback does reach "x".
    QTest::addRow("null trade name gives the name")
        << QByteArray(R"({"trade_name":null,"name":"x"})") << QString() << none << none
        << QStringLiteral("x");
    QTest::addRow("neither") << QByteArray("{}") << QString() << none << none << QString();
}

void TestProductRecord::names()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, tradeName);
    QFETCH(QString, ifSent);
    QFETCH(QString, filled);
    QFETCH(QString, orName);
    const QJsonObject product = QJsonDocument::fromJson(row).object();
    const QString none = QStringLiteral("none");
    QCOMPARE(ProductRecord::tradeName(product), tradeName);
    // value_or turns an empty optional into "none", which keeps it distinct from a present but
    // empty name.
    QCOMPARE(ProductRecord::tradeNameIfSent(product).value_or(none), ifSent);
    QCOMPARE(ProductRecord::filledTradeName(product).value_or(none), filled);
    QCOMPARE(ProductRecord::tradeNameOrName(product), orName);
}

QTEST_GUILESS_MAIN(TestProductRecord)
#include "tst_productrecord.moc"
