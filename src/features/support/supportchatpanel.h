#pragma once

#include <QWidget>

class PosFilledButton;
class PosIconButton;
class PosSpinner;
class QLabel;
class QStackedLayout;
class SupportChatState;
class SupportComposeView;
class SupportConversationView;
class SupportTicketListView;

// The chat panel: the orange header, the notice and error lines, and the body showing the
// view of the state (or a spinner while the first load runs).
class SupportChatPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 380;
    static constexpr int panelHeight = 520;
    static constexpr qreal radius = 22;

    explicit SupportChatPanel(SupportChatState *state, QWidget *parent = nullptr);

    void render();

    bool showsSpinner() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    SupportChatState *m_state;
    QWidget *m_header;
    PosIconButton *m_back;
    QLabel *m_title;
    PosFilledButton *m_newTicket;
    QLabel *m_notice;
    QLabel *m_error;
    QStackedLayout *m_body;
    QWidget *m_spinnerPage;
    PosSpinner *m_spinner;
    SupportTicketListView *m_list;
    SupportComposeView *m_compose;
    SupportConversationView *m_conversation;
};
