/*
 * Turns JSON into the entries of the notification center. The dashboard snapshot goes through
 * derivedAlerts(), the server's answer through rowsOf() and then fromServerRow(), and entries()
 * joins the two before filtered() narrows them. The item's kind ties the steps together, since
 * matches() compares it with the filter's key. No state is kept between calls, and colours are
 * taken from the theme at the moment an item is made.
 */
#include "features/notifications/notificationfeed.h"

#include "core/api/posanswer.h"
#include "core/theme/postheme.h"
#include "core/utils/posdate.h"
#include "core/utils/posnum.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace NotificationFeed {

namespace {

// Material Icons ligatures of the entries.
constexpr char receivingIcon[] = "local_shipping";
constexpr char lowStockIcon[] = "inventory_2";
constexpr char expiredIcon[] = "dangerous";
constexpr char nearExpiryIcon[] = "event_busy";
constexpr char syncIcon[] = "sync_problem";
constexpr char systemIcon[] = "notifications_active";

// Keeps a count in its place inside the Arabic sentence.
QString isolated(qint64 number)
{
    return posIsolateLtr(QString::number(number));
}

// The length of a list; 0 for anything else (absent, null, or not a list at all).
qsizetype listLength(const QJsonValue &value)
{
    return value.isArray() ? value.toArray().size() : 0;
}

// Builds an alert that has no server row behind it. It gets no id, so canMarkRead() is false
// although the alert counts as unread, and it gets no time.
NotificationItem
derived(const QString &kind, const QString &title, const QString &body, const char *icon)
{
    NotificationItem item;
    item.kind = kind;
    item.title = title;
    item.body = body;
    item.color = PosTheme::colors().accent;
    item.icon = QString::fromLatin1(icon);
    item.unread = true;
    return item;
}

} // namespace

QString allFilter()
{
    return QStringLiteral("all");
}

// Apart from "all", the keys are compared with NotificationItem::kind, so a key has to be spelled
// exactly like the kind it stands for.
QList<Filter> filters()
{
    return {
        {allFilter(), QStringLiteral("الكل")},
        {QStringLiteral("receiving"), QStringLiteral("استلام")},
        {QStringLiteral("low_stock"), QStringLiteral("مخزون")},
        {QStringLiteral("near_expiry"), QStringLiteral("صلاحية")},
        {QStringLiteral("system"), QStringLiteral("نظام")},
        {QStringLiteral("sync"), QStringLiteral("مزامنة")},
    };
}

// Two of the figures are counts and two are lists whose length is used. With 3 pending receipts, a
// low-stock list of 2, no expired products and an empty near-expiry list, the result is the
// receiving alert followed by the low-stock one. A kind appears at most once, which lets the panel
// use it as a row key.
QList<NotificationItem> derivedAlerts(const QJsonObject &snapshot)
{
    QList<NotificationItem> items;
    const qint64 pending = posInt(snapshot.value(QLatin1String("pending_receiving")));
    if (pending > 0) {
        items.append(derived(QStringLiteral("receiving"),
                             QStringLiteral("فواتير استلام معلّقة"),
                             QStringLiteral("يوجد ") + isolated(pending)
                                 + QStringLiteral(" فاتورة بانتظار الاستلام"),
                             receivingIcon));
    }
    const qsizetype lowStock = listLength(snapshot.value(QLatin1String("low_stock_list")));
    if (lowStock > 0) {
        items.append(derived(QStringLiteral("low_stock"),
                             QStringLiteral("مخزون منخفض"),
                             isolated(lowStock) + QStringLiteral(" منتج تحت الحد الأدنى"),
                             lowStockIcon));
    }
    const qint64 expired = posInt(snapshot.value(QLatin1String("expired_products")));
    if (expired > 0) {
        items.append(derived(QStringLiteral("expired"),
                             QStringLiteral("منتجات منتهية الصلاحية"),
                             isolated(expired) + QStringLiteral(" منتج منتهٍ — راجع المخزون"),
                             expiredIcon));
    }
    const qsizetype nearExpiry = listLength(snapshot.value(QLatin1String("near_expiry_list")));
    if (nearExpiry > 0) {
        items.append(derived(QStringLiteral("near_expiry"),
                             QStringLiteral("قرب انتهاء الصلاحية"),
                             isolated(nearExpiry) + QStringLiteral(" دفعة ستنتهي خلال 90 يوماً"),
                             nearExpiryIcon));
    }
    return items;
}

// Fills every field even from a sparse row: a missing type counts as "system", a missing title
// gets a general one and a missing body stays empty.
NotificationItem fromServerRow(const QJsonObject &row)
{
    NotificationItem item;
    const QString type
        = posText(row.value(QLatin1String("type"))).value_or(QStringLiteral("system"));
    // The match is case-sensitive and may fall anywhere in the type: "stock_sync_failed" is a sync
    // entry, while "Sync" is a system one.
    const bool sync = type.contains(QLatin1String("sync"));
    item.kind = sync ? QStringLiteral("sync") : QStringLiteral("system");
    item.title = posText(row.value(QLatin1String("title"))).value_or(QStringLiteral("رسالة نظام"));
    item.body = posText(row.value(QLatin1String("body"))).value_or(QString());
    item.color = sync ? PosTheme::colors().secondary : PosTheme::colors().brand;
    item.icon = QString::fromLatin1(sync ? syncIcon : systemIcon);
    // Without an id the entry is still listed, but canMarkRead() stays false.
    item.id = PosRow::id(row.value(QLatin1String("id")));
    const QJsonValue readAt = row.value(QLatin1String("read_at"));
    // A missing read_at and a JSON null both mean unread. Any other value, even an empty text,
    // means read.
    item.unread = readAt.isNull() || readAt.isUndefined();
    // Kept as text here; timeText() parses it when the entry is drawn.
    item.createdAt = posText(row.value(QLatin1String("created_at")));
    return item;
}

QList<QJsonObject> rowsOf(const QJsonObject &answer)
{
    // The rows under data.items; anything else (no data, a list holding a non-record) is none.
    const PosAnswer envelope(answer);
    if (!envelope.hasData(PosAnswer::Data::object))
        return {};
    return envelope.rows().value_or(QList<QJsonObject>());
}

QList<NotificationItem> entries(const QJsonObject &snapshot, const QList<QJsonObject> &rows)
{
    QList<NotificationItem> items = derivedAlerts(snapshot);
    // Room for the server rows is made in one step. They are appended as they come, with no
    // sorting and no removal of duplicates.
    items.reserve(items.size() + rows.size());
    for (const QJsonObject &row : rows)
        items.append(fromServerRow(row));
    return items;
}

bool matches(const NotificationItem &item, const QString &filter)
{
    if (filter == allFilter())
        return true;
    // This works one way only: the "system" filter also shows sync entries, while the "sync"
    // filter leaves system entries out.
    if (filter == QLatin1String("system") && item.kind == QLatin1String("sync"))
        return true;
    return item.kind == filter;
}

// Keeps the order of the input; a key that fits no entry gives an empty list.
QList<NotificationItem> filtered(const QList<NotificationItem> &items, const QString &filter)
{
    QList<NotificationItem> shown;
    for (const NotificationItem &item : items) {
        if (matches(item, filter))
            shown.append(item);
    }
    return shown;
}

QString timeText(const QString &createdAt)
{
    // A text ending in T10:30:00Z shows as 13:30 on a machine at UTC+3. One without a zone is
    // taken as local time and keeps its hour.
    const QDateTime moment = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    if (!moment.isValid())
        return createdAt;
    return PosDate::timeShort(moment.toLocalTime().time());
}

} // namespace NotificationFeed
