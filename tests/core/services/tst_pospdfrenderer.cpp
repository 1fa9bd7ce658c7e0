/*
 * Paints a receipt into PDF writers that act as printers, then reads the bytes back to check page
 * count, page size and text. A plain QPdfWriter takes the roll's page, SheetOnlyPrinter refuses
 * it, and so the data rows lead PosPdfRenderer::paint() down both ways. receiptOf() sets the
 * length of the content, short or long, for each of them.
 */
#include "core/services/pospdfrenderer.h"
#include "pdftools.h"
#include "testenvironment.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTest>

// Painting a document on a printer's device: on a page of the roll's size when the printer
// takes one, else on the printer's own page.
namespace {

// A printer whose driver knows only its own sheet (no custom size), as many office printers.
class SheetOnlyPrinter : public QPdfWriter
{
public:
    explicit SheetOnlyPrinter(QIODevice *device)
        : QPdfWriter(device)
    {
        setResolution(600);
        // The sheet in force from the start, and still in force after a refused layout.
        QPdfWriter::setPageLayout(QPageLayout(QPageSize(QPageSize::A5),
                                              QPageLayout::Portrait,
                                              QMarginsF(10, 10, 10, 10),
                                              QPageLayout::Millimeter));
    }

    // Returns false without touching the current layout for any size but A5. Other changes, such
    // as new margins on A5, still go through.
    bool setPageLayout(const QPageLayout &layout) override
    {
        if (layout.pageSize().id() != QPageSize::A5)
            return false;
        return QPdfWriter::setPageLayout(layout);
    }
};

// A heading, the given number of rows, a divider and the total. "9,999" occurs only in the total,
// as the rows end in ",500", so finding it proves that the last block was painted.
PosPdfBlocks receiptOf(int lines)
{
    const QFont font(QStringLiteral("Noto Naskh Arabic"), 10);
    PosPdfBlocks blocks;
    blocks.append(PosPdfBlock::line(QStringLiteral("صيدلية النور"), font, true));
    for (int line = 1; line <= lines; ++line)
        blocks.append(PosPdfBlock::row(
            QStringLiteral("صنف %1").arg(line), QStringLiteral("%1,500").arg(line), font));
    blocks.append(PosPdfBlock::divider());
    blocks.append(PosPdfBlock::row(QStringLiteral("الإجمالي"), QStringLiteral("9,999"), font));
    return blocks;
}

} // namespace

class TestPosPdfRenderer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_pospdfrenderer")); }
    void paintsOnAnyPrinter_data();
    void paintsOnAnyPrinter();
};

void TestPosPdfRenderer::paintsOnAnyPrinter_data()
{
    QTest::addColumn<bool>("sheetOnly");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    // Height 0 means not checked, as the roll's length follows the content. 80 mm is 80 * 72 /
    // 25.4 = 226.77 points, compared as 227.
    QTest::addColumn<QSizeF>("pagePoints");
    // The roll's page is as long as the content, however long.
    QTest::addRow("roll, short") << false << 3 << 1 << QSizeF(80 * 72 / 25.4, 0);
    QTest::addRow("roll, long") << false << 120 << 1 << QSizeF(80 * 72 / 25.4, 0);
    // The printer's sheet, with as many sheets as the content needs.
    QTest::addRow("sheet, short") << true << 3 << 1 << QSizeF(419.5, 595.3);
    QTest::addRow("sheet, long") << true << 120 << 4 << QSizeF(419.5, 595.3);
}

void TestPosPdfRenderer::paintsOnAnyPrinter()
{
    QFETCH(bool, sheetOnly);
    QFETCH(int, lines);
    QFETCH(int, pages);
    QFETCH(QSizeF, pagePoints);
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    std::unique_ptr<QPdfWriter> printer = sheetOnly ? std::make_unique<SheetOnlyPrinter>(&buffer)
                                                    : std::make_unique<QPdfWriter>(&buffer);
    const PosPageFormat format = PosPageFormat::forWidth(PosPrinterWidth::mm80);
    QVERIFY2(PosPdfRenderer::paint(receiptOf(lines), format, printer.get()),
             "the printer took no page");
    // The writer is destroyed before the bytes are read, so nothing can still be added to them.
    printer.reset();

    QCOMPARE(PdfTools::pageCount(pdf), pages);
    const std::optional<QSizeF> size = PdfTools::pageSize(pdf);
    QVERIFY(size);
    QCOMPARE(qRound(size->width()), qRound(pagePoints.width()));
    if (pagePoints.height() > 0)
        QCOMPARE(qRound(size->height()), qRound(pagePoints.height()));
    const QString text = PdfTools::text(pdf);
    // The first and the last text together show that neither end was cut off, also when the
    // content runs over several sheets.
    QVERIFY2(text.contains(QStringLiteral("صيدلية النور")), qPrintable(text.left(200)));
    QVERIFY2(text.contains(QStringLiteral("9,999")), qPrintable(text.right(200)));
}

QTEST_MAIN(TestPosPdfRenderer)
#include "tst_pospdfrenderer.moc"
