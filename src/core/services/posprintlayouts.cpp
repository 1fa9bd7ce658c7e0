/*
 * Builds the block lists of the receipt, the medication label, its preview and the test page from
 * job data and theme fonts. Nothing is measured or drawn here, and the order of the appended
 * blocks is the order on paper. Label and preview walk the same instruction table, but the label
 * leaves out empty texts where the preview leaves out only unset ones.
 */
#include "core/services/posprintlayouts.h"

#include "core/utils/posmoney.h"

namespace {

// Unset and empty count alike here, so a caption is not printed with nothing after it.
bool isSet(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

using Field = std::optional<QString> MedicationInstructionItem::*;

// Ties a field of an item to its caption, so one loop can print them all. A new instruction needs
// only a new table row.
struct Instruction
{
    Field field;
    const char16_t *label;
};

// The row order is the printed order in both label and preview. The captions are plain UTF-16
// literals, which lets the table be constexpr; each becomes a QString when its block is built.
constexpr Instruction instructions[] = {
    {&MedicationInstructionItem::dose, u"الجرعة"},
    {&MedicationInstructionItem::frequency, u"عدد المرات"},
    {&MedicationInstructionItem::mealTiming, u"التوقيت"},
    {&MedicationInstructionItem::duration, u"المدة"},
    {&MedicationInstructionItem::notes, u"ملاحظات"},
};

const QString wish = QStringLiteral("نتمنى لكم الشفاء والعافية");

} // namespace

namespace PosPrintLayouts {

PosPdfBlock keyValue(const PosPdfTheme &theme, const QString &label, const QString &value)
{
    return PosPdfBlock::keyValue(label, value, theme.boldAt(9), theme.regularAt(10));
}

PosPdfBlocks receipt(const PosPdfTheme &theme, const ReceiptJob &job)
{
    PosPdfBlocks blocks;
    // Without a name or phone the receipt starts at the gap below.
    if (!job.pharmacyName.isEmpty())
        blocks << PosPdfBlock::line(job.pharmacyName, theme.boldAt(13), true);
    if (isSet(job.phone))
        blocks << PosPdfBlock::line(*job.phone, theme.regularAt(9), true);
    blocks << PosPdfBlock::space(6)
           << PosPdfBlock::line(QStringLiteral("فاتورة: ") + job.invoiceNumber, theme.bold)
           << PosPdfBlock::line(QStringLiteral("التاريخ: ") + job.date, theme.regular);
    // Tested for presence only, so an empty but set name still prints its caption, unlike the
    // phone above.
    if (job.customerName)
        blocks << PosPdfBlock::line(QStringLiteral("العميل: ") + *job.customerName, theme.regular);
    blocks << PosPdfBlock::divider();
    for (const QString &line : job.lines)
        blocks << PosPdfBlock::line(line, theme.regularAt(9));
    blocks << PosPdfBlock::divider()
           << PosPdfBlock::row(QStringLiteral("الإجمالي"), PosMoney::format(job.total), theme.bold);
    return blocks;
}

// The items are printed as given, with no filtering here: an item without instructions would still
// get its framed name, so the caller passes only those with content.
PosPdfBlocks medicationLabel(const PosPdfTheme &theme,
                             const MedicationInstructionJob &job,
                             const QList<MedicationInstructionItem> &items)
{
    PosPdfBlocks blocks;
    blocks << PosPdfBlock::line(job.pharmacyName, theme.boldAt(13), true);
    if (isSet(job.phone))
        blocks << PosPdfBlock::line(*job.phone, theme.regularAt(9), true);
    blocks << PosPdfBlock::space(6)
           << PosPdfBlock::line(QStringLiteral("فاتورة رقم: ") + job.invoiceNumber, theme.bold);
    if (job.date)
        blocks << PosPdfBlock::line(QStringLiteral("التاريخ: ") + *job.date, theme.regular);
    if (isSet(job.patientName))
        blocks << PosPdfBlock::line(QStringLiteral("المريض: ") + *job.patientName, theme.regular);
    blocks << PosPdfBlock::space(4);
    for (const MedicationInstructionItem &item : items) {
        // The name stands between two dividers. With dose and notes set, an item gives three
        // heading blocks, two instruction blocks and a closing gap.
        blocks << PosPdfBlock::divider()
               << PosPdfBlock::line(item.tradeName, theme.boldAt(12), true)
               << PosPdfBlock::divider();
        for (const Instruction &instruction : instructions) {
            // The member pointer picks this row's field out of the current item.
            const std::optional<QString> &value = item.*instruction.field;
            if (isSet(value))
                blocks << keyValue(theme, QString::fromUtf16(instruction.label), *value);
        }
        blocks << PosPdfBlock::space(4);
    }
    blocks << PosPdfBlock::divider() << PosPdfBlock::line(wish, theme.boldAt(10), true);
    return blocks;
}

// Takes the same data as the label but leaves out phone, date and gaps, and puts a single divider
// above each name.
PosPdfBlocks medicationPreview(const PosPdfTheme &theme,
                               const MedicationInstructionJob &job,
                               const QList<MedicationInstructionItem> &items)
{
    PosPdfBlocks blocks;
    blocks << PosPdfBlock::line(job.pharmacyName, theme.boldAt(13), true)
           << PosPdfBlock::line(QStringLiteral("فاتورة رقم: ") + job.invoiceNumber, theme.bold);
    if (job.patientName)
        blocks << PosPdfBlock::line(QStringLiteral("المريض: ") + *job.patientName, theme.regular);
    for (const MedicationInstructionItem &item : items) {
        blocks << PosPdfBlock::divider() << PosPdfBlock::line(item.tradeName, theme.bold, true);
        for (const Instruction &instruction : instructions) {
            const std::optional<QString> &value = item.*instruction.field;
            // Presence is enough here, so a set but empty instruction shows its caption with an
            // empty value.
            if (value)
                blocks << keyValue(theme, QString::fromUtf16(instruction.label), *value);
        }
    }
    blocks << PosPdfBlock::line(wish, theme.bold, true);
    return blocks;
}

PosPdfBlocks testPage(const PosPdfTheme &theme)
{
    return {PosPdfBlock::line(QStringLiteral("اختبار الطابعة"), theme.boldAt(14), true),
            PosPdfBlock::space(8),
            PosPdfBlock::divider(),
            PosPdfBlock::line(QStringLiteral("تم الاتصال بالطابعة بنجاح"), theme.regular, true),
            PosPdfBlock::divider()};
}

} // namespace PosPrintLayouts
