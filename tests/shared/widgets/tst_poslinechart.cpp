/*
 * Tests the smoothed curve and the line chart drawn with it. The curve is checked on plain numbers
 * through PosMonotoneCurve::path, without a widget. The chart tests set the options first, then
 * hand over points, and read the result back through xMax, yMax, plotRect, linePath and
 * shownTitles. The last test shows the chart for real, because animation, hovering and painting
 * depend on time and events.
 */
#include "shared/widgets/poslinechart.h"
#include "shared/widgets/posmonotonecurve.h"
#include "testenvironment.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>

namespace {

// The label of each point is its index as text, so a title can be traced back to its point.
QList<PosChartPoint> points(const QList<double> &values)
{
    QList<PosChartPoint> out;
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append({QString::number(i), values[i]});
    return out;
}

} // namespace

class TestPosLineChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_poslinechart")); }
    void curveNeverLeavesItsSegments_data();
    void curveNeverLeavesItsSegments();
    void axesFollowThePoints_data();
    void axesFollowThePoints();
    void titlesThinOutAndFollowTheirText();
    void changesAnimateAndTheTooltipFindsThePoint();
};

void TestPosLineChart::curveNeverLeavesItsSegments_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<qreal>("smoothness");
    QTest::addRow("zeros around a spike") << QList<double>{0, 0, 0, 1500, 0, 0} << 0.28;
    QTest::addRow("a step") << QList<double>{0, 0, 100, 100, 100} << 0.28;
    QTest::addRow("zig-zag") << QList<double>{5, 90, 2, 80, 0, 60, 1} << 0.28;
    QTest::addRow("steep then flat") << QList<double>{0, 1000, 1001, 1002} << 0.5;
    QTest::addRow("falls below zero") << QList<double>{10, -40, 30} << 0.33;
    QTest::addRow("two points") << QList<double>{3, 9} << 0.28;
    // Asks for far longer handles than the other rows do; the bounds checked for every segment are
    // the same.
    QTest::addRow("handles beyond the limit are held") << QList<double>{0, 50, 0, 50} << 2.0;
}

// Each Bézier's handles lie within its two points' y values, so the curve (inside the hull of
// its handles) can never dip below a zero run or rise above a peak; and it passes every point.
void TestPosLineChart::curveNeverLeavesItsSegments()
{
    QFETCH(QList<double>, values);
    QFETCH(qreal, smoothness);
    QList<QPointF> data;
    for (qsizetype i = 0; i < values.size(); ++i)
        data.append(QPointF(i * 37.0, values[i]));
    const QPainterPath path = PosMonotoneCurve::path(data, smoothness);

    // One move to the first point, then three elements per cubic piece: five points make four
    // pieces and 1 + 3 * 4 = 13 elements.
    QCOMPARE(path.elementCount(), 1 + 3 * (data.size() - 1));
    QCOMPARE(QPointF(path.elementAt(0)), data.first());
    for (qsizetype seg = 0; seg + 1 < data.size(); ++seg) {
        const QPointF a = data[seg];
        const QPointF b = data[seg + 1];
        const qreal lo = std::min(a.y(), b.y());
        const qreal hi = std::max(a.y(), b.y());
        for (int k = 1; k <= 3; ++k) {
            // Elements of a piece follow each other as first handle, second handle, end point. For
            // seg 1 they are 4, 5 and 6, and 6 is also 3 * seg + 3, the index used for the end
            // point below.
            const QPainterPath::Element e = path.elementAt(int(1 + 3 * seg + k - 1));
            QVERIFY2(e.y >= lo - 1e-9 && e.y <= hi + 1e-9,
                     qPrintable(QStringLiteral("segment %1 handle %2: %3 outside %4..%5")
                                    .arg(seg)
                                    .arg(k)
                                    .arg(e.y)
                                    .arg(lo)
                                    .arg(hi)));
            // The handles stay between the two points sideways as well, so a piece cannot reach
            // back past its start or beyond its end.
            QVERIFY(e.x >= a.x() - 1e-9 && e.x <= b.x() + 1e-9);
        }
        QCOMPARE(QPointF(path.elementAt(int(3 * seg + 3))), b);
    }
    const QRectF bounds = path.boundingRect();
    // The data is not flipped into widget coordinates here, so the top of the rectangle is the
    // smallest value and its bottom the largest.
    QVERIFY(bounds.top() >= *std::min_element(values.begin(), values.end()) - 1e-9);
    QVERIFY(bounds.bottom() <= *std::max_element(values.begin(), values.end()) + 1e-9);
}

void TestPosLineChart::axesFollowThePoints_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("maxSpan");
    QTest::addColumn<qreal>("xMax");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<bool>("dots");
    QTest::addColumn<bool>("empty");
    // A single point still gets an axis one step wide, not zero. In the rows with a value above
    // zero the y axis ends a quarter above the highest one: 100 gives 125, 8 gives 10, 4 gives 5.
    QTest::addRow("one point") << QList<double>{100} << 100 << 1.0 << 125.0 << true << false;
    QTest::addRow("a week") << QList<double>{1, 2, 3, 4, 5, 6, 8} << 100 << 6.0 << 10.0 << true
                            << false;
    // This row and the next sit on both sides of the limit for dots: twelve points have them,
    // thirteen do not. The x axis ends at the last index, one less than the count.
    QTest::addRow("twelve points") << QList<double>(12, 4.0) << 100 << 11.0 << 5.0 << true << false;
    QTest::addRow("thirteen points")
        << QList<double>(13, 4.0) << 100 << 12.0 << 5.0 << false << false;
    // 150 points would end the axis at 149; the span of 100 holds it there. In the next row a span
    // of 0 lifts the limit and 149 comes back.
    QTest::addRow("axis held at its span")
        << QList<double>(150, 8.0) << 100 << 100.0 << 10.0 << false << false;
    QTest::addRow("no span limit")
        << QList<double>(150, 8.0) << 0 << 149.0 << 10.0 << false << false;
    // Three points are present, so the x axis and the dots follow them, but with nothingAboveZero
    // the chart still counts as empty.
    QTest::addRow("nothing above zero")
        << QList<double>{0, 0, -1} << 100 << 2.0 << 0.0 << true << true;
    QTest::addRow("no points") << QList<double>{} << 100 << 1.0 << 1.0 << false << true;
}

void TestPosLineChart::axesFollowThePoints()
{
    QFETCH(QList<double>, values);
    QFETCH(int, maxSpan);
    QFETCH(qreal, xMax);
    QFETCH(double, yMax);
    QFETCH(bool, dots);
    QFETCH(bool, empty);
    PosLineChart chart;
    chart.resize(800, 200);
    chart.setMaxXSpan(maxSpan);
    chart.setEmptyText(QStringLiteral("لا توجد مبيعات بعد"),
                       PosLineChart::EmptyWhen::nothingAboveZero);
    chart.setPoints(points(values));
    QCOMPARE(chart.xMax(), xMax);
    QCOMPARE(chart.yMax(), yMax);
    QCOMPARE(chart.showsDots(), dots);
    QCOMPARE(chart.isEmpty(), empty);
    if (!empty) {
        // The line is cut at the axis' end and never reaches past the plot.
        const QRectF plot = chart.plotRect();
        // The path is in the same widget coordinates as the plot, where y grows downwards, so the
        // top edge is the smaller number.
        const QRectF line = chart.linePath(0).boundingRect();
        QVERIFY(line.right() <= plot.right() + 1e-6);
        QVERIFY(line.top() >= plot.top() - 1e-6 && line.bottom() <= plot.bottom() + 1e-6);
    }
}

void TestPosLineChart::titlesThinOutAndFollowTheirText()
{
    PosLineChart chart;
    chart.setLayoutDirection(Qt::RightToLeft);
    chart.resize(1600, 400);
    QList<PosChartPoint> year;
    const QDate first(2025, 1, 1);
    for (int i = 0; i < 365; ++i)
        year.append({first.addDays(i).toString(Qt::ISODate), double(1000 + (i * 37) % 500)});
    // Cuts the month and day out of an ISO date: 2025-01-01 becomes 01-01, the first title
    // expected below.
    chart.setTitleText([](int, const QString &label) { return label.mid(5, 5); });
    chart.setPoints(year);

    const auto titles = chart.shownTitles();
    // The bounds are loose on purpose of the layout: 365 titles must thin out to fewer than 120,
    // but more than ten have to remain.
    QVERIFY2(titles.size() > 10 && titles.size() < 120, qPrintable(QString::number(titles.size())));
    QCOMPARE(titles.first(), qMakePair(0, QStringLiteral("01-01")));
    for (qsizetype i = 1; i < titles.size(); ++i)
        QVERIFY(titles[i].first > titles[i - 1].first);
    // Time runs left to right in a right-to-left window too.
    const QPainterPath line = chart.linePath(0);
    QVERIFY(line.elementAt(0).x < line.elementAt(line.elementCount() - 1).x);

    // A few points each get their title; the caller's text can leave some out.
    chart.resize(800, 200);
    chart.setTitleText(
        [](int index, const QString &label) { return index % 3 == 0 ? label : QString(); });
    chart.setPoints(points(QList<double>(24, 5.0)));
    QList<int> shown;
    for (const auto &title : chart.shownTitles())
        shown.append(title.first);
    // Of the indexes 0 to 23 the text function answers every third, the last being 21; an empty
    // text leaves its title out.
    QCOMPARE(shown, (QList<int>{0, 3, 6, 9, 12, 15, 18, 21}));

    // A real interval puts each title at its nearest point.
    chart.setTitleText({});
    // 100 / 6 is about 16.67, so the titles fall at 0, 16.67, 33.33, 50, 66.67 and 83.33, rounded
    // to 17, 33, 50, 67 and 83. The next would be 100, past the last index 99.
    chart.setTitleInterval(100.0 / 6);
    chart.setPoints(points(QList<double>(100, 5.0)));
    shown.clear();
    for (const auto &title : chart.shownTitles())
        shown.append(title.first);
    QCOMPARE(shown, (QList<int>{0, 17, 33, 50, 67, 83}));
}

void TestPosLineChart::changesAnimateAndTheTooltipFindsThePoint()
{
    PosLineChart chart;
    chart.resize(700, 220);
    chart.setTooltipText([&chart](int series, int index) {
        return QStringLiteral("%1\n%2").arg(chart.series()[series].points[index].value).arg(index);
    });
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    chart.setPoints(points({10, 20, 30}));
    QVERIFY(!chart.isAnimating()); // nothing shown before: no animation from an empty chart
    chart.setPoints(points({30, 20, 10, 40}));
    QVERIFY(chart.isAnimating());
    // The axis already has its new end for the highest value 40 while the line is still moving.
    QCOMPARE(chart.yMax(), 50.0);
    QTRY_VERIFY_WITH_TIMEOUT(!chart.isAnimating(), 1000);

    const QRectF plot = chart.plotRect();
    // Four points span three steps, so index 2 lies at two thirds of the width. The pointer is at
    // half height, away from the point's own value of 10 on an axis to 50: the hover goes by x.
    const QPointF third(plot.left() + plot.width() * 2 / 3, plot.center().y());
    QMouseEvent move(QEvent::MouseMove,
                     third,
                     chart.mapToGlobal(third),
                     Qt::NoButton,
                     Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers before it returns, so the hovered index can be read on the next line.
    QApplication::sendEvent(&chart, &move);
    QCOMPARE(chart.hoveredIndex(), 2);
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Rendered while a point is hovered, so painting runs with the tooltip's state set.
    chart.render(&image);
    QVERIFY(image.pixelColor(chart.linePath(0).pointAtPercent(0.5).toPoint()) != QColor(Qt::white));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chart, &leave);
    QCOMPARE(chart.hoveredIndex(), -1);
}

QTEST_MAIN(TestPosLineChart)
#include "tst_poslinechart.moc"
