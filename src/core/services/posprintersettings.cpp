/*
 * Turns the store's settings map into one settings value: names pass through posText, the width
 * through an exact text match and the switches through switchOf. No input is rejected, because an
 * unknown width falls to 80 mm and an unknown switch value to on.
 */
#include "core/services/posprintersettings.h"

#include "core/utils/postext.h"

namespace PosPrinterWidths {

int paperWidth(PosPrinterWidth width)
{
    return width == PosPrinterWidth::mm58 ? 58 : 80;
}

PosPrinterWidth fromSetting(const QJsonValue &value)
{
    // A JSON number keeps no trace of how it was written, so 58.0 reads as 58 as well.
    return posText(value) == QStringLiteral("58") ? PosPrinterWidth::mm58 : PosPrinterWidth::mm80;
}

} // namespace PosPrinterWidths

namespace {

bool switchOf(const QJsonObject &map, const QString &key)
{
    // A missing key gives an undefined value, which is not a boolean, so the switch stays on. Null
    // behaves the same way.
    const QJsonValue value = map.value(key);
    return !(value.isBool() && !value.toBool());
}

} // namespace

PosPrinterSettings PosPrinterSettings::fromApi(const QJsonObject &map)
{
    PosPrinterSettings settings;
    settings.receiptPrinterName = posText(map.value(QStringLiteral("receipt_printer_name")));
    settings.medicationPrinterName = posText(map.value(QStringLiteral("medication_printer_name")));
    settings.printerPaperWidth
        = PosPrinterWidths::fromSetting(map.value(QStringLiteral("printer_paper_width")));
    settings.autoPrintEnabled = switchOf(map, QStringLiteral("auto_print_enabled"));
    settings.printInvoiceEnabled = switchOf(map, QStringLiteral("print_invoice_enabled"));
    settings.printMedicationInstructionsEnabled
        = switchOf(map, QStringLiteral("print_medication_instructions"));
    return settings;
}
