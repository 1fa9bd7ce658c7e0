#include "features/inventory/catalogrows.h"

#include "core/theme/postheme.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"

#include <cmath>

namespace CatalogRows {

namespace {

bool present(const QJsonObject &row, QLatin1StringView key)
{
    const QJsonValue value = row.value(key);
    return !value.isUndefined() && !value.isNull();
}

std::optional<qint64>
firstId(const QJsonObject &row, QLatin1StringView first, QLatin1StringView second)
{
    if (const std::optional<qint64> id = posWholeNumber(row.value(first)))
        return id;
    return posWholeNumber(row.value(second));
}

} // namespace

std::optional<qint64> catalogId(const QJsonObject &row)
{
    return posWholeNumber(row.value(QLatin1String("product_id")));
}

std::optional<qint64> localId(const QJsonObject &row)
{
    return posWholeNumber(row.value(QLatin1String("pos_product_id")));
}

std::optional<qint64> editCatalogId(const QJsonObject &row)
{
    return firstId(row, QLatin1String("product_id"), QLatin1String("source_id"));
}

std::optional<qint64> editLocalId(const QJsonObject &row)
{
    return firstId(row, QLatin1String("pos_product_id"), QLatin1String("id"));
}

bool isAvailable(const QJsonObject &row)
{
    return row.value(QLatin1String("is_available")).toBool(false)
           && row.value(QLatin1String("is_available")).isBool();
}

QString secondLine(const QJsonObject &row)
{
    if (const QString scientific = PosRow::text(row, QLatin1String("scientific_name"));
        !scientific.isEmpty())
        return scientific;
    if (const QString sku = PosRow::text(row, QLatin1String("sku")); !sku.isEmpty())
        return QStringLiteral("SKU: ") + sku;
    return QStringLiteral("—");
}

QString storageUnit(const QJsonObject &row)
{
    return PosRow::text(row, QLatin1String("storage_unit"));
}

QString unitsLine(const QJsonObject &row)
{
    const QString unit = storageUnit(row);
    if (unit.isEmpty())
        return {};
    const QJsonValue per = row.value(QLatin1String("units_per_storage"));
    if (posDouble(per, 1) <= 1.001)
        return unit;
    QString base = PosRow::text(row, QLatin1String("base_unit"));
    if (!present(row, QLatin1String("base_unit")))
        base = QStringLiteral("شريط");
    const QString count = posText(QJsonValue::fromVariant(posNum(per, 1))).value_or(QString());
    return unit + QStringLiteral(" × ") + posIsolateLtr(count) + QLatin1Char(' ') + base;
}

double stock(const QJsonObject &row)
{
    if (present(row, QLatin1String("available_quantity")))
        return posDouble(row.value(QLatin1String("available_quantity")));
    return posDouble(row.value(QLatin1String("quantity")));
}

QString quantityText(const QJsonObject &row)
{
    const double shown = present(row, QLatin1String("storage_quantity"))
                             ? posDouble(row.value(QLatin1String("storage_quantity")))
                             : stock(row);
    if (shown == std::round(shown) && std::abs(shown) < 1e15)
        return QString::number(qint64(shown));
    return QString::number(shown, 'f', 2);
}

QColor quantityColor(const QJsonObject &row)
{
    return stock(row) > 0 ? PosTheme::colors().brandDeep : PosTheme::colors().accent;
}

QString statusText(const QJsonObject &row)
{
    const std::optional<QString> status = posText(row.value(QLatin1String("status")));
    return status ? *status : QStringLiteral("—");
}

QString expiryText(const QJsonObject &row)
{
    const std::optional<QString> expiry = posText(row.value(QLatin1String("expiry_date")));
    return expiry ? *expiry : QStringLiteral("—");
}

QString priceText(const QJsonObject &row)
{
    return PosMoney::format(posDouble(row.value(QLatin1String("selling_price"))));
}

QString imageUrl(const QJsonObject &row)
{
    const QJsonValue image = row.value(QLatin1String("image"));
    return image.isString() ? image.toString().trimmed() : QString();
}

QColor statusColor(const QString &status)
{
    const auto has
        = [&status](const char16_t *word) { return status.contains(QString::fromUtf16(word)); };
    if (has(u"منخفض") || has(u"نفد"))
        return PosTheme::colors().accent;
    if (has(u"مفعّل") || has(u"متوفر") || has(u"نشط"))
        return PosTheme::colors().brand;
    if (has(u"بدون") || has(u"غير"))
        return PosTheme::colors().warningOrange;
    return PosTheme::colors().blueGrey;
}

QJsonObject preparedProduct(const QJsonObject &row, qint64 localId)
{
    QJsonObject product;
    product.insert(QStringLiteral("id"), localId);
    for (const char *key : {"trade_name",
                            "scientific_name",
                            "barcode",
                            "sku",
                            "selling_price",
                            "average_cost",
                            "min_stock"}) {
        const QString name = QString::fromLatin1(key);
        product.insert(name, row.contains(name) ? row.value(name) : QJsonValue());
    }
    const QJsonValue active = row.value(QLatin1String("is_active"));
    product.insert(QStringLiteral("is_active"), active.isUndefined() ? QJsonValue(true) : active);
    QJsonValue quantity = row.value(QLatin1String("available_quantity"));
    if (quantity.isUndefined() || quantity.isNull())
        quantity = row.value(QLatin1String("quantity"));
    if (quantity.isUndefined() || quantity.isNull())
        quantity = 0;
    product.insert(QStringLiteral("quantity"), quantity);
    for (const char *key :
         {"storage_quantity", "storage_unit", "base_unit", "units_per_storage", "image"}) {
        const QString name = QString::fromLatin1(key);
        product.insert(name, row.contains(name) ? row.value(name) : QJsonValue());
    }
    return product;
}

QString lookupTerm(const QJsonObject &row)
{
    if (const QString barcode = PosRow::text(row, QLatin1String("barcode")).trimmed();
        !barcode.isEmpty())
        return barcode;
    return ProductRecord::tradeName(row).trimmed();
}

Match findStoreRecord(const QJsonArray &items, qint64 localId, QJsonObject *record)
{
    for (const QJsonValue &item : items) {
        const QJsonObject product = item.toObject();
        std::optional<qint64> id;
        const QJsonValue value = product.value(QLatin1String("id"));
        if (!value.isUndefined()) {
            if (!value.isDouble())
                return Match::malformed;
            id = qint64(std::trunc(value.toDouble()));
        } else {
            id = posWholeNumber(product.value(QLatin1String("pos_product_id")));
        }
        if (id == localId) {
            *record = product;
            return Match::found;
        }
    }
    return Match::missing;
}

QJsonObject completed(const QJsonObject &prepared, const QJsonObject &record, qint64 localId)
{
    QJsonObject product = prepared;
    for (auto it = record.begin(); it != record.end(); ++it)
        product.insert(it.key(), it.value());
    product.insert(QStringLiteral("id"), localId);
    return product;
}

} // namespace CatalogRows
