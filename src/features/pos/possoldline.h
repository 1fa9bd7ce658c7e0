#pragma once

#include <QString>

// One cart line as the receipt prints it: the checkout hands these over when a sale is
// accepted.
struct PosSoldLine
{
    QString name;
    QString saleUnit; // "base", "storage" or "carton"
    QString baseUnit;
    QString storageUnit;
    QString cartonUnit;
    double qty = 0;

    // "name (unit) xQTY": the unit of the sale unit ("storage" for anything unknown), the
    // quantity in its shortest exact form with at least one decimal (2 → "2.0", 1.5 → "1.5").
    QString receiptText() const;
};
