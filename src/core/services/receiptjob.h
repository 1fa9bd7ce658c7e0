#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The content of one sale receipt.
struct ReceiptJob
{
    QString invoiceNumber;
    QStringList lines; // one ready-made text per sold line, printed unchanged
    double total = 0;
    QString pharmacyName;
    std::optional<QString> phone;
    QString date;                        // already formatted
    std::optional<QString> customerName; // none for a sale without a customer
};
