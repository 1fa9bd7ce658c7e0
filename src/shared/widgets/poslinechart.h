#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// One point of a chart: the title shown under it and its value.
struct PosChartPoint
{
    QString label;
    double value = 0.0;
};

// One line of a chart and how it is drawn.
struct PosChartSeries
{
    QList<PosChartPoint> points;
    QColor color; // invalid: the theme's colour for the series' position (orange, green, blue)
    qreal lineWidth = 3.0;
    // The area under the line, filled in the line's colour along the same curve, from
    // `fillTop` opacity at the top of the plot to `fillBottom` at its foot; 0 and 0: no fill.
    qreal fillTop = 0.12;
    qreal fillBottom = 0.12;
};

// A painted line chart: one or more series over a shared x axis (point i at x = i), each a
// monotone curve that never leaves the range of its data, horizontal grid lines only, the
// points' titles under the plot (thinned when they would collide), optional value labels at
// the left, a tooltip for the point under the pointer, and a short linear animation whenever
// the data change.
//
// The x axis runs left to right in both layout directions, as the Western digits of its
// titles do; every text is laid out left to right so "03-10" or "1,250" keep their order in a
// right-to-left window.
class PosLineChart : public QWidget
{
    Q_OBJECT

public:
    enum class EmptyWhen {
        noPoints,         // the chart is empty only without points
        nothingAboveZero, // also when no value is above 0
    };
    // The title under point `index` (of the longest series); an empty text shows none.
    using TitleText = std::function<QString(int index, const QString &label)>;
    using ValueText = std::function<QString(double value)>;
    // The tooltip of point `index` of series `series`; lines split at "\n".
    using TooltipText = std::function<QString(int series, int index)>;

    explicit PosLineChart(QWidget *parent = nullptr);
    ~PosLineChart() override;

    // Replaces the data; the change animates from what is shown now.
    void setSeries(const QList<PosChartSeries> &series);
    // One series of the default look in `color` (the theme's first colour when invalid).
    void setPoints(const QList<PosChartPoint> &points, const QColor &color = {});
    const QList<PosChartSeries> &series() const { return m_series; }

    // Handles of the curve as a share of each segment's width, 0 to 0.5 (0.28 by default).
    void setSmoothness(qreal smoothness);
    // Dots mark the points while the longest series has at most this many (0: never).
    void setDotsUpTo(int count);
    // The x axis ends at the last point but at no more than `span` (0: no limit) and no less
    // than 1; points beyond its end are cut off.
    void setMaxXSpan(int span);
    // The top of the y axis as a multiple of the largest value (1.25 by default).
    void setHeadroom(qreal headroom);
    // Titles: `space` px reserved under the plot, one title every `interval` x units (at the
    // nearest point), each text from `text` (the label unchanged by default), `pixelSize` type.
    void setTitleSpace(int space);
    void setTitleInterval(qreal interval);
    void setTitleText(TitleText text);
    void setTitlePixelSize(int pixelSize);
    // Value labels at the left, `width` px reserved (0: none, the default).
    void setValueAxis(int width, ValueText text);
    void setTooltipText(TooltipText text);
    void setEmptyText(const QString &text, EmptyWhen when = EmptyWhen::noPoints);
    void setAnimationDuration(int ms);

    // What is drawn, for callers and tests.
    bool isEmpty() const;
    bool showsDots() const;
    qreal xMax() const;
    double yMin() const { return m_yMin; }
    double yMax() const { return m_yMax; }
    QRectF plotRect() const;
    // The line of `series` in widget coordinates, at its final values.
    QPainterPath linePath(int series) const;
    // The titles drawn at the current size: point index and text.
    QList<QPair<int, QString>> shownTitles() const;
    bool isAnimating() const;
    int hoveredIndex() const { return m_hoverIndex; }

    QSize sizeHint() const override { return QSize(480, 220); }
    QSize minimumSizeHint() const override { return QSize(120, 80); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Title
    {
        int index;
        QString text;
        QRectF rect;
    };
    struct Drawn
    {
        QPainterPath line;
        QPainterPath area;
        QList<QPointF> points;
    };

    int longestCount() const;
    QList<QList<double>> shownValues() const;
    void updateRange();
    void invalidate();
    void rebuild() const;
    QPointF toScreen(qreal x, double y, const QRectF &plot) const;
    QColor seriesColor(int index) const;
    void paintTooltip(QPainter &painter) const;

    QList<PosChartSeries> m_series;
    qreal m_smoothness = 0.28;
    int m_dotsUpTo = 12;
    int m_maxXSpan = 0;
    qreal m_headroom = 1.25;
    int m_titleSpace = 28;
    qreal m_titleInterval = 1.0;
    int m_titlePixelSize = 11;
    TitleText m_titleText;
    int m_valueAxisWidth = 0;
    ValueText m_valueText;
    TooltipText m_tooltipText;
    QString m_emptyText;
    EmptyWhen m_emptyWhen = EmptyWhen::noPoints;

    // The animation runs from m_from (the values shown when the data changed, resampled to the
    // new points) and the range then shown, to the new data and range.
    QVariantAnimation *m_animation;
    QList<QList<double>> m_from;
    double m_fromYMin = 0;
    double m_fromYMax = 1;
    double m_yMin = 0;
    double m_yMax = 1;

    int m_hoverIndex = -1;
    int m_hoverSeries = -1;

    mutable bool m_dirty = true;
    mutable QList<Drawn> m_drawn;
    mutable QList<Title> m_titles;
    mutable QList<QPair<double, QString>> m_gridLines;
};
