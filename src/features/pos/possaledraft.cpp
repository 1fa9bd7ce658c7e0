/*
 * Turns the checkout's current state into the request for one sale. take() has bodyOf() build the
 * JSON, then copies the lines, total and customer name from the same state. In bodyOf() the
 * payment method decides how the total is split into paid, cash and card amounts. needsCustomer()
 * only answers the question: bodyOf() sends a credit sale without a customer id if the state has
 * none.
 */
#include "features/pos/possaledraft.h"

#include "core/api/posapi.h"
#include "features/pos/posscreenstate.h"

#include <QStringList>

#include <algorithm>

QStringList PosSaleDraft::methods()
{
    return {QStringLiteral("cash"),
            QStringLiteral("card"),
            QStringLiteral("mixed"),
            QStringLiteral("credit"),
            QStringLiteral("partial")};
}

bool PosSaleDraft::needsCustomer(const QString &method)
{
    return method == QLatin1String("credit") || method == QLatin1String("partial");
}

PosSaleDraft PosSaleDraft::take(const PosScreenState &state, const QJsonObject &branchFields)
{
    PosSaleDraft draft;
    draft.body = bodyOf(state, branchFields);
    // Each call makes a new key, so a repeat of the same sale has to reuse its draft; taking
    // another would look like a second sale.
    draft.idempotencyKey = PosApi::newIdempotencyKey();
    draft.lines = state.cart();
    draft.total = state.total();
    draft.customerName = state.customerName();
    return draft;
}

PosJsonObject PosSaleDraft::bodyOf(const PosScreenState &state, const QJsonObject &branchFields)
{
    PosJsonArray items;
    for (const PosCartLine &line : state.cart()) {
        PosJsonObject item{
            {QStringLiteral("pos_product_id"), line.productId},
            {QStringLiteral("quantity"), line.qty},
            {QStringLiteral("sale_unit"), line.saleUnit},
            {QStringLiteral("unit_price"), line.unitPrice},
        };
        // A line without a discount leaves the key out instead of sending 0.
        if (line.lineDiscount > 0)
            item.insert(QStringLiteral("discount"), line.lineDiscount);
        items.append(item);
    }

    const QString method = state.paymentMethod();
    const double total = state.total();
    const double paid = state.paidAmount();
    PosJsonObject body{
        {QStringLiteral("items"), items},
        {QStringLiteral("discount"), state.discount()},
        {QStringLiteral("payment_method"), method},
    };
    // Mixed, like cash and card, counts as paid in full here; only credit and partial can leave a
    // balance.
    if (method == QLatin1String("credit"))
        body.insert(QStringLiteral("amount_paid"), 0.0);
    else if (method == QLatin1String("partial"))
        body.insert(QStringLiteral("amount_paid"), paid);
    else
        body.insert(QStringLiteral("amount_paid"), total);
    if (const std::optional<qint64> customer = state.customerId())
        body.insert(QStringLiteral("pos_customer_id"), *customer);

    if (method == QLatin1String("card")) {
        body.insert(QStringLiteral("card_amount"), total);
    } else if (method == QLatin1String("mixed")) {
        // Cash is capped at the total and the card covers the rest: for 100, paying 30 gives 30
        // and 70, paying 120 gives 100 and 0.
        body.insert(QStringLiteral("cash_amount"), std::clamp(paid, 0.0, total));
        body.insert(QStringLiteral("card_amount"), std::clamp(total - paid, 0.0, total));
    } else if (method == QLatin1String("credit")) {
        body.insert(QStringLiteral("cash_amount"), 0); // the integer zero
    } else if (method == QLatin1String("partial")) {
        body.insert(QStringLiteral("cash_amount"), paid);
    } else {
        body.insert(QStringLiteral("cash_amount"), total);
    }

    // Blank notes are sent as an explicit null, so the key is present either way.
    const QString notes = state.notesText().trimmed();
    body.insert(QStringLiteral("customer_notes"),
                notes.isEmpty() ? PosJsonValue(nullptr) : PosJsonValue(notes));

    const QJsonValue branch = branchFields.value(QLatin1String("pos_pharmacy_branch_id"));
    if (branch.isDouble())
        body.insert(QStringLiteral("pos_pharmacy_branch_id"), branch.toInteger());
    return body;
}
