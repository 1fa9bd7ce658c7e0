#pragma once

#include "core/api/posjson.h"

#include <QList>
#include <QString>

#include <optional>

// What the create-transfer dialog hands back: the two branches, the quantity of each chosen
// product and the notes. The page posts it.
struct TransferDraft
{
    struct Item
    {
        qint64 productId = 0;
        double quantity = 0;
    };

    qint64 fromBranchId = 0;
    qint64 toBranchId = 0;
    QList<Item> items;
    std::optional<QString> notes;

    // The body of the create request; every key is always there.
    PosJsonObject body() const
    {
        PosJsonArray lines;
        for (const Item &item : items)
            lines.append(PosJsonObject{{QStringLiteral("pos_product_id"), item.productId},
                                       {QStringLiteral("quantity"), item.quantity}});
        return PosJsonObject{
            {QStringLiteral("from_branch_id"), fromBranchId},
            {QStringLiteral("to_branch_id"), toBranchId},
            {QStringLiteral("notes"), notes ? PosJsonValue(*notes) : PosJsonValue()},
            {QStringLiteral("items"), lines}};
    }
};
