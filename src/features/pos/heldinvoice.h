#pragma once

#include "core/api/posjson.h"
#include "features/pos/poscartline.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

class PosScreenState;

// The invoice put aside on the server ("cart_payload") and read back from it. Both sides of
// the format live here so that a resumed invoice has exactly the lines, prices, units,
// discount, notes and customer it was held with.
class HeldInvoice
{
public:
    // What a payload restores into the checkout.
    struct Restored
    {
        QList<PosCartLine> lines;
        QString discountText = QStringLiteral("0");
        QString notes;
        std::optional<qint64> customerId;
        std::optional<QString> customerName;
    };

    // The payload of the invoice in `state`: the lines with all fourteen keys, the discount
    // figure, the notes as typed, and the customer only when one is chosen.
    static PosJsonObject payload(const PosScreenState &state);
    // "معلقة " + hour + ":" + minute, without leading zeros (09:05 → 9:5).
    static QString label(QTime time);
    // How the held list shows an entry: its "label", else "فاتورة #" + its id.
    static QString entryLabel(const QJsonObject &entry);

    // Reads a whole payload; none when any part of it is of the wrong kind (a line without
    // a numeric product id, a customer id that is not a number), so nothing is half-restored.
    static std::optional<Restored> read(const QJsonValue &payload);
    static std::optional<PosCartLine> readLine(const QJsonValue &item);

    // The text a stored number reads back as in the discount field: a whole number with a
    // fraction part (500.0 → "500.0"), others in their shortest form; texts as they are.
    static QString numberText(const QJsonValue &value);
};
