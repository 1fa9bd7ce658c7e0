/*
 * Checks how typed opening-balance text becomes a number and how a number is written back as text.
 * The tables feed parse and format one row per run, while notSendable takes values that parse
 * without error and asks isSendable to refuse them. No window is involved, so the program runs
 * with the GUI-less main.
 */
#include "features/shift/openingbalance.h"

#include <QTest>

using namespace Qt::StringLiterals;

#include <cmath>

class TestOpeningBalance : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addRow("thousands commas") << u"1,250"_s << 1250.0;
        QTest::addRow("default") << u"0"_s << 0.0;
        QTest::addRow("spaces and decimals") << u"  1,500.5 "_s << 1500.5;
        QTest::addRow("negative") << u"-5"_s << -5.0;
        // Unreadable text comes back as -1, so a caller that refuses negatives refuses it too.
        QTest::addRow("word") << u"abc"_s << -1.0;
        QTest::addRow("empty") << u""_s << -1.0;
        QTest::addRow("only a comma") << u","_s << -1.0;
        QTest::addRow("lower-case inf is not a number") << u"inf"_s << -1.0;
        // This spelling is read as a number, unlike "inf" above, so the result is a true negative
        // infinity and not the -1 of unreadable text.
        QTest::addRow("negative infinity") << u"-Infinity"_s << -qInf();
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(OpeningBalance::parse(text), value);
    }

    // These pass the "not negative" rule and must be stopped before a request is made.
    void notSendable()
    {
        // NaN is unequal even to itself, so it is tested with std::isnan.
        QVERIFY(std::isnan(OpeningBalance::parse(QStringLiteral("NaN"))));
        QVERIFY(std::isinf(OpeningBalance::parse(QStringLiteral("Infinity"))));
        // The largest double is about 1.8e308, so 1e400 overflows to infinity.
        QVERIFY(std::isinf(OpeningBalance::parse(QStringLiteral("1e400"))));
        QVERIFY(!OpeningBalance::isSendable(OpeningBalance::parse(QStringLiteral("NaN"))));
        QVERIFY(!OpeningBalance::isSendable(OpeningBalance::parse(QStringLiteral("Infinity"))));
        QVERIFY(!OpeningBalance::isSendable(-0.5));
        QVERIFY(OpeningBalance::isSendable(0));
    }

    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("whole") << 150.0 << u"150.0"_s;
        QTest::addRow("fraction") << 1500.5 << u"1500.5"_s;
        // Default six-digit formatting would turn this value into "1.25e+06".
        QTest::addRow("no separator, no exponent") << 1250000.0 << u"1250000.0"_s;
        QTest::addRow("zero") << 0.0 << u"0.0"_s;
    }

    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(OpeningBalance::format(value), text);
    }
};

QTEST_GUILESS_MAIN(TestOpeningBalance)
#include "tst_openingbalance.moc"
