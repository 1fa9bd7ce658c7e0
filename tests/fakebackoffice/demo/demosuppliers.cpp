// The demo store's supplier accounts: the active suppliers, each supplier's purchase invoices
// (all, or only those still owed), and recording payments, manual purchase invoices and
// supports. Payments are spread over the supplier's open invoices as the shares sent say, or
// first in first out without shares; a share on another supplier's invoice, or above what an
// invoice still owes, is refused as the server would.
#include "demobackoffice.h"
#include "demosupplierstate.h"

#include "../fakebackoffice.h"

#include <QHash>
#include <QJsonArray>

#include <cmath>

namespace {

// Keeps the order of the rows, which carries meaning for the callers: payments and supports come
// newest first, invoices in the order they were added. An empty list gives an empty array, not a
// missing key.
QJsonArray arrayOf(const QList<QJsonObject> &rows)
{
    QJsonArray list;
    for (const QJsonObject &row : rows)
        list.append(row);
    return list;
}

// A first page as the server pages it.
FakeReply page(const QList<QJsonObject> &rows)
{
    // Every matching row goes out at once, so the page numbers stay at 1 and `total` is simply the
    // row count. With no rows `last_page` is still 1.
    const QJsonObject meta{{QStringLiteral("current_page"), 1},
                           {QStringLiteral("last_page"), 1},
                           {QStringLiteral("total"), rows.size()}};
    return FakeReply::ok(
        QJsonObject{{QStringLiteral("items"), arrayOf(rows)}, {QStringLiteral("meta"), meta}});
}

FakeReply refusal(const QString &field, const QString &message)
{
    // The message goes out twice: once for the reply as a whole and once under the field's name,
    // in a list, so a form can show it beside the input it belongs to.
    return FakeReply::error(422, message, QJsonObject{{field, QJsonArray{message}}});
}

// Notes that ask the demo for a failure, to see how a form takes it: "#رفض" is refused,
// "#مهلة" never answered and "#لا" answered with `status` false.
std::optional<FakeReply> askedFailure(const QJsonObject &body)
{
    // A missing or non-text `notes` reads as an empty string and asks for nothing. The marks are
    // looked for anywhere in the notes, inside longer words too, and the first match in the order
    // below wins when several are present.
    const QString notes = body.value(QLatin1String("notes")).toString();
    if (notes.contains(QStringLiteral("#رفض")))
        return FakeReply::error(422, QStringLiteral("رفض الخادم الطلب."));
    if (notes.contains(QStringLiteral("#مهلة")))
        return FakeReply::hang();
    if (notes.contains(QStringLiteral("#لا")))
        return FakeReply::json({{QStringLiteral("status"), false},
                                {QStringLiteral("message"), QStringLiteral("تعذر التسجيل الآن.")}});
    return std::nullopt;
}

std::optional<qint64> idOf(const QJsonValue &value)
{
    // JSON has one number type, so isDouble() also holds for whole numbers. A missing key, the
    // text "21" and 21.5 all give no id, while 21 and 21.0 both give 21. Callers turn the empty
    // result into a refusal of the field.
    if (!value.isDouble() || value.toDouble() != std::floor(value.toDouble()))
        return std::nullopt;
    return value.toInteger();
}

double cents(double x)
{
    // Rounds to two decimals, halves away from zero: 33.333 becomes 33.33. Sums and remainders
    // pass through here so that binary fractions don't pile up and upset the comparisons in the
    // payment route.
    return std::round(x * 100) / 100;
}

QString typeLabel(const QString &code)
{
    // Built on the first call and kept. An unknown code gives an empty string, and the supports
    // route relies on that to reject a type, so a new type needs a label that is not empty here
    // before it is accepted.
    static const QHash<QString, QString> labels{
        {QStringLiteral("discount_amount"), QStringLiteral("خصم مبلغ")},
        {QStringLiteral("discount_percentage"), QStringLiteral("خصم نسبة")},
        {QStringLiteral("free_quantity"), QStringLiteral("كمية مجانية")},
        {QStringLiteral("price_difference"), QStringLiteral("دعم فرق السعر")},
    };
    return labels.value(code);
}

} // namespace

void DemoBackOffice::installSuppliers()
{
    // The handlers below keep this plain pointer. The state is a child object of the server, so it
    // lives until the server destroys its children, and what one route records the others list.
    DemoSupplierState *state = DemoSupplierState::of(m_server);

    m_server.on("GET", QStringLiteral("suppliers"), [state](const RecordedRequest &request) {
        const QString status = request.queryValue(QStringLiteral("status"));
        QList<QJsonObject> rows;
        for (const QJsonObject &row : state->suppliers()) {
            // Without a `status` in the query every supplier is listed, the inactive one included.
            // Otherwise the text must match exactly, so an unknown status gives an empty page
            // rather than an error.
            if (status.isEmpty() || row.value(QLatin1String("status")).toString() == status)
                rows.append(row);
        }
        return page(rows);
    });

    m_server.on(
        "GET", QStringLiteral("suppliers/*/invoices"), [state](const RecordedRequest &request) {
            bool ok = false;
            // The id is the second part of the route, 21 in "suppliers/21/invoices". Text that is
            // not a number clears `ok` and gets the same 404 as an unknown id. An inactive
            // supplier still gets its invoices, since the lookup ignores status.
            const qint64 id = request.segments().value(1).toLongLong(&ok);
            if (!ok || !state->supplier(id))
                return FakeReply::error(404, QStringLiteral("المورد غير موجود"));
            // Exactly "1" asks for open invoices only; a missing value or "true" lists them all.
            const bool openOnly
                = request.queryValue(QStringLiteral("open_only")) == QLatin1String("1");
            return page(state->invoicesOf(id, openOnly));
        });

    m_server.on(
        "GET", QStringLiteral("supplier-payments"), [state](const RecordedRequest &request) {
            const QString supplier = request.queryValue(QStringLiteral("pos_supplier_id"));
            QList<QJsonObject> rows;
            for (const QJsonObject &row : state->payments()) {
                // Ids are compared as text, so a filter that is not a number matches no row and
                // gives an empty page. No filter lists the payments of all suppliers.
                if (supplier.isEmpty()
                    || QString::number(row.value(QLatin1String("pos_supplier_id")).toInteger())
                           == supplier)
                    rows.append(row);
            }
            return page(rows);
        });

    m_server.on(
        "GET", QStringLiteral("supplier-supports"), [state](const RecordedRequest &request) {
            const QString supplier = request.queryValue(QStringLiteral("pos_supplier_id"));
            QList<QJsonObject> rows;
            for (const QJsonObject &row : state->supports()) {
                // Filtered the same way as the payments above: no supplier in the query means all
                // of them, an unknown one an empty page.
                if (supplier.isEmpty()
                    || QString::number(row.value(QLatin1String("pos_supplier_id")).toInteger())
                           == supplier)
                    rows.append(row);
            }
            return page(rows);
        });

    m_server.on(
        "POST", QStringLiteral("supplier-payments"), [state](const RecordedRequest &request) {
            const QJsonObject body = request.jsonBody();
            // Asked for before the fields are checked, so a failure mark in the notes takes effect
            // even when the rest of the form is incomplete, and nothing has been recorded by then.
            if (std::optional<FakeReply> failure = askedFailure(body))
                return *failure;
            const std::optional<qint64> supplierId
                = idOf(body.value(QLatin1String("pos_supplier_id")));
            const std::optional<QJsonObject> supplier
                = supplierId ? state->supplier(*supplierId) : std::nullopt;
            // Past this check `supplierId` is known to hold a value too, since a supplier is only
            // looked up with an id. The code below dereferences both on that ground.
            if (!supplier)
                return refusal(QStringLiteral("pos_supplier_id"),
                               QStringLiteral("المورد غير موجود"));
            const double amount = body.value(QLatin1String("amount")).toDouble();
            if (!body.value(QLatin1String("amount")).isDouble() || amount <= 0)
                return refusal(QStringLiteral("amount"),
                               QStringLiteral("المبلغ يجب أن يكون أكبر من صفر"));
            if (body.value(QLatin1String("payment_date")).toString().isEmpty())
                return refusal(QStringLiteral("payment_date"), QStringLiteral("تاريخ الدفع مطلوب"));

            // The shares sent, or the server's own first-in-first-out spread.
            QList<QPair<qint64, double>> shares;
            // The key alone decides, not its content: an empty list counts as shares sent. It adds
            // up to 0, so a payment of 350000 with an empty list is refused instead of being
            // spread.
            if (body.contains(QLatin1String("allocations"))) {
                double sum = 0;
                for (const QJsonValue &value : body.value(QLatin1String("allocations")).toArray()) {
                    const QJsonObject share = value.toObject();
                    const std::optional<qint64> invoiceId
                        = idOf(share.value(QLatin1String("pos_purchase_invoice_id")));
                    const std::optional<QJsonObject> invoice
                        = invoiceId ? state->invoice(*invoiceId) : std::nullopt;
                    // The invoice lookup goes by id alone, whoever the supplier is, so the owner
                    // has to be compared here. Without it a payment to supplier 21 could settle
                    // invoice 5201 of supplier 22.
                    if (!invoice
                        || invoice->value(QLatin1String("pos_supplier_id")).toInteger()
                               != *supplierId)
                        return refusal(QStringLiteral("allocations"),
                                       QStringLiteral("الفاتورة لا تخص هذا المورد"));
                    const double allocated
                        = share.value(QLatin1String("allocated_amount")).toDouble();
                    // The 0.01 of slack absorbs rounding on the sender's side; pay() stops at 0,
                    // so the excess cannot make the due negative. On invoice 5302, which owes
                    // 12000 in the seed, a share of 12000 passes and one of 12001 is refused.
                    if (allocated <= 0
                        || allocated
                               > invoice->value(QLatin1String("amount_due")).toDouble() + 0.01)
                        return refusal(QStringLiteral("allocations"),
                                       QStringLiteral("مبلغ التوزيع أكبر من المستحق على الفاتورة"));
                    // Shares are only collected here. No invoice changes until all of them have
                    // passed, so a refusal on the third share leaves the first two invoices as
                    // they were.
                    shares.append({*invoiceId, allocated});
                    sum += allocated;
                }
                // Both sides are rounded before the comparison. Shares of 250000 and 100000 fit a
                // payment of 350000, but not one of 360000.
                if (std::abs(cents(sum) - cents(amount)) > 0.01)
                    return refusal(QStringLiteral("allocations"),
                                   QStringLiteral("مجموع التوزيع لا يساوي المبلغ"));
            } else {
                double rest = cents(amount);
                // The open invoices come in the order they were added, which is what "first in"
                // means here; `invoice_date` is not looked at. From the seed, 1000000 paid to
                // supplier 21 skips the settled 5100, puts 250000 on 5101 and 750000 on 5102, and
                // never reaches 5103.
                for (const QJsonObject &invoice : state->invoicesOf(*supplierId, true)) {
                    // Less than a cent left counts as nothing, the same limit under which an
                    // invoice counts as paid.
                    if (rest <= 0.009)
                        break;
                    const double share = cents(
                        std::min(rest, invoice.value(QLatin1String("amount_due")).toDouble()));
                    shares.append({invoice.value(QLatin1String("id")).toInteger(), share});
                    rest = cents(rest - share);
                }
            }

            QJsonArray allocations;
            // The dues are lowered and the recorded allocations built from the same shares, so the
            // payment shows exactly how it was spread, also when the client sent no shares.
            for (const auto &[invoiceId, allocated] : shares) {
                state->pay(invoiceId, allocated);
                allocations.append(
                    QJsonObject{{QStringLiteral("pos_purchase_invoice_id"), invoiceId},
                                {QStringLiteral("allocated_amount"), allocated}});
            }
            // The supplier's name is stored with the payment, so the list can show it without
            // another lookup. The id is added by addPayment().
            QJsonObject payment{
                {QStringLiteral("pos_supplier_id"), *supplierId},
                {QStringLiteral("supplier_name"), supplier->value(QLatin1String("name"))},
                {QStringLiteral("amount"), amount},
                {QStringLiteral("payment_date"), body.value(QLatin1String("payment_date"))},
                {QStringLiteral("allocations"), allocations},
            };
            // The optional fields are stored only when sent, so the reply does not grow null or
            // empty keys the client never gave.
            if (body.contains(QLatin1String("reference_number")))
                payment.insert(QStringLiteral("reference_number"),
                               body.value(QLatin1String("reference_number")));
            if (body.contains(QLatin1String("notes")))
                payment.insert(QStringLiteral("notes"), body.value(QLatin1String("notes")));
            return FakeReply::ok(state->addPayment(payment), QStringLiteral("تم تسجيل الدفعة"));
        });

    m_server.on(
        "POST", QStringLiteral("purchase-invoices"), [state](const RecordedRequest &request) {
            const QJsonObject body = request.jsonBody();
            if (std::optional<FakeReply> failure = askedFailure(body))
                return *failure;
            const std::optional<qint64> supplierId
                = idOf(body.value(QLatin1String("pos_supplier_id")));
            if (!supplierId || !state->supplier(*supplierId))
                return refusal(QStringLiteral("pos_supplier_id"),
                               QStringLiteral("المورد غير موجود"));
            const QJsonArray items = body.value(QLatin1String("items")).toArray();
            // A missing `items`, or one that is not a list, reads as an empty array and is refused
            // here as well.
            if (items.isEmpty())
                return refusal(QStringLiteral("items"), QStringLiteral("أضف بنداً واحداً على الأقل"));
            double total = 0;
            for (const QJsonValue &value : items) {
                const QJsonObject item = value.toObject();
                // Trimmed first, so a name of spaces counts as missing. The first bad line ends
                // the request, before any invoice has been added.
                if (item.value(QLatin1String("trade_name")).toString().trimmed().isEmpty())
                    return refusal(QStringLiteral("items"), QStringLiteral("اسم المنتج مطلوب"));
                const double quantity = item.value(QLatin1String("expected_qty")).toDouble();
                if (quantity <= 0)
                    return refusal(QStringLiteral("items"),
                                   QStringLiteral("الكمية يجب أن تكون أكبر من صفر"));
                // A line without `unit_cost` counts as 0 but is still accepted. Two lines of 3 at
                // 1500 and 2 at 250.5 make 4500 + 501 = 5001.
                total += quantity * item.value(QLatin1String("unit_cost")).toDouble();
            }
            // `items_count` is the number of lines, not the sum of quantities. A missing invoice
            // number is left for addInvoice() to fill in. `status` is separate from
            // `payment_status`, which addInvoice() sets.
            QJsonObject invoice{
                {QStringLiteral("invoice_number"), body.value(QLatin1String("invoice_number"))},
                {QStringLiteral("invoice_date"), body.value(QLatin1String("invoice_date"))},
                {QStringLiteral("items_count"), items.size()},
                {QStringLiteral("total_amount"), cents(total)},
                {QStringLiteral("status"), QStringLiteral("pending")},
                {QStringLiteral("items"), items},
            };
            if (body.contains(QLatin1String("pos_pharmacy_branch_id")))
                invoice.insert(QStringLiteral("pos_pharmacy_branch_id"),
                               body.value(QLatin1String("pos_pharmacy_branch_id")));
            QJsonObject created = state->addInvoice(*supplierId, invoice);
            // Only the reply loses its lines; the stored row keeps them, because `created` is a
            // copy.
            created.remove(QStringLiteral("items"));
            return FakeReply::ok(created, QStringLiteral("تم إنشاء الفاتورة"));
        });

    // Read once at install and copied into the handler below, so a support can be named without
    // loading the fixture on each request. If an id occurs twice, the later name stands.
    QHash<qint64, QString> productNames;
    for (const QJsonValue &value :
         fixture(QStringLiteral("products.json")).value(QLatin1String("items")).toArray()) {
        const QJsonObject product = value.toObject();
        productNames.insert(product.value(QLatin1String("id")).toInteger(),
                            product.value(QLatin1String("trade_name")).toString());
    }
    m_server.on(
        "POST",
        QStringLiteral("supplier-supports"),
        [state, productNames](const RecordedRequest &request) {
            const QJsonObject body = request.jsonBody();
            if (std::optional<FakeReply> failure = askedFailure(body))
                return *failure;
            const std::optional<qint64> supplierId
                = idOf(body.value(QLatin1String("pos_supplier_id")));
            const std::optional<QJsonObject> supplier
                = supplierId ? state->supplier(*supplierId) : std::nullopt;
            if (!supplier)
                return refusal(QStringLiteral("pos_supplier_id"),
                               QStringLiteral("المورد غير موجود"));
            const std::optional<qint64> invoiceId
                = idOf(body.value(QLatin1String("pos_purchase_invoice_id")));
            const std::optional<QJsonObject> invoice
                = invoiceId ? state->invoice(*invoiceId) : std::nullopt;
            // As with payment shares, the invoice must belong to the supplier in the same request,
            // since the lookup itself does not check that.
            if (!invoice
                || invoice->value(QLatin1String("pos_supplier_id")).toInteger() != *supplierId)
                return refusal(QStringLiteral("pos_purchase_invoice_id"),
                               QStringLiteral("الفاتورة لا تخص هذا المورد"));
            const std::optional<qint64> productId
                = idOf(body.value(QLatin1String("pos_product_id")));
            // Only the form of the id is checked, not whether the product is known. An id absent
            // from the fixture is accepted and gets a made-up name with its number further down.
            if (!productId)
                return refusal(QStringLiteral("pos_product_id"), QStringLiteral("المنتج مطلوب"));
            const QString type = body.value(QLatin1String("support_type")).toString();
            if (typeLabel(type).isEmpty())
                return refusal(QStringLiteral("support_type"),
                               QStringLiteral("نوع الدعم غير صالح"));
            const double value = body.value(QLatin1String("support_value")).toDouble();
            const double cost = body.value(QLatin1String("purchase_cost")).toDouble();
            // The amounts of money, `discount_amount` and `price_difference`, are worth their
            // value, never below 0. A percentage of 10 on a cost of 5000 is worth 500. Free
            // quantity is worth cost times `quantity`, or times `support_value` when no numeric
            // quantity is sent: 2 free at 5000 make 10000.
            double money = std::max(0.0, value);
            if (type == QLatin1String("discount_percentage"))
                money = cost * value / 100;
            else if (type == QLatin1String("free_quantity"))
                money = cost * std::max(0.0, body.value(QLatin1String("quantity")).toDouble(value));
            // A support is only recorded: the invoice's `amount_due` stays as it was. The worth is
            // kept to four decimals, finer than the two used for invoices, so a percentage of a
            // small unit cost is not rounded away.
            QJsonObject support{
                {QStringLiteral("pos_supplier_id"), *supplierId},
                {QStringLiteral("supplier_name"), supplier->value(QLatin1String("name"))},
                {QStringLiteral("pos_purchase_invoice_id"), *invoiceId},
                {QStringLiteral("invoice_number"), invoice->value(QLatin1String("invoice_number"))},
                {QStringLiteral("pos_product_id"), *productId},
                {QStringLiteral("product_name"),
                 productNames.value(*productId, QStringLiteral("منتج #%1").arg(*productId))},
                {QStringLiteral("support_type"), type},
                {QStringLiteral("support_type_label"), typeLabel(type)},
                {QStringLiteral("support_value"), value},
                {QStringLiteral("monetary_amount"), std::round(money * 10000) / 10000},
            };
            return FakeReply::ok(state->addSupport(support), QStringLiteral("تم تسجيل الدعم"));
        });
}
