/*
 * Table-driven checks of how JSON values become text and whole numbers, how left-to-right runs
 * inside Arabic text get Unicode isolate marks, and how long strings in a JSON record are cut. Qt
 * Test runs each _data slot first, then calls the slot of the same name once per row, where QFETCH
 * reads the columns by name and type. Renaming or retyping a column therefore means changing both
 * slots. The tests share no state, so their order does not matter.
 */
#include "core/utils/poscappedtexts.h"
#include "core/utils/postext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestPosText : public QObject
{
    Q_OBJECT

private slots:
    void serverValues_data();
    void serverValues();
    void isolatesLeftToRight();
    void isolatesLatinRuns_data();
    void isolatesLatinRuns();
    void cappedTexts_data();
    void cappedTexts();
};

void TestPosText::serverValues_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QVariant>("text");        // invalid: none
    QTest::addColumn<QVariant>("wholeNumber"); // invalid: none

    // Parsed from text, not built in code, so that 7 and 7.0 arrive just as the JSON parser stores
    // them; both must give "7" and 7.
    const QJsonObject row = QJsonDocument::fromJson(R"({"i": 7, "r": 7.5, "z": 7.0})").object();
    QTest::addRow("integer") << row.value(QStringLiteral("i")) << QVariant(QStringLiteral("7"))
                             << QVariant(qlonglong(7));
    QTest::addRow("real") << row.value(QStringLiteral("r")) << QVariant(QStringLiteral("7.5"))
                          << QVariant();
    QTest::addRow("integral real") << row.value(QStringLiteral("z"))
                                   << QVariant(QStringLiteral("7")) << QVariant(qlonglong(7));
    // The text keeps its spaces while the number reading ignores them: " 12 " stays " 12 " and
    // also gives 12.
    QTest::addRow("digits text") << QJsonValue(QStringLiteral(" 12 "))
                                 << QVariant(QStringLiteral(" 12 ")) << QVariant(qlonglong(12));
    QTest::addRow("word") << QJsonValue(QStringLiteral("x")) << QVariant(QStringLiteral("x"))
                          << QVariant();
    // A boolean has a text but is not read as the number 1.
    QTest::addRow("boolean") << QJsonValue(true) << QVariant(QStringLiteral("true")) << QVariant();
    // Null and undefined give no text at all, which is different from an empty string.
    QTest::addRow("null") << QJsonValue(QJsonValue::Null) << QVariant() << QVariant();
    QTest::addRow("missing") << QJsonValue(QJsonValue::Undefined) << QVariant() << QVariant();
    QTest::addRow("list") << QJsonValue(QJsonArray{1}) << QVariant(QStringLiteral("[1]"))
                          << QVariant();
}

void TestPosText::serverValues()
{
    QFETCH(QJsonValue, value);
    QFETCH(QVariant, text);
    QFETCH(QVariant, wholeNumber);
    const std::optional<QString> asText = posText(value);
    // An invalid QVariant in the row means an empty optional is expected. Presence is compared
    // first because dereferencing an empty optional is undefined.
    QCOMPARE(asText.has_value(), text.isValid());
    if (asText)
        QCOMPARE(*asText, text.toString());
    const std::optional<qint64> asNumber = posWholeNumber(value);
    QCOMPARE(asNumber.has_value(), wholeNumber.isValid());
    if (asNumber)
        QCOMPARE(*asNumber, wholeNumber.toLongLong());
}

void TestPosText::isolatesLeftToRight()
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it, so a right-to-left paragraph
    // cannot reorder the parts of INV-12.
    QCOMPARE(posIsolateLtr(QStringLiteral("INV-12")), QStringLiteral("\u2066INV-12\u2069"));
    // Once is enough: an isolated text is not wrapped again, two isolates side by side are.
    QCOMPARE(posIsolateLtr(QStringLiteral("\u2066-5\u2069")), QStringLiteral("\u2066-5\u2069"));
    // This text also starts with an opening mark and ends with a closing one, but they belong to
    // different isolates. Looking at the first and last characters alone would wrongly leave it
    // unwrapped.
    QCOMPARE(posIsolateLtr(QStringLiteral("\u2066a\u2069 \u2066b\u2069")),
             QStringLiteral("\u2066\u2066a\u2069 \u2066b\u2069\u2069"));
}

void TestPosText::isolatesLatinRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("isolated"); // [ and ] stand for the isolate marks

    // Spaces between digit groups stay inside the run, so the number gets one pair of marks and
    // its groups keep their order.
    QTest::addRow("phone alone") << QStringLiteral("0770 123 4567")
                                 << QStringLiteral("[0770 123 4567]");
    QTest::addRow("receipt line") << QStringLiteral("Panadol 500mg (باكيت) x3.0")
                                  << QStringLiteral("[Panadol 500mg] (باكيت) [x3.0]");
    QTest::addRow("caption and code")
        << QStringLiteral("فاتورة: INV-1042") << QStringLiteral("فاتورة: [INV-1042]");
    // The comma between digits belongs to the run; the full stop inside the Arabic abbreviation
    // does not start one.
    QTest::addRow("money") << QStringLiteral("12,500 د.ع") << QStringLiteral("[12,500] د.ع");
    QTest::addRow("signed number")
        << QStringLiteral("هاتف +964 770") << QStringLiteral("هاتف [+964 770]");
    QTest::addRow("bracket it opened")
        << QStringLiteral("دواء Amoxil (250mg)") << QStringLiteral("دواء [Amoxil (250mg)]");
    // After a bare number the bracket stays outside, so the count and the bracketed words get an
    // isolate each. After a Latin word, as in the row above, the bracket is taken into the run.
    QTest::addRow("count beside its noun")
        << QStringLiteral("جهاز الكاشير 2 (Windows 10 Pro, POS-02)")
        << QStringLiteral("جهاز الكاشير [2] ([Windows 10 Pro, POS-02])");
    QTest::addRow("phone after a caption")
        << QStringLiteral("هاتف 0770 123 4567") << QStringLiteral("هاتف [0770 123 4567]");
    QTest::addRow("date and time after a caption")
        << QStringLiteral("آخر اختبار: 2026-12-15 09:42:10")
        << QStringLiteral("آخر اختبار: [2026-12-15 09:42:10]");
    QTest::addRow("Latin name with a count")
        << QStringLiteral("5 items") << QStringLiteral("[5 items]");
    QTest::addRow("Arabic only") << QStringLiteral("نتمنى لكم الشفاء")
                                 << QStringLiteral("نتمنى لكم الشفاء");
    QTest::addRow("already isolated")
        << QStringLiteral("\u2066A1\u2069 ب") << QStringLiteral("\u2066A1\u2069 ب");
}

void TestPosText::isolatesLatinRuns()
{
    QFETCH(QString, text);
    QFETCH(QString, isolated);
    QString marked = posIsolateLtrRuns(text);
    // Marks become brackets so that a failed comparison can be read. A row whose input already
    // holds marks is compared raw, since its expected text holds them too. Row texts must not
    // contain square brackets of their own, or the two could not be told apart.
    if (!text.contains(QChar(0x2066))) {
        marked.replace(QChar(0x2066), QLatin1Char('['));
        marked.replace(QChar(0x2069), QLatin1Char(']'));
    }
    QCOMPARE(marked, isolated);
}

void TestPosText::cappedTexts_data()
{
    // Both columns are parsed before they are compared, so spacing and key order in the JSON do
    // not matter.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("kept");

    QTest::addRow("short texts stay")
        << QByteArray(R"({"name":"سارة","id":7,"ok":true,"tags":["a","bc"]})")
        << QByteArray(R"({"name":"سارة","id":7,"ok":true,"tags":["a","bc"]})");
    QTest::addRow("at the limit stays")
        << QByteArray(R"({"name":"abcd"})") << QByteArray(R"({"name":"abcd"})");
    QTest::addRow("top level cut")
        << QByteArray(R"({"name":"abcdef","id":7})") << QByteArray(R"({"name":"abcd","id":7})");
    QTest::addRow("nested object cut") << QByteArray(R"({"pharmacy":{"name":"abcdefgh","id":1}})")
                                       << QByteArray(R"({"pharmacy":{"name":"abcd","id":1}})");
    QTest::addRow("inside a list cut") << QByteArray(R"({"tags":["ab","abcdefg",{"x":"abcde"}]})")
                                       << QByteArray(R"({"tags":["ab","abcd",{"x":"abcd"}]})");
    // The four escaped bytes are one character that takes two UTF-16 units. With a limit of 4, a,
    // b and c use three units and the pair would need the fourth and fifth, so it is dropped
    // whole. A raw string would not read the \x escapes.
    QTest::addRow("no half surrogate pair")
        << QByteArray("{\"name\":\"abc\xF0\x9F\x98\x80z\"}") << QByteArray(R"({"name":"abc"})");
}

void TestPosText::cappedTexts()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, kept);
    const QJsonObject object = QJsonDocument::fromJson(record).object();
    // The limit of 4 applies to string values at any depth in these rows; keys such as pharmacy,
    // numbers and booleans stay as they are.
    QCOMPARE(posCappedTexts(object, 4), QJsonDocument::fromJson(kept).object());
}

QTEST_GUILESS_MAIN(TestPosText)
#include "tst_postext.moc"
