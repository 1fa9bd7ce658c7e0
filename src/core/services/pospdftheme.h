#pragma once

#include <QFont>

// The two text styles every printed document is built from; other sizes are the same fonts
// at another size.
struct PosPdfTheme
{
    static constexpr qreal regularSize = 10;
    static constexpr qreal boldSize = 11;

    QFont regular; // at 10 points
    QFont bold;    // at 11 points, bold weight

    QFont regularAt(qreal points) const { return sized(regular, points); }
    QFont boldAt(qreal points) const { return sized(bold, points); }

private:
    static QFont sized(QFont font, qreal points)
    {
        font.setPointSizeF(points);
        return font;
    }
};
