#pragma once

#include "core/api/posjson.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// One line of a purchase invoice being received: what the server sent, and what the user
// typed for it. Built from the invoice's details, turned into one item of the receipt body.
struct ReceiptLine
{
    // The typed fields of a line, in the order the page shows them.
    enum Field { unit, factor, price, received, damaged, batch, expiry, notes, fieldCount };

    struct Unit
    {
        QString code;
        QString label;
    };
    // The purchase units a line may be received in.
    static const QList<Unit> &units();
    // The label of a unit code; "مفرد" for a code not in the list.
    static QString unitLabel(const QString &code);
    static QString unknownUnitLabel() { return QStringLiteral("مفرد"); }

    // The lines of an invoice's details, in their order; none when a line is not an object
    // or its `id` is not a number.
    static std::optional<QList<ReceiptLine>> fromInvoice(const QJsonObject &invoice);

    qint64 id = 0;
    QString tradeName;
    QString expectedText; // as sent
    QString unitCostText; // as sent
    double expected = 0;
    QString unitCode = QStringLiteral("base");
    std::array<QString, fieldCount> text; // `unit` unused: the code is `unitCode`
    std::array<QString, fieldCount> error;

    // The base units the line adds, as the page previews it: received × factor, a text that
    // does not read as a number counting as 0 received and as a factor of 1.
    QString preview() const;
    // expected − received − damaged, held between 0 and the expected quantity.
    double missing() const;

    // Judges the typed numbers and sets `error`; true when the line may be sent.
    bool check();
    // Whether the factor is the reason check() failed (it reads, but is not above 0).
    bool factorNotPositive() const;

    // The receipt item of the line (after check() passed).
    PosJsonObject item() const;

    static QString notANumberText() { return QStringLiteral("رقم غير صالح"); }
    static QString negativeText() { return QStringLiteral("قيمة سالبة"); }
    static QString factorText() { return QStringLiteral("أكبر من صفر"); }
};
