#pragma once

#include "core/api/posjson.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The store settings record as the settings page holds it: the six switches, the paper width
// and the two printer names as chosen, and the four text fields as typed. Read from the
// "data" of GET "settings" and written whole, thirteen keys in a fixed order, by PUT
// "settings". The start values are the page's before anything was read.
struct StoreSettingsRecord
{
    bool allowReturns = true;
    bool pinLockEnabled = true;
    bool autoPriceFromMargin = true;
    bool autoPrintEnabled = true;
    bool printInvoiceEnabled = true;
    bool printMedicationInstructions = true;
    QString paperWidth = QStringLiteral("80"); // "58" or "80"
    std::optional<QString> receiptPrinterName;
    std::optional<QString> medicationPrinterName; // none: the receipt printer serves
    QString sessionTimeout = QStringLiteral("30");
    QString receiptHeader;
    QString receiptFooter;
    QString defaultProfitMargin = QStringLiteral("10");

    // The values of a settings answer's "data". Only JSON booleans count for the switches:
    // returns and the PIN lock are on only for true, the other four off only for false.
    static StoreSettingsRecord fromApi(const QJsonObject &data);

    // The body of PUT "settings": exactly the thirteen keys, in the server's order.
    PosJsonObject body() const;
    // The six printer keys with these values, for the printer service.
    QJsonObject printerKeys() const;

    // The time-out field read as minutes: a whole number as typed, 30 when it is not one.
    static int sessionTimeoutMinutes(const QString &text);
    // Whether the field holds a whole number below one minute, which no session can last.
    static bool isTimeoutTooShort(const QString &text);
    // The margin field read as a percentage: "," taken as the decimal mark, 10 when it does
    // not parse.
    static double profitMargin(const QString &text);
    // The worked example under the margin field.
    static QString marginExample(const QString &text);
};
