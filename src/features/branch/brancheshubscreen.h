#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class AuthProvider;
class BranchProvider;
class PosApi;
class PosJsonObject;
class PosRegistry;
class PosFilledButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// "إدارة الفروع": the store's branches, and for administrators a new branch and the switch
// between active and suspended. It never fetches branches itself: every load goes through
// the branch scope, so the whole application sees the new list before the page does.
class BranchesHubScreen : public QWidget
{
    Q_OBJECT

public:
    explicit BranchesHubScreen(PosRegistry *registry, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    QList<QJsonObject> branches() const { return m_branches; }
    QToolButton *refreshButton() const { return m_refresh; }
    PosFilledButton *newBranchButton() const { return m_newBranch; }

    // The steps behind the buttons, so the shell or a test can run them directly.
    void load();
    void toggleActive(const QJsonObject &record);
    void create();

private:
    void render();
    void submitNewBranch(const PosJsonObject &body);

    PosApi *m_api;
    AuthProvider *m_auth;
    BranchProvider *m_scope;

    bool m_loading = true;
    QList<QJsonObject> m_branches;

    QToolButton *m_refresh;
    PosFilledButton *m_newBranch;
    QStackedWidget *m_body;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
};
