#pragma once

#include "shared/widgets/poscard.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What one row of the supplier pages shows, as a card of the shared card list, and the texts
// of its lines. Rows stay the server's JSON objects; amounts are read leniently (a number, or
// a text with thousands commas; anything else 0) and shown "#,###.##" in English digits.
namespace SupplierCards {

// The amount alone, and followed by " د.ع".
QString number(const QJsonValue &amount);
QString money(const QJsonValue &amount);
// "خصم مبلغ" and the other three support types; another code as it is; "—" for none.
QString supportTypeLabel(const QJsonValue &code);

// Suppliers page: a supplier balance row (the supplier under `supplier`).
QString supplierSubtitle(const QJsonObject &balanceRow);
PosCard supplierCard(const QJsonObject &balanceRow);
// Suppliers page: a payment and a support of the whole store.
QString paymentSubtitle(const QJsonObject &payment);
PosCard paymentCard(const QJsonObject &payment);
QString supportTitle(const QJsonObject &support);
QString supportSubtitle(const QJsonObject &support);
PosCard supportCard(const QJsonObject &support);

// Supplier detail page: its invoices, payments, supports and cost rows.
QString invoiceTitle(const QJsonObject &invoice);
QString invoiceSubtitle(const QJsonObject &invoice);
PosCard invoiceCard(const QJsonObject &invoice);
QString accountPaymentSubtitle(const QJsonObject &payment);
PosCard accountPaymentCard(const QJsonObject &payment);
QString accountSupportSubtitle(const QJsonObject &support);
PosCard accountSupportCard(const QJsonObject &support);
QString costSubtitle(const QJsonObject &costRow);
PosCard costCard(const QJsonObject &costRow);

// Reports tab: a balance row, a support type row and a store-wide cost row.
PosCard balanceCard(const QJsonObject &balanceRow);
PosCard supportTypeCard(const QJsonObject &typeRow);
QString reportCostSubtitle(const QJsonObject &costRow);
PosCard reportCostCard(const QJsonObject &costRow);

} // namespace SupplierCards
