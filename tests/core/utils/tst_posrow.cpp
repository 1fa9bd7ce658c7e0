/*
 * Checks how values in decoded JSON rows are read as ids, as texts and as lists of objects. Test
 * values are kept as raw JSON bytes and decoded by Qt's parser, so PosRow sees the same value
 * types as it would from real JSON. A key that is absent cannot be written as a JSON value, so
 * empty bytes stand for it in the id and readings tables, and the tests turn them into an
 * undefined QJsonValue.
 */
#include "core/utils/posrow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// One value as the server writes it, decoded the way an answer is.
QJsonValue sent(const QByteArray &json)
{
    // A QJsonDocument holds an array or an object at its top, so a bare value such as 7 is wrapped
    // as [7] and taken out again.
    return QJsonDocument::fromJson("[" + json + "]").array().first();
}

} // namespace

// The one reading of values in server rows.
class TestPosRow : public QObject
{
    Q_OBJECT

private slots:
    void ids_data();
    void ids();
    void texts_data();
    void texts();
    void objects_data();
    void objects();
    void readings_data();
    void readings();
};

void TestPosRow::ids_data()
{
    QTest::addColumn<QByteArray>("value"); // empty: a missing key
    QTest::addColumn<qint64>("id");        // -1: none

    QTest::addRow("number") << QByteArray("7") << qint64(7);
    // A zero fraction is accepted because the value is still whole. With 7.5 the id is refused
    // rather than cut to 7, which could name another row.
    QTest::addRow("number written with a zero fraction") << QByteArray("7.0") << qint64(7);
    QTest::addRow("digits") << QByteArray(R"("7")") << qint64(7);
    QTest::addRow("digits in spaces") << QByteArray(R"(" 7 ")") << qint64(7);
    // Far above the 32-bit range, so reading ids through an int would fail here.
    QTest::addRow("large") << QByteArray("9007199254740") << qint64(9007199254740);
    QTest::addRow("real") << QByteArray("7.5") << qint64(-1);
    QTest::addRow("real as text") << QByteArray(R"("7.5")") << qint64(-1);
    // The largest qint64 is about 9.2e18, so 1e20 cannot be held and must give no id rather than
    // an overflowed one.
    QTest::addRow("beyond any integer") << QByteArray("1e20") << qint64(-1);
    QTest::addRow("digits then letters") << QByteArray(R"("12abc")") << qint64(-1);
    QTest::addRow("word") << QByteArray(R"("x")") << qint64(-1);
    QTest::addRow("empty text") << QByteArray(R"("")") << qint64(-1);
    QTest::addRow("boolean") << QByteArray("true") << qint64(-1);
    QTest::addRow("list") << QByteArray("[7]") << qint64(-1);
    QTest::addRow("null") << QByteArray("null") << qint64(-1);
    QTest::addRow("missing") << QByteArray() << qint64(-1);
}

void TestPosRow::ids()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, id);
    const QJsonValue read = value.isEmpty() ? QJsonValue(QJsonValue::Undefined) : sent(value);
    // Translates the table's -1 into an empty optional; a negative id can therefore not be
    // expressed as an expected result.
    QCOMPARE(PosRow::id(read), id < 0 ? std::nullopt : std::optional<qint64>(id));
}

void TestPosRow::texts_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("text"); // with "—" as the fallback

    QTest::addRow("text") << QByteArray(R"({"v":"بنادول"})") << QStringLiteral("بنادول");
    // The fallback replaces an absent or null value, not an empty one: "" is a text the row really
    // holds and is returned as such.
    QTest::addRow("empty text kept") << QByteArray(R"({"v":""})") << QString();
    QTest::addRow("integer") << QByteArray(R"({"v":12})") << QStringLiteral("12");
    QTest::addRow("real") << QByteArray(R"({"v":2.5})") << QStringLiteral("2.5");
    QTest::addRow("null") << QByteArray(R"({"v":null})") << QStringLiteral("—");
    QTest::addRow("missing") << QByteArray(R"({})") << QStringLiteral("—");
}

void TestPosRow::texts()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, text);
    const QJsonObject object = QJsonDocument::fromJson(row).object();
    const QString dash = QStringLiteral("—");
    // Both overloads, the one that looks the key up and the one given the value, must agree. For a
    // missing key, value() returns undefined, which leads to the dash as well.
    QCOMPARE(PosRow::text(object, QLatin1String("v"), dash), text);
    QCOMPARE(PosRow::text(object.value(QLatin1String("v")), dash), text);
}

void TestPosRow::objects_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QList<int>>("ids"); // the "id" of each row taken, in order

    QTest::addRow("objects in order") << QByteArray(R"([{"id":2},{"id":1}])") << QList<int>{2, 1};
    // Entries that are not objects are skipped without ending the list, and a nested list is not
    // opened: id 9 stays out, while id 3 after it is still taken.
    QTest::addRow("other entries left out")
        << QByteArray(R"([{"id":1},7,"x",null,[{"id":9}],{"id":3}])") << QList<int>{1, 3};
    QTest::addRow("empty list") << QByteArray("[]") << QList<int>{};
    QTest::addRow("an object is no list") << QByteArray(R"({"id":1})") << QList<int>{};
    QTest::addRow("null") << QByteArray("null") << QList<int>{};
}

void TestPosRow::objects()
{
    QFETCH(QByteArray, value);
    QFETCH(QList<int>, ids);
    QList<int> taken;
    // Collecting the ids checks order and count together, so a skipped entry that came back as an
    // empty object would show up as an extra 0.
    for (const QJsonObject &row : PosRow::objects(sent(value)))
        taken.append(row.value(QLatin1String("id")).toInt());
    QCOMPARE(taken, ids);
}

void TestPosRow::readings_data()
{
    // Each reading of one value; "none" stands for no text.
    QTest::addColumn<QByteArray>("value"); // empty for a missing key
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("string");

    const QString none = QStringLiteral("none");
    QTest::addRow("text") << QByteArray(R"("بنادول")") << QStringLiteral("بنادول")
                          << QStringLiteral("بنادول") << QStringLiteral("بنادول");
    // Empty text sets the first two readings apart: filled treats it as nothing, single returns it
    // as it is.
    QTest::addRow("empty text") << QByteArray(R"("")") << none << QString() << QString();
    QTest::addRow("integer") << QByteArray("12") << QStringLiteral("12") << QStringLiteral("12")
                             << QString();
    QTest::addRow("real") << QByteArray("2.5") << QStringLiteral("2.5") << QStringLiteral("2.5")
                          << QString();
    QTest::addRow("bool") << QByteArray("true") << QStringLiteral("true") << QStringLiteral("true")
                          << QString();
    // A list or an object has no single text, so single gives nothing, while filled returns it as
    // compact JSON. The reading named string takes JSON text alone, which is why it is empty here
    // and for numbers and booleans.
    QTest::addRow("list") << QByteArray("[1]") << QStringLiteral("[1]") << none << QString();
    QTest::addRow("map") << QByteArray(R"({"a":1})") << QStringLiteral(R"({"a":1})") << none
                         << QString();
    QTest::addRow("null") << QByteArray("null") << none << none << QString();
    QTest::addRow("missing") << QByteArray() << none << none << QString();
}

void TestPosRow::readings()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, filled);
    QFETCH(QString, single);
    QFETCH(QString, string);
    const QJsonValue read = value.isEmpty() ? QJsonValue(QJsonValue::Undefined) : sent(value);
    const QString none = QStringLiteral("none");
    // filled and single return optionals, and value_or turns an empty one into the table's "none".
    // The last reading returns a plain QString, so for it a missing value and an empty text look
    // the same.
    QCOMPARE(PosRow::filled(read).value_or(none), filled);
    QCOMPARE(PosRow::single(read).value_or(none), single);
    QCOMPARE(PosRow::string(read), string);
}

QTEST_GUILESS_MAIN(TestPosRow)
#include "tst_posrow.moc"
