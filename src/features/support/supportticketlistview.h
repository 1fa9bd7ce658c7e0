#pragma once

#include <QJsonArray>
#include <QWidget>

class PosEmptyState;
class PosSpinner;
class QAbstractButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class SupportChatState;

// The store's tickets, one tappable card each; a pull at the top of the list (wheel or drag)
// loads them again. Without tickets, a placeholder with a button for a new ticket.
class SupportTicketListView : public QWidget
{
    Q_OBJECT

public:
    explicit SupportTicketListView(SupportChatState *state, QWidget *parent = nullptr);

    void render();

    QList<QAbstractButton *> rows() const { return m_rows; }
    PosEmptyState *placeholder() const { return m_placeholder; }
    // Runs the load a pull would start.
    void pullToRefresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildRows();

    SupportChatState *m_state;
    QStackedLayout *m_stack;
    PosEmptyState *m_placeholder;
    QWidget *m_listPage;
    PosSpinner *m_pullSpinner;
    QScrollArea *m_scroll;
    QVBoxLayout *m_rowsLayout;
    QList<QAbstractButton *> m_rows;
    QJsonArray m_rendered;
    bool m_pulling = false;
    int m_pullDistance = 0;
    int m_dragStartY = -1;
};
