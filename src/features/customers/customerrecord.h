#pragma once

#include "core/api/posjson.h"
#include "core/theme/postint.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// How the customers and receivables pages read a customer record, its credit-sale rows and
// its payment rows (server rows, kept as they came), and the bodies they send. Both pages
// read them here, so a balance is coloured and a row titled the same way on each.
namespace CustomerRecord {

// One way of paying a debt, in the order they are offered.
struct PaymentMethod
{
    QString key;
    QString label;
};
// "cash" نقدي, "card" بطاقة, "mixed" مختلط.
const QList<PaymentMethod> &paymentMethods();

// The row's `id` (PosRow::id); a row without one opens nothing.
std::optional<qint64> id(const QJsonObject &row);
// A value shown as text; empty when missing or null.
QString text(const QJsonObject &row, const QString &key);
// `balance` read leniently, 0 when missing or unreadable. Above 0 the customer owes the store.
double balance(const QJsonObject &row);
// Orange while the customer owes, green otherwise.
PosTint balanceTint(double balance);
// The amount as money with " د.ع".
QString money(double amount);

// The list row's subtitle on the customers page: the telephone ("—" when missing), and
// " · " with the address when there is one.
QString customerSubtitle(const QJsonObject &row);
// The debtor row's subtitle: telephone and address, each only when not empty, joined by " · ".
QString debtorSubtitle(const QJsonObject &row);
// `account_status` as text; none when the key is missing or null.
std::optional<QString> accountStatus(const QJsonObject &row);

// A credit-sale row: its invoice number, else "#" and its id; "المتبقي: " and the unpaid
// part; the total without the currency.
QString creditSaleTitle(const QJsonObject &sale);
QString creditSaleRemaining(const QJsonObject &sale);
QString creditSaleTotal(const QJsonObject &sale);
// A payment row: its amount as money; the method key as sent ("cash" when missing), " · " and
// `created_at` as sent.
QString paymentTitle(const QJsonObject &payment);
QString paymentSubtitle(const QJsonObject &payment);

// The four fields of the customer forms, as typed.
struct Entry
{
    QString name;
    QString phone;
    QString address;
    QString notes;
};
// POST "customers": name, phone and address trimmed (phone and address even when empty),
// notes only when not blank; none when the trimmed name is empty.
std::optional<PosJsonObject> createBody(const Entry &entry);
// PUT "customers/{id}": the four fields trimmed, always all four.
PosJsonObject updateBody(const Entry &entry);
// POST "receivables/customers/{id}/pay": amount, method, and notes only when not blank.
PosJsonObject paymentBody(double amount, const QString &method, const QString &notes);

} // namespace CustomerRecord
