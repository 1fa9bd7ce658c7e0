#pragma once

#include "features/notifications/notificationitem.h"

#include <QWidget>

class PosTextButton;

// One entry of the notification center: a tinted badge with the entry's icon, the title with
// an unread dot, the body, the time, and "تعيين كمقروء" for an unread server row.
class NotificationCard : public QWidget
{
    Q_OBJECT

public:
    explicit NotificationCard(const NotificationItem &item, QWidget *parent = nullptr);

    const NotificationItem &item() const { return m_item; }
    // The mark-as-read button; null when the entry cannot be marked.
    PosTextButton *markReadButton() const { return m_markRead; }
    bool showsUnreadDot() const { return m_dot != nullptr; }

signals:
    void markReadRequested(qint64 id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    NotificationItem m_item;
    QWidget *m_dot = nullptr;
    PosTextButton *m_markRead = nullptr;
};
