#include "shared/widgets/posboxpatch.h"

#include "imagecompare.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// A box pieced from its copied corners and filled sides must be the box painted as one path,
// on any background, at any size and place, with or without its outline.
class TestPosBoxPatch : public QObject
{
    Q_OBJECT

private slots:
    void piecesMatchThePath_data();
    void piecesMatchThePath();
};

void TestPosBoxPatch::piecesMatchThePath_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QColor>("background");

    const QColor line(0x1F, 0x2A, 0x37, 46); // a translucent outline, as the theme's lines are
    QTest::newRow("card with a translucent outline")
        << QRect(8, 4, 300, 76) << qreal(14) << QColor(Qt::white) << line << QColor(0xF4F6F8);
    QTest::newRow("surface, half-pixel radius")
        << QRect(0, 0, 420, 900) << qreal(17.5) << QColor(Qt::white) << QColor(0xE8EDF2)
        << QColor(0xF4F6F8);
    QTest::newRow("translucent fill on a dark page")
        << QRect(3, 5, 120, 64) << qreal(10) << QColor(40, 200, 120, 90) << QColor()
        << QColor(0x121417);
    QTest::newRow("no radius") << QRect(2, 2, 50, 40) << qreal(0) << QColor(Qt::white)
                               << QColor(Qt::black) << QColor(Qt::gray);
    QTest::newRow("smaller than its corners: drawn whole")
        << QRect(4, 4, 30, 20) << qreal(18) << QColor(Qt::white) << line << QColor(0xF4F6F8);
}

void TestPosBoxPatch::piecesMatchThePath()
{
    QFETCH(QRect, box);
    QFETCH(qreal, radius);
    QFETCH(QColor, fill);
    QFETCH(QColor, border);
    QFETCH(QColor, background);
    const PosBoxLook look{radius, fill, border};
    const QSize canvas = box.size() + QSize(box.left() + 6, box.top() + 6);

    QImage pieced(canvas, QImage::Format_ARGB32_Premultiplied);
    pieced.fill(background);
    QImage whole = pieced;
    {
        QPainter painter(&pieced);
        PosBoxPatch::paint(&painter, box, look);
    }
    {
        QPainter painter(&whole);
        PosBoxPatch::paintDirect(&painter, box, look);
    }
    // Blending the copy over the page rounds once more than painting on it.
    QVERIFY2(ImageCompare::largestDifference(pieced, whole) <= 2,
             qPrintable(QString::number(ImageCompare::largestDifference(pieced, whole))));
}

QTEST_MAIN(TestPosBoxPatch)
#include "tst_posboxpatch.moc"
