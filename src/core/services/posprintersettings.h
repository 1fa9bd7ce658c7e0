#pragma once

#include <QString>

enum class PosPrinterWidth { mm58, mm80 };

// Where and what the terminal prints.
struct PosPrinterSettings
{
    QString invoicePrinterName;
    QString medicationPrinterName;
    PosPrinterWidth paperWidth = PosPrinterWidth::mm80;
    bool autoPrint = true;
    bool printInvoice = true;
    bool printMedication = true;
};
