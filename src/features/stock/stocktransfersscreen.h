#pragma once

#include "core/api/poswriteintent.h"
#include "features/stock/transferdraft.h"
#include "shared/widgets/posresendcheck.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>

class AuthProvider;
class BranchProvider;
class CreateTransferDialog;
class PosApi;
class PosFilledButton;
class PosListPage;
class QListView;
class TransferCardDelegate;

// "تحويل بين الفروع": the store's transfers of stock between branches. Administrators move a
// transfer on (approve, complete, cancel) and create new ones from the products in stock of
// a source branch. The list is the store's, whatever branch is current.
class StockTransfersScreen : public QWidget
{
    Q_OBJECT

public:
    StockTransfersScreen(PosApi *api,
                         AuthProvider *auth,
                         BranchProvider *branches,
                         QWidget *parent = nullptr);

    bool isLoading() const;
    QList<QJsonObject> transfers() const;
    QListView *listView() const;
    TransferCardDelegate *cardDelegate() const { return m_cards; }
    CreateTransferDialog *dialog() const;

    void load();
    void act(const QJsonObject &row, const QString &action);
    void create();
    void post(const TransferDraft &draft);

private:
    QSet<qint64> m_pendingIds; // records whose action is on its way: a second press waits
    void followScope();
    void send(const TransferDraft &draft);
    void readBack(const PosResendCheck::Found &found);

    // The transfer being created, across its attempts; after a lost answer, the transfers
    // known then and the branches it went between, to find it by when it is read back.
    PosWriteIntent m_createIntent;
    QSet<qint64> m_knownBeforeAttempt;
    std::pair<qint64, qint64> m_attemptBranches{0, 0};

    PosApi *m_api;
    AuthProvider *m_auth;
    BranchProvider *m_branches;
    PosListPage *m_page;
    PosFilledButton *m_create;
    TransferCardDelegate *m_cards;
};
