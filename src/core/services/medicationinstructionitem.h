#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The usage instructions of one sold medicine.
struct MedicationInstructionItem
{
    QString tradeName;
    std::optional<QString> dose;
    std::optional<QString> frequency;
    std::optional<QString> mealTiming;
    std::optional<QString> duration;
    std::optional<QString> notes;

    // One element of a sale's "medication_instruction_items". A label key ("dose_label")
    // wins over its raw key ("dose") whenever it is present and not null, even empty.
    // None when "usage_instructions" is present and neither an object nor null.
    static std::optional<MedicationInstructionItem> fromSaleMap(const QJsonObject &element);

    // The items of a sale answer that have content, in order: none of "items" when the
    // list is missing or null. None at all when the list, one of its elements or an
    // instruction object has the wrong kind.
    static std::optional<QList<MedicationInstructionItem>> withContentOf(const QJsonObject &sale);

    // At least one instruction is set and not empty (a blank of one space counts); the trade
    // name does not count.
    bool hasContent() const;

    bool operator==(const MedicationInstructionItem &other) const = default;
};
