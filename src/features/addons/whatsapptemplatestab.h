#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

class PosRowModel;
class QListView;
class WhatsAppHubState;

// The WhatsApp hub's tab "القوالب": the server's message templates, one card each; a tap
// opens the template's dialog, whose save goes to the server and reloads the hub.
class WhatsAppTemplatesTab : public QWidget
{
    Q_OBJECT

public:
    explicit WhatsAppTemplatesTab(WhatsAppHubState *state, QWidget *parent = nullptr);

    void editTemplate(const QJsonObject &templ);

    // "المتغيرات: " and every variable between braces, two spaces apart.
    static QString variablesLine(const QStringList &variables);

private:
    void render();

    WhatsAppHubState *m_state;
    QListView *m_list;
    PosRowModel *m_model;
};
