/*
 * Turns the server's settings JSON into a record and the record back into JSON, either whole for
 * saving or cut down to the printer keys. Typed numbers stay text in the record and are parsed
 * only when body() writes them, so an unreadable entry stays as typed in the record while its
 * fallback is what gets sent. The parsing functions are static and keep no state, so the form can
 * use them on a field's text without building a record.
 */
#include "features/settings/storesettingsrecord.h"

#include "core/utils/posnum.h"
#include "core/utils/postext.h"

#include <QJsonValue>

#include <cmath>

namespace {

// A missing key, null, 1 or the string "true" all give false.
bool onlyWhenTrue(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

// The opposite default: a missing key, null, 0 or the string "false" all give true.
bool unlessFalse(const QJsonValue &value)
{
    return !(value.isBool() && !value.toBool());
}

std::optional<QString> nameOrNone(const QJsonValue &value)
{
    return posText(value);
}

// No name is written as an explicit null, so the key stays in the body.
PosJsonValue nameOrNull(const std::optional<QString> &name)
{
    return name ? PosJsonValue(*name) : PosJsonValue(nullptr);
}

QJsonValue jsonNameOrNull(const std::optional<QString> &name)
{
    return name ? QJsonValue(*name) : QJsonValue(QJsonValue::Null);
}

// Halves away from zero, as the example is meant to read.
qint64 rounded(double value)
{
    return qint64(std::round(value));
}

} // namespace

// Every field is assigned, so none of the struct's start values survives: allowReturns starts true
// but becomes false when the key is missing.
StoreSettingsRecord StoreSettingsRecord::fromApi(const QJsonObject &data)
{
    const auto text = [&data](const char *key, const QString &absent = QString()) {
        return posText(data.value(QLatin1String(key))).value_or(absent);
    };
    StoreSettingsRecord record;
    record.allowReturns = onlyWhenTrue(data.value(QLatin1String("allow_returns")));
    record.pinLockEnabled = onlyWhenTrue(data.value(QLatin1String("pin_lock_enabled")));
    record.sessionTimeout = text("session_timeout_minutes", QStringLiteral("30"));
    record.receiptHeader = text("receipt_header");
    record.receiptFooter = text("receipt_footer");
    record.defaultProfitMargin = text("default_profit_margin", QStringLiteral("10"));
    record.autoPriceFromMargin = unlessFalse(data.value(QLatin1String("auto_price_from_margin")));
    record.receiptPrinterName = nameOrNone(data.value(QLatin1String("receipt_printer_name")));
    record.medicationPrinterName = nameOrNone(data.value(QLatin1String("medication_printer_name")));
    // Anything but exactly "58" becomes "80", a missing key included, so the record holds one of
    // the two widths.
    record.paperWidth = text("printer_paper_width") == QLatin1String("58") ? QStringLiteral("58")
                                                                           : QStringLiteral("80");
    record.autoPrintEnabled = unlessFalse(data.value(QLatin1String("auto_print_enabled")));
    record.printInvoiceEnabled = unlessFalse(data.value(QLatin1String("print_invoice_enabled")));
    record.printMedicationInstructions
        = unlessFalse(data.value(QLatin1String("print_medication_instructions")));
    return record;
}

// Does not reject a time-out below one minute: "0" is written as 0, so isTimeoutTooShort() has to
// be asked beforehand.
PosJsonObject StoreSettingsRecord::body() const
{
    PosJsonObject body;
    body.insert(QStringLiteral("allow_returns"), allowReturns);
    body.insert(QStringLiteral("pin_lock_enabled"), pinLockEnabled);
    body.insert(QStringLiteral("session_timeout_minutes"), sessionTimeoutMinutes(sessionTimeout));
    body.insert(QStringLiteral("receipt_header"), receiptHeader.trimmed());
    body.insert(QStringLiteral("receipt_footer"), receiptFooter.trimmed());
    body.insert(QStringLiteral("default_profit_margin"), profitMargin(defaultProfitMargin));
    body.insert(QStringLiteral("auto_price_from_margin"), autoPriceFromMargin);
    body.insert(QStringLiteral("receipt_printer_name"), nameOrNull(receiptPrinterName));
    body.insert(QStringLiteral("medication_printer_name"), nameOrNull(medicationPrinterName));
    body.insert(QStringLiteral("printer_paper_width"), paperWidth);
    body.insert(QStringLiteral("auto_print_enabled"), autoPrintEnabled);
    body.insert(QStringLiteral("print_invoice_enabled"), printInvoiceEnabled);
    body.insert(QStringLiteral("print_medication_instructions"), printMedicationInstructions);
    return body;
}

// Uses the same key names as body(), so a renamed key must change in both. QJsonObject does not
// keep insertion order, which is why the ordered body is built separately.
QJsonObject StoreSettingsRecord::printerKeys() const
{
    return {
        {QStringLiteral("receipt_printer_name"), jsonNameOrNull(receiptPrinterName)},
        {QStringLiteral("medication_printer_name"), jsonNameOrNull(medicationPrinterName)},
        {QStringLiteral("printer_paper_width"), paperWidth},
        {QStringLiteral("auto_print_enabled"), autoPrintEnabled},
        {QStringLiteral("print_invoice_enabled"), printInvoiceEnabled},
        {QStringLiteral("print_medication_instructions"), printMedicationInstructions},
    };
}

int StoreSettingsRecord::sessionTimeoutMinutes(const QString &text)
{
    bool ok = false;
    // toInt() reads only Western digits, hence the conversion first. It takes whole numbers only:
    // "12.5", an empty field or a number too large for an int gives 30, while "-5" passes as -5.
    const int minutes = posWesternDigits(text).trimmed().toInt(&ok);
    return ok ? minutes : 30;
}

bool StoreSettingsRecord::isTimeoutTooShort(const QString &text)
{
    bool ok = false;
    const int minutes = posWesternDigits(text).trimmed().toInt(&ok);
    // Text that does not parse is not too short, since it is saved as 30: "0" and "-5" give true,
    // "1" and "abc" give false.
    return ok && minutes < 1;
}

double StoreSettingsRecord::profitMargin(const QString &text)
{
    QString decimal = posWesternDigits(text).trimmed();
    // A comma is never a thousands mark: "12,5" reads as 12.5 and "1,000" as 1, while "1,234.5"
    // ends up with two points, fails to parse and gives 10.
    decimal.replace(QLatin1Char(','), QLatin1Char('.'));
    decimal.replace(QChar(0x066B), QLatin1Char('.')); // the Arabic decimal separator
    bool ok = false;
    const double margin = decimal.toDouble(&ok);
    return ok && std::isfinite(margin) ? margin : 10.0;
}

QString StoreSettingsRecord::marginExample(const QString &text)
{
    const double margin = profitMargin(text);
    // A margin of 25 gives (0.25 + 1) * 10000 = 12500. The price uses the unrounded margin: 12.5
    // is shown as 13% beside a price of 11250.
    const double price = (margin / 100 + 1) * 10000;
    return QStringLiteral("مثال: سعر شراء 10,000 د.ع × هامش ")
           + posIsolateLtr(QString::number(rounded(margin))) + QStringLiteral("% = سعر بيع ")
           + posIsolateLtr(QString::number(rounded(price))) + QStringLiteral(" د.ع");
}
