/*
 * Turns the medication instructions in a sale's JSON into typed items and drops those with nothing
 * to say. The list reader passes each element to the single-item reader, then keeps the result
 * only if it has content. A wrong JSON kind ends the whole read with nullopt, so callers can tell
 * a malformed answer from an empty list.
 */
#include "core/services/medicationinstructionitem.h"

#include "core/utils/postext.h"
#include "core/utils/productrecord.h"

#include <QJsonArray>

namespace {

std::optional<QString>
labelOrRaw(const QJsonObject &instructions, const char *label, const char *raw)
{
    // With a null "dose_label" and a "dose" of "5 ml", the raw "5 ml" is the value passed on.
    const QJsonValue labelled = instructions.value(QLatin1String(label));
    if (!labelled.isNull() && !labelled.isUndefined())
        return posText(labelled);
    return posText(instructions.value(QLatin1String(raw)));
}

bool given(const std::optional<QString> &field)
{
    return field && !field->isEmpty();
}

} // namespace

std::optional<MedicationInstructionItem>
MedicationInstructionItem::fromSaleMap(const QJsonObject &element)
{
    const QJsonValue usage = element.value(QStringLiteral("usage_instructions"));
    if (!usage.isObject() && !usage.isNull() && !usage.isUndefined())
        return std::nullopt;
    // Null or missing usage becomes an empty object here, so the item is still built with its
    // trade name.
    const QJsonObject instructions = usage.toObject();

    MedicationInstructionItem item;
    item.tradeName = ProductRecord::tradeName(element);
    item.dose = labelOrRaw(instructions, "dose_label", "dose");
    item.frequency = labelOrRaw(instructions, "frequency_label", "frequency");
    item.mealTiming = labelOrRaw(instructions, "meal_timing_label", "meal_timing");
    item.duration = labelOrRaw(instructions, "duration_label", "duration");
    item.notes = posText(instructions.value(QStringLiteral("notes")));
    return item;
}

std::optional<QList<MedicationInstructionItem>>
MedicationInstructionItem::withContentOf(const QJsonObject &sale)
{
    const QJsonValue list = sale.value(QStringLiteral("medication_instruction_items"));
    if (!list.isArray() && !list.isNull() && !list.isUndefined())
        return std::nullopt;
    QList<MedicationInstructionItem> kept;
    for (const QJsonValue &element : list.toArray()) {
        // Checked first because toObject() would turn a string or number into an empty object and
        // hide the malformed entry.
        if (!element.isObject())
            return std::nullopt;
        const std::optional<MedicationInstructionItem> item = fromSaleMap(element.toObject());
        if (!item)
            return std::nullopt;
        if (item->hasContent())
            kept.append(*item);
    }
    return kept;
}

bool MedicationInstructionItem::hasContent() const
{
    return given(dose) || given(frequency) || given(mealTiming) || given(duration) || given(notes);
}
