/*
 * Turns one transfer's JSON into the texts, colour and actions its card shows, without painting
 * anything or keeping state. TransferCard::of gathers them, taking the chip from labelOf and
 * colorOf and the rest from the row's own fields. Missing fields get a placeholder or lose their
 * line, so an incomplete row still yields a card. The number of lines and the presence of actions
 * matter beyond the text, since the delegate computes the card's height from them.
 */
#include "features/stock/transfercard.h"

#include "core/theme/postheme.h"

#include "core/utils/posdate.h"
#include "core/utils/postext.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// A branch's name, else its id, else "-".
QString branchName(const QJsonObject &row, const char *object, const char *idKey)
{
    const QJsonValue branch = row.value(QLatin1String(object));
    if (branch.isObject()) {
        const std::optional<QString> name
            = posText(branch.toObject().value(QStringLiteral("name")));
        if (name)
            return *name;
    }
    return posText(row.value(QLatin1String(idKey))).value_or(QStringLiteral("-"));
}

// Date and time are both taken after the change to local time, since the day can move: 22:30 UTC
// is shown as 01:30 of the next day at UTC+3. A text without an offset is read as local time and
// stays as it is. None for anything that is not a valid ISO moment, and the card then has no date
// line.
std::optional<QString> createdAt(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    moment = moment.toLocalTime();
    return PosDate::toServer(moment.date()) + QLatin1Char(' ') + PosDate::timeShort(moment.time());
}

} // namespace

QString TransferCard::labelOf(const QJsonValue &status)
{
    if (status.isUndefined() || status.isNull())
        return QStringLiteral("-");
    const QString text = posText(status).value_or(QString());
    if (text == QLatin1String("draft"))
        return QStringLiteral("مسودة");
    // An approved transfer still waits to be completed; staff know it by this label.
    if (text == QLatin1String("approved"))
        return QStringLiteral("بانتظار الموافقة");
    if (text == QLatin1String("completed"))
        return QStringLiteral("مكتمل");
    if (text == QLatin1String("cancelled"))
        return QStringLiteral("ملغى");
    // A status code not known here is shown as it came, while colorOf gives it the grey.
    return text;
}

QColor TransferCard::colorOf(const QJsonValue &status)
{
    const QString text = status.isString() ? status.toString() : QString();
    if (text == QLatin1String("draft"))
        return PosTheme::colors().secondary;
    if (text == QLatin1String("approved"))
        return PosTheme::colors().accent;
    if (text == QLatin1String("completed"))
        return PosTheme::colors().brand;
    if (text == QLatin1String("cancelled"))
        return PosTheme::colors().cancelRed;
    return PosTheme::colors().statusGrey;
}

TransferCard TransferCard::of(const QJsonObject &row, bool administrator)
{
    TransferCard card;
    const std::optional<QString> number = posText(row.value(QStringLiteral("transfer_number")));
    // Without a transfer number the id stands in, so id 12 gives "#12".
    card.title = posIsolateLtrRuns(
        number
            ? *number
            : QStringLiteral("#") + posText(row.value(QStringLiteral("id"))).value_or(QString()));
    const QJsonValue status = row.value(QStringLiteral("status"));
    card.status = labelOf(status);
    card.statusColor = colorOf(status);
    card.lines.append(QStringLiteral("من: ") + branchName(row, "from_branch", "from_branch_id")
                      + QStringLiteral("  →  إلى: ")
                      + branchName(row, "to_branch", "to_branch_id"));
    // Missing items read as an empty array and count as 0.
    card.lines.append(QStringLiteral("عدد المنتجات: ")
                      + QString::number(row.value(QStringLiteral("items")).toArray().size()));
    if (const std::optional<QString> when = createdAt(row.value(QStringLiteral("created_at"))))
        card.lines.append(QStringLiteral("التاريخ: ") + posIsolateLtr(*when));
    const QJsonValue notes = row.value(QStringLiteral("notes"));
    if (!notes.isUndefined() && !notes.isNull())
        card.lines.append(QStringLiteral("ملاحظات: ") + posText(notes).value_or(QString()));
    if (administrator) {
        const QString code = status.isString() ? status.toString() : QString();
        if (code == QLatin1String("draft"))
            card.actions.append(
                {QStringLiteral("approve"), QStringLiteral("موافقة"), ActionKind::outlined});
        if (code == QLatin1String("approved"))
            card.actions.append(
                {QStringLiteral("complete"), QStringLiteral("إكمال"), ActionKind::outlined});
        // Cancelling is open to whatever is not finished, including unknown or absent statuses. A
        // draft gets approve and cancel, an approved transfer complete and cancel, a completed or
        // cancelled one no buttons, and an unknown status cancel alone.
        if (code != QLatin1String("completed") && code != QLatin1String("cancelled"))
            card.actions.append(
                {QStringLiteral("cancel"), QStringLiteral("إلغاء"), ActionKind::text});
    }
    return card;
}
