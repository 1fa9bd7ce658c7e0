#pragma once

#include <QColor>
#include <QString>

#include <optional>

// One entry of the notification center as it is shown: an alert derived from the dashboard's
// figures, or one of the server's notification rows.
struct NotificationItem
{
    // "receiving", "low_stock", "expired" or "near_expiry" for derived alerts; "sync" or
    // "system" for server rows.
    QString kind;
    QString title;
    QString body;
    QColor color;
    QString icon;             // Material Icons ligature
    std::optional<qint64> id; // server rows only
    bool unread = true;
    std::optional<QString> createdAt; // server rows only, as the server wrote it

    // Only an unread server row can be marked as read.
    bool canMarkRead() const { return id.has_value() && unread; }
};
