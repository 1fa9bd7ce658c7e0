#pragma once

#include <QJsonObject>
#include <QStackedWidget>
#include <QStringList>

class PosRowModel;
class QListView;
class WhatsAppHubState;

// The WhatsApp hub's tab "السجل": the first page of the messages the server sent, one card
// each, a failed one with a resend; or "لا توجد رسائل بعد".
class WhatsAppMessagesTab : public QStackedWidget
{
    Q_OBJECT

public:
    explicit WhatsAppMessagesTab(WhatsAppHubState *state, QWidget *parent = nullptr);

    // A log row's title and subtitle lines.
    static QString messageTitle(const QJsonObject &message);
    static QStringList messageLines(const QJsonObject &message);

private:
    void render();

    WhatsAppHubState *m_state;
    QListView *m_list;
    PosRowModel *m_model;
};
