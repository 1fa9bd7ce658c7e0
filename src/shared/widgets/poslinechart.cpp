/*
 * Draws line charts from two caches: the geometry, which rebuild() works out in widget
 * coordinates, and a pixmap, which paintChart() fills from it and paintEvent() copies. Setters
 * that affect the drawing drop both through invalidate(), and the next paint makes them again. New
 * data blend in from the values and range on screen by the animation's progress from 0 to 1, and
 * each tick drops both caches too. The tooltip is painted over the copied pixmap, so moving the
 * pointer redraws no curve.
 */
#include "shared/widgets/poslinechart.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posmonotonecurve.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal sidePad = 8;  // room for a dot or a thick line end at the first and last point
constexpr qreal topPad = 8;   // room for the line's width at the top of the axis
constexpr qreal titleGap = 6; // between the plot's foot and the titles, and between two titles
constexpr qreal dotRadius = 3.5;
constexpr qreal dotEdge = 2.5;
constexpr int strokePiece = 24; // segments per stroked piece of a line
constexpr qreal denseGap = 6;   // px between neighbouring points below which segments are straight
constexpr int textFlags = Qt::AlignCenter | Qt::TextForceLeftToRight;

// A round step that cuts `range` into about four bands: 1, 2, 2.5 or 5 times a power of ten.
double niceStep(double range)
{
    // Written so that NaN ends here as well as zero and negative ranges; the logarithm below needs
    // a positive number.
    if (!(range > 0))
        return 1;
    // For a range of 100, raw is 25, the magnitude 10 and norm 2.5, so the step is 25. For 130,
    // norm is 3.25, which goes up to 5 and gives a step of 50.
    const double raw = range / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    const double nice = norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 2.5 ? 2.5 : norm <= 5 ? 5 : 10;
    return nice * magnitude;
}

// `values` read at `count` evenly spread positions, so a curve of another length can turn
// into the new one smoothly.
QList<double> resampled(const QList<double> &values, qsizetype count)
{
    // Without old values the result is all zeros, so a newly added series rises from 0.
    QList<double> out(count, 0.0);
    if (values.isEmpty())
        return out;
    for (qsizetype i = 0; i < count; ++i) {
        // The first and last positions fall on the first and last values: {0, 10} read at 3
        // positions gives 0, 5, 10. A single position reads the first value.
        const double at
            = count > 1 ? double(i) / double(count - 1) * double(values.size() - 1) : 0.0;
        const auto lo = qsizetype(std::floor(at));
        // At the last position lo is already the last index, so hi has to stop there too.
        const qsizetype hi = std::min(lo + 1, values.size() - 1);
        out[i] = values[lo] + (values[hi] - values[lo]) * (at - double(lo));
    }
    return out;
}

} // namespace

PosLineChart::PosLineChart(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    // Without tracking, move events arrive only while a button is pressed, and hovering would show
    // no tooltip.
    setMouseTracking(true);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(150);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { invalidate(); });
    // Only the pixmap holds theme colours, so the geometry is kept and just the drawing is done
    // again.
    PosTheme::whenChanged(this, [this] {
        m_layer = QPixmap();
        update();
    });
}

PosLineChart::~PosLineChart() = default;

void PosLineChart::setSeries(const QList<PosChartSeries> &series)
{
    const bool wasShown = !isEmpty();
    // Has to be read before the animation stops and m_series is replaced, as it depends on both. A
    // point on its way from 0 to 100 that is interrupted at 0.4 then starts again from 40 instead
    // of jumping.
    const QList<QList<double>> before = shownValues();
    // The range shown at this moment, which the animation starts from.
    const qreal t = isAnimating() ? m_animation->currentValue().toReal() : 1.0;
    const double shownMin = m_fromYMin + (m_yMin - m_fromYMin) * t;
    const double shownMax = m_fromYMax + (m_yMax - m_fromYMax) * t;

    m_animation->stop();
    m_series = series;
    updateRange();
    // The old index may not exist in the new data; the tooltip stays away until the pointer moves
    // again.
    m_hoverIndex = -1;

    m_from.clear();
    // Blending needs something on screen to start from and something to end at; a first showing, a
    // hidden widget or a duration of 0 goes straight to the new data.
    const bool animate = wasShown && !isEmpty() && isVisible() && m_animation->duration() > 0;
    // Every series gets as many start values as it has points. The zeros used without animation
    // have no effect, since at progress 1 the blend gives the point's own value.
    for (qsizetype s = 0; s < m_series.size(); ++s) {
        const qsizetype count = m_series[s].points.size();
        if (animate)
            m_from.append(resampled(s < before.size() ? before[s] : QList<double>{}, count));
        else
            m_from.append(QList<double>(count, 0.0));
    }
    if (animate) {
        m_fromYMin = shownMin;
        m_fromYMax = shownMax;
        m_animation->start();
    } else {
        m_fromYMin = m_yMin;
        m_fromYMax = m_yMax;
    }
    invalidate();
}

void PosLineChart::setPoints(const QList<PosChartPoint> &points, const QColor &color)
{
    // The line width and fill keep the defaults of PosChartSeries.
    PosChartSeries one;
    one.points = points;
    one.color = color;
    setSeries({one});
}

void PosLineChart::setSmoothness(qreal smoothness)
{
    // Two handles longer than half of their segment would pass each other.
    m_smoothness = std::clamp(smoothness, 0.0, 0.5);
    invalidate();
}

void PosLineChart::setDotsUpTo(int count)
{
    m_dotsUpTo = count;
    invalidate();
}

void PosLineChart::setMaxXSpan(int span)
{
    m_maxXSpan = std::max(0, span);
    invalidate();
}

void PosLineChart::setHeadroom(qreal headroom)
{
    // A factor below 1 would put the largest value above the top of the axis.
    m_headroom = std::max<qreal>(1.0, headroom);
    updateRange();
    // The start of the range moves along with its end, so the new headroom shows at once, even
    // while the values are still being animated.
    m_fromYMin = m_yMin;
    m_fromYMax = m_yMax;
    invalidate();
}

void PosLineChart::setTitleSpace(int space)
{
    m_titleSpace = std::max(0, space);
    invalidate();
}

void PosLineChart::setTitleInterval(qreal interval)
{
    // rebuild() walks the axis in steps of this interval and would never reach the end with a step
    // of 0.
    m_titleInterval = interval > 0 ? interval : 1.0;
    invalidate();
}

void PosLineChart::setTitleText(TitleText text)
{
    m_titleText = std::move(text);
    invalidate();
}

void PosLineChart::setTitlePixelSize(int pixelSize)
{
    m_titlePixelSize = std::max(6, pixelSize);
    invalidate();
}

void PosLineChart::setValueAxis(int width, ValueText text)
{
    m_valueAxisWidth = std::max(0, width);
    m_valueText = std::move(text);
    invalidate();
}

void PosLineChart::setTooltipText(TooltipText text)
{
    // The tooltip is not part of the cached pixmap, so a repaint is enough.
    m_tooltipText = std::move(text);
    update();
}

void PosLineChart::setEmptyText(const QString &text, EmptyWhen when)
{
    m_emptyText = text;
    m_emptyWhen = when;
    invalidate();
}

void PosLineChart::setAnimationDuration(int ms)
{
    // A duration of 0 makes setSeries() skip the animation.
    m_animation->setDuration(std::max(0, ms));
}

bool PosLineChart::isEmpty() const
{
    // The first point that counts settles it. With nothingAboveZero, a chart of only negative
    // values is empty as well.
    for (const PosChartSeries &s : m_series) {
        for (const PosChartPoint &p : s.points) {
            if (m_emptyWhen == EmptyWhen::noPoints || p.value > 0)
                return false;
        }
    }
    return true;
}

bool PosLineChart::showsDots() const
{
    const int n = longestCount();
    return m_dotsUpTo > 0 && n > 0 && n <= m_dotsUpTo;
}

qreal PosLineChart::xMax() const
{
    // The span counts the gaps between points: 31 points give 30, and a limit of 6 leaves points 0
    // to 6. The minimum of 1 keeps a single point from causing a division by zero when x is
    // scaled.
    int span = longestCount() - 1;
    if (m_maxXSpan > 0)
        span = std::min(span, m_maxXSpan);
    return std::max(1, span);
}

QRectF PosLineChart::plotRect() const
{
    // In a widget too small for its margins, the width or height comes out negative; rebuild()
    // then draws nothing.
    return QRectF(QPointF(m_valueAxisWidth + sidePad, topPad),
                  QPointF(width() - sidePad, height() - m_titleSpace));
}

QPainterPath PosLineChart::linePath(int series) const
{
    if (series < 0 || series >= m_series.size())
        return {};
    const QRectF plot = plotRect();
    QList<QPointF> points;
    const QList<PosChartPoint> &data = m_series[series].points;
    // The point at the end of the axis is included: an xMax() of 6 gives 7 points.
    const auto shown = std::min<qsizetype>(data.size(), qsizetype(std::ceil(xMax())) + 1);
    for (qsizetype i = 0; i < shown; ++i) {
        // Scaled here by the final range and not through toScreen(), which follows the animation.
        // updateRange() keeps yMax above yMin, so the division holds.
        const qreal x = plot.left() + qreal(i) / xMax() * plot.width();
        const qreal y
            = plot.bottom() - (data[i].value - m_yMin) / (m_yMax - m_yMin) * plot.height();
        points.append(QPointF(x, y));
    }
    return PosMonotoneCurve::path(points, m_smoothness);
}

QList<QPair<int, QString>> PosLineChart::shownTitles() const
{
    // The titles may be asked for before the first paint, or between a setter and the next one.
    if (m_dirty)
        rebuild();
    QList<QPair<int, QString>> out;
    for (const Title &title : m_titles)
        out.append({title.index, title.text});
    return out;
}

QString PosLineChart::tooltipFor(int series, int index) const
{
    if (series < 0 || series >= m_series.size() || index < 0
        || index >= m_series[series].points.size())
        return {};
    if (m_tooltipText)
        return m_tooltipText(series, index);
    // Without a callback the value is rounded to a whole number, so 12.6 reads "13".
    return QLocale::c().toString(m_series[series].points[index].value, 'f', 0);
}

bool PosLineChart::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

int PosLineChart::longestCount() const
{
    qsizetype n = 0;
    for (const PosChartSeries &s : m_series)
        n = std::max(n, s.points.size());
    return int(n);
}

QList<QList<double>> PosLineChart::shownValues() const
{
    const qreal t = isAnimating() ? m_animation->currentValue().toReal() : 1.0;
    QList<QList<double>> out;
    for (qsizetype s = 0; s < m_series.size(); ++s) {
        const QList<PosChartPoint> &points = m_series[s].points;
        QList<double> values(points.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            // A point without a start value starts at its own value and so stands still.
            const double from
                = s < m_from.size() && i < m_from[s].size() ? m_from[s][i] : points[i].value;
            values[i] = from + (points[i].value - from) * t;
        }
        out.append(values);
    }
    return out;
}

void PosLineChart::updateRange()
{
    // Both start at 0, so the axis includes zero whatever the data.
    double largest = 0;
    double smallest = 0;
    for (const PosChartSeries &s : m_series) {
        for (const PosChartPoint &p : s.points) {
            if (std::isfinite(p.value)) {
                largest = std::max(largest, p.value);
                smallest = std::min(smallest, p.value);
            }
        }
    }
    // With a headroom of 1.25, a largest value of 80 gives a top of 100, and values down to -40
    // with none above 0 give -50 to 0. Data that are all zero get 0 to 1, so the range is never
    // empty.
    m_yMax = largest > 0 ? largest * m_headroom : (smallest < 0 ? 0.0 : 1.0);
    m_yMin = smallest < 0 ? smallest * m_headroom : 0.0;
}

void PosLineChart::invalidate()
{
    // Nothing is computed here, so several setters in a row cost a single rebuild at the next
    // paint.
    m_dirty = true;
    m_layer = QPixmap();
    update();
}

QColor PosLineChart::seriesColor(int index) const
{
    // A series reads at 3 : 1 or more on the card it is drawn on, in both modes.
    const PosColors &c = PosTheme::colors();
    if (index >= 0 && index < m_series.size() && m_series[index].color.isValid())
        return PosTheme::readableOn(m_series[index].color, c.card, 3.0);
    // The theme colours repeat after three series, so the fourth looks like the first.
    const QColor palette[] = {c.accent, c.brandText, c.secondary};
    return PosTheme::readableOn(palette[index % 3], c.card, 3.0);
}

QPointF PosLineChart::toScreen(qreal x, double y, const QRectF &plot) const
{
    // The range is blended by the same progress as the values, so the points and the grid move
    // together.
    const qreal t = isAnimating() ? m_animation->currentValue().toReal() : 1.0;
    const double lo = m_fromYMin + (m_yMin - m_fromYMin) * t;
    const double hi = m_fromYMax + (m_yMax - m_fromYMax) * t;
    const double span = hi - lo > 0 ? hi - lo : 1.0;
    // Screen y grows downwards, so values are measured up from the foot: with a range of 0 to 100
    // and a plot from y 8 to 208, 25 lands at 158.
    return QPointF(plot.left() + x / xMax() * plot.width(),
                   plot.bottom() - (y - lo) / span * plot.height());
}

void PosLineChart::rebuild() const
{
    // The lists are emptied before the early return below, so an empty or too small chart keeps no
    // old lines or titles.
    m_dirty = false;
    m_drawn.clear();
    m_titles.clear();
    m_gridLines.clear();
    const QRectF plot = plotRect();
    if (isEmpty() || plot.width() <= 0 || plot.height() <= 0)
        return;

    const qreal t = isAnimating() ? m_animation->currentValue().toReal() : 1.0;
    const double lo = m_fromYMin + (m_yMin - m_fromYMin) * t;
    const double hi = m_fromYMax + (m_yMax - m_fromYMax) * t;
    // Areas close at value 0, not at the foot of the plot, so negative values fill from the zero
    // line downwards.
    const qreal baseline = toScreen(0, std::clamp(0.0, lo, hi), plot).y();
    const qsizetype reach = qsizetype(std::ceil(xMax())) + 1; // points past the axis are cut

    // Points closer than a few pixels: a curve between them draws the same pixels as straight
    // segments, at a fraction of the stroking cost.
    m_dense = plot.width() / xMax() < denseGap;
    const QList<QList<double>> values = shownValues();
    for (const QList<double> &series : values) {
        Drawn drawn;
        const qsizetype shown = std::min(series.size(), reach);
        drawn.points.reserve(shown);
        // A value that is not finite has no place on the axis, and updateRange() skipped it; it is
        // drawn at 0.
        for (qsizetype i = 0; i < shown; ++i)
            drawn.points.append(
                toScreen(qreal(i), std::isfinite(series[i]) ? series[i] : 0.0, plot));
        // In a plot 600 px wide, 101 points lie 6 px apart and are still curved; 201 points lie 3
        // px apart and are joined by straight segments.
        const qreal smoothness = m_dense ? 0.0 : m_smoothness;
        drawn.line = PosMonotoneCurve::path(drawn.points, smoothness);
        drawn.strokes = PosMonotoneCurve::pieces(drawn.points, smoothness, strokePiece);
        if (!drawn.points.isEmpty()) {
            // The outline follows the curve, drops to the baseline under the last point and runs
            // back to below the first.
            drawn.area = drawn.line;
            drawn.area.lineTo(drawn.points.last().x(), baseline);
            drawn.area.lineTo(drawn.points.first().x(), baseline);
            drawn.area.closeSubpath();
        }
        m_drawn.append(drawn);
    }

    // A range of -50 to 100 gives a step of 50 and lines at -50, 0, 50 and 100. The loop starts at
    // the first multiple inside the range, and its small tolerance keeps rounding errors from
    // losing the top line.
    const double step = niceStep(hi - lo);
    for (double v = std::ceil(lo / step) * step; v <= hi + step * 1e-9; v += step)
        m_gridLines.append({v, m_valueText ? m_valueText(v) : QString()});

    // Titles at every interval, each at its nearest point. When they would collide, only every
    // stride-th is kept, the stride the smallest that fits the widest title, so many points thin
    // out evenly instead of overprinting.
    const int n = longestCount();
    int longest = 0;
    for (int s = 0; s < m_series.size(); ++s) {
        // Labels come from the longest series; among equally long ones the last wins.
        if (m_series[s].points.size() == n)
            longest = s;
    }
    // A title that may be drawn: `step` is its multiple of the title interval, which the stride is
    // tested against, `index` is its point, and a `width` of 0 means not measured yet.
    struct Candidate
    {
        int step;
        int index;
        QString text;
        qreal width;
    };
    QList<Candidate> candidates;
    const QFontMetricsF metrics(PosTheme::font(m_titlePixelSize));
    qreal widest = 0;
    int lastIndex = -1;
    for (int k = 0;; ++k) {
        const qreal v = k * m_titleInterval;
        if (v > xMax() + 1e-9)
            break;
        // An interval of 1.5 gives points 0, 2 and 3. One of 0.5 reaches point 1 twice, at 0.5 and
        // at 1, and the second is skipped.
        const int index = int(std::lround(v));
        if (index < 0 || index >= n || index == lastIndex)
            continue;
        lastIndex = index;
        const QString &label = m_series[longest].points[index].label;
        QString text = m_titleText ? m_titleText(index, label) : label;
        if (text.isEmpty())
            continue;
        candidates.append({k, index, std::move(text), 0});
    }
    // The widest title sets the stride; with many titles an even sample of them tells it
    // (titles of one chart are alike: dates, hours, months), and only the kept ones are measured.
    const qsizetype sampleStep = std::max<qsizetype>(1, candidates.size() / 48);
    // With 100 titles the sample step is 2, so 50 are measured.
    for (qsizetype i = 0; i < candidates.size(); i += sampleStep) {
        candidates[i].width = metrics.horizontalAdvance(candidates[i].text) + 2;
        widest = std::max(widest, candidates[i].width);
    }
    // With 30 intervals over 464 px, a step is about 15.5 px; a widest title of 30 px plus the gap
    // needs 36, so every third title is kept.
    const qreal stepPixels = m_titleInterval / xMax() * plot.width();
    const int stride
        = stepPixels > 0 ? std::max(1, int(std::ceil((widest + titleGap) / stepPixels))) : 1;
    const qreal titleTop = plot.bottom() + titleGap;
    qreal lastRight = -1e9;
    for (Candidate &c : candidates) {
        // Tests the multiple, not the position in the list, so titles dropped for empty text do
        // not shift the others off their even spacing.
        if (c.step % stride != 0)
            continue;
        if (c.width == 0)
            c.width = metrics.horizontalAdvance(c.text) + 2;
        const qreal centre = toScreen(c.index, 0, plot).x();
        // The first and last titles are pulled inside the widget; one that would then run
        // into its neighbour gives way.
        const qreal left = std::clamp(centre - c.width / 2, 0.0, std::max(0.0, width() - c.width));
        // This also catches a title wider than the sampled ones, for which the stride may be too
        // small.
        if (left < lastRight + titleGap)
            continue;
        m_titles.append(
            {c.index, std::move(c.text), QRectF(left, titleTop, c.width, metrics.height())});
        lastRight = left + c.width;
    }
}

void PosLineChart::resizeEvent(QResizeEvent *event)
{
    // Point positions and the pixmap both depend on the widget's size.
    m_dirty = true;
    m_layer = QPixmap();
    QWidget::resizeEvent(event);
}

void PosLineChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setLayoutDirection(Qt::LeftToRight);
    if (isEmpty()) {
        if (!m_emptyText.isEmpty()) {
            painter.setFont(PosTheme::font(13, QFont::Medium));
            painter.setPen(PosTheme::colors().muted);
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        }
        return;
    }
    // The chart itself is drawn once per change of data, size, theme or animation step and
    // kept; a repaint for the pointer's tooltip (or a parent's repaint) is then a copy.
    const qreal dpr = devicePixelRatioF();
    // A window moved to a screen of another density needs a new pixmap, but not new geometry,
    // which is in logical pixels.
    if (m_layer.isNull() || m_layer.devicePixelRatio() != dpr) {
        // Sized in device pixels; with the ratio set, the layer is still painted in widget
        // coordinates.
        m_layer = QPixmap(size() * dpr);
        m_layer.setDevicePixelRatio(dpr);
        m_layer.fill(Qt::transparent);
        QPainter layer(&m_layer);
        layer.setLayoutDirection(Qt::LeftToRight);
        paintChart(layer);
    }
    painter.drawPixmap(0, 0, m_layer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Wherever the geometry is marked dirty the pixmap is dropped too, so paintChart() has already
    // brought m_drawn up to date here.
    paintTooltip(painter);
}

void PosLineChart::paintChart(QPainter &painter) const
{
    const PosColors &colors = PosTheme::colors();
    if (m_dirty)
        rebuild();
    const QRectF plot = plotRect();
    painter.setRenderHint(QPainter::Antialiasing);

    // Horizontal grid only, on whole pixels so 1 px stays sharp.
    QPen grid(PosTheme::withOpacity(colors.muted, 0.12), 1);
    grid.setCosmetic(true);
    const QFont valueFont = PosTheme::font(m_titlePixelSize);
    for (const auto &[value, text] : std::as_const(m_gridLines)) {
        // A 1 px line covers one row of pixels when its centre is at a half: 57.3 becomes 57.5.
        const qreal y = std::round(toScreen(0, value, plot).y()) + 0.5;
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left() - sidePad, y), QPointF(plot.right() + sidePad, y));
        if (m_valueAxisWidth > 0 && !text.isEmpty()) {
            painter.setFont(valueFont);
            painter.setPen(colors.muted);
            painter.drawText(QRectF(0, y - 10, m_valueAxisWidth, 20),
                             Qt::AlignVCenter | Qt::AlignRight | Qt::TextForceLeftToRight,
                             text);
        }
    }

    painter.save();
    // Keeps curves out of the title area, while the padding leaves room for dots and line ends
    // beyond the outermost points.
    painter.setClipRect(plot.adjusted(-sidePad, -topPad, sidePad, 1));
    // All areas are filled before any line is drawn, so no fill covers the line of another series.
    for (int s = 0; s < m_drawn.size(); ++s) {
        const PosChartSeries &series = m_series[s];
        if (series.fillTop <= 0 && series.fillBottom <= 0)
            continue;
        const QColor color = seriesColor(s);
        // A gradient also when both ends are alike: the raster engine fills a large curved
        // area with a translucent solid colour several times slower than with a gradient.
        QLinearGradient fill(0, plot.top(), 0, plot.bottom());
        fill.setColorAt(0, PosTheme::withOpacity(color, series.fillTop));
        fill.setColorAt(1, PosTheme::withOpacity(color, series.fillBottom));
        painter.fillPath(m_drawn[s].area, fill);
    }
    for (int s = 0; s < m_drawn.size(); ++s) {
        QPen line(seriesColor(s), m_series[s].lineWidth);
        // Round ends also close the seams where two pieces of the same line meet.
        line.setCapStyle(Qt::RoundCap);
        line.setJoinStyle(m_dense ? Qt::BevelJoin : Qt::RoundJoin);
        for (const QPainterPath &piece : std::as_const(m_drawn[s].strokes))
            painter.strokePath(piece, line);
    }
    if (showsDots()) {
        for (int s = 0; s < m_drawn.size(); ++s) {
            painter.setPen(QPen(seriesColor(s), dotEdge));
            // Filled with the card's colour, so the line does not show through the dot.
            painter.setBrush(colors.card);
            for (const QPointF &p : std::as_const(m_drawn[s].points))
                painter.drawEllipse(p, dotRadius, dotRadius);
        }
    }
    // The clip has to go before the titles, which lie below it.
    painter.restore();

    painter.setFont(PosTheme::font(m_titlePixelSize));
    painter.setPen(colors.muted);
    for (const Title &title : std::as_const(m_titles))
        painter.drawText(title.rect, textFlags, title.text);
}

void PosLineChart::paintTooltip(QPainter &painter) const
{
    // The hovered point may have been cut off since the last pointer move, for example by a
    // shorter x span.
    if (m_hoverIndex < 0 || m_hoverSeries < 0 || m_hoverSeries >= m_drawn.size()
        || m_hoverIndex >= m_drawn[m_hoverSeries].points.size())
        return;
    const QPointF at = m_drawn[m_hoverSeries].points[m_hoverIndex];
    const QColor color = seriesColor(m_hoverSeries);
    painter.setPen(QPen(color, dotEdge));
    painter.setBrush(PosTheme::colors().card);
    painter.drawEllipse(at, dotRadius + 1.5, dotRadius + 1.5);

    const QString text = tooltipFor(m_hoverSeries, m_hoverIndex);
    // An empty text leaves the enlarged dot without a bubble.
    if (text.isEmpty())
        return;
    const QFont font = PosTheme::font(12, QFont::ExtraBold);
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    qreal textWidth = 0;
    for (const QString &line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const QSizeF size(textWidth + 20, metrics.height() * lines.size() + 12);
    // The bubble sits 10 px above the point, or below it when there is no room: one 27 px high
    // over a point at y 30 would start at -7, so it goes to 40.
    QPointF topLeft(at.x() - size.width() / 2, at.y() - size.height() - 10);
    if (topLeft.y() < 0)
        topLeft.setY(at.y() + 10);
    // Kept inside the widget; a bubble wider than the widget starts at its left edge.
    topLeft.setX(std::clamp(topLeft.x(), 0.0, std::max(0.0, width() - size.width())));
    const QRectF bubble(topLeft, size);

    painter.setPen(Qt::NoPen);
    painter.setBrush(PosTheme::isDark() ? PosTheme::colors().surfaceContainerHighest
                                        : PosTheme::colors().chartBubble);
    painter.drawRoundedRect(bubble, 8, 8);
    painter.setFont(font);
    painter.setPen(PosTheme::colors().onBrand);
    painter.drawText(bubble, textFlags, text);
}

void PosLineChart::mouseMoveEvent(QMouseEvent *event)
{
    int index = -1;
    int series = -1;
    const QRectF plot = plotRect();
    const QPointF pos = event->position();
    // The side padding counts as plot, so the first and last points can be reached from both
    // sides.
    if (!isEmpty() && pos.x() >= plot.left() - sidePad && pos.x() <= plot.right() + sidePad
        && pos.y() >= 0 && pos.y() <= plot.bottom()) {
        if (m_dirty)
            rebuild();
        // Finds the nearest point along x first: with 4 intervals over 464 px from x 8, a pointer
        // at 200 is at 1.66 and picks point 2.
        const long nearest = std::lround((pos.x() - plot.left()) / plot.width() * xMax());
        qreal best = 1e18;
        for (int s = 0; s < m_drawn.size(); ++s) {
            if (nearest < 0 || nearest >= m_drawn[s].points.size())
                continue;
            // Among the series that have a point there, the one closest in height wins, and the
            // earlier one on a tie.
            const qreal d = std::abs(m_drawn[s].points[nearest].y() - pos.y());
            if (d < best) {
                best = d;
                series = s;
                index = int(nearest);
            }
        }
    }
    // Moves that stay at the same point cause no repaint.
    if (index != m_hoverIndex || series != m_hoverSeries) {
        m_hoverIndex = index;
        m_hoverSeries = series;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void PosLineChart::leaveEvent(QEvent *event)
{
    // Without a hovered point there is no tooltip to remove, and no repaint is needed.
    if (m_hoverIndex >= 0) {
        m_hoverIndex = -1;
        m_hoverSeries = -1;
        update();
    }
    QWidget::leaveEvent(event);
}
