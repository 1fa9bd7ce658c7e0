#pragma once

#include "core/services/medicationinstructionitem.h"

#include <QList>
#include <QString>

#include <optional>

// The content of one label document: every instruction-bearing item of a sale.
struct MedicationInstructionJob
{
    QString pharmacyName;
    std::optional<QString> phone;
    QString invoiceNumber;
    std::optional<QString> date; // already formatted; no date line when none
    std::optional<QString> patientName;
    QList<MedicationInstructionItem> items;
};
