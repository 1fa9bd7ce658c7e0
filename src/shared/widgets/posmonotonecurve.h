#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>

// A smooth curve through points in increasing x that never overshoots them: between two
// neighbouring points the curve stays within their two y values, so a run of zeros stays on
// zero and a peak is never drawn higher than it is.
//
// The slope at each point follows Steffen's monotone rule (zero at a local peak or trough,
// never steeper than twice the neighbouring secant slopes); each segment is one cubic Bézier
// whose handles reach `smoothness` of the segment's width along those slopes. 0 draws straight
// segments, 1/3 the classic Hermite curve; the value is held between 0 and 0.5, where the
// no-overshoot promise still holds.
namespace PosMonotoneCurve {

// The path from the first point to the last (a single point gives a path of that point; no
// points an empty path). Points must be given in increasing x.
QPainterPath path(const QList<QPointF> &points, qreal smoothness);

// The same curve appended to `path`, which must already stand at the first point.
void appendTo(QPainterPath &path, const QList<QPointF> &points, qreal smoothness);

} // namespace PosMonotoneCurve
