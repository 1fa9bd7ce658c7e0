#pragma once

#include <QEasingCurve>

// The motion curves of the interface, as cubic Béziers so their shape is exact (Qt's own
// OutCubic/OutBack are polynomial forms that differ slightly).
namespace PosCurves {

QEasingCurve ease();         // (0.25, 0.1) (0.25, 1.0)
QEasingCurve easeOut();      // (0.0, 0.0) (0.58, 1.0)
QEasingCurve easeOutCubic(); // (0.215, 0.61) (0.355, 1.0)
QEasingCurve easeInCubic();  // (0.55, 0.055) (0.675, 0.19)
QEasingCurve easeOutBack();  // (0.175, 0.885) (0.32, 1.275): overshoots slightly

} // namespace PosCurves
