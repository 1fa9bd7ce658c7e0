#include "shared/widgets/highlightmatch.h"
#include "testenvironment.h"

#include <QTest>

using Pieces = QList<PosHighlightedText::Piece>;
Q_DECLARE_METATYPE(Pieces)

namespace {

PosHighlightedText::Piece plain(const QString &text)
{
    return {text, false};
}

PosHighlightedText::Piece hit(const QString &text)
{
    return {text, true};
}

} // namespace

class TestHighlightMatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_highlightmatch")); }
    void pieces_data();
    void pieces();
    void richTextEscapesTheInput();
    void layoutFormatsCoverTheHighlights();
};

void TestHighlightMatch::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Pieces>("expected");

    QTest::addRow("trimmed query, case kept from the text")
        << QStringLiteral("Vitamin C") << QStringLiteral(" vit ")
        << Pieces{hit(QStringLiteral("Vit")), plain(QStringLiteral("amin C"))};
    QTest::addRow("every occurrence, empty tail kept")
        << QStringLiteral("banana") << QStringLiteral("a")
        << Pieces{plain(QStringLiteral("b")),
                  hit(QStringLiteral("a")),
                  plain(QStringLiteral("n")),
                  hit(QStringLiteral("a")),
                  plain(QStringLiteral("n")),
                  hit(QStringLiteral("a")),
                  plain(QString())};
    QTest::addRow("spaces only: all plain") << QStringLiteral("Vitamin C") << QStringLiteral("   ")
                                            << Pieces{plain(QStringLiteral("Vitamin C"))};
    QTest::addRow("no occurrence: all plain") << QStringLiteral("Panadol") << QStringLiteral("xyz")
                                              << Pieces{plain(QStringLiteral("Panadol"))};
    QTest::addRow("no overlaps, left to right")
        << QStringLiteral("aaaaa") << QStringLiteral("aa")
        << Pieces{hit(QStringLiteral("aa")), hit(QStringLiteral("aa")), plain(QStringLiteral("a"))};
    QTest::addRow("upper-case query") << QStringLiteral("abcABC") << QStringLiteral("BC")
                                      << Pieces{plain(QStringLiteral("a")),
                                                hit(QStringLiteral("bc")),
                                                plain(QStringLiteral("A")),
                                                hit(QStringLiteral("BC")),
                                                plain(QString())};
    QTest::addRow("Arabic inside a word")
        << QStringLiteral("باراسيتامول 500") << QStringLiteral("سيتا")
        << Pieces{plain(QStringLiteral("بارا")),
                  hit(QStringLiteral("سيتا")),
                  plain(QStringLiteral("مول 500"))};
    // U+0130 lower-cases to two code units; matching must still line up with the input.
    QTest::addRow("letter with a longer lower case")
        << QStringLiteral("\u0130stanbul ilaç") << QStringLiteral("ilaç")
        << Pieces{plain(QStringLiteral("\u0130stanbul ")),
                  hit(QStringLiteral("ilaç")),
                  plain(QString())};
}

void TestHighlightMatch::pieces()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(Pieces, expected);
    const PosHighlightedText result = highlightMatch(text, query);
    QCOMPARE(result.pieces, expected);
    QCOMPARE(result.text(), text);
}

void TestHighlightMatch::richTextEscapesTheInput()
{
    const QString html
        = highlightMatch(QStringLiteral("<b>Tea & honey</b>"), QStringLiteral("tea")).toHtml();
    QVERIFY(!html.contains(QStringLiteral("<b>")));
    QVERIFY(html.contains(QStringLiteral("&lt;b&gt;")));
    QVERIFY(html.contains(QStringLiteral("&amp; honey&lt;/b&gt;")));
    QVERIFY(html.contains(QStringLiteral("color:#ff6b00; background-color:#fff4eb;\">Tea</span>")));
}

void TestHighlightMatch::layoutFormatsCoverTheHighlights()
{
    const QList<QTextLayout::FormatRange> ranges
        = highlightMatch(QStringLiteral("banana"), QStringLiteral("an")).formats();
    // "b", "an", "an", "a": the empty tail gets no range.
    QCOMPARE(ranges.size(), 4);
    QCOMPARE(ranges.at(1).start, 1);
    QCOMPARE(ranges.at(1).length, 2);
    QCOMPARE(ranges.at(1).format.foreground().color(), QColor(0xFF, 0x6B, 0x00));
    QCOMPARE(ranges.at(1).format.background().color(), QColor(0xFF, 0xF4, 0xEB));
    QCOMPARE(ranges.at(3).start, 5);
    QCOMPARE(ranges.at(0).format.font().weight(), 800);
    QVERIFY(!ranges.at(0).format.hasProperty(QTextFormat::BackgroundBrush));
}

QTEST_MAIN(TestHighlightMatch)
#include "tst_highlightmatch.moc"
