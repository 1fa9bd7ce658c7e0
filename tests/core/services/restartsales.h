/*
 * Builds one numbered sale for both the child process that queues it and the test that compares
 * it, so the two sides cannot drift apart in fields or values.
 */
#pragma once

#include "core/api/posjson.h"

// The sales the restart test's child process queues; the test expects the same bytes back.
inline PosJsonObject restartSale(int number)
{
    // The number shows in the product id and the note: sale 3 carries product 103, so a missing or
    // swapped sale is noticed.
    return PosJsonObject{
        {QStringLiteral("items"),
         PosJsonArray{PosJsonObject{{QStringLiteral("pos_product_id"), 100 + number},
                                    {QStringLiteral("quantity"), 1.5},
                                    {QStringLiteral("sale_unit"), QStringLiteral("base")},
                                    {QStringLiteral("unit_price"), 250.0},
                                    {QStringLiteral("discount"), 25.0}}}},
        {QStringLiteral("discount"), 0.0},
        {QStringLiteral("payment_method"), QStringLiteral("partial")},
        {QStringLiteral("amount_paid"), 100.0},
        {QStringLiteral("pos_customer_id"), 42},
        {QStringLiteral("cash_amount"), 100.0},
        {QStringLiteral("customer_notes"), QStringLiteral("فاتورة رقم %1").arg(number)},
        {QStringLiteral("pos_pharmacy_branch_id"), 3},
    };
}
