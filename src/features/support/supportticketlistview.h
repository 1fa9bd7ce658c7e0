#pragma once

#include <QWidget>

class PosCardDelegate;
class PosEmptyState;
class PosListBody;
class PosSpinner;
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

    // The tickets as painted cards, one row each, in the server's order.
    PosCardDelegate *cardDelegate() const { return m_cards; }
    // Runs the load a pull would start.
    void pullToRefresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    SupportChatState *m_state;
    PosSpinner *m_pullSpinner;
    PosListBody *m_body;
    PosCardDelegate *m_cards;
    PosEmptyState *m_placeholder;
    bool m_pulling = false;
    int m_pullDistance = 0;
    int m_dragStartY = -1;
};
