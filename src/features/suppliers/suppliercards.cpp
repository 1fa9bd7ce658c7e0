/*
 * Turns the JSON rows of the supplier screens into PosCard values and the texts they show. Each
 * card function starts from plainRow() or boxedRow(), overrides what differs, fills in the title,
 * lines and trailing amounts, and returns the card by value. Texts are read from the row through
 * PosRow and amounts through posDouble(), and most subtitles have a function of their own that the
 * card function calls. No state is kept between calls, so a card shows the row as it was when the
 * card was built.
 */
#include "features/suppliers/suppliercards.h"

#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/suppliers/supplieraccountinghelpers.h"
#include "features/suppliers/suppliericons.h"

#include <QJsonArray>
#include <QStringList>

namespace {

// The spaces belong to the separator, so the parts it joins bring none of their own.
const QString dot = QStringLiteral(" · ");

// A row without a nested supplier object gives an empty one, so the lookups on it find nothing
// instead of failing.
QJsonObject supplierOf(const QJsonObject &balanceRow)
{
    return balanceRow.value(QLatin1String("supplier")).toObject();
}

// A number, date, phone or invoice number kept in its own order inside the Arabic line.
QString ltr(const QString &text)
{
    // Empty text stays empty, without isolation marks around nothing, so emptiness can still be
    // tested afterwards.
    return text.isEmpty() ? text : posIsolateLtr(text);
}

int countOf(const QJsonValue &list)
{
    // Anything that is not an array counts as 0.
    return int(list.toArray().size());
}

PosCard::Text titleText(const QString &text, int pixels = 14)
{
    PosCard::Text title;
    title.text = text;
    title.font = PosTheme::font(pixels, QFont::Bold);
    return title;
}

PosCard::Text subtitleText(const QString &text, int pixels = 12)
{
    PosCard::Text line;
    line.text = text;
    line.font = PosTheme::font(pixels);
    line.color = &PosColors::muted;
    line.gapAbove = 2;
    return line;
}

PosCard::Text amountText(const QString &text, PosTint color = &PosColors::ink, int pixels = 14)
{
    PosCard::Text amount;
    amount.text = text;
    amount.font = PosTheme::font(pixels, QFont::ExtraBold);
    amount.color = color;
    return amount;
}

// Green when nothing is owed, orange above 0.
PosTint owedTint(const QJsonValue &amount)
{
    // An amount below 0 takes the same tint as 0.
    return posDouble(amount) > 0 ? PosTint(&PosColors::accent) : PosTint(&PosColors::brandText);
}

// Rows of a plain list: no box, a thin line between them.
PosCard plainRow()
{
    PosCard card;
    card.border = PosTint();
    card.fill = PosTint(QColor(Qt::transparent));
    card.divider = true;
    card.radius = 0;
    card.padding = QMargins(12, 10, 12, 10);
    card.iconSize = 24;
    return card;
}

// Cards spaced apart, with their light border.
PosCard boxedRow()
{
    // Only the radius and padding are set. The border and fill stay as PosCard has them, and
    // balanceCard() and reportCostCard() replace both.
    PosCard card;
    card.radius = 12;
    card.padding = QMargins(14, 10, 14, 10);
    return card;
}

} // namespace

namespace SupplierCards {

QString number(const QJsonValue &amount)
{
    // Callers pass the JSON value straight from the row; here and in money() the conversion to a
    // number happens in this one place.
    return PosMoney::formatNumber(posDouble(amount));
}

QString money(const QJsonValue &amount)
{
    return PosMoney::format(posDouble(amount));
}

QString supportTypeLabel(const QJsonValue &code)
{
    // Shares the labels of the accounting rules, so a null or missing code shows as "—" and an
    // unknown code as it stands.
    return SupplierAccountingHelpers::supportTypeLabel(code);
}

// The phone is left out when empty, while purchases and payments are always shown. Only the
// figures are isolated left to right; the Arabic labels stay outside, so the line itself still
// runs right to left.
QString supplierSubtitle(const QJsonObject &balanceRow)
{
    QStringList parts;
    const QString phone = PosRow::text(supplierOf(balanceRow).value(QLatin1String("phone")));
    if (!phone.isEmpty())
        parts.append(ltr(phone));
    parts.append(QStringLiteral("مشتريات: ")
                 + ltr(number(balanceRow.value(QLatin1String("total_purchases")))));
    parts.append(QStringLiteral("مدفوع: ")
                 + ltr(number(balanceRow.value(QLatin1String("total_paid")))));
    return parts.join(dot);
}

PosCard supplierCard(const QJsonObject &balanceRow)
{
    PosCard card = plainRow();
    card.icon = QString::fromLatin1(SupplierIcons::storefront);
    card.iconColor = &PosColors::brandText;
    card.title = titleText(PosRow::text(supplierOf(balanceRow).value(QLatin1String("name"))));
    card.lines.append(subtitleText(supplierSubtitle(balanceRow)));
    // One value feeds both the text and its tint, so the colour follows the figure shown.
    const QJsonValue balance = balanceRow.value(QLatin1String("balance"));
    card.trailing.append(amountText(money(balance), owedTint(balance)));
    // The menu action comes in addition to the click on the card itself, which is enabled below.
    card.action = QStringLiteral("خيارات");
    card.actionIcon = QString::fromLatin1(SupplierIcons::menu);
    card.actionColor = &PosColors::muted;
    card.clickable = true;
    card.hoverFill = &PosColors::surfaceContainerHigh;
    card.pressFill = &PosColors::surfaceContainerHigh;
    return card;
}

// Date and reference appear only when present; the number of allocations is always there. A
// payment without a date, with reference R7 and two allocations, reads "مرجع: R7 · توزيع: 2".
QString paymentSubtitle(const QJsonObject &payment)
{
    QStringList parts;
    const QString date = PosRow::text(payment.value(QLatin1String("payment_date")));
    if (!date.isEmpty())
        parts.append(ltr(date));
    const QString reference = PosRow::text(payment.value(QLatin1String("reference_number")));
    if (!reference.isEmpty())
        parts.append(QStringLiteral("مرجع: ") + ltr(reference));
    parts.append(QStringLiteral("توزيع: ")
                 + QString::number(countOf(payment.value(QLatin1String("allocations")))));
    return parts.join(dot);
}

PosCard paymentCard(const QJsonObject &payment)
{
    PosCard card = plainRow();
    card.icon = QString::fromLatin1(SupplierIcons::payments);
    card.iconColor = &PosColors::brandText;
    const QString supplier = PosRow::text(payment.value(QLatin1String("supplier_name")));
    // A payment without a supplier name gets a general word, so the title is never blank.
    card.title = titleText(supplier.isEmpty() ? QStringLiteral("مورد") : supplier);
    card.lines.append(subtitleText(paymentSubtitle(payment)));
    // A payment is not a debt, so the amount keeps the default ink tint and does not go through
    // owedTint().
    card.trailing.append(amountText(money(payment.value(QLatin1String("amount")))));
    return card;
}

QString supportTitle(const QJsonObject &support)
{
    return PosRow::text(support.value(QLatin1String("supplier_name"))) + dot
           + PosRow::text(support.value(QLatin1String("product_name")));
}

QString supportSubtitle(const QJsonObject &support)
{
    // The label in the row comes first, and the raw code stands in for it untranslated.
    // accountSupportSubtitle() works differently: it translates the code itself.
    QString type = PosRow::text(support.value(QLatin1String("support_type_label")));
    if (type.isEmpty())
        type = PosRow::text(support.value(QLatin1String("support_type")));
    const QString invoice = PosRow::text(support.value(QLatin1String("invoice_number")));
    // The dash for a missing invoice number is a plain placeholder and is not isolated.
    return type + QStringLiteral(" · فاتورة ")
           + (invoice.isEmpty() ? QStringLiteral("—") : ltr(invoice));
}

PosCard supportCard(const QJsonObject &support)
{
    PosCard card = plainRow();
    card.icon = QString::fromLatin1(SupplierIcons::loyalty);
    card.iconColor = &PosColors::accent;
    card.title = titleText(supportTitle(support));
    card.lines.append(subtitleText(supportSubtitle(support)));
    card.trailing.append(amountText(money(support.value(QLatin1String("monetary_amount")))));
    return card;
}

QString invoiceTitle(const QJsonObject &invoice)
{
    // This local string hides the function number() inside this method. An invoice with id 42 and
    // no number is titled "#42".
    const QString number = PosRow::text(invoice.value(QLatin1String("invoice_number")));
    return number.isEmpty() ? QStringLiteral("#") + PosRow::text(invoice.value(QLatin1String("id")))
                            : number;
}

QString invoiceSubtitle(const QJsonObject &invoice)
{
    // The number of lines comes as a ready figure in the row, unlike the allocations of a payment,
    // which are counted from their list.
    const QJsonValue lines = invoice.value(QLatin1String("items_count"));
    return ltr(PosRow::text(invoice.value(QLatin1String("invoice_date")))) + dot
           + PosRow::text(invoice.value(QLatin1String("payment_status")))
           + QStringLiteral(" · بنود ") + ltr(QString::number(posInt(lines)));
}

PosCard invoiceCard(const QJsonObject &invoice)
{
    PosCard card = boxedRow();
    card.title = titleText(invoiceTitle(invoice));
    card.lines.append(subtitleText(invoiceSubtitle(invoice)));
    card.trailing.append(amountText(money(invoice.value(QLatin1String("total_amount")))));
    const QJsonValue due = invoice.value(QLatin1String("amount_due"));
    PosCard::Text left = amountText(QStringLiteral("متبقي ") + ltr(number(due)), owedTint(due), 12);
    // amountText() sets an extra bold font; the rest is made plain bold and smaller so that it
    // stands below the total without competing with it.
    left.font = PosTheme::font(12, QFont::Bold);
    left.gapAbove = 2;
    card.trailing.append(left);
    return card;
}

// Here the count comes before its word, the reverse of paymentSubtitle(), so a change to the
// wording has to be made in both.
QString accountPaymentSubtitle(const QJsonObject &payment)
{
    return ltr(PosRow::text(payment.value(QLatin1String("payment_date")))) + dot
           + ltr(QString::number(countOf(payment.value(QLatin1String("allocations")))))
           + QStringLiteral(" توزيع");
}

PosCard accountPaymentCard(const QJsonObject &payment)
{
    PosCard card = plainRow();
    // The amount serves as the title because this card names no supplier; nothing is put on the
    // trailing side.
    card.title = titleText(money(payment.value(QLatin1String("amount"))));
    card.lines.append(subtitleText(accountPaymentSubtitle(payment)));
    return card;
}

// Takes `support_type` and translates it here, without looking at `support_type_label`.
QString accountSupportSubtitle(const QJsonObject &support)
{
    return supportTypeLabel(support.value(QLatin1String("support_type"))) + dot
           + ltr(PosRow::text(support.value(QLatin1String("invoice_number"))));
}

PosCard accountSupportCard(const QJsonObject &support)
{
    PosCard card = plainRow();
    const QString product = PosRow::text(support.value(QLatin1String("product_name")));
    // The general word for a product stands in when the row names none.
    card.title = titleText(product.isEmpty() ? QStringLiteral("منتج") : product);
    card.lines.append(subtitleText(accountSupportSubtitle(support)));
    card.trailing.append(amountText(money(support.value(QLatin1String("monetary_amount")))));
    return card;
}

QString costSubtitle(const QJsonObject &costRow)
{
    // The minus sign, not a hyphen.
    return QStringLiteral("شراء ") + ltr(number(costRow.value(QLatin1String("purchase_cost"))))
           + QStringLiteral(" − دعم ")
           + ltr(number(costRow.value(QLatin1String("support_amount"))));
}

// The actual cost is read from the row, not worked out from the two figures in the subtitle. A
// purchase cost of 80 and a support of 12 show 68 only if the row says so.
PosCard costCard(const QJsonObject &costRow)
{
    PosCard card = boxedRow();
    card.padding = QMargins(12, 8, 12, 8);
    card.title = titleText(PosRow::text(costRow.value(QLatin1String("product_name"))), 13);
    card.lines.append(subtitleText(costSubtitle(costRow)));
    card.trailing.append(
        amountText(number(costRow.value(QLatin1String("actual_cost"))), &PosColors::brandText));
    return card;
}

PosCard balanceCard(const QJsonObject &balanceRow)
{
    PosCard card = boxedRow();
    // Trades the light border of boxedRow() for a filled background.
    card.border = PosTint();
    card.fill = &PosColors::surfaceContainerHigh;
    card.title = titleText(PosRow::text(supplierOf(balanceRow).value(QLatin1String("name"))));
    // The tint is fixed here, whatever the sign of the balance; supplierCard() picks it through
    // owedTint().
    card.trailing.append(
        amountText(money(balanceRow.value(QLatin1String("balance"))), &PosColors::accent));
    return card;
}

PosCard supportTypeCard(const QJsonObject &typeRow)
{
    PosCard card = plainRow();
    card.divider = false;
    card.padding = QMargins(8, 6, 8, 6);
    QString label = PosRow::text(typeRow.value(QLatin1String("label")));
    // An absent key reads as undefined, for which isNull() is false, so contains() has to be asked
    // as well. A label that is present but empty is kept, and the type does not replace it.
    if (!typeRow.contains(QLatin1String("label")) || typeRow.value(QLatin1String("label")).isNull())
        label = PosRow::text(typeRow.value(QLatin1String("type")));
    card.title = titleText(label, 13);
    // A row without a count shows 0, as the summary line does.
    const QString count
        = posText(typeRow.value(QLatin1String("count"))).value_or(QStringLiteral("0"));
    // Count and total share one text but are isolated separately, so each keeps its own digit
    // order around the dot. The tint is the default one, spelled out only to reach the size
    // argument after it.
    card.trailing.append(
        amountText(ltr(count) + dot + ltr(number(typeRow.value(QLatin1String("monetary_total")))),
                   &PosColors::ink,
                   13));
    return card;
}

// The supplier is named here because the title of the card holds the product.
QString reportCostSubtitle(const QJsonObject &costRow)
{
    return PosRow::text(costRow.value(QLatin1String("supplier_name"))) + dot
           + supportTypeLabel(costRow.value(QLatin1String("support_type")));
}

PosCard reportCostCard(const QJsonObject &costRow)
{
    PosCard card = boxedRow();
    card.border = PosTint();
    card.fill = &PosColors::surfaceContainerHigh;
    card.padding = QMargins(12, 6, 12, 6);
    card.title = titleText(PosRow::text(costRow.value(QLatin1String("product_name"))), 13);
    // One pixel size below the usual subtitle, to go with the smaller title and tighter padding of
    // this card.
    card.lines.append(subtitleText(reportCostSubtitle(costRow), 11));
    card.trailing.append(
        amountText(number(costRow.value(QLatin1String("actual_cost"))), &PosColors::brandText));
    return card;
}

} // namespace SupplierCards
