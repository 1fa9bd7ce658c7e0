/*
 * Checks how amounts, dates and times are written, how typed amounts are read back, and where
 * numbers land inside right-to-left text. Each slot whose name ends in _data fills a table, and
 * QtTest runs the slot of the matching name once per row, fetching the columns by name. Most of
 * the checks compare strings, but readsInArabicText lays the text out and compares glyph
 * positions, because the stored character order does not tell what a reader sees.
 */
#include "core/utils/posdate.h"
#include "core/utils/posmoney.h"
#include "core/utils/postext.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include <optional>

namespace {

// Wraps the number in U+2066 (left-to-right isolate) and U+2069 (pop directional isolate), written
// out here so that the expected strings do not depend on the helper under test.
QString isolated(const QString &number)
{
    return QChar(0x2066) + number + QChar(0x2069);
}

// Whether `left` lies left of `right` on screen when `text` is laid out as one right-to-left
// line, as a label of this application shows it. Each piece is set in a size of its own, so
// its glyphs can be told apart; the bidirectional order does not depend on the size.
bool liesLeftOf(const QString &text, const QString &left, const QString &right)
{
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    // The format covers the first occurrence of the piece in the text, so a piece must not also
    // appear earlier, for example a "-" before the amount that is meant.
    const auto sized = [&](const QString &piece, int pixels) {
        QTextCharFormat format;
        QFont font;
        font.setPixelSize(pixels);
        format.setFont(font);
        return QTextLayout::FormatRange{int(text.indexOf(piece)), int(piece.size()), format};
    };
    // The sizes 31 and 37 act as labels: they are read back from the glyph runs below to tell
    // which piece a run belongs to.
    layout.setFormats({sized(left, 31), sized(right, 37)});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to keep these short texts on one line; after a wrap, horizontal positions would
    // no longer give the reading order.
    line.setLineWidth(4000);
    layout.endLayout();
    std::optional<qreal> leftX;
    std::optional<qreal> rightX;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        std::optional<qreal> &x = run.rawFont().pixelSize() == 31 ? leftX : rightX;
        // The rest of the text has the default font size and belongs to neither piece. The
        // reference above is bound to rightX for such a run too, so this check must come before
        // anything is stored through it.
        if (run.rawFont().pixelSize() != 31 && run.rawFont().pixelSize() != 37)
            continue;
        // Keeps the smallest x, the leftmost glyph origin of the piece, even when its glyphs are
        // spread over several runs.
        for (const QPointF &at : run.positions())
            x = std::min(x.value_or(at.x()), at.x());
    }
    // A piece for which no glyphs were found leaves its optional empty, and the answer is then
    // false rather than a comparison with a made-up position.
    return leftX && rightX && *leftX < *rightX;
}

} // namespace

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
    void readsInArabicText_data();
    void readsInArabicText();
    void dates();
};

// The column "expected" is the text with up to two decimals, and "whole" is the same amount from
// formatWhole. So 12.5 gives "12.5" in the first and, rounded up, "13" in the second.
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
    // The minus would show after the digits without the isolate.
    QTest::addRow("negative") << -1500.25
                              << isolated(QStringLiteral("-1,500.25")) + QStringLiteral(" د.ع")
                              << isolated(QStringLiteral("-1,500")) + QStringLiteral(" د.ع");
    // Rounding has to come before the sign is looked at: -0.001 rounds to 0, so neither a minus
    // nor an isolate may appear.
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
    // The number alone keeps its isolate; a field is given it bare.
    const QString number = expected.chopped(4);
    QCOMPARE(PosMoney::formatNumber(amount), number);
    QString bare = number;
    bare.remove(QChar(0x2066)).remove(QChar(0x2069));
    QCOMPARE(PosMoney::editableNumber(amount), bare);
}

void TestPosFormat::plainAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    QTest::addRow("whole stays whole") << 12500.0 << QStringLiteral("12500");
    QTest::addRow("no thousands separator") << 1200.0 << QStringLiteral("1200");
    // Decimals come as none or two, never one: 1234.5 gives "1234.50", but 12500.0 gives "12500".
    QTest::addRow("one decimal gets two") << 1234.5 << QStringLiteral("1234.50");
    QTest::addRow("two decimals") << 12.25 << QStringLiteral("12.25");
    // Whether the amount is whole is judged after rounding: 9.999 becomes 10.00, which is written
    // "10".
    QTest::addRow("rounds to cents") << 9.999 << QStringLiteral("10");
    QTest::addRow("zero") << 0.0 << QStringLiteral("0");
}

void TestPosFormat::plainAmount()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(PosMoney::plainAmount(amount), expected);
}

// The column "value" counts only when "readable" is true; the 0.0 in the other rows is a filler
// and is not compared.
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
    QTest::addRow("Arabic digits") << QStringLiteral("١٬٥٠٠") << true << 1500.0;
    // 1e308 still fits in a double, so the refusal comes from a limit of parseAmount itself and
    // not from an overflow in the conversion.
    QTest::addRow("beyond what an amount holds") << QStringLiteral("1e308") << false << 0.0;
    QTest::addRow("nan is unreadable") << QStringLiteral("nan") << false << 0.0;
    QTest::addRow("infinity is unreadable") << QStringLiteral("inf") << false << 0.0;
    // Text produced by the formatter can be pasted back: the isolate marks and the comma are
    // dropped and the minus is kept.
    QTest::addRow("as shown, isolated") << isolated(QStringLiteral("-1,234.5")) << true << -1234.5;
}

void TestPosFormat::parseAmount()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, value);
    const std::optional<double> parsed = PosMoney::parseAmount(text);
    // QCOMPARE leaves the function on a mismatch, so below this line a readable row is known to
    // hold a value and may be dereferenced.
    QCOMPARE(parsed.has_value(), readable);
    if (readable)
        QCOMPARE(*parsed, value);
}

void TestPosFormat::readsInArabicText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    // Each pair as a reader sees it: `left` lies left of `right` on screen.
    QTest::addRow("negative amount: the minus before the digits")
        << PosMoney::format(-5) << QStringLiteral("-") << QStringLiteral("5");
    QTest::addRow("negative amount in a sentence")
        << QStringLiteral("الباقي: ") + PosMoney::format(-20.56) << QStringLiteral("-")
        << QStringLiteral("20.56");
    QTest::addRow("negative number alone, as in a table cell")
        << PosMoney::formatNumber(-1234.5) << QStringLiteral("-") << QStringLiteral("1,234.5");
    QTest::addRow("negative whole amount") << QStringLiteral("الفرق ") + PosMoney::formatWhole(-500)
                                           << QStringLiteral("-") << QStringLiteral("500");
    // The line is read from the right, so the invoice number, which comes first in the text, must
    // lie to the right and the amount to its left.
    QTest::addRow("invoice number read before its amount")
        << QStringLiteral("فاتورة ") + posIsolateLtr(QStringLiteral("INV-9002"))
               + QStringLiteral(" — ") + PosMoney::format(17500)
        << QStringLiteral("17,500") << QStringLiteral("INV-9002");
    // Both amounts contain digits and separators that could be reordered; 2,000 comes first in the
    // text and so must end up to the right of -750.
    QTest::addRow("two amounts keep their places")
        << QStringLiteral("المدفوع ") + PosMoney::format(2000) + QStringLiteral(" من ")
               + PosMoney::format(-750)
        << QStringLiteral("-750") << QStringLiteral("2,000");
    QTest::addRow("a path keeps its leading slash")
        << QStringLiteral("تم الحفظ: ") + posIsolateLtr(QStringLiteral("/tmp/products.xlsx"))
        << QStringLiteral("/tmp") << QStringLiteral("products");
    QTest::addRow("a saved report path")
        << QStringLiteral("تم حفظ التقرير: ")
               + posIsolateLtr(QStringLiteral("/home/pos/report-1.html"))
        << QStringLiteral("/home") << QStringLiteral("report-1");
    QTest::addRow("a Latin name keeps its words in order")
        << QStringLiteral("المنتج ") + posIsolateLtr(QStringLiteral("Panadol 500mg"))
               + QStringLiteral(" متوفر")
        << QStringLiteral("Panadol") << QStringLiteral("500mg");
    // formatNumber already isolates a negative number, so posIsolateLtr is given text that carries
    // the marks; the minus must still stand left of the 3.
    QTest::addRow("isolating twice changes nothing")
        << QStringLiteral("الرصيد ") + posIsolateLtr(PosMoney::formatNumber(-3))
        << QStringLiteral("-") << QStringLiteral("3");
}

void TestPosFormat::readsInArabicText()
{
    QFETCH(QString, text);
    QFETCH(QString, left);
    QFETCH(QString, right);
    // liesLeftOf takes the start of each piece from indexOf, which is -1 for a missing piece, so
    // both must be present before it is called.
    QVERIFY2(text.contains(left) && text.contains(right), qPrintable(text));
    QVERIFY2(liesLeftOf(text, left, right), qPrintable(text));
}

void TestPosFormat::dates()
{
    // With an Arabic default locale, the expected Western digits show that PosDate does not follow
    // the default. The setting holds for the whole process, and this is the last test slot, so no
    // other test here runs under it.
    QLocale::setDefault(QLocale(QLocale::Arabic));
    // Day 7 and month 3 differ and have one digit each, so swapped fields or a lost leading zero
    // would show up.
    const QDate date(2026, 3, 7);
    QCOMPARE(PosDate::toServer(date), QStringLiteral("2026-03-07"));
    QCOMPARE(PosDate::toPrinted(date), QStringLiteral("07/03/2026"));
    QCOMPARE(PosDate::timeShort(QTime(9, 5, 3)), QStringLiteral("09:05"));
    QCOMPARE(PosDate::timeLong(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
}

// Fonts and text layout need a GUI application object, which the guiless main would not create.
QTEST_MAIN(TestPosFormat)
#include "tst_posformat.moc"
