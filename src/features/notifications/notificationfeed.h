#pragma once

#include "features/notifications/notificationitem.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// What the notification center shows, computed from the dashboard's figures and the server's
// notification rows. Pure functions, so the rules can be checked without a screen.
namespace NotificationFeed {

struct Filter
{
    QString key;
    QString label;
};

// The six filter chips in their order; "all" comes first.
QList<Filter> filters();
QString allFilter(); // "all"

// The alerts derived from a dashboard "data" object: pending goods receipts, low stock,
// expired products and batches near expiry, each present only when it has something to say.
QList<NotificationItem> derivedAlerts(const QJsonObject &dashboardSnapshot);

// One server notification row as an entry: a "sync" entry when its type mentions "sync",
// otherwise a "system" entry.
NotificationItem fromServerRow(const QJsonObject &row);

// The rows of a notifications answer ("data" → "items"). Anything unexpected in the answer
// gives an empty list: the center shows no error for a failed load.
QList<QJsonObject> rowsOf(const QJsonObject &answer);

// Derived alerts first, then the server rows in the server's order.
QList<NotificationItem> entries(const QJsonObject &dashboardSnapshot,
                                const QList<QJsonObject> &rows);

// "all" keeps everything; "system" keeps system and sync entries; any other key keeps the
// entries of that kind (so expired products show only under "all").
bool matches(const NotificationItem &item, const QString &filter);
QList<NotificationItem> filtered(const QList<NotificationItem> &items, const QString &filter);

// The time line of an entry: a date-time text as the local "HH:mm", anything else unchanged.
QString timeText(const QString &createdAt);

} // namespace NotificationFeed
