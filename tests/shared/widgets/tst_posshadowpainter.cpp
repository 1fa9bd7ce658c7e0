#include "shared/widgets/posshadowpainter.h"

#include "imagecompare.h"
#include "testtime.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

// The shadow painted in pieces must be the shadow of the whole box, for any box, corner, blur,
// pixel ratio and position, and a translucent box must not show its own shadow through it.
class TestPosShadowPainter : public QObject
{
    Q_OBJECT

private slots:
    void piecesMatchTheWholeShadow_data();
    void piecesMatchTheWholeShadow();
    void boxOfEverySizeSharesOneBlur();
};

namespace {

QImage canvas(const QSize &size, qreal dpr)
{
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

int inkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(line[x]) > 0;
    }
    return count;
}

} // namespace

void TestPosShadowPainter::piecesMatchTheWholeShadow_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<PosShadow>("shadow");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<qreal>("scale"); // a tile grown under the pointer

    const PosShadow small{QColor(17, 24, 39, 10), QPointF(0, 3), 10};
    const PosShadow medium{QColor(17, 24, 39, 15), QPointF(0, 6), 16};
    const PosShadow raised = PosShadowPainter::elevation(6, QColor(0, 0, 0, 56));
    const PosShadow sideways{QColor(22, 163, 74, 56), QPointF(-4, 5), 14};
    QTest::addRow("wide surface") << QRectF(40, 40, 1226, 552) << qreal(18) << small << 1.0 << 1.0;
    QTest::addRow("tall panel") << QRectF(40, 40, 300, 700) << qreal(22) << medium << 1.0 << 1.0;
    QTest::addRow("square corners") << QRectF(30, 30, 400, 200) << qreal(0) << medium << 1.0 << 1.0;
    QTest::addRow("fractional box")
        << QRectF(40.5, 41.25, 333.5, 150.75) << qreal(14) << raised << 1.0 << 1.0;
    QTest::addRow("offset sideways")
        << QRectF(40, 40, 260, 118) << qreal(18) << sideways << 1.0 << 1.0;
    QTest::addRow("pixel ratio 2") << QRectF(40, 40, 420, 260) << qreal(18) << small << 2.0 << 1.0;
    QTest::addRow("fractional ratio")
        << QRectF(40, 40, 300, 160) << qreal(16) << medium << 1.5 << 1.0;
    QTest::addRow("smaller than its corners")
        << QRectF(40, 40, 60, 30) << qreal(14) << raised << 1.0 << 1.0;
    QTest::addRow("grown tile") << QRectF(40, 40, 260, 118) << qreal(18) << raised << 1.0 << 1.02;
    QTest::addRow("round button") << QRectF(40, 40, 56, 56) << qreal(28) << sideways << 1.0 << 1.0;
}

void TestPosShadowPainter::piecesMatchTheWholeShadow()
{
    QFETCH(QRectF, box);
    QFETCH(qreal, radius);
    QFETCH(PosShadow, shadow);
    QFETCH(qreal, dpr);
    QFETCH(qreal, scale);

    const QSize size(int(box.right()) + 60, int(box.bottom()) + 60);
    QImage painted = canvas(size, dpr);
    {
        QPainter painter(&painted);
        painter.scale(scale, scale);
        PosShadowPainter::paint(&painter, box, radius, shadow);
    }
    QImage whole = canvas(size, dpr);
    {
        const qreal pad = PosShadowPainter::reach({shadow.color, QPointF(), shadow.blur}).left();
        QPainter painter(&whole);
        painter.scale(scale, scale);
        painter.drawImage(box.topLeft() + shadow.offset - QPointF(pad, pad),
                          PosShadowPainter::render(box.size(), radius, shadow, dpr));
    }
    QVERIFY(inkedPixels(whole) > 0);
    // A point of alpha here and there, where a curve's edge falls a hair differently.
    QVERIFY2(
        ImageCompare::largestDifference(painted, whole) <= 1,
        qPrintable(
            QStringLiteral("differs by %1").arg(ImageCompare::largestDifference(painted, whole))));
    // The box's own area stays clear where the shadow is offset under it.
    const QPointF middle = box.center() * scale * dpr;
    QCOMPARE(qAlpha(painted.pixel(middle.toPoint())), 0);
}

void TestPosShadowPainter::boxOfEverySizeSharesOneBlur()
{
    // Cards resizing frame by frame (a first layout, an animation) each paint a new size.
    const PosShadow shadow{QColor(17, 24, 39, 10), QPointF(0, 3), 10};
    QImage image = canvas(QSize(1400, 900), 1);
    QPainter painter(&image);
    PosShadowPainter::paint(&painter, QRectF(40, 40, 1000, 500), 18, shadow);
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= 50; ++i)
        PosShadowPainter::paint(&painter, QRectF(40, 40, 1000 + i * 3, 500 + i * 5), 18, shadow);
    // A blur of a box this large takes tens of milliseconds; fifty of them would be seconds.
    QVERIFY2(timer.elapsed() < TestTime::limit(1000), qPrintable(QString::number(timer.elapsed())));
}

QTEST_MAIN(TestPosShadowPainter)
#include "tst_posshadowpainter.moc"
