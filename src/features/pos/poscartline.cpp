/*
 * Works out a cart line's money and unit label from its fields, with profit() built on total() and
 * baseUnitsPerUnit().
 */
#include "features/pos/poscartline.h"

#include <algorithm>

double PosCartLine::total() const
{
    return std::max(0.0, unitPrice * qty - lineDiscount);
}

// Three packs at 1,000 less a discount of 200 make 2,800; at 10 base units a pack and a cost of 50
// each, 1,500 comes off and leaves 1,300. The result is negative when the line sells below cost.
double PosCartLine::profit() const
{
    return total() - unitCost * qty * baseUnitsPerUnit();
}

double PosCartLine::baseUnitsPerUnit() const
{
    if (saleUnit == QLatin1String(PosSaleUnit::base))
        return 1;
    // With 10 base units a pack and 12 packs a carton, one carton holds 120.
    if (saleUnit == QLatin1String(PosSaleUnit::carton))
        return unitsPerStorage * packsPerCarton;
    return unitsPerStorage;
}

QString PosCartLine::unitLabel() const
{
    if (saleUnit == QLatin1String(PosSaleUnit::base))
        return baseUnit;
    if (saleUnit == QLatin1String(PosSaleUnit::carton))
        return cartonUnit;
    return storageUnit;
}
