/*
 * Turns customer, credit-sale and payment rows into the texts, numbers and tints a page shows, and
 * turns form input back into request bodies. The functions are free-standing: they share only the
 * fixed list of payment methods, so they can be called in any order. Fields are read by key
 * through the lenient posText and posDouble helpers, with a fallback for a missing value or an
 * empty optional where the caller has to decide. Of the three body builders only createBody can
 * refuse its input.
 */
#include "features/customers/customerrecord.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"

#include <QJsonValue>

namespace CustomerRecord {

const QList<PaymentMethod> &paymentMethods()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers that hold it.
    static const QList<PaymentMethod> methods{
        {QStringLiteral("cash"), QStringLiteral("نقدي")},
        {QStringLiteral("card"), QStringLiteral("بطاقة")},
        {QStringLiteral("mixed"), QStringLiteral("مختلط")},
    };
    return methods;
}

std::optional<qint64> id(const QJsonObject &row)
{
    return PosRow::id(row.value(QLatin1String("id")));
}

QString text(const QJsonObject &row, const QString &key)
{
    return posText(row.value(key)).value_or(QString());
}

double balance(const QJsonObject &row)
{
    return posDouble(row.value(QLatin1String("balance")), 0);
}

// The comparison is strict: 250 gives accent, while 0 and a negative balance both give brandText.
// The tint names a PosColors member, not a fixed colour.
PosTint balanceTint(double balance)
{
    // The green on pages and cards is the brand's green in the light theme and a lighter one
    // in the dark, so a settled balance stays readable there.
    return balance > 0 ? PosTint(&PosColors::accent) : PosTint(&PosColors::brandText);
}

QString money(double amount)
{
    return PosMoney::format(amount);
}

QString customerSubtitle(const QJsonObject &row)
{
    // The dash stands in only when posText yields no value; a phone sent as an empty text stays
    // empty.
    QString subtitle = posText(row.value(QLatin1String("phone"))).value_or(QStringLiteral("—"));
    if (const QString address = text(row, QStringLiteral("address")); !address.isEmpty())
        subtitle += QStringLiteral(" · ") + address;
    return subtitle;
}

QString debtorSubtitle(const QJsonObject &row)
{
    QStringList parts;
    // The array fixes the order. Joining afterwards keeps the separator out when only one part is
    // present.
    for (const char *key : {"phone", "address"}) {
        if (const QString part = text(row, QLatin1String(key)); !part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> accountStatus(const QJsonObject &row)
{
    return posText(row.value(QLatin1String("account_status")));
}

QString creditSaleTitle(const QJsonObject &sale)
{
    // A missing and an empty invoice number both fall through, so an id text of "41" is titled
    // "#41".
    if (const QString number = text(sale, QStringLiteral("invoice_number")); !number.isEmpty())
        return number;
    return QStringLiteral("#") + text(sale, QStringLiteral("id"));
}

QString creditSaleRemaining(const QJsonObject &sale)
{
    return QStringLiteral("المتبقي: ")
           + PosMoney::format(posDouble(sale.value(QLatin1String("amount_due"))));
}

QString creditSaleTotal(const QJsonObject &sale)
{
    return PosMoney::formatNumber(posDouble(sale.value(QLatin1String("total"))));
}

QString paymentTitle(const QJsonObject &payment)
{
    return PosMoney::format(posDouble(payment.value(QLatin1String("amount"))));
}

QString paymentSubtitle(const QJsonObject &payment)
{
    // This is the key, not the label from paymentMethods().
    const QString method
        = posText(payment.value(QLatin1String("method"))).value_or(QStringLiteral("cash"));
    return method + QStringLiteral(" · ") + text(payment, QStringLiteral("created_at"));
}

std::optional<PosJsonObject> createBody(const Entry &entry)
{
    // Trimmed before the check, so a name of spaces alone is refused too.
    const QString name = entry.name.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    PosJsonObject body{
        {QStringLiteral("name"), name},
        {QStringLiteral("phone"), entry.phone.trimmed()},
        {QStringLiteral("address"), entry.address.trimmed()},
    };
    if (const QString notes = entry.notes.trimmed(); !notes.isEmpty())
        body.insert(QStringLiteral("notes"), notes);
    return body;
}

PosJsonObject updateBody(const Entry &entry)
{
    // Blank notes are sent here, unlike in createBody, so clearing the field in the form reaches
    // the server as an empty text. An empty name passes through unchecked.
    return PosJsonObject{
        {QStringLiteral("name"), entry.name.trimmed()},
        {QStringLiteral("phone"), entry.phone.trimmed()},
        {QStringLiteral("address"), entry.address.trimmed()},
        {QStringLiteral("notes"), entry.notes.trimmed()},
    };
}

PosJsonObject paymentBody(double amount, const QString &method, const QString &notes)
{
    // Amount and method go out as given; nothing here checks their range or key.
    PosJsonObject body{
        {QStringLiteral("amount"), amount},
        {QStringLiteral("method"), method},
    };
    if (const QString trimmed = notes.trimmed(); !trimmed.isEmpty())
        body.insert(QStringLiteral("notes"), trimmed);
    return body;
}

} // namespace CustomerRecord
