#pragma once

#include "features/pos/poscartline.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One sale unit a product can be sold in, as the sale-unit dialog offers it.
struct PosUnitChoice
{
    QString key; // PosSaleUnit
    QString label;
    double price = 0;
};

// What a product row of the server offers the checkout: its sale units with their prices and
// labels, read leniently with the catalogue's defaults. Storage is always offered; base and
// carton when the row allows them or its factors make them real.
struct PosProductOffer
{
    qint64 id = 0;
    QString name;
    std::optional<QString> barcode;
    std::optional<QString> image;
    double unitsPerStorage = 1;
    double packsPerCarton = 1;
    // NaN where the row's price of that unit is not a price (see priceRefusal).
    double storagePrice = 0;
    double basePrice = 0;
    double cartonPrice = 0;
    QString storageUnit;
    QString baseUnit;
    QString cartonUnit;
    bool baseOffered = false;
    bool cartonOffered = false;
    int availableUnitCount = 0; // entries of `available_units`
    double availableQuantity = 0;
    double unitCost = 0; // per base unit

    // None for a row that cannot be sold: no numeric `id`, or `available_units` that is not a
    // list of objects.
    static std::optional<PosProductOffer> fromRow(const QJsonObject &row);

    // A row the checkout made itself (a best seller that is not among the loaded products and
    // came without its price) carries this key as true: its price is not known until the
    // product's own row is fetched, and its card shows none.
    static QString priceUnknownKey() { return QStringLiteral("pos_price_unknown"); }
    static bool priceUnknown(const QJsonObject &row);

    // Why one unit of the product cannot be sold at the price the row gives for `unit` (not a
    // finite number, below 0, or beyond what an amount holds); none when it can.
    std::optional<QString> priceRefusal(const QString &unit) const;

    // Whether the cashier is asked for the unit before the product is added.
    bool needsChoice() const;
    // The dialog's rows, in its order: carton, storage, base; only storage when the dialog
    // opens just because of several available units.
    QList<PosUnitChoice> choices() const;
    double priceOf(const QString &unit) const;
    // One unit of the product as a new cart line.
    PosCartLine lineFor(const QString &unit) const;
};
