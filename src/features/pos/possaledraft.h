#pragma once

#include "core/api/posjson.h"
#include "features/pos/poscartline.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class PosScreenState;

// One sale as it is submitted: the body posted to the server with the idempotency key made
// for it, and what the receipt and the celebration show, all taken from the checkout at the
// same moment, so what is printed is what was posted whatever the cart does meanwhile.
struct PosSaleDraft
{
    PosJsonObject body;
    QString idempotencyKey;
    QList<PosCartLine> lines;
    double total = 0;
    std::optional<QString> customerName;

    // The method keys, in the order the payment panel shows them.
    static QStringList methods();
    // Credit and partial sales are put on a customer's account.
    static bool needsCustomer(const QString &method);

    // The sale of `state` now. `branchFields` is what BranchProvider::writeBranchFields gives;
    // only an integer "pos_pharmacy_branch_id" of it is carried.
    static PosSaleDraft take(const PosScreenState &state, const QJsonObject &branchFields);
    // The body alone, keys in the order the server documents.
    static PosJsonObject bodyOf(const PosScreenState &state, const QJsonObject &branchFields);
};
