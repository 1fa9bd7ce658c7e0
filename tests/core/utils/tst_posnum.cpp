/*
 * Checks two ways of turning values into numbers, a lenient one for JSON values and a strict one
 * for typed text. posNum returns a QVariant that keeps integers and reals apart and yields a
 * fallback for what it cannot read, while posDouble and posInt give plain C++ numbers.
 * posTypedNumber returns an empty optional instead of a fallback. The two differ on purpose-built
 * rows: "0x10" and "NaN" style text counts as a number in JSON but is refused when typed.
 */
#include "core/utils/posnum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

#include <optional>

using namespace Qt::StringLiterals;

// Lets std::optional<double> be stored in a QTest table, as the column "read" of typedNumbers
// does.
Q_DECLARE_METATYPE(std::optional<double>)

class TestPosNum : public QObject
{
    Q_OBJECT

private slots:
    void posNumValues_data();
    void posNumValues();
    void keepsKindOfJsonNumbers();
    void posDoubleAndInt_data();
    void posDoubleAndInt();
    void typedNumbers_data();
    void typedNumbers();
    void westernDigits();
};

void TestPosNum::posNumValues_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("expected");

    // An int variant, not a qlonglong or a double, so rows that expect it are compared by value
    // only; posNumValues skips the type check for them.
    const QVariant zero(0);
    QTest::addRow("thousands comma")
        << QJsonValue(QStringLiteral("1,234.5")) << zero << QVariant(1234.5);
    QTest::addRow("empty text") << QJsonValue(QString()) << zero << zero;
    QTest::addRow("null") << QJsonValue(QJsonValue::Null) << zero << zero;
    QTest::addRow("undefined") << QJsonValue(QJsonValue::Undefined) << zero << zero;
    // A boolean is not taken as 1 or 0 but as unreadable; with true, a conversion to 1 would be
    // noticed.
    QTest::addRow("boolean") << QJsonValue(true) << zero << zero;
    QTest::addRow("padded integer")
        << QJsonValue(QStringLiteral("  12 ")) << zero << QVariant(qlonglong(12));
    // The way the text is written decides the kind: "12.0" becomes a double although its value is
    // whole, while "  12 " becomes a qlonglong.
    QTest::addRow("real text") << QJsonValue(QStringLiteral("12.0")) << zero << QVariant(12.0);
    QTest::addRow("unparsable with fallback")
        << QJsonValue(QStringLiteral("abc")) << QVariant(7) << QVariant(7);
    // The prefix selects base 16: 0x1F is 1 * 16 + 15 = 31. The next row shows that a sign may
    // stand before the prefix.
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
    // The value is compared as a double for every row, and the stored type only where the row
    // expects a qlonglong or a double. Fallback rows carry an int and leave the type open.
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
    // NaN is not equal to itself, so it is recognised with isnan and not by comparing values.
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
    // posInt cuts the fraction off towards zero: -2.7 gives -2, where rounding down would give -3.
    // In the same way 1999.99 gives 1999.
    QTest::addRow("negative real") << QJsonValue(-2.7) << -2.7 << qint64(-2);
    QTest::addRow("missing") << QJsonValue() << 0.0 << qint64(0);
    // NaN has no integer value and converting it directly is undefined in C++, so posInt must
    // answer 0 while posDouble passes the NaN on.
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
    // Does not depend on the row: unreadable text must give the fallback passed by the caller, not
    // 0.
    QCOMPARE(posDouble(QJsonValue(QStringLiteral("x")), 3.5), 3.5);
}

// What a cashier types, on a Western or an Arabic keyboard, read the one way.
void TestPosNum::typedNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<double>>("read");
    const auto none = std::optional<double>();
    const auto is = [](double v) { return std::optional<double>(v); };

    QTest::addRow("western") << u"1000"_s << is(1000);
    QTest::addRow("Arabic-Indic") << u"١٠٠٠"_s << is(1000);
    QTest::addRow("Eastern Arabic-Indic") << u"۱۰۰۰"_s << is(1000);
    QTest::addRow("mixed scripts") << u"1٠۰0"_s << is(1000);
    // Holds all ten digits once, so one wrong mapping changes the result; the leading zero falls
    // away, leaving 123456789.
    QTest::addRow("every Arabic-Indic digit") << u"٠١٢٣٤٥٦٧٨٩"_s << is(123456789);
    QTest::addRow("every Eastern digit") << u"۰۱۲۳۴۵۶۷۸۹"_s << is(123456789);
    QTest::addRow("Arabic decimal separator") << u"١٢٫٥"_s << is(12.5);
    // The Arabic thousands separator is dropped and the Arabic decimal separator becomes the
    // point: 1, 250 and 75 are read as 1250.75.
    QTest::addRow("Arabic thousands separator") << u"١٬٢٥٠٫٧٥"_s << is(1250.75);
    QTest::addRow("western thousands and decimal") << u"1,250.75"_s << is(1250.75);
    QTest::addRow("spaces around") << u"  ٧٠ "_s << is(70);
    QTest::addRow("negative") << u"-٥"_s << is(-5);
    QTest::addRow("minus zero is zero") << u"-0"_s << is(0);
    QTest::addRow("leading point") << u".5"_s << is(0.5);
    QTest::addRow("exponent") << u"1e3"_s << is(1000);
    // The largest double is about 1.8e308, so 1e308 is still read, whereas 1e400 further down
    // overflows and must be refused instead of becoming infinity.
    QTest::addRow("huge but finite") << u"1e308"_s << is(1e308);
    QTest::addRow("direction marks of a copied figure") << u"\u2066-1,234.5\u2069"_s << is(-1234.5);
    QTest::addRow("empty") << QString() << none;
    QTest::addRow("spaces") << u"   "_s << none;
    QTest::addRow("word") << u"abc"_s << none;
    QTest::addRow("digits then a word") << u"12abc"_s << none;
    QTest::addRow("two points") << u"1.2.3"_s << none;
    QTest::addRow("two Arabic points") << u"١٫٢٫٣"_s << none;
    QTest::addRow("inner space") << u"1 000"_s << none;
    QTest::addRow("hexadecimal") << u"0x10"_s << none;
    QTest::addRow("NaN") << u"NaN"_s << none;
    QTest::addRow("nan") << u"nan"_s << none;
    QTest::addRow("Infinity") << u"Infinity"_s << none;
    QTest::addRow("inf") << u"inf"_s << none;
    QTest::addRow("beyond a double") << u"1e400"_s << none;
    // Only the two Arabic digit sets are translated; digits that Unicode also classes as decimal,
    // such as these, remain unreadable.
    QTest::addRow("other digits (Devanagari)") << u"\u0967\u0968"_s << none;
    QTest::addRow("a lone sign") << u"-"_s << none;
}

void TestPosNum::typedNumbers()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<double>, read);
    // Comparing the optionals themselves covers both cases at once: an empty one equals only
    // another empty one, so a refused text cannot pass for a typed 0.
    QCOMPARE(posTypedNumber(typed), read);
}

void TestPosNum::westernDigits()
{
    // Digits alone are converted. The spaces, the letters and the Arabic decimal separator at the
    // end come through as they are, so turning that separator into a point is not the task of this
    // function.
    QCOMPARE(posWesternDigits(u"٠١٢٣٤٥٦٧٨٩ ۰۱۲۳۴۵۶۷۸۹ 0123 ab٫"_s),
             u"0123456789 0123456789 0123 ab٫"_s);
}

QTEST_GUILESS_MAIN(TestPosNum)
#include "tst_posnum.moc"
