/*
 * Builds a cubic path through points without overshooting them. slopes() first takes the secant of
 * each segment, then derives one slope per point from the secants beside it, and appendTo() turns
 * each segment into a cubic whose handles follow the slopes at its two ends. path() only adds the
 * move to the first point before handing over to appendTo().
 */
#include "shared/widgets/posmonotonecurve.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

qreal sign(qreal v)
{
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

// Keeps an end slope on the side of its segment's secant and no steeper than twice it, which
// is what keeps the end handles inside the segment's y range.
qreal clampToSecant(qreal slope, qreal secant)
{
    if (secant == 0 || sign(slope) != sign(secant))
        return 0;
    return std::abs(slope) > 2 * std::abs(secant) ? 2 * secant : slope;
}

// Needs at least two points, which appendTo() checks before calling.
QList<qreal> slopes(const QList<QPointF> &p)
{
    const qsizetype n = p.size();
    QList<qreal> secant(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const qreal h = p[i + 1].x() - p[i].x();
        // Two points at the same x would divide by zero; their segment counts as flat instead.
        secant[i] = h > 0 ? (p[i + 1].y() - p[i].y()) / h : 0.0;
    }
    QList<qreal> m(n, 0.0);
    // A lone segment stays straight. The end formula below would give it 1.5 and 0.75 times its
    // secant and bend it.
    if (n == 2) {
        m[0] = m[1] = secant[0];
        return m;
    }
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const qreal h0 = p[i].x() - p[i - 1].x();
        const qreal h1 = p[i + 1].x() - p[i].x();
        const qreal s0 = secant[i - 1];
        const qreal s1 = secant[i];
        const qreal mid = h0 + h1 > 0 ? (s0 * h1 + s1 * h0) / (h0 + h1) : 0.0;
        // The signs add up to 2 or -2 when both sides run the same way and to 0 at a peak or
        // trough. With equal widths and secants 1 and 9, mid is 5 and the smallest term is 1, so
        // the slope is 2, twice the gentler secant.
        m[i] = (sign(s0) + sign(s1)) * std::min({std::abs(s0), std::abs(s1), 0.5 * std::abs(mid)});
    }
    // The end slopes come last because they are derived from the finished slopes of their
    // neighbours.
    m[0] = clampToSecant((3 * secant[0] - m[1]) / 2, secant[0]);
    m[n - 1] = clampToSecant((3 * secant[n - 2] - m[n - 2]) / 2, secant[n - 2]);
    return m;
}

} // namespace

namespace PosMonotoneCurve {

void appendTo(QPainterPath &path, const QList<QPointF> &points, qreal smoothness)
{
    const qsizetype n = points.size();
    if (n < 2)
        return;
    const qreal k = std::clamp(smoothness, 0.0, 0.5);
    if (k == 0) {
        for (qsizetype i = 1; i < n; ++i)
            path.lineTo(points[i]);
        return;
    }
    const QList<qreal> m = slopes(points);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF &a = points[i];
        const QPointF &b = points[i + 1];
        const qreal reach = k * (b.x() - a.x());
        // With k at 0.5 and a slope of twice the secant, a handle rises by exactly the segment's
        // height: from (0,0) to (10,10) the first one lands on (5,10), still within range.
        path.cubicTo(QPointF(a.x() + reach, a.y() + reach * m[i]),
                     QPointF(b.x() - reach, b.y() - reach * m[i + 1]),
                     b);
    }
}

QPainterPath path(const QList<QPointF> &points, qreal smoothness)
{
    QPainterPath result;
    if (points.isEmpty())
        return result;
    result.moveTo(points.first());
    appendTo(result, points, smoothness);
    return result;
}

} // namespace PosMonotoneCurve
