#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>

class AuthProvider;
class BranchProvider;
class PosApi;
class PosJsonObject;
class PosPageContext;
class PosCardDelegate;
class PosFilledButton;
class PosListPage;
class QListView;
class QToolButton;

// "إدارة الفروع": the store's branches, and for administrators a new branch and the switch
// between active and suspended. It never fetches branches itself: every load goes through
// the branch scope, so the whole application sees the new list before the page does.
class BranchesHubScreen : public QWidget
{
    Q_OBJECT

public:
    explicit BranchesHubScreen(PosPageContext *pageContext, QWidget *parent = nullptr);

    bool isLoading() const;
    // The records shown, in the scope's order.
    QList<QJsonObject> branches() const;
    QToolButton *refreshButton() const;
    QListView *listView() const;
    PosCardDelegate *cardDelegate() const { return m_cards; }

    // The steps behind the buttons, so the shell or a test can run them directly.
    void load();
    void toggleActive(const QJsonObject &record);
    void create();

private:
    QSet<qint64> m_pendingIds; // records whose action is on its way: a second press waits
    void followRights();
    void submitNewBranch(const PosJsonObject &body);

    PosApi *m_api;
    AuthProvider *m_auth;
    BranchProvider *m_scope;

    PosListPage *m_page;
    PosFilledButton *m_newBranch;
    PosCardDelegate *m_cards;
};
