/*
 * Builds each easing curve from its two control points, through one helper that makes a
 * single-segment Bézier spline.
 */
#include "shared/widgets/poscurves.h"

#include <QPointF>

namespace {

QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The spline starts at (0, 0) by itself; the end point (1, 1) makes it finish at the full
    // value.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

} // namespace

namespace PosCurves {

QEasingCurve ease()
{
    return cubic(0.25, 0.1, 0.25, 1.0);
}

QEasingCurve easeOut()
{
    return cubic(0.0, 0.0, 0.58, 1.0);
}

QEasingCurve easeOutCubic()
{
    return cubic(0.215, 0.61, 0.355, 1.0);
}

QEasingCurve easeInCubic()
{
    return cubic(0.55, 0.055, 0.675, 0.19);
}

QEasingCurve easeOutBack()
{
    return cubic(0.175, 0.885, 0.32, 1.275);
}

} // namespace PosCurves
