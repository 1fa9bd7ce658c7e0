#pragma once

#include <QString>

#include <optional>

// The sale unit of a cart line.
namespace PosSaleUnit {
inline constexpr char base[] = "base";       // the smallest unit sold (a strip)
inline constexpr char storage[] = "storage"; // the unit the catalogue prices and stocks
inline constexpr char carton[] = "carton";   // a carton of storage units
} // namespace PosSaleUnit

// One line of the checkout cart. Every field is fixed when the line is made (adding a product,
// resuming a held invoice) except `qty`. Prices are per unit of `saleUnit`; the cost is per
// base unit, whatever the sale unit. Every member has an initialiser, so designated initialisers
// may name only what they set.
struct PosCartLine
{
    qint64 productId = 0;
    QString name{};
    std::optional<QString> barcode{};
    std::optional<QString> image{};
    QString saleUnit = QString::fromLatin1(PosSaleUnit::storage);
    double unitsPerStorage = 1;
    double packsPerCarton = 1;
    QString storageUnit{};
    QString baseUnit{};
    QString cartonUnit{};
    double unitCost = 0;
    double unitPrice = 0;
    double qty = 1;
    double lineDiscount = 0;

    // Price × quantity less the line discount, never below 0.
    double total() const;
    // The total less the cost of the base units the line holds.
    double profit() const;
    // Base units in one unit of the line's sale unit (any key but base and carton is storage).
    double baseUnitsPerUnit() const;
    // The label the cart, the toast and the documents show for the sale unit.
    QString unitLabel() const;

    bool operator==(const PosCartLine &other) const = default;
};
