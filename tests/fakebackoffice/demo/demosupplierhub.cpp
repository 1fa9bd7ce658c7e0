// What the suppliers page and the supplier detail page read of the demo store's supplier
// accounts (kept in DemoSupplierState with the forms' routes): the balances with their
// summary, the support and actual-cost reports, one supplier's account, and new suppliers.
// The demo's earlier payments and supports are recorded here, so the lists are not empty.
#include "demobackoffice.h"
#include "demosupplierstate.h"

#include "../fakebackoffice.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Answers the supplier routes from a DemoSupplierState that is obtained for the server, not owned
// here. Sample payments and supports are recorded first, then the handlers are registered, each
// keeping a plain pointer to that state. Every request computes its figures afresh from the state,
// so changes made through other routes show up in the next report. Balance rows and cost rows each
// have one builder, which keeps the list, the detail and the summaries consistent. This array sets
// which support types the support report covers and in what order.
const QString kinds[] = {QStringLiteral("discount_amount"),
                         QStringLiteral("discount_percentage"),
                         QStringLiteral("free_quantity"),
                         QStringLiteral("price_difference")};

// Gives the display text for a support type. The last label is also the fallback for an unknown
// type, so a new type needs its own branch here as well as an entry in kinds.
QString typeLabel(const QString &type)
{
    if (type == QLatin1String("discount_amount"))
        return QStringLiteral("خصم مبلغ");
    if (type == QLatin1String("discount_percentage"))
        return QStringLiteral("خصم نسبة");
    if (type == QLatin1String("free_quantity"))
        return QStringLiteral("كمية مجانية");
    return QStringLiteral("دعم فرق السعر");
}

// An unknown supplier gives an empty string: the missing optional becomes an empty object, whose
// absent name reads as empty text.
QString nameOf(const DemoSupplierState *state, qint64 supplierId)
{
    return state->supplier(supplierId)
        .value_or(QJsonObject())
        .value(QLatin1String("name"))
        .toString();
}

// Used by both the balance list and the single supplier route, so the two answer with the same
// shape. The three figures are asked of the state on each call and not stored in the supplier's
// record.
QJsonObject balanceRow(const DemoSupplierState *state, const QJsonObject &supplier)
{
    const qint64 id = supplier.value(QLatin1String("id")).toInteger();
    return {{QStringLiteral("supplier"), supplier},
            {QStringLiteral("total_purchases"), state->purchasesOf(id)},
            {QStringLiteral("total_paid"), state->paidTo(id)},
            {QStringLiteral("balance"), state->balanceOf(id)}};
}

// One product's cost after its support: a free quantity leaves the unit cost as it is.
QJsonObject costRow(const QJsonObject &support)
{
    const QString type = support.value(QLatin1String("support_type")).toString();
    // Missing numbers read as 0, so a support without a per-unit value leaves the cost unchanged.
    const double purchase = support.value(QLatin1String("purchase_cost")).toDouble();
    const double perUnit = support.value(QLatin1String("support_per_unit")).toDouble();
    // The floor of 0 stops a support larger than the cost from giving a negative one. With the
    // sample data, 6000 less 750 gives 5250, while the free quantity item stays at 900.
    const double actual
        = type == QLatin1String("free_quantity") ? purchase : std::max(0.0, purchase - perUnit);
    // support_amount is the support on one unit, not the support's whole monetary_amount, so it
    // can be compared directly with the two costs beside it.
    return {{QStringLiteral("pos_supplier_id"), support.value(QLatin1String("pos_supplier_id"))},
            {QStringLiteral("supplier_name"), support.value(QLatin1String("supplier_name"))},
            {QStringLiteral("product_name"), support.value(QLatin1String("product_name"))},
            {QStringLiteral("support_type"), type},
            {QStringLiteral("purchase_cost"), purchase},
            {QStringLiteral("support_amount"), perUnit},
            {QStringLiteral("actual_cost"), actual}};
}

// The payments behind what the seed's invoices have had paid, and a few supports.
void recordHistory(DemoSupplierState *state)
{
    // Seeds only a state that has neither payments nor supports. Since the state may already be in
    // use, this prevents duplicates when the method runs again and leaves existing records alone.
    if (!state->payments().isEmpty() || !state->supports().isEmpty())
        return;
    // Builds one payment row and hands it to the state. The supplier's name is copied into the row
    // at this moment, so the supplier has to exist in the state already or the name stays empty.
    const auto payment = [state](qint64 supplier,
                                 double amount,
                                 const QString &date,
                                 const QString &reference,
                                 const QList<qint64> &invoices) {
        QJsonArray allocations;
        // Each allocation names only the invoice, with no share of the amount. That is unambiguous
        // in the sample data, where each payment covers a single invoice.
        for (qint64 invoice : invoices)
            allocations.append(QJsonObject{{QStringLiteral("pos_purchase_invoice_id"), invoice}});
        QJsonObject row{{QStringLiteral("pos_supplier_id"), supplier},
                        {QStringLiteral("supplier_name"), nameOf(state, supplier)},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("payment_date"), date},
                        {QStringLiteral("allocations"), allocations}};
        // Without a reference the key is left out instead of sent empty. The second payment below
        // shows this case.
        if (!reference.isEmpty())
            row.insert(QStringLiteral("reference_number"), reference);
        state->addPayment(row);
    };
    // The calls run from the oldest payment to the newest.
    payment(23, 1480000, QStringLiteral("2026-09-01"), QStringLiteral("TR-5531"), {5301});
    payment(21, 610000, QStringLiteral("2026-10-01"), QString(), {5100});
    payment(23, 200000, QStringLiteral("2026-11-12"), QStringLiteral("CH-0092"), {5302});
    payment(21, 1000000, QStringLiteral("2026-11-20"), QStringLiteral("TR-5610"), {5101});

    // Builds one support row. The amount is passed in and not calculated, so the per-unit value
    // and the total have to be kept in step by hand: 750 per unit and 37500 in all correspond to
    // 50 units.
    const auto support = [state](qint64 supplier,
                                 qint64 invoice,
                                 const QString &product,
                                 const QString &type,
                                 double purchaseCost,
                                 double perUnit,
                                 double amount) {
        // The invoice number is looked up in the state. If the invoice is unknown the value is
        // undefined, and QJsonObject leaves the key out.
        state->addSupport(QJsonObject{{QStringLiteral("pos_supplier_id"), supplier},
                                      {QStringLiteral("supplier_name"), nameOf(state, supplier)},
                                      {QStringLiteral("pos_purchase_invoice_id"), invoice},
                                      {QStringLiteral("invoice_number"),
                                       state->invoice(invoice)
                                           .value_or(QJsonObject())
                                           .value(QLatin1String("invoice_number"))},
                                      {QStringLiteral("product_name"), product},
                                      {QStringLiteral("support_type"), type},
                                      {QStringLiteral("support_type_label"), typeLabel(type)},
                                      {QStringLiteral("purchase_cost"), purchaseCost},
                                      {QStringLiteral("support_per_unit"), perUnit},
                                      {QStringLiteral("monetary_amount"), amount}});
    };
    support(22,
            5201,
            QStringLiteral("فيتامين د 1000"),
            QStringLiteral("price_difference"),
            6000,
            750,
            37500);
    // A free quantity has 0 per unit, because the unit cost does not fall, yet it still has a
    // monetary amount: 45000 is 50 times the cost of 900.
    support(21,
            5102,
            QStringLiteral("باراسيتامول 500 ملغ"),
            QStringLiteral("free_quantity"),
            900,
            0,
            45000);
    // The percentage is stored already worked out as money: 310 is 10% of 3100, and 62000 is that
    // amount for 200 units.
    support(21,
            5101,
            QStringLiteral("أموكسيسيلين 500 ملغ"),
            QStringLiteral("discount_percentage"),
            3100,
            310,
            62000);
    support(23,
            5302,
            QStringLiteral("أوميبرازول 20 ملغ"),
            QStringLiteral("discount_amount"),
            4250,
            500,
            150000);
}

} // namespace

// Registers the supplier routes. The history is recorded before any of them, so the first request
// already finds it. The handlers hold the state by plain pointer, so it must live as long as they
// can be called.
void DemoBackOffice::installSupplierHub()
{
    DemoSupplierState *state = DemoSupplierState::of(m_server);
    recordHistory(state);

    m_server.on("GET", QStringLiteral("supplier-balances"), [state](const RecordedRequest &) {
        QJsonArray items;
        double owed = 0;
        double purchases = 0;
        double paid = 0;
        // The totals are added up from the very rows being sent, so the summary matches the list.
        // With no suppliers the reply has zeros and an empty list.
        for (const QJsonObject &supplier : state->suppliers()) {
            const QJsonObject row = balanceRow(state, supplier);
            owed += row.value(QLatin1String("balance")).toDouble();
            purchases += row.value(QLatin1String("total_purchases")).toDouble();
            paid += row.value(QLatin1String("total_paid")).toDouble();
            items.append(row);
        }
        const QJsonObject summary{{QStringLiteral("total_balance"), owed},
                                  {QStringLiteral("total_purchases"), purchases},
                                  {QStringLiteral("total_paid"), paid},
                                  {QStringLiteral("suppliers_count"), items.size()}};
        return FakeReply::ok(
            QJsonObject{{QStringLiteral("summary"), summary}, {QStringLiteral("items"), items}});
    });

    m_server.on("GET", QStringLiteral("supplier-support-report"), [state](const RecordedRequest &) {
        QJsonArray byType;
        double total = 0;
        // Goes through all the supports once per type, so a type with none still gets an entry
        // with count 0 and amount 0. The sample data gives one support per type and a total of
        // 294500.
        for (const QString &type : kinds) {
            int count = 0;
            double amount = 0;
            for (const QJsonObject &row : state->supports()) {
                if (row.value(QLatin1String("support_type")).toString() != type)
                    continue;
                ++count;
                amount += row.value(QLatin1String("monetary_amount")).toDouble();
            }
            total += amount;
            byType.append(QJsonObject{{QStringLiteral("type"), type},
                                      {QStringLiteral("label"), typeLabel(type)},
                                      {QStringLiteral("count"), count},
                                      {QStringLiteral("monetary_total"), amount}});
        }
        // supports_count takes in all the stored supports, while the total adds only the types
        // listed in kinds. The two describe the same set only while kinds covers each type in use.
        const QJsonObject summary{{QStringLiteral("supports_count"), state->supports().size()},
                                  {QStringLiteral("monetary_total"), total},
                                  {QStringLiteral("by_type"), byType}};
        return FakeReply::ok(QJsonObject{{QStringLiteral("summary"), summary}});
    });

    m_server.on(
        "GET", QStringLiteral("supplier-cost-report"), [state](const RecordedRequest &request) {
            // The filter is compared as text with the stored id, and an empty one keeps all the
            // supports. With the sample data, 21 gives two rows, with actual costs of 900 and
            // 2790.
            const QString wanted = request.queryValue(QStringLiteral("pos_supplier_id"));
            QJsonArray items;
            double actual = 0;
            double supported = 0;
            for (const QJsonObject &support : state->supports()) {
                if (!wanted.isEmpty()
                    && QString::number(support.value(QLatin1String("pos_supplier_id")).toInteger())
                           != wanted)
                    continue;
                const QJsonObject row = costRow(support);
                actual += row.value(QLatin1String("actual_cost")).toDouble();
                supported += row.value(QLatin1String("support_amount")).toDouble();
                items.append(row);
            }
            // These are sums of per-unit values, not weighted by quantity. The four sample
            // supports give 12690 in actual cost and 1560 in support.
            const QJsonObject summary{{QStringLiteral("total_actual_cost"), actual},
                                      {QStringLiteral("total_support"), supported}};
            return FakeReply::ok(QJsonObject{{QStringLiteral("summary"), summary},
                                             {QStringLiteral("items"), items}});
        });

    // A segment that is not a number is looked up as supplier 0 and gets the 404 if the state has
    // no such supplier.
    m_server.on("GET", QStringLiteral("suppliers/*"), [state](const RecordedRequest &request) {
        const std::optional<QJsonObject> supplier
            = state->supplier(request.segments().value(1).toLongLong());
        if (!supplier)
            return FakeReply::error(404, QStringLiteral("المورد غير موجود"));
        return FakeReply::ok(balanceRow(state, *supplier));
    });

    m_server.on("POST", QStringLiteral("suppliers"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        // Trimmed before the check, so a name made only of spaces is refused like a missing one.
        const QString name = body.value(QLatin1String("name")).toString().trimmed();
        if (name.isEmpty())
            return FakeReply::error(422,
                                    QStringLiteral("اسم المورد مطلوب"),
                                    QJsonObject{{QStringLiteral("name"),
                                                 QJsonArray{QStringLiteral("اسم المورد مطلوب")}}});
        // The record is built from chosen keys instead of storing the body as it came, so other
        // fields in the request, such as an id or a balance, do not reach the state.
        QJsonObject record{{QStringLiteral("name"), name}};
        // An optional field that is absent, blank or not a string reads as empty text and is left
        // out, so a stored record holds no empty values for these keys.
        for (const char *key : {"phone", "address", "notes"}) {
            const QString value = body.value(QLatin1String(key)).toString().trimmed();
            if (!value.isEmpty())
                record.insert(QLatin1String(key), value);
        }
        // Replies with what addSupplier returns, not with the local record, so the client sees the
        // supplier as the state reports it.
        return FakeReply::ok(state->addSupplier(record), QStringLiteral("تم إنشاء المورد"));
    });
}
