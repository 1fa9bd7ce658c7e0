/*
 * Turns a product row from the server into an offer: which units it can be sold in, at what price,
 * and the cart line for the unit chosen. fromRow() checks the row's shape and settles every price
 * once; the other methods only read the result. A price that cannot be used travels as NaN and
 * does not reject the row. lineFor() copies the price unchecked, so priceRefusal() has to be asked
 * for the same unit before the line is added.
 */
#include "features/pos/posproductoffer.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/productrecord.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

// A factor above this offers its unit: 1.001 itself is taken as 1.
constexpr double factorThreshold = 1.001;

// A key that is absent, null or not a string reads as an empty text, so each of these gives the
// fallback too.
QString label(const QJsonObject &row, const char *key, const QString &fallback)
{
    const QString text = row.value(QLatin1String(key)).toString();
    return text.isEmpty() ? fallback : text;
}

// An empty string is kept as an empty text; only null, an absent key or another type gives none.
std::optional<QString> optionalText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) // barcodes sometimes come as numbers
        return QString::number(posInt(value));
    return std::nullopt;
}

// A price as the row gives it; NaN when it is not one. An absent key is `absent`; for the base
// and carton prices a null is absent too (not set, derived from the storage price), while a
// storage price of null is no price.
double readPrice(const QJsonValue &value, double absent, bool nullIsAbsent)
{
    constexpr double notAPrice = std::numeric_limits<double>::quiet_NaN();
    if (value.isUndefined() || (value.isNull() && nullIsAbsent))
        return absent;
    if (!value.isDouble() && !value.isString())
        return notAPrice;
    // The invalid QVariant as fallback tells a text that is no number apart from a real 0, which
    // is a valid price.
    const QVariant number = posNum(value, QVariant());
    if (!number.isValid())
        return notAPrice;
    const double price = number.toDouble();
    return PosMoney::isHoldable(price) && price >= 0 ? price : notAPrice;
}

} // namespace

bool PosProductOffer::priceUnknown(const QJsonObject &row)
{
    // Only a JSON true counts; a 1 or the text "true" does not.
    return row.value(priceUnknownKey()) == QJsonValue(true);
}

std::optional<QString> PosProductOffer::priceRefusal(const QString &unit) const
{
    const double price = priceOf(unit);
    // NaN fails every comparison, so `price >= 0` also turns away the prices that readPrice()
    // marked as unusable.
    if (PosMoney::isHoldable(price) && price >= 0)
        return std::nullopt;
    const QString product = name.isEmpty() ? QStringLiteral("المنتج") : name;
    return QStringLiteral("لم يُضف ") + product
           + QStringLiteral(": سعر بيعه غير صالح، صحّحه في بطاقة المنتج");
}

// Gives none when the id is not a number, or when "available_units" is neither absent, null nor an
// array made up only of objects. Other fields fall back to defaults, or to NaN for a bad price,
// and do not reject the row.
std::optional<PosProductOffer> PosProductOffer::fromRow(const QJsonObject &row)
{
    const QJsonValue id = row.value(QLatin1String("id"));
    if (!id.isDouble())
        return std::nullopt;
    const QJsonValue units = row.value(QLatin1String("available_units"));
    int unitCount = 0;
    if (units.isArray()) {
        const QJsonArray list = units.toArray();
        for (const QJsonValue &entry : list) {
            if (!entry.isObject())
                return std::nullopt;
        }
        unitCount = int(list.size());
    } else if (!units.isUndefined() && !units.isNull()) {
        return std::nullopt;
    }

    PosProductOffer offer;
    offer.id = posInt(id);
    offer.name = ProductRecord::tradeName(row);
    offer.barcode = optionalText(row.value(QLatin1String("barcode")));
    offer.image = optionalText(row.value(QLatin1String("image")));
    offer.unitsPerStorage = posDouble(row.value(QLatin1String("units_per_storage")), 1);
    offer.packsPerCarton = posDouble(row.value(QLatin1String("packs_per_carton")), 1);
    // A unit is offered when the row allows it outright or when its factor shows that it differs
    // from the storage unit.
    offer.baseOffered = row.value(QLatin1String("allows_base_sale")) == QJsonValue(true)
                        || offer.unitsPerStorage > factorThreshold;
    offer.cartonOffered = row.value(QLatin1String("allows_carton_sale")) == QJsonValue(true)
                          || offer.packsPerCarton > factorThreshold;
    offer.storageUnit = label(row, "storage_unit", QStringLiteral("باكيت"));
    offer.baseUnit = label(row, "base_unit", QStringLiteral("شريط"));
    offer.cartonUnit = label(row, "carton_unit", QStringLiteral("كارتون"));
    // A price that is no price is kept as NaN, not read as 0: the line is refused, not sold
    // for nothing (and a derived price of a refused storage price is refused with it).
    offer.storagePrice = readPrice(row.value(QLatin1String("selling_price")), 0, false);
    // The base price defaults to an equal share: 10,000 for a pack of 10 gives 1,000. The test
    // keeps a factor of 0 or less out of the division. NaN carries through this and the carton
    // product, but a price the row states for the unit itself still stands.
    const double baseDefault = offer.unitsPerStorage > 0
                                   ? offer.storagePrice / offer.unitsPerStorage
                                   : offer.storagePrice;
    offer.basePrice = readPrice(row.value(QLatin1String("base_unit_price")), baseDefault, true);
    offer.cartonPrice = readPrice(row.value(QLatin1String("carton_unit_price")),
                                  offer.storagePrice * offer.packsPerCarton,
                                  true);
    offer.availableUnitCount = unitCount;
    offer.availableQuantity = posDouble(row.value(QLatin1String("available_quantity")), 0);
    const QJsonValue purchase = row.value(QLatin1String("unit_purchase_price"));
    // The average cost steps in only when the purchase price is absent or null; a purchase price
    // of 0 is kept as 0.
    offer.unitCost = purchase.isUndefined() || purchase.isNull()
                         ? posDouble(row.value(QLatin1String("average_cost")), 0)
                         : posDouble(purchase, 0);
    return offer;
}

bool PosProductOffer::needsChoice() const
{
    return baseOffered || cartonOffered || availableUnitCount >= 2;
}

// Runs from the largest unit to the smallest. The storage unit is always in, so the list is never
// empty.
QList<PosUnitChoice> PosProductOffer::choices() const
{
    QList<PosUnitChoice> list;
    if (cartonOffered)
        list.append({QString::fromLatin1(PosSaleUnit::carton), cartonUnit, cartonPrice});
    list.append({QString::fromLatin1(PosSaleUnit::storage), storageUnit, storagePrice});
    if (baseOffered)
        list.append({QString::fromLatin1(PosSaleUnit::base), baseUnit, basePrice});
    return list;
}

// Any other key takes the storage price, the same fallback as PosCartLine::baseUnitsPerUnit(), so
// price and quantity agree on the unit.
double PosProductOffer::priceOf(const QString &unit) const
{
    if (unit == QLatin1String(PosSaleUnit::base))
        return basePrice;
    if (unit == QLatin1String(PosSaleUnit::carton))
        return cartonPrice;
    return storagePrice;
}

PosCartLine PosProductOffer::lineFor(const QString &unit) const
{
    PosCartLine line;
    line.productId = id;
    line.name = name;
    line.barcode = barcode;
    line.image = image;
    line.saleUnit = unit;
    line.unitsPerStorage = unitsPerStorage;
    line.packsPerCarton = packsPerCarton;
    line.storageUnit = storageUnit;
    line.baseUnit = baseUnit;
    line.cartonUnit = cartonUnit;
    // The cost is copied as it is for every unit: PosCartLine::profit() multiplies it by the base
    // units the line holds, and scaling it here would count them twice.
    line.unitCost = unitCost;
    line.unitPrice = priceOf(unit);
    line.qty = 1;
    line.lineDiscount = 0;
    return line;
}
