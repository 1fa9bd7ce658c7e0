#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The roll widths, in this order.
enum class PosPrinterWidth { mm58, mm80 };

namespace PosPrinterWidths {

// The roll width in whole millimetres.
int paperWidth(PosPrinterWidth width);
// 58 mm only when the value's text form is exactly "58" (the text "58" or the number 58),
// 80 mm for anything else ("58mm", " 58", 58.5, null).
PosPrinterWidth fromSetting(const QJsonValue &value);

} // namespace PosPrinterWidths

// Where and what the terminal prints, as the store keeps it on the server. Replaced whole.
struct PosPrinterSettings
{
    std::optional<QString> receiptPrinterName;    // receipts and the test page
    std::optional<QString> medicationPrinterName; // labels; the receipt printer when unset
    PosPrinterWidth printerPaperWidth = PosPrinterWidth::mm80;
    bool autoPrintEnabled = true;
    bool printInvoiceEnabled = true;
    bool printMedicationInstructionsEnabled = true;

    // From the store settings map (or the six keys the settings page writes). A name is the
    // value's text form (an empty text stays empty); a switch is off only for the boolean
    // false, so "false" and 0 leave it on. Other keys are ignored; {} gives the start values.
    static PosPrinterSettings fromApi(const QJsonObject &map);

    bool operator==(const PosPrinterSettings &other) const = default;
};
