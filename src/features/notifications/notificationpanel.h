#pragma once

#include "features/notifications/notificationitem.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class PosApi;
class PosCardDelegate;
class PosIconButton;
class PosListBody;
class QAbstractButton;
class QLabel;

// The notification center's side panel: the orange header with refresh and close, the six
// filter chips, and the entries. Loads the server's notifications when first shown and on
// refresh; a failed load shows the derived alerts alone, without a message.
class NotificationPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 420;

    NotificationPanel(PosApi *api, const QJsonObject &dashboardSnapshot, QWidget *parent = nullptr);

    QJsonObject dashboardSnapshot() const { return m_snapshot; }
    bool isLoading() const;
    QString filter() const { return m_filter; }
    // The server rows of the last load, in the server's order.
    QList<QJsonObject> rows() const { return m_items; }
    // What the body shows now under the chosen filter (empty while loading).
    QList<NotificationItem> shownItems() const;

    QAbstractButton *filterChip(const QString &key) const;
    // The entries as painted cards, one row each.
    PosCardDelegate *cardDelegate() const { return m_cards; }

    // Loads the notifications again; an answer of an earlier load that arrives later is
    // dropped, so the newest answer wins.
    void load();
    // Chooses a filter by its key; choosing the current one keeps it.
    void setFilter(const QString &key);

signals:
    void closeRequested();
    // A load has finished (with rows or, after a failure, without).
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    QList<QJsonObject> shownRows() const;
    void markRead(qint64 id);

    PosApi *m_api;
    QJsonObject m_snapshot;

    // State
    QList<QJsonObject> m_items;
    QString m_filter;
    bool m_loadStarted = false;
    QList<qint64> m_marking; // marked as read, waiting for the server

    // View
    PosIconButton *m_refresh;
    PosIconButton *m_close;
    QList<QAbstractButton *> m_chips;
    PosListBody *m_body;
    PosCardDelegate *m_cards;
    QLabel *m_empty;
};
