#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class PosApi;
class QTextDocument;
class QTimer;

// What the support chat holds and does: the panel's open state and view, the store's
// tickets, the conversation shown and the texts being typed. The views read it and call
// its operations; it notifies `changed()` after every change. Answers that arrive after
// the state is gone are dropped (every request is bound to it).
class SupportChatState : public QObject
{
    Q_OBJECT

public:
    enum class View { list, compose, chat };
    Q_ENUM(View)

    static constexpr int defaultPollIntervalMs = 5000;

    explicit SupportChatState(PosApi *api, QObject *parent = nullptr);
    ~SupportChatState() override;

    bool isOpen() const { return m_open; }
    View view() const { return m_view; }
    bool isBusy() const { return m_busy; }
    // The panel's red and green lines; empty when not shown.
    QString error() const { return m_error; }
    QString notice() const { return m_notice; }
    QString pharmacyName() const { return m_pharmacyName; }
    QString ownerName() const { return m_ownerName; }
    QJsonArray categories() const { return m_categories; }
    QJsonArray tickets() const { return m_tickets; }
    std::optional<QJsonObject> activeTicket() const { return m_activeTicket; }
    // The key of the category chosen for a new ticket; none until the context names one.
    std::optional<QString> category() const { return m_category; }

    // The texts being typed; they survive closing the panel.
    QTextDocument *composeDocument() const { return m_compose; }
    QTextDocument *replyDocument() const { return m_reply; }

    // The refresh of the conversation shown while the panel is open.
    void setPollInterval(int ms);
    int pollInterval() const;
    bool isPolling() const;

    // Operations of the controls.
    void toggle();
    void bootstrap();
    void openTicket(qint64 ticketId);
    void submitTicket();
    void sendReply();
    void chooseCategory(const QString &key);
    // Changes of view: the header's back and "new" buttons, the empty list's button and
    // the closed ticket's button.
    void backToList();
    void newTicket();
    void composeFromEmptyList();
    void composeFromClosedTicket();

    // Reading server records: a value as text, empty when missing.
    static QString text(const QJsonValue &value);
    static bool isLocked(const QJsonObject &ticket);
    static bool isOwnMessage(const QJsonObject &message);
    static QJsonArray objects(const QJsonValue &list);

signals:
    void changed();
    // The conversation should move to its end once it has been laid out: animated after a
    // refresh brought new messages, at once after a reply.
    void scrollToEndRequested(bool animated);

private:
    void refreshActiveTicket(std::optional<qint64> id, bool silent);
    void startPoll();
    void stopPoll();
    void pollTick();
    void setError(const QString &error);

    PosApi *m_api;
    bool m_open = false;
    View m_view = View::list;
    bool m_busy = false;
    QString m_error;
    QString m_notice;
    QString m_pharmacyName;
    QString m_ownerName;
    QJsonArray m_categories;
    QJsonArray m_tickets;
    std::optional<QJsonObject> m_activeTicket;
    // The ticket the conversation is about; answers for any other ticket are stale.
    std::optional<qint64> m_shownTicketId;
    std::optional<QString> m_category;
    QTextDocument *m_compose;
    QTextDocument *m_reply;
    QTimer *m_pollTimer;
};
