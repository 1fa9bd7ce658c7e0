/*
 * Feeds values to PosJsonValue and PosJsonObject and compares the bytes they write with exact
 * literals, so number format, key order and spacing all count. One table-driven test covers single
 * values; two others cover editing an object's keys and carrying an already encoded body through
 * unchanged. No state is shared between the tests.
 */
#include "core/api/posjson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

// The body writer: key order kept, reals always with a fraction part, valid JSON throughout.
class TestPosJson : public QObject
{
    Q_OBJECT

private slots:
    void writesValues_data();
    void writesValues();
    void keepsInsertionOrder();
    void replaysEncodedBodiesByteForByte();
};

void TestPosJson::writesValues_data()
{
    QTest::addColumn<PosJsonValue>("value");
    QTest::addColumn<QByteArray>("json");

    QTest::addRow("whole real") << PosJsonValue(1250.0) << QByteArray("1250.0");
    QTest::addRow("million") << PosJsonValue(1'000'000.0) << QByteArray("1000000.0");
    QTest::addRow("fraction") << PosJsonValue(0.1) << QByteArray("0.1");
    QTest::addRow("negative") << PosJsonValue(-2.5) << QByteArray("-2.5");
    QTest::addRow("zero") << PosJsonValue(0.0) << QByteArray("0.0");
    QTest::addRow("round trip digits") << PosJsonValue(1234.5678) << QByteArray("1234.5678");
    // The fraction goes into the mantissa, before the exponent: 1e-7 becomes 1.0e-07, not 1e-07.0.
    QTest::addRow("tiny") << PosJsonValue(1e-7) << QByteArray("1.0e-07");
    QTest::addRow("huge") << PosJsonValue(1e21) << QByteArray("1.0e+21");
    // JSON has no token for NaN, so null stands in and the output still parses.
    QTest::addRow("not a number") << PosJsonValue(std::numeric_limits<double>::quiet_NaN())
                                  << QByteArray("null");
    QTest::addRow("integer") << PosJsonValue(1250) << QByteArray("1250");
    // This is 2^53 + 1, which a double cannot hold; a detour through double would print
    // 9007199254740992.
    QTest::addRow("large integer")
        << PosJsonValue(qint64(9007199254740993)) << QByteArray("9007199254740993");
    QTest::addRow("booleans") << PosJsonValue(PosJsonArray{true, false})
                              << QByteArray("[true,false]");
    QTest::addRow("null") << PosJsonValue(nullptr) << QByteArray("null");
    QTest::addRow("escapes") << PosJsonValue(QStringLiteral("a\"b\\c\nd\te\x01"))
                             << QByteArray(R"("a\"b\\c\nd\te\u0001")");
    QTest::addRow("arabic") << PosJsonValue(QString::fromUtf8("باراسيتامول ٥٠٠"))
                            << QByteArray("\"باراسيتامول ٥٠٠\"");
    QTest::addRow("nested") << PosJsonValue(
        PosJsonObject{{QStringLiteral("items"),
                       PosJsonArray{PosJsonObject{{QStringLiteral("q"), 1.5}}, PosJsonArray{}}},
                      {QStringLiteral("meta"), PosJsonObject{}}})
                            << QByteArray(R"({"items":[{"q":1.5},[]],"meta":{}})");
}

void TestPosJson::writesValues()
{
    QFETCH(PosJsonValue, value);
    QFETCH(QByteArray, json);
    QByteArray out;
    value.write(out);
    QCOMPARE(out, json);
    // Whatever is written must read back as JSON.
    QJsonParseError error;
    // The brackets make a bare scalar such as 1250.0 the element of an array, because a document
    // root is expected to be an array or object.
    QJsonDocument::fromJson("[" + out + "]", &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
}

void TestPosJson::keepsInsertionOrder()
{
    PosJsonObject body{{QStringLiteral("z"), 1}, {QStringLiteral("a"), 2}};
    // Inserting an existing key replaces its value in place: z keeps first position with 4, and
    // the size is 3, not 4.
    body.insert(QStringLiteral("m"), 3).insert(QStringLiteral("z"), 4);
    QCOMPARE(body.toJson(), QByteArray(R"({"z":4,"a":2,"m":3})"));
    QCOMPARE(body.keys(),
             (QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")}));
    QVERIFY(body.contains(QStringLiteral("m")));
    QCOMPARE(body.size(), 3);
}

void TestPosJson::replaysEncodedBodiesByteForByte()
{
    // The inner spaces are deliberate, since parsing and writing again would drop them. Key count
    // and lookup must still work on the encoded form.
    const QByteArray stored = R"({ "total": 1250.0, "items": [ {"id": 1} ] })";
    const std::optional<PosJsonObject> replay = PosJsonObject::fromEncoded(stored);
    QVERIFY(replay.has_value());
    QCOMPARE(replay->toJson(), stored);
    QCOMPARE(replay->size(), 2);
    QVERIFY(replay->contains(QStringLiteral("items")));

    // Nested in another object, the stored text is spliced in verbatim, spaces included.
    QByteArray nested;
    PosJsonValue(PosJsonObject{{QStringLiteral("sale"), *replay}}).write(nested);
    QCOMPARE(nested, QByteArray("{\"sale\":") + stored + '}');

    // Only a well-formed object is accepted; a valid array, broken text and empty input each give
    // no value.
    QVERIFY(!PosJsonObject::fromEncoded("[1,2]").has_value());
    QVERIFY(!PosJsonObject::fromEncoded("{broken").has_value());
    QVERIFY(!PosJsonObject::fromEncoded("").has_value());
}

QTEST_GUILESS_MAIN(TestPosJson)
#include "tst_posjson.moc"
