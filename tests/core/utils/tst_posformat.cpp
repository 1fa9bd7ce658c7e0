#include "core/utils/posdate.h"
#include "core/utils/posmoney.h"

#include <QTest>

class TestPosFormat : public QObject
{
    Q_OBJECT

private slots:
    void money_data();
    void money();
    void plainAmount_data();
    void plainAmount();
    void parseAmount_data();
    void parseAmount();
    void dates();
};

void TestPosFormat::money_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("whole");

    QTest::addRow("thousands") << 1250.0 << QStringLiteral("1,250 د.ع")
                               << QStringLiteral("1,250 د.ع");
    QTest::addRow("one decimal") << 12.5 << QStringLiteral("12.5 د.ع") << QStringLiteral("13 د.ع");
    QTest::addRow("rounded") << 1234567.891 << QStringLiteral("1,234,567.89 د.ع")
                             << QStringLiteral("1,234,568 د.ع");
    QTest::addRow("zero") << 0.0 << QStringLiteral("0 د.ع") << QStringLiteral("0 د.ع");
    QTest::addRow("negative") << -1500.25 << QStringLiteral("-1,500.25 د.ع")
                              << QStringLiteral("-1,500 د.ع");
    QTest::addRow("no negative zero")
        << -0.001 << QStringLiteral("0 د.ع") << QStringLiteral("0 د.ع");
}

void TestPosFormat::money()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QFETCH(QString, whole);
    QCOMPARE(PosMoney::format(amount), expected);
    QCOMPARE(PosMoney::formatWhole(amount), whole);
}

void TestPosFormat::plainAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    QTest::addRow("whole stays whole") << 12500.0 << QStringLiteral("12500");
    QTest::addRow("no thousands separator") << 1200.0 << QStringLiteral("1200");
    QTest::addRow("one decimal gets two") << 1234.5 << QStringLiteral("1234.50");
    QTest::addRow("two decimals") << 12.25 << QStringLiteral("12.25");
    QTest::addRow("rounds to cents") << 9.999 << QStringLiteral("10");
    QTest::addRow("zero") << 0.0 << QStringLiteral("0");
}

void TestPosFormat::plainAmount()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(PosMoney::plainAmount(amount), expected);
}

void TestPosFormat::parseAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");

    QTest::addRow("thousands comma") << QStringLiteral("1,500") << true << 1500.0;
    QTest::addRow("spaces around") << QStringLiteral(" 20,000 ") << true << 20000.0;
    QTest::addRow("decimal") << QStringLiteral("12.75") << true << 12.75;
    QTest::addRow("empty") << QString() << false << 0.0;
    QTest::addRow("only spaces") << QStringLiteral("   ") << false << 0.0;
    QTest::addRow("not a number") << QStringLiteral("abc") << false << 0.0;
    QTest::addRow("arabic digits are not read") << QStringLiteral("١٥٠٠") << false << 0.0;
    QTest::addRow("nan is unreadable") << QStringLiteral("nan") << false << 0.0;
    QTest::addRow("infinity is unreadable") << QStringLiteral("inf") << false << 0.0;
}

void TestPosFormat::parseAmount()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, value);
    const std::optional<double> parsed = PosMoney::parseAmount(text);
    QCOMPARE(parsed.has_value(), readable);
    if (readable)
        QCOMPARE(*parsed, value);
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
