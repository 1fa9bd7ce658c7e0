/*
 * Turns an invoice's items into editable receipt lines and turns each line back into the JSON item
 * that is sent. fromInvoice() fills the text fields, which hold what the user edits; preview(),
 * missing(), check() and item() parse those texts afresh on every call, so no parsed number can go
 * stale. check() has to pass before item() is used, since item() replaces unreadable numbers with
 * defaults instead of reporting them.
 */
#include "features/stock/receiptline.h"

#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"
#include "features/stock/stocknumbers.h"

#include <QJsonArray>

#include <cmath>

namespace {

// A received or damaged quantity: an empty field is nothing received; any other text must
// read as a number.
std::optional<double> quantity(const QString &text)
{
    // Text of spaces alone counts as empty too. No value is returned only for text that does not
    // read, which lets check() tell a blank field from a wrong one.
    if (text.trimmed().isEmpty())
        return 0.0;
    return StockNumbers::typed(text);
}

bool isWhole(double value)
{
    // Infinity equals its own truncation, so without the finite test it would pass as whole.
    return std::isfinite(value) && value == std::trunc(value);
}

} // namespace

const QList<ReceiptLine::Unit> &ReceiptLine::units()
{
    // Built on the first call and kept for the program's life, so returning a reference to it is
    // sound.
    static const QList<Unit> list{
        {QStringLiteral("carton"), QStringLiteral("كارتون")},
        {QStringLiteral("storage"), QStringLiteral("باكيت / علبة")},
        {QStringLiteral("base"), QStringLiteral("شريط / مفرد")},
    };
    return list;
}

QString ReceiptLine::unitLabel(const QString &code)
{
    for (const Unit &unit : units()) {
        if (unit.code == code)
            return unit.label;
    }
    return unknownUnitLabel();
}

// It is all or nothing: one malformed item rejects the whole invoice, so a receipt never silently
// lacks a line. A missing `items` array gives an empty list instead, not a failure.
std::optional<QList<ReceiptLine>> ReceiptLine::fromInvoice(const QJsonObject &invoice)
{
    QList<ReceiptLine> lines;
    const QJsonArray items = invoice.value(QStringLiteral("items")).toArray();
    lines.reserve(items.size());
    for (const QJsonValue &value : items) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject row = value.toObject();
        const QJsonValue id = row.value(QStringLiteral("id"));
        // An id sent as a string, such as "12", is refused as well.
        if (!id.isDouble())
            return std::nullopt;
        ReceiptLine line;
        line.id = posInt(id);
        line.tradeName = ProductRecord::tradeName(row);
        const QJsonValue expected = row.value(QStringLiteral("expected_qty"));
        line.expected = posDouble(expected);
        line.expectedText = posText(expected).value_or(QStringLiteral("0"));
        line.unitCostText
            = posText(row.value(QStringLiteral("unit_cost"))).value_or(QStringLiteral("0"));
        // This local name hides the `unit` enumerator inside the loop; text[unit] is left empty.
        const QString unit
            = posText(row.value(QStringLiteral("purchase_unit"))).value_or(QString());
        // Only an empty code falls back to "base". A code outside units() is kept and sent back as
        // it came, with the default label beside it.
        line.unitCode = unit.isEmpty() ? QStringLiteral("base") : unit;
        // The line starts as fully received with nothing damaged: with 10 expected, missing()
        // gives 10 - 10 - 0 = 0 until the user changes something.
        line.text[received] = line.expectedText;
        line.text[damaged] = QStringLiteral("0");
        line.text[price] = line.unitCostText;
        line.text[factor] = posText(row.value(QStringLiteral("units_per_purchase_unit")))
                                .value_or(QStringLiteral("1"));
        line.text[batch] = posText(row.value(QStringLiteral("batch_number"))).value_or(QString());
        line.text[expiry] = posText(row.value(QStringLiteral("expiry_date"))).value_or(QString());
        line.text[notes] = posText(row.value(QStringLiteral("notes"))).value_or(QString());
        lines.append(std::move(line));
    }
    return lines;
}

// Does not depend on check(), so it can be shown while a field is half typed.
QString ReceiptLine::preview() const
{
    const double got = StockNumbers::typed(text[received]).value_or(0.0);
    const double each = StockNumbers::typed(text[factor]).value_or(1.0);
    const double added = got * each;
    // Decimals depend on the two inputs, not on the product: 3 × 12 shows 36, while 2.5 × 4 shows
    // 10.00.
    const QString figure = isWhole(got) && isWhole(each) ? QString::number(added, 'f', 0)
                                                         : QString::number(added, 'f', 2);
    return QStringLiteral("يُضاف للمخزون ≈ ") + posIsolateLtr(figure)
           + QStringLiteral(" وحدة أساسية بعد التحويل");
}

double ReceiptLine::missing() const
{
    const double got = quantity(text[received]).value_or(0.0);
    const double spoilt = quantity(text[damaged]).value_or(0.0);
    // With 10 expected, 7 received and 1 damaged, 2 are missing. Receiving 12 gives -2, which is
    // raised to 0; a typed -3 gives 13, which is cut to 10.
    const double left = expected - got - spoilt;
    // An expected quantity below 0 leaves no range: nothing is missing then.
    return std::max(0.0, std::min(left, std::max(0.0, expected)));
}

bool ReceiptLine::check()
{
    // Old messages are cleared first, because the result below is read from this array and a
    // leftover message would keep a corrected line failing.
    error.fill(QString());
    for (Field field : {received, damaged}) {
        const std::optional<double> value = quantity(text[field]);
        if (!value)
            error[field] = notANumberText();
        else if (*value < 0)
            error[field] = negativeText();
    }
    // Parsed directly rather than through quantity(), which would turn a blank factor into 0.
    const std::optional<double> each = StockNumbers::typed(text[factor]);
    if (!each)
        error[factor] = notANumberText();
    else if (*each <= 0)
        error[factor] = factorText();
    if (!StockNumbers::typed(text[price]))
        error[price] = notANumberText();
    for (const QString &problem : error) {
        if (!problem.isEmpty())
            return false;
    }
    return true;
}

// Recognises the reason by its message, so it is meaningful only after check(), and factorText()
// has to stay different from notANumberText().
bool ReceiptLine::factorNotPositive() const
{
    return error[factor] == factorText();
}

PosJsonObject ReceiptLine::item() const
{
    const QString expiryText = text[expiry];
    // The missing quantity is worked out here from the same texts as the other two, so the three
    // figures in an item belong together. An empty expiry goes out as a default PosJsonValue, not
    // as an empty string.
    return PosJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("received_qty"), quantity(text[received]).value_or(0.0)},
        {QStringLiteral("damaged_qty"), quantity(text[damaged]).value_or(0.0)},
        {QStringLiteral("missing_qty"), missing()},
        {QStringLiteral("batch_number"), text[batch]},
        {QStringLiteral("expiry_date"),
         expiryText.isEmpty() ? PosJsonValue() : PosJsonValue(expiryText)},
        {QStringLiteral("notes"), text[notes]},
        {QStringLiteral("purchase_unit"), unitCode},
        {QStringLiteral("units_per_purchase_unit"),
         StockNumbers::typed(text[factor]).value_or(1.0)},
        {QStringLiteral("purchase_unit_label"), unitLabel(unitCode)},
        {QStringLiteral("unit_cost"), StockNumbers::typed(text[price]).value_or(0.0)},
    };
}
