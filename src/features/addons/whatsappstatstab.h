#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class WhatsAppHubState;

// The WhatsApp hub's tab "الإحصائيات": nine sending figures of the overview, as the server
// sends them, in three rows of three equal cards.
class WhatsAppStatsTab : public QWidget
{
    Q_OBJECT

public:
    explicit WhatsAppStatsTab(WhatsAppHubState *state, QWidget *parent = nullptr);

    // The nine figures, in their order.
    static QStringList statValues(const QJsonObject &stats, const QJsonObject &session);

private:
    void render();

    WhatsAppHubState *m_state;
    QList<QLabel *> m_values;
};
