#pragma once

#include "core/services/medicationinstructionjob.h"
#include "core/services/pospdfblock.h"
#include "core/services/pospdftheme.h"
#include "core/services/receiptjob.h"

// The blocks of every printed document, top to bottom; sizes, gaps and the lines that are
// left out are fixed here and nowhere else.
namespace PosPrintLayouts {

PosPdfBlocks receipt(const PosPdfTheme &theme, const ReceiptJob &job);
// The label over the items that have content.
PosPdfBlocks medicationLabel(const PosPdfTheme &theme,
                             const MedicationInstructionJob &job,
                             const QList<MedicationInstructionItem> &items);
// The shorter on-screen form of the label.
PosPdfBlocks medicationPreview(const PosPdfTheme &theme,
                               const MedicationInstructionJob &job,
                               const QList<MedicationInstructionItem> &items);
PosPdfBlocks testPage(const PosPdfTheme &theme);

// One instruction: the label and ":" in bold 9, under it the value in regular 10.
PosPdfBlock keyValue(const PosPdfTheme &theme, const QString &label, const QString &value);

} // namespace PosPrintLayouts
