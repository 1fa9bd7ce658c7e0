#pragma once

#include <QJsonArray>
#include <QWidget>

class PosIconButton;
class PosSpinner;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVariantAnimation;
class QVBoxLayout;
class SupportChatState;

// One ticket's conversation: its band, the message bubbles, and either the reply row or,
// for a closed ticket, the closed notice with a button for a new ticket. A spinner while
// the ticket has not arrived.
class SupportConversationView : public QWidget
{
    Q_OBJECT

public:
    explicit SupportConversationView(SupportChatState *state, QWidget *parent = nullptr);

    void render();

    int bubbleCount() const { return m_bubbleCount; }
    bool showsSpinner() const;

    // Moves the message list to its end once it has been laid out.
    void scrollToEnd(bool animated);

private:
    void rebuildBubbles(const QJsonArray &messages);
    void fitReplyHeight();

    SupportChatState *m_state;
    QStackedLayout *m_stack;
    PosSpinner *m_spinner;
    QWidget *m_conversation;
    QLabel *m_band;
    QScrollArea *m_scroll;
    QVBoxLayout *m_bubbles;
    QWidget *m_closed;
    QPushButton *m_closedNewTicket;
    QWidget *m_replyRow;
    QPlainTextEdit *m_reply;
    PosIconButton *m_send;
    QVariantAnimation *m_scrollAnimation;
    QJsonArray m_renderedMessages;
    int m_bubbleCount = 0;
};
