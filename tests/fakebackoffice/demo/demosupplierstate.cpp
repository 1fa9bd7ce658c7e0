/*
 * Holds the supplier accounts in memory as JSON rows, filled with fixed sample data on
 * construction. Lookups hand out copies, so a row changes only through the methods here. Each
 * invoice carries its own `amount_due`, and `payment_status` is worked out again wherever that due
 * is set. The totals per supplier are summed from the invoices on each call, not from the
 * payments. Recording a payment therefore takes two steps: pay() for each share, then addPayment()
 * for the record itself.
 */
#include "demosupplierstate.h"

#include "../fakebackoffice.h"

#include <cmath>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QJsonObject supplierRecord(qint64 id,
                           const QString &name,
                           const QString &phone,
                           const QString &address,
                           bool active = true)
{
    QJsonObject row{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("status"), active ? QStringLiteral("active") : QStringLiteral("inactive")}};
    // An empty phone or address leaves the key out, so the demo also shows suppliers whose details
    // are missing.
    if (!phone.isEmpty())
        row.insert(QStringLiteral("phone"), phone);
    if (!address.isEmpty())
        row.insert(QStringLiteral("address"), address);
    return row;
}

QJsonObject invoiceRow(qint64 id,
                       qint64 supplierId,
                       const QString &number,
                       const QString &date,
                       int lines,
                       double total,
                       double due)
{
    // `payment_status` is not set here; seed() adds it to all rows afterwards.
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("pos_supplier_id"), supplierId},
                    {QStringLiteral("invoice_date"), date},
                    {QStringLiteral("items_count"), lines},
                    {QStringLiteral("total_amount"), total},
                    {QStringLiteral("amount_due"), due}};
    if (!number.isEmpty())
        row.insert(QStringLiteral("invoice_number"), number);
    return row;
}

QString paymentStatus(double total, double due)
{
    // Paid is tested first, so an invoice with a total of 0 is paid, not unpaid. The 0.009 keeps a
    // rest below one cent from holding an invoice open. A due of 250000 on 1250000 is partial, and
    // 840500 on 840500 is unpaid.
    if (due <= 0.009)
        return QStringLiteral("paid");
    return due + 0.009 >= total ? QStringLiteral("unpaid") : QStringLiteral("partial");
}

double cents(double x)
{
    return std::round(x * 100) / 100;
}

} // namespace

DemoSupplierState::DemoSupplierState(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("demoSupplierState"));
    seed();
}

DemoSupplierState *DemoSupplierState::of(FakeBackOffice &server)
{
    // The empty name matches any name, so the state is found by its type among the server's direct
    // children. The object name set in the constructor plays no part.
    if (auto *state = server.findChild<DemoSupplierState *>(QString(), Qt::FindDirectChildrenOnly))
        return state;
    // The server becomes the parent and deletes the state with itself; callers must not delete it.
    return new DemoSupplierState(&server);
}

void DemoSupplierState::seed()
{
    // The fixed ids stay below the counters in the header, 30 for suppliers and 6000 for invoices.
    // Keep it so when adding rows: lookups stop at the first match, and a duplicate id would hide
    // the later row.
    m_suppliers = {
        supplierRecord(21,
                       text("شركة الرافدين للأدوية"),
                       QStringLiteral("07701112233"),
                       text("بغداد - المنصور")),
        supplierRecord(22, text("مذخر النهرين"), QStringLiteral("07805556677"), text("البصرة")),
        supplierRecord(23, text("شركة دجلة للمستلزمات الطبية"), QString(), text("أربيل")),
        supplierRecord(24, text("مكتب الفرات العلمي"), QStringLiteral("07509990011"), QString()),
        supplierRecord(25, text("مذخر البصرة القديم"), QString(), QString(), false),
    };
    // Each supplier's invoices stand oldest first, and the payment route spreads money in this
    // order. The dues cover settled, part-paid and untouched invoices, and 5501 is still owed to
    // an inactive supplier.
    m_invoices = {
        invoiceRow(
            5100, 21, QStringLiteral("PI-2026-0398"), QStringLiteral("2026-09-21"), 11, 610000, 0),
        invoiceRow(5101,
                   21,
                   QStringLiteral("PI-2026-0412"),
                   QStringLiteral("2026-10-03"),
                   14,
                   1250000,
                   250000),
        invoiceRow(5102,
                   21,
                   QStringLiteral("PI-2026-0455"),
                   QStringLiteral("2026-10-19"),
                   9,
                   840500,
                   840500),
        invoiceRow(5103,
                   21,
                   QStringLiteral("PI-2026-0501"),
                   QStringLiteral("2026-11-07"),
                   5,
                   395750,
                   395750),
        invoiceRow(
            5201, 22, QStringLiteral("NH-7781"), QStringLiteral("2026-11-02"), 7, 620000, 620000),
        // A supplier's note without a number: shown by its id.
        invoiceRow(5202, 22, QString(), QStringLiteral("2026-11-24"), 2, 96250, 96250),
        invoiceRow(
            5301, 23, QStringLiteral("DJ-118"), QStringLiteral("2026-08-14"), 20, 1480000, 0),
        invoiceRow(
            5302, 23, QStringLiteral("DJ-131"), QStringLiteral("2026-10-30"), 3, 212000, 12000),
        invoiceRow(
            5501, 25, QStringLiteral("BS-09"), QStringLiteral("2026-06-01"), 4, 300000, 300000),
    };
    // Derived from total and due instead of written by hand, so a changed figure above cannot
    // disagree with its status.
    for (QJsonObject &row : m_invoices) {
        row.insert(QStringLiteral("payment_status"),
                   paymentStatus(row.value(QLatin1String("total_amount")).toDouble(),
                                 row.value(QLatin1String("amount_due")).toDouble()));
    }
}

std::optional<QJsonObject> DemoSupplierState::supplier(qint64 id) const
{
    for (const QJsonObject &row : m_suppliers) {
        if (row.value(QLatin1String("id")).toInteger() == id)
            return row;
    }
    return std::nullopt;
}

QJsonObject DemoSupplierState::addSupplier(QJsonObject record)
{
    // Replaces any id the record came with. The completed record is returned so the caller learns
    // its id.
    record.insert(QStringLiteral("id"), m_nextSupplier++);
    if (!record.contains(QLatin1String("status")))
        record.insert(QStringLiteral("status"), QStringLiteral("active"));
    m_suppliers.append(record);
    return record;
}

QList<QJsonObject> DemoSupplierState::invoicesOf(qint64 supplierId, bool openOnly) const
{
    QList<QJsonObject> rows;
    for (const QJsonObject &row : m_invoices) {
        if (row.value(QLatin1String("pos_supplier_id")).toInteger() != supplierId)
            continue;
        // The same limit as in paymentStatus(), so the open invoices are exactly those not marked
        // paid.
        if (openOnly && row.value(QLatin1String("amount_due")).toDouble() <= 0.009)
            continue;
        rows.append(row);
    }
    return rows;
}

// Searches the invoices of all suppliers, so a caller that cares whose invoice it is must compare
// `pos_supplier_id` itself.
std::optional<QJsonObject> DemoSupplierState::invoice(qint64 invoiceId) const
{
    for (const QJsonObject &row : m_invoices) {
        if (row.value(QLatin1String("id")).toInteger() == invoiceId)
            return row;
    }
    return std::nullopt;
}

void DemoSupplierState::pay(qint64 invoiceId, double amount)
{
    for (QJsonObject &row : m_invoices) {
        if (row.value(QLatin1String("id")).toInteger() != invoiceId)
            continue;
        // Rounded, then held at 0 in case the amount is a little above the due. Paying 750000 on
        // 5102 leaves 840500 - 750000 = 90500 and makes it partial. An unknown id changes nothing
        // and is not reported.
        const double due
            = std::max(0.0, cents(row.value(QLatin1String("amount_due")).toDouble() - amount));
        row.insert(QStringLiteral("amount_due"), due);
        row.insert(QStringLiteral("payment_status"),
                   paymentStatus(row.value(QLatin1String("total_amount")).toDouble(), due));
        return;
    }
}

QJsonObject DemoSupplierState::addInvoice(qint64 supplierId, QJsonObject invoice)
{
    const qint64 id = m_nextInvoice++;
    invoice.insert(QStringLiteral("id"), id);
    invoice.insert(QStringLiteral("pos_supplier_id"), supplierId);
    // Needs the new id, so it comes after the counter is taken: the first invoice without a number
    // becomes MAN-6000.
    if (invoice.value(QLatin1String("invoice_number")).toString().isEmpty())
        invoice.insert(QStringLiteral("invoice_number"), QStringLiteral("MAN-%1").arg(id));
    // A new invoice owes its whole total. It is appended, which makes it the last to be paid when
    // a payment is spread without shares.
    const double total = invoice.value(QLatin1String("total_amount")).toDouble();
    invoice.insert(QStringLiteral("amount_due"), total);
    invoice.insert(QStringLiteral("payment_status"), paymentStatus(total, total));
    m_invoices.append(invoice);
    return invoice;
}

QJsonObject DemoSupplierState::addPayment(QJsonObject payment)
{
    // Stores the record only and leaves the invoices alone; their dues must already have been
    // lowered with pay().
    payment.insert(QStringLiteral("id"), m_nextPayment++);
    // Newest first, as the server lists them.
    m_payments.prepend(payment);
    return payment;
}

QJsonObject DemoSupplierState::addSupport(QJsonObject support)
{
    support.insert(QStringLiteral("id"), m_nextSupport++);
    m_supports.prepend(support);
    return support;
}

double DemoSupplierState::balanceOf(qint64 supplierId) const
{
    // From the seed, supplier 21 is owed 250000 + 840500 + 395750 = 1486250. An unknown supplier
    // gives 0.
    double sum = 0;
    for (const QJsonObject &row : invoicesOf(supplierId))
        sum += row.value(QLatin1String("amount_due")).toDouble();
    return cents(sum);
}

double DemoSupplierState::purchasesOf(qint64 supplierId) const
{
    double sum = 0;
    for (const QJsonObject &row : invoicesOf(supplierId))
        sum += row.value(QLatin1String("total_amount")).toDouble();
    return cents(sum);
}

double DemoSupplierState::paidTo(qint64 supplierId) const
{
    // What was bought minus what is still owed, so sums settled in the seed count although no
    // payment record exists for them: 3096250 - 1486250 = 1610000 for supplier 21.
    return cents(purchasesOf(supplierId) - balanceOf(supplierId));
}
