#include "core/utils/posdate.h"
#include "core/utils/posmoney.h"

#include <QTest>

class TestPosFormat : public QObject
{
    Q_OBJECT

private slots:
    void money_data();
    void money();
    void dates();
};

void TestPosFormat::money_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("whole");

    QTest::addRow("thousands") << 1250.0 << QStringLiteral("1,250 د.ع") << QStringLiteral("1,250 د.ع");
    QTest::addRow("one decimal") << 12.5 << QStringLiteral("12.5 د.ع") << QStringLiteral("13 د.ع");
    QTest::addRow("rounded") << 1234567.891 << QStringLiteral("1,234,567.89 د.ع") << QStringLiteral("1,234,568 د.ع");
    QTest::addRow("zero") << 0.0 << QStringLiteral("0 د.ع") << QStringLiteral("0 د.ع");
    QTest::addRow("negative") << -1500.25 << QStringLiteral("-1,500.25 د.ع") << QStringLiteral("-1,500 د.ع");
    QTest::addRow("no negative zero") << -0.001 << QStringLiteral("0 د.ع") << QStringLiteral("0 د.ع");
}

void TestPosFormat::money()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QFETCH(QString, whole);
    QCOMPARE(PosMoney::format(amount), expected);
    QCOMPARE(PosMoney::formatWhole(amount), whole);
}

void TestPosFormat::dates()
{
    QLocale::setDefault(QLocale(QLocale::Arabic));
    const QDate date(2026, 3, 7);
    QCOMPARE(PosDate::toServer(date), QStringLiteral("2026-03-07"));
    QCOMPARE(PosDate::toPrinted(date), QStringLiteral("07/03/2026"));
    QCOMPARE(PosDate::timeShort(QTime(9, 5, 3)), QStringLiteral("09:05"));
    QCOMPARE(PosDate::timeLong(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
}

QTEST_GUILESS_MAIN(TestPosFormat)
#include "tst_posformat.moc"
