/*
 * Holds PosRowCut::firstRows, which shortens a JSON answer as raw bytes, to the result of the long
 * way round: parsing the whole body and cutting the document with PosExchange::keptRows. Each test
 * reads a table filled by the function of the same name ending in _data, and Qt Test runs it once
 * for each row. The first table expects a value, even where there is nothing to cut; the second
 * expects std::nullopt. No network is involved, so a row is just a body and what should come of
 * it.
 */
#include "core/api/posexchange.h"
#include "core/api/posrowcut.h"

#include <QJsonDocument>
#include <QTest>

#include <optional>

// Cutting a list answer's rows before it is parsed: what is parsed from the cut text is what
// parsing the whole answer and cutting the document gives, and an answer the cut cannot read
// plainly, or one that is not JSON, is left to the whole parse.
class TestPosRowCut : public QObject
{
    Q_OBJECT

private slots:
    void cutsAsTheParsedDocumentIsCut_data();
    void cutsAsTheParsedDocumentIsCut();
    void leavesToTheWholeParse_data();
    void leavesToTheWholeParse();
};

void TestPosRowCut::cutsAsTheParsedDocumentIsCut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("rows");
    // False also covers bodies with nothing to cut; they must still give a value, not
    // std::nullopt.
    QTest::addColumn<bool>("shortened");

    QTest::addRow("more rows than kept")
        << QByteArray(R"({"success":true,"data":{"items":[{"id":1},{"id":2},{"id":3}],"total":3}})")
        << 2 << true;
    QTest::addRow("exactly as many")
        << QByteArray(R"({"data":{"items":[{"id":1},{"id":2}]}})") << 2 << false;
    QTest::addRow("fewer") << QByteArray(R"({"data":{"items":[{"id":1}]}})") << 2 << false;
    QTest::addRow("empty list") << QByteArray(R"({"data":{"items":[]}})") << 2 << false;
    QTest::addRow("keys after the list, spaces and lines everywhere")
        << QByteArray("{ \"data\" : {\n \"items\" : [ {\"id\" : 1} ,\r\n\t{\"id\":2} , {\"id\":3} ]"
                      " , \"page\" : 1 } , \"message\" : \"ok\" }\n")
        << 1 << true;
    // The first name ends in an escaped backslash, so the quote after it does close the text. A
    // scan that took that quote for an escaped one would run on into the next row.
    QTest::addRow("brackets, commas and quotes inside texts")
        << QByteArray(R"({"data":{"items":[{"name":"a ] b, {c} \"d\" \\"},{"name":"],[}{"},)"
                      R"({"name":"x"}]}})")
        << 1 << true;
    QTest::addRow("lists and objects inside rows")
        << QByteArray(R"({"data":{"items":[{"units":[{"a":[1,2]},{"b":{}}]},{"units":[[],[[]]]},)"
                      R"({"id":null,"ok":false,"n":-1.5e3}]}})")
        << 1 << true;
    // Both rows under meta must survive while data.items goes from two rows to one.
    QTest::addRow("items elsewhere are not the rows") << QByteArray(
        R"({"meta":{"items":[{"id":9},{"id":8}]},"data":{"items":[{"id":1},{"id":2}]}})")
                                                      << 1 << true;
    QTest::addRow("data not an object")
        << QByteArray(R"({"data":[{"items":[{"id":1},{"id":2}]}]})") << 1 << false;
    QTest::addRow("no list") << QByteArray(R"({"data":{"count":0}})") << 1 << false;
    QTest::addRow("Arabic names") << QByteArray(
        R"({"data":{"items":[{"name":"باراسيتامول"},{"name":"أموكسيسيلين"}]}})")
                                  << 1 << true;
}

void TestPosRowCut::cutsAsTheParsedDocumentIsCut()
{
    QFETCH(QByteArray, body);
    QFETCH(int, rows);
    QFETCH(bool, shortened);

    const std::optional<QByteArray> cut = PosRowCut::firstRows(body, rows);
    // A failed QVERIFY returns from the test, so the optional is not dereferenced below while
    // empty.
    QVERIFY(cut);
    QCOMPARE(cut->size() < body.size(), shortened);
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(*cut, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Documents are compared, not bytes, so spacing left in the cut text does not matter.
    QCOMPARE(parsed, PosExchange::keptRows(QJsonDocument::fromJson(body), rows));
}

void TestPosRowCut::leavesToTheWholeParse_data()
{
    QTest::addColumn<QByteArray>("body");

    // Not plainly of the shape: the whole parse decides.
    QTest::addRow("a row that is not an object")
        << QByteArray(R"({"data":{"items":[{"id":1},{"id":2},3]}})");
    QTest::addRow("data twice") << QByteArray(
        R"({"data":{"items":[{"id":1},{"id":2}]},"data":{"items":[]}})");
    QTest::addRow("items twice") << QByteArray(
        R"({"data":{"items":[{"id":1},{"id":2}],"items":[{"id":3}]}})");
    // The raw string keeps the backslash: the key decodes to data, but its bytes differ from the
    // plain spelling.
    QTest::addRow("a key written with escapes")
        << QByteArray(R"({"d\u0061ta":{"items":[{"id":1},{"id":2}]}})");
    QTest::addRow("a list at the top") << QByteArray(R"([{"id":1},{"id":2}])");
    // Not JSON, broken only among the rows left out: still not an answer.
    QTest::addRow("a missing comma")
        << QByteArray(R"({"data":{"items":[{"id":1},{"id":2} {"id":3}]}})");
    QTest::addRow("a word that is no value")
        << QByteArray(R"({"data":{"items":[{"id":1},{"id":2},{"id":<b>}]}})");
    // The open quote before 2 swallows the closing brackets, so the body ends inside a text.
    QTest::addRow("a text not closed") << QByteArray(R"({"data":{"items":[{"id":1},{"id":"2}]}})");
    QTest::addRow("a raw line break in a text")
        << QByteArray("{\"data\":{\"items\":[{\"id\":1},{\"name\":\"a\nb\"}]}}");
    QTest::addRow("brackets that do not pair")
        << QByteArray(R"({"data":{"items":[{"id":1},{"id":2]}]}})");
    QTest::addRow("cut off") << QByteArray(R"({"data":{"items":[{"id":1},{"id":2})");
    QTest::addRow("text after the answer")
        << QByteArray(R"({"data":{"items":[{"id":1},{"id":2}]}} x)");
    QTest::addRow("a trailing comma") << QByteArray(R"({"data":{"items":[{"id":1},{"id":2},]}})");
    QTest::addRow("empty") << QByteArray();
    // Deeper than the parser reads: no memory spent on it here.
    QTest::addRow("nested deeper than the parser reads")
        << QByteArray(R"({"data":{"items":[{"a":)") + QByteArray(2000, '[') + QByteArray(2000, ']')
               + QByteArray(R"(},{"b":1}]}})");
}

void TestPosRowCut::leavesToTheWholeParse()
{
    QFETCH(QByteArray, body);
    // With one row to keep, a flaw in the second or third row lies in the part that would be
    // dropped, so firstRows has to check the body to its end before it gives a result.
    QCOMPARE(PosRowCut::firstRows(body, 1), std::nullopt);
}

QTEST_MAIN(TestPosRowCut)
#include "tst_posrowcut.moc"
