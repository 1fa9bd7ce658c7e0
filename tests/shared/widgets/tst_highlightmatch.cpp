/*
 * Checks how highlightMatch() splits a text around a search query and what the result then gives:
 * pieces, rich text, layout formats and a painted line. Two table-driven tests take their rows
 * from the matching _data() slots, and the other two build their own input. The shaping and
 * drawing tests go through laidOut(), which makes a one-line layout in the highlighter's own font.
 * The first compares glyph numbers with and without a highlight, the second reads painted pixels
 * back and sorts them by colour.
 */
#include "core/theme/postheme.h"
#include "shared/widgets/highlightmatch.h"
#include "testenvironment.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTest>

using Pieces = QList<PosHighlightedText::Piece>;
// Lets a whole list of pieces be a column of a test table, so a row can carry its expected split
// and pieces() can fetch it.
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

// A layout of `text` over one line, with `formats`.
std::unique_ptr<QTextLayout> laidOut(const QString &text,
                                     const QList<QTextLayout::FormatRange> &formats)
{
    // The same font the highlighter uses, so the glyphs and cursor positions measured here belong
    // to the text it draws.
    auto layout = std::make_unique<QTextLayout>(text, PosHighlightedText::font());
    QTextOption option;
    // The base direction is right to left for every text, the Latin one included.
    option.setTextDirection(Qt::RightToLeft);
    layout->setTextOption(option);
    layout->setFormats(formats);
    // Direction and formats are set before this, since shaping takes them into account. Only one
    // line is created, so text beyond the 400 pixel width would have no glyphs here; the test
    // texts are kept short.
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(400);
    layout->endLayout();
    return layout;
}

// Joins the glyph numbers of all runs into one list. A format may change how many runs there are,
// so only the glyphs and their order are compared, not the runs or their positions.
QList<quint32> glyphsOf(const QTextLayout &layout)
{
    QList<quint32> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns())
        glyphs += run.glyphIndexes();
    return glyphs;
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
    void highlightKeepsTheShaping_data();
    void highlightKeepsTheShaping();
    void drawsTheHighlightOverItsLetters();
};

void TestHighlightMatch::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Pieces>("expected");

    // A match at the very start has no empty plain piece before it, unlike a match at the end,
    // which is followed by one.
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
    // The search goes on after the end of each match: in "aaaaa" the hits start at 0 and 2, and
    // the letter at 4 is left over as plain text.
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
    // Whatever the split, the pieces must add up to the input again, with its case and spaces
    // untouched by the trimming and case folding of the query.
    QCOMPARE(result.text(), text);
}

void TestHighlightMatch::richTextEscapesTheInput()
{
    // The markup characters lie in the plain pieces on both sides of the match, so escaping has to
    // work piece by piece while the highlight's own span stays real markup.
    const QString html
        = highlightMatch(QStringLiteral("<b>Tea & honey</b>"), QStringLiteral("tea")).toHtml();
    QVERIFY(!html.contains(QStringLiteral("<b>")));
    QVERIFY(html.contains(QStringLiteral("&lt;b&gt;")));
    QVERIFY(html.contains(QStringLiteral("&amp; honey&lt;/b&gt;")));
    // The match in the orange text shade (the brand orange itself is too light for text).
    QVERIFY(html.contains(QStringLiteral("color:%1; background-color:#fff4eb;\">Tea</span>")
                              .arg(PosTheme::colors(PosTheme::Mode::light).accentText.name())));
    // Pins the shade itself; the check above reads it from the theme and would follow any change.
    QCOMPARE(PosTheme::colors(PosTheme::Mode::light).accentText.rgb(), qRgb(0xB3, 0x4B, 0x00));
}

void TestHighlightMatch::highlightKeepsTheShaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addRow("inside an Arabic word") << QStringLiteral("سيتريزين") << QStringLiteral("يتر");
    QTest::addRow("the end of an Arabic word")
        << QStringLiteral("باراسيتامول 500") << QStringLiteral("امول");
    // The query opens and closes the second word, so one word has two highlighted parts with plain
    // letters between them.
    QTest::addRow("twice in Arabic") << QStringLiteral("شراب السعال") << QStringLiteral("ال");
    QTest::addRow("Latin") << QStringLiteral("Panadol Extra") << QStringLiteral("nad");
}

// A match that starts inside a word must not cut the word into separately shaped pieces: the
// glyphs stay those of the plain name.
void TestHighlightMatch::highlightKeepsTheShaping()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    const PosHighlightedText highlighted = highlightMatch(text, query);
    // Without a match there would be one plain piece, and the comparison below would hold without
    // testing any highlight.
    QCOMPARE(highlighted.pieces.size() > 1, true);
    // The empty query marks nothing, so this baseline takes the same path as the highlighted text
    // and differs only in its formats.
    const QList<quint32> plain
        = glyphsOf(*laidOut(text, highlightMatch(text, QString()).formats()));
    QCOMPARE(glyphsOf(*laidOut(text, highlighted.formats())), plain);
}

void TestHighlightMatch::drawsTheHighlightOverItsLetters()
{
    const QString text = QStringLiteral("سيتريزين");
    const PosHighlightedText highlighted = highlightMatch(text, QStringLiteral("يتر"));
    const std::unique_ptr<QTextLayout> layout = laidOut(text, highlighted.formats());
    const QTextLine line = layout->lineAt(0);
    // The match covers letters 1 to 3, so its edges are the cursor positions 1 and 4. In
    // right-to-left text position 1 is the right-hand one, hence the min and max below, rounded
    // outwards to whole pixels.
    const qreal a = line.cursorToX(1);
    const qreal b = line.cursorToX(4);
    const int left = int(std::floor(std::min(a, b)));
    const int right = int(std::ceil(std::max(a, b)));

    // Room for the 400 pixel line with 10 pixels on each side, and 2 above and below it, which is
    // the offset passed to draw().
    QImage image(420, int(std::ceil(line.height())) + 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    highlighted.draw(&painter, *layout, QPointF(10, 2));
    painter.end();

    const QColor background = PosHighlightedText::highlightBackground();
    const QColor accent = PosHighlightedText::highlightColor();
    // Each counter stands for one kind of pixel. Blends at letter edges that fit none of the three
    // tests are passed over.
    int backgroundPixels = 0;
    int accentPixels = 0;
    int inkPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Allows one pixel of slack on each side. With left 60 and right 90 the match fills
            // columns 70 to 99, and 69 to 100 are accepted.
            const bool inside = x >= left + 10 - 1 && x <= right + 10;
            if (pixel == background) {
                QVERIFY2(inside, qPrintable(QStringLiteral("background at x %1").arg(x)));
                ++backgroundPixels;
            } else if (std::abs(pixel.red() - accent.red())
                           + std::abs(pixel.green() - accent.green())
                           + std::abs(pixel.blue() - accent.blue())
                       < 90) {
                QVERIFY2(inside, qPrintable(QStringLiteral("highlight ink at x %1").arg(x)));
                ++accentPixels;
            } else if (pixel.red() < 60 && pixel.green() < 60 && pixel.blue() < 60) {
                // Within the line box the match's letters are all in the highlight colour.
                const bool inLine = y >= 2 && y < 2 + int(line.height());
                // Here the slack goes inwards: in the same example only columns 72 to 98 must be
                // free of plain ink, because a joined neighbour's stroke may reach slightly over
                // the edge.
                const bool wellInside = x > left + 10 + 1 && x < right + 10 - 1;
                QVERIFY2(!wellInside || !inLine,
                         qPrintable(QStringLiteral("plain ink at x %1").arg(x)));
                ++inkPixels;
            }
        }
    }
    // The loop only judges pixels it meets, so a blank image would pass it. These counts prove
    // that background, highlighted letters and plain letters were all painted.
    QVERIFY(backgroundPixels > 0);
    QVERIFY(accentPixels > 0);
    QVERIFY(inkPixels > 0);
}

QTEST_MAIN(TestHighlightMatch)
#include "tst_highlightmatch.moc"
