#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <optional>

class FakeBackOffice;

// The demo store's supplier accounts, shared by every supplier route: the suppliers (one of
// them inactive), each supplier's purchase invoices with what is still due on them, and the
// payments and supports recorded. One per server, made on first use with the demo's seed.
class DemoSupplierState : public QObject
{
    Q_OBJECT

public:
    static DemoSupplierState *of(FakeBackOffice &server);

    // Every supplier record, inactive ones included (`status` "active" or "inactive").
    const QList<QJsonObject> &suppliers() const { return m_suppliers; }
    std::optional<QJsonObject> supplier(qint64 id) const;
    QJsonObject addSupplier(QJsonObject record);

    // The supplier's purchase invoices, newest last, as the invoice rows are listed.
    QList<QJsonObject> invoicesOf(qint64 supplierId, bool openOnly = false) const;
    std::optional<QJsonObject> invoice(qint64 invoiceId) const;
    // Takes `amount` off the invoice's due (never below 0) and sets its payment status.
    void pay(qint64 invoiceId, double amount);
    QJsonObject addInvoice(qint64 supplierId, QJsonObject invoice);

    const QList<QJsonObject> &payments() const { return m_payments; }
    QJsonObject addPayment(QJsonObject payment);
    const QList<QJsonObject> &supports() const { return m_supports; }
    QJsonObject addSupport(QJsonObject support);

    // What the store owes, has bought and has paid, for one supplier.
    double balanceOf(qint64 supplierId) const;
    double purchasesOf(qint64 supplierId) const;
    double paidTo(qint64 supplierId) const;

private:
    explicit DemoSupplierState(QObject *parent);
    void seed();

    QList<QJsonObject> m_suppliers;
    QList<QJsonObject> m_invoices; // each carries `pos_supplier_id`
    QList<QJsonObject> m_payments;
    QList<QJsonObject> m_supports;
    qint64 m_nextSupplier = 30;
    qint64 m_nextInvoice = 6000;
    qint64 m_nextPayment = 900;
    qint64 m_nextSupport = 700;
};
