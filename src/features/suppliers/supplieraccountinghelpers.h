#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The money rules the supplier screens share: a payment spread first in first out over the
// open invoices in the order given, the total and the rest of an allocation, the names of the
// support types, and what a support is worth per unit. Pure rules: no state, no settings, no
// input or output; rows and allocation records stay JSON objects.
//
// An allocation record holds `pos_purchase_invoice_id` and `invoice_number` as the invoice row
// had them, the share `allocated_amount` (two decimals at most, always above 0) and
// `amount_due` as read.
class SupplierAccountingHelpers
{
public:
    SupplierAccountingHelpers() = delete;

    // The four support type codes, in the order the support form offers them.
    static const QStringList &supportTypeCodes();

    // Walks the rows in list order giving each its due until the amount (rounded to two
    // decimals) is spent; dues of 0.009 or less are passed over, and a rest of 0.009 or less
    // ends the walk. What the rows cannot take is left out: see remainingOf().
    static QList<QJsonObject> fifoAllocate(const QList<QJsonObject> &invoices, double amount);
    // The sum of `allocated_amount` (read leniently), rounded to two decimals.
    static double allocatedTotal(const QList<QJsonObject> &allocations);
    // amount − allocatedTotal, rounded to two decimals; negative when the shares exceed it.
    static double remainingOf(const QList<QJsonObject> &allocations, double amount);

    // "خصم مبلغ", "خصم نسبة", "كمية مجانية", "دعم فرق السعر"; another code as it is; "—"
    // for null or an empty code.
    static QString supportTypeLabel(const QJsonValue &code);
    // What a support is worth in money: a percentage of the cost (4 decimals, unbounded), the
    // cost of the free units (4 decimals, the value standing in for a missing quantity), or
    // the value itself for the other types (2 decimals, never below 0).
    static double monetarySupport(const QString &type,
                                  double purchaseCost,
                                  double value,
                                  std::optional<double> freeQuantity = std::nullopt);
    // The cost of one unit once the support is taken off (a free quantity leaves it as it
    // is), 4 decimals, never below 0.
    static double actualUnitCost(const QString &type, double purchaseCost, double moneySupport);

    // x × 100 (or × 10000) rounded half away from zero in double precision, through a 64-bit
    // integer that saturates; NaN gives 0. So 1.005 gives 1.0 (its product is 100.4999…).
    static double round2(double x);
    static double round4(double x);
    // A server or record value as a number: null 0, a number as it is, anything else as text
    // with every "," removed and white space around ignored; 0 when it does not read, and for
    // texts naming NaN or the infinities.
    static double asDouble(const QJsonValue &value);
};
