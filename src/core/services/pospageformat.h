#pragma once

#include "core/services/posprintersettings.h"

// The page of a printed document: as wide as the roll, with equal margins on all four sides,
// and as long as its content (no fixed height).
struct PosPageFormat
{
    qreal widthPoints = 0;
    qreal marginPoints = 0;

    static constexpr qreal pointsPerMillimetre = 72.0 / 25.4;
    static constexpr qreal marginMillimetres = 3.0;

    static PosPageFormat forWidth(PosPrinterWidth width)
    {
        return {PosPrinterWidths::paperWidth(width) * pointsPerMillimetre,
                marginMillimetres * pointsPerMillimetre};
    }
};
