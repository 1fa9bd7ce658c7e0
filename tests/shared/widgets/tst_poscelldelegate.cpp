#include "shared/widgets/poscelldelegate.h"

#include "core/utils/postext.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

// Where the delegate puts a cell's text: at the leading edge, inside the cell, cut when too long.
class TestPosCellDelegate : public QObject
{
    Q_OBJECT

private slots:
    void textSitsAtTheLeadingEdgeInsideTheCell_data();
    void textSitsAtTheLeadingEdgeInsideTheCell();
    void selectedCellUsesThePalettesHighlight();
    void cutMixedTextEndsWithItsEllipsis();
};

namespace {

struct Ink
{
    int left = -1;  // first column with text ink
    int right = -1; // last column with text ink
};

// Paints one cell of `width` × 36 on white and finds the columns the black text touched.
Ink paintCell(const QString &text,
              Qt::LayoutDirection direction,
              int width,
              bool selected = false,
              QImage *painted = nullptr)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), text);
    PosCellDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width, 36);
    option.direction = direction;
    option.font = QApplication::font();
    option.palette.setColor(QPalette::Text, Qt::black);
    option.palette.setColor(QPalette::Highlight, Qt::blue);
    option.palette.setColor(QPalette::HighlightedText, Qt::black);
    if (selected)
        option.state |= QStyle::State_Selected;
    QImage image(width, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    Ink ink;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < 36; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 128 && c.green() < 128 && c.blue() < 128) {
                if (ink.left < 0)
                    ink.left = x;
                ink.right = x;
                break;
            }
        }
    if (painted)
        *painted = image;
    return ink;
}

} // namespace

void TestPosCellDelegate::textSitsAtTheLeadingEdgeInsideTheCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("fits");
    const QString shortArabic = QStringLiteral("باراسيتامول");
    const QString longArabic = QStringLiteral("شراب للسعال بنكهة الفراولة للأطفال عبوة كبيرة");
    QTest::addRow("short, right to left") << shortArabic << Qt::RightToLeft << true;
    QTest::addRow("short, left to right")
        << QStringLiteral("Paracetamol") << Qt::LeftToRight << true;
    QTest::addRow("too long, right to left") << longArabic << Qt::RightToLeft << false;
    QTest::addRow("too long, left to right")
        << QStringLiteral("Paracetamol 500 mg tablets, box of twenty") << Qt::LeftToRight << false;
}

void TestPosCellDelegate::textSitsAtTheLeadingEdgeInsideTheCell()
{
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, fits);
    const int width = 160;
    const int padding = 10; // the delegate's default
    const Ink ink = paintCell(text, direction, width);
    QVERIFY2(ink.left >= 0, "no text was painted");
    // Inside the padded cell, with a pixel of slack for antialiasing.
    QVERIFY2(ink.left >= padding - 1 && ink.right <= width - padding,
             qPrintable(QStringLiteral("ink %1..%2").arg(ink.left).arg(ink.right)));
    if (direction == Qt::RightToLeft)
        QVERIFY(ink.right >= width - padding - 3);
    else
        QVERIFY(ink.left <= padding + 3);
    if (!fits) // cut to the cell: it reaches (nearly) across
        QVERIFY(ink.right - ink.left > width - 2 * padding - 30);
}

void TestPosCellDelegate::selectedCellUsesThePalettesHighlight()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QString());
    PosCellDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 40, 20);
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    option.state |= QStyle::State_Selected;
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    QCOMPARE(image.pixelColor(20, 10), QColor(0, 0, 255));
}

void TestPosCellDelegate::cutMixedTextEndsWithItsEllipsis()
{
    // A device name of Arabic words, a count and a Latin part in brackets, its Latin isolated
    // as the tables do: cut in a right-to-left cell, the ellipsis is the leftmost ink (three
    // low dots), not a digit or a letter with the ellipsis somewhere in the middle.
    const QString device
        = posIsolateLtrRuns(QStringLiteral("جهاز الكاشير 2 (Windows 10 Pro, POS-02)"));
    QImage image;
    const Ink ink = paintCell(device, Qt::RightToLeft, 160, false, &image);
    QVERIFY2(ink.left >= 0, "no text was painted");
    int top = 36;
    int bottom = -1;
    for (int x = ink.left; x < ink.left + 3; ++x)
        for (int y = 0; y < 36; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 128 && c.green() < 128 && c.blue() < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    QVERIFY2(bottom - top <= 3,
             qPrintable(QStringLiteral("leftmost ink is %1 px tall").arg(bottom - top + 1)));
}

QTEST_MAIN(TestPosCellDelegate)
#include "tst_poscelldelegate.moc"
