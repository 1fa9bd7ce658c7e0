/*
 * Converts the checkout's invoice to the JSON kept for a held sale and back. payload writes the
 * cart lines, discount, notes and customer; read checks the outer object and passes each item to
 * readLine, and a single refusal there makes the whole read fail. The key names are spelled out
 * separately on the writing and the reading side, so a renamed key has to change in both. label
 * and entryLabel supply the texts by which held invoices are told apart.
 */
#include "features/pos/heldinvoice.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "features/pos/posscreenstate.h"

#include <QJsonArray>

#include <cmath>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// A missing text still yields a value, so the image and barcode keys are present in each line.
PosJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? PosJsonValue(*text) : PosJsonValue();
}

QString textOr(const QJsonValue &value, const QString &fallback)
{
    return posText(value).value_or(fallback);
}

std::optional<QString> optionalTextOf(const QJsonValue &value)
{
    return posText(value);
}

} // namespace

PosJsonObject HeldInvoice::payload(const PosScreenState &state)
{
    PosJsonArray items;
    for (const PosCartLine &line : state.cart()) {
        items.append(PosJsonObject{
            {key("pos_product_id"), line.productId},
            {key("name"), line.name},
            {key("quantity"), line.qty},
            {key("unit_price"), line.unitPrice},
            {key("sale_unit"), line.saleUnit},
            {key("units_per_storage"), line.unitsPerStorage},
            {key("packs_per_carton"), line.packsPerCarton},
            {key("storage_unit"), line.storageUnit},
            {key("base_unit"), line.baseUnit},
            {key("carton_unit"), line.cartonUnit},
            {key("unit_cost"), line.unitCost},
            {key("discount"), line.lineDiscount},
            {key("image"), optionalText(line.image)},
            {key("barcode"), optionalText(line.barcode)},
        });
    }
    PosJsonObject payload{
        {key("items"), items},
        {key("discount"), state.discount()},
        {key("notes"), state.notesText()},
    };
    // The id and the name are tested separately and left out when absent; read takes a missing key
    // as no customer.
    if (const std::optional<qint64> id = state.customerId())
        payload.insert(key("pos_customer_id"), *id);
    if (const std::optional<QString> name = state.customerName())
        payload.insert(key("customer_label"), *name);
    return payload;
}

QString HeldInvoice::label(QTime time)
{
    return QStringLiteral("معلقة ") + QString::number(time.hour()) + QLatin1Char(':')
           + QString::number(time.minute());
}

QString HeldInvoice::entryLabel(const QJsonObject &entry)
{
    if (const std::optional<QString> label = posText(entry.value(QLatin1String("label"))))
        return *label;
    // An entry with neither label nor id shows the bare "فاتورة #".
    return QStringLiteral("فاتورة #") + textOr(entry.value(QLatin1String("id")), QString());
}

// Only the product id and the price can make a line fail; other fields fall back to defaults. An
// item with just id 7 and price 500 becomes quantity 1 in the storage unit "باكيت", with one unit
// per storage, one pack per carton and no discount.
std::optional<PosCartLine> HeldInvoice::readLine(const QJsonValue &item)
{
    if (!item.isObject())
        return std::nullopt;
    const QJsonObject row = item.toObject();
    const QJsonValue id = row.value(QLatin1String("pos_product_id"));
    // The id has to be a JSON number: the text "7" is refused, since a line must not be resumed
    // against a guessed product.
    if (!id.isDouble() || !std::isfinite(id.toDouble()))
        return std::nullopt;
    PosCartLine line;
    line.productId = posInt(id);
    line.name = textOr(row.value(QLatin1String("name")), QString());
    line.qty = posDouble(row.value(QLatin1String("quantity")), 1);
    // A missing price reads as 0. The sign test below is not enough by itself, because NaN < 0 is
    // false; isHoldable has to come with it.
    line.unitPrice = posDouble(row.value(QLatin1String("unit_price")), 0);
    // A held line whose price is no price is not resumed as one ("NaN", below 0, too large).
    if (!PosMoney::isHoldable(line.unitPrice) || line.unitPrice < 0)
        return std::nullopt;
    const QString unit = textOr(row.value(QLatin1String("sale_unit")), QString());
    // A unit other than base or carton, including a missing one, becomes storage, so saleUnit
    // leaves here as one of three known values.
    line.saleUnit
        = unit == QLatin1String(PosSaleUnit::base) || unit == QLatin1String(PosSaleUnit::carton)
              ? unit
              : QString::fromLatin1(PosSaleUnit::storage);
    line.unitsPerStorage = posDouble(row.value(QLatin1String("units_per_storage")), 1);
    line.packsPerCarton = posDouble(row.value(QLatin1String("packs_per_carton")), 1);
    line.storageUnit = textOr(row.value(QLatin1String("storage_unit")), QStringLiteral("باكيت"));
    line.baseUnit = textOr(row.value(QLatin1String("base_unit")), QStringLiteral("شريط"));
    line.cartonUnit = textOr(row.value(QLatin1String("carton_unit")), QStringLiteral("كارتون"));
    line.unitCost = posDouble(row.value(QLatin1String("unit_cost")), 0);
    line.lineDiscount = posDouble(row.value(QLatin1String("discount")), 0);
    line.image = optionalTextOf(row.value(QLatin1String("image")));
    line.barcode = optionalTextOf(row.value(QLatin1String("barcode")));
    return line;
}

std::optional<HeldInvoice::Restored> HeldInvoice::read(const QJsonValue &payload)
{
    // No payload at all is a valid, empty invoice: no lines, discount "0", no customer. That
    // differs from none, which tells the caller the payload could not be read.
    if (payload.isUndefined() || payload.isNull())
        return Restored();
    if (!payload.isObject())
        return std::nullopt;
    const QJsonObject object = payload.toObject();
    Restored restored;
    const QJsonValue items = object.value(QLatin1String("items"));
    if (items.isArray()) {
        for (const QJsonValue &item : items.toArray()) {
            const std::optional<PosCartLine> line = readLine(item);
            // Lines gathered so far are dropped with the rest, so a cart never comes back with
            // some of its items silently missing.
            if (!line)
                return std::nullopt;
            restored.lines.append(*line);
        }
    } else if (!items.isUndefined() && !items.isNull()) {
        return std::nullopt;
    }
    // Missing or null keeps the default "0" from Restored.
    const QJsonValue discount = object.value(QLatin1String("discount"));
    if (!discount.isUndefined() && !discount.isNull())
        restored.discountText = numberText(discount);
    restored.notes = textOr(object.value(QLatin1String("notes")), QString());
    const QJsonValue customer = object.value(QLatin1String("pos_customer_id"));
    // A number is taken as the id, and missing or null means no customer. Anything else, such as
    // the text "12", fails the read rather than resuming the sale without its customer.
    if (customer.isDouble() && std::isfinite(customer.toDouble()))
        restored.customerId = posInt(customer);
    else if (!customer.isUndefined() && !customer.isNull())
        return std::nullopt;
    // Read independently of the id, so a name can come back without one.
    restored.customerName = optionalTextOf(object.value(QLatin1String("customer_label")));
    return restored;
}

QString HeldInvoice::numberText(const QJsonValue &value)
{
    // The payload writes the discount as a real, and the JSON reader no longer tells 500.0
    // from 500: every whole number reads back with its fraction part.
    if (value.isDouble()) {
        // 500 becomes "500.0", while 12.5 fails the trunc test and goes through textOr. Below 1e15
        // a whole double converts to qint64 exactly; larger values, for which the cast could
        // overflow, also take the textOr path.
        const double number = value.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 1e15)
            return QString::number(qint64(number)) + QStringLiteral(".0");
    }
    return textOr(value, QStringLiteral("0"));
}
