#include "core/utils/posnum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

class TestPosNum : public QObject
{
    Q_OBJECT

private slots:
    void posNumValues_data();
    void posNumValues();
    void keepsKindOfJsonNumbers();
    void posDoubleAndInt_data();
    void posDoubleAndInt();
};

void TestPosNum::posNumValues_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("expected");

    const QVariant zero(0);
    QTest::addRow("thousands comma")
        << QJsonValue(QStringLiteral("1,234.5")) << zero << QVariant(1234.5);
    QTest::addRow("empty text") << QJsonValue(QString()) << zero << zero;
    QTest::addRow("null") << QJsonValue(QJsonValue::Null) << zero << zero;
    QTest::addRow("undefined") << QJsonValue(QJsonValue::Undefined) << zero << zero;
    QTest::addRow("boolean") << QJsonValue(true) << zero << zero;
    QTest::addRow("padded integer")
        << QJsonValue(QStringLiteral("  12 ")) << zero << QVariant(qlonglong(12));
    QTest::addRow("real text") << QJsonValue(QStringLiteral("12.0")) << zero << QVariant(12.0);
    QTest::addRow("unparsable with fallback")
        << QJsonValue(QStringLiteral("abc")) << QVariant(7) << QVariant(7);
    QTest::addRow("hexadecimal") << QJsonValue(QStringLiteral("0x1F")) << zero
                                 << QVariant(qlonglong(31));
    QTest::addRow("negative hexadecimal")
        << QJsonValue(QStringLiteral("-0x10")) << zero << QVariant(qlonglong(-16));
    QTest::addRow("signed integer")
        << QJsonValue(QStringLiteral("+5")) << zero << QVariant(qlonglong(5));
    QTest::addRow("exponent") << QJsonValue(QStringLiteral("1.5e3")) << zero << QVariant(1500.0);
    QTest::addRow("grouped integer")
        << QJsonValue(QStringLiteral("1,000,000")) << zero << QVariant(qlonglong(1000000));
    QTest::addRow("list") << QJsonValue(QJsonArray{1}) << zero << zero;
    QTest::addRow("object") << QJsonValue(QJsonObject{}) << zero << zero;
    QTest::addRow("Arabic-Indic digits are not numbers")
        << QJsonValue(QStringLiteral("١٢")) << zero << zero;
    QTest::addRow("text with unit") << QJsonValue(QStringLiteral("12 kg")) << zero << zero;
}

void TestPosNum::posNumValues()
{
    QFETCH(QJsonValue, value);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, expected);
    const QVariant result = posNum(value, fallback);
    QCOMPARE(result.toDouble(), expected.toDouble());
    if (expected.typeId() == QMetaType::LongLong || expected.typeId() == QMetaType::Double)
        QCOMPARE(result.typeId(), expected.typeId());
}

void TestPosNum::keepsKindOfJsonNumbers()
{
    // Qt's JSON reader keeps integral numbers as integers (12.0 arrives as 12).
    const QJsonObject row = QJsonDocument::fromJson(R"({"a": 12, "c": 2.5})").object();
    QCOMPARE(posNum(row.value(QStringLiteral("a"))).typeId(), QMetaType::LongLong);
    QCOMPARE(posNum(row.value(QStringLiteral("c"))).typeId(), QMetaType::Double);
    QCOMPARE(posNum(row.value(QStringLiteral("c"))).toDouble(), 2.5);

    const QVariant nan = posNum(QJsonValue(QStringLiteral("NaN")));
    QVERIFY(std::isnan(nan.toDouble()));
    QVERIFY(std::isinf(posNum(QJsonValue(QStringLiteral("-Infinity"))).toDouble()));
}

void TestPosNum::posDoubleAndInt_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<qint64>("asInt");

    QTest::addRow("integer") << QJsonValue(5) << 5.0 << qint64(5);
    QTest::addRow("grouped real text")
        << QJsonValue(QStringLiteral("1,999.99")) << 1999.99 << qint64(1999);
    QTest::addRow("negative real") << QJsonValue(-2.7) << -2.7 << qint64(-2);
    QTest::addRow("missing") << QJsonValue() << 0.0 << qint64(0);
    QTest::addRow("NaN text") << QJsonValue(QStringLiteral("NaN")) << qQNaN() << qint64(0);
}

void TestPosNum::posDoubleAndInt()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, asDouble);
    QFETCH(qint64, asInt);
    if (std::isnan(asDouble))
        QVERIFY(std::isnan(posDouble(value)));
    else
        QCOMPARE(posDouble(value), asDouble);
    QCOMPARE(posInt(value), asInt);
    QCOMPARE(posDouble(QJsonValue(QStringLiteral("x")), 3.5), 3.5);
}

QTEST_GUILESS_MAIN(TestPosNum)
#include "tst_posnum.moc"
