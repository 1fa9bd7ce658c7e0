#pragma once

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// How the catalogue page reads one row of the catalogue as the server sent it. Ids and
// numbers come as numbers or as texts and are read leniently; the row itself is never
// rewritten into a record of ours.
namespace CatalogRows {

// The catalogue product's id (`product_id`): what availability is switched for.
std::optional<qint64> catalogId(const QJsonObject &row);
// The store product made from it (`pos_product_id`): what is deleted.
std::optional<qint64> localId(const QJsonObject &row);
// For editing, each id also under its second name: `source_id`, and `id` for the store product.
std::optional<qint64> editCatalogId(const QJsonObject &row);
std::optional<qint64> editLocalId(const QJsonObject &row);

// Only the boolean true is "activated in the store".
bool isAvailable(const QJsonObject &row);

// The scientific name, else "SKU: " and the code, else "—".
QString secondLine(const QJsonObject &row);
// "كارتون × 10 شريط", the storage unit alone, or empty when the row has no storage unit.
QString unitsLine(const QJsonObject &row);
// The stock in base units: `available_quantity`, else `quantity`, else 0.
double stock(const QJsonObject &row);
// The storage-unit count when the row has one, else the stock; "12" or "12.50".
QString quantityText(const QJsonObject &row);
// Dark green while the base-unit stock is above 0, else orange.
QColor quantityColor(const QJsonObject &row);
QString storageUnit(const QJsonObject &row);
QString statusText(const QJsonObject &row); // "—" when absent
QString expiryText(const QJsonObject &row); // "—" when absent
QString priceText(const QJsonObject &row);  // the money format, " د.ع"
QString imageUrl(const QJsonObject &row);
// The first rule that holds: low or out of stock orange, active or available green, "without"
// or "not" dark orange, else blue-grey.
QColor statusColor(const QString &status);

// The product handed to the form for the store product `localId` made from `row`.
QJsonObject preparedProduct(const QJsonObject &row, qint64 localId);
// What the store-product lookup searches for: the barcode, else the trade name.
QString lookupTerm(const QJsonObject &row);

enum class Match { found, missing, malformed };
// Walks a store-product listing for the product `localId`: its `id` must be a number (any
// other kind makes the listing unusable), else its `pos_product_id` is read.
Match findStoreRecord(const QJsonArray &items, qint64 localId, QJsonObject *record);
// `prepared` with every key of `record` laid over it, its id kept.
QJsonObject completed(const QJsonObject &prepared, const QJsonObject &record, qint64 localId);

} // namespace CatalogRows
