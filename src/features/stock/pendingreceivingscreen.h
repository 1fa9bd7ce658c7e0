#pragma once

#include "shared/widgets/poscard.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class BranchProvider;
class PosApi;
class PosCardDelegate;
class PosListPage;
class PosPageStack;
class QListView;
class ReceiveShipmentScreen;

// "استلام المشتريات": the purchase invoices waiting to be received (the same in every branch),
// each opening its receipt page over the list. The list reads again whenever a receipt page
// closes, confirmed or not.
class PendingReceivingScreen : public QWidget
{
    Q_OBJECT

public:
    PendingReceivingScreen(PosApi *api, BranchProvider *branches, QWidget *parent = nullptr);

    bool isLoading() const;
    bool isEmptyShown() const;
    QList<QJsonObject> rows() const;
    PosListPage *listPage() const { return m_page; }
    QListView *listView() const;
    PosCardDelegate *cardDelegate() const { return m_cards; }
    // The receipt page open over the list, if any.
    ReceiveShipmentScreen *receiptPage() const;

    void load();
    // Opens the receipt page of a pending row.
    void open(const QJsonObject &row);

    // What a pending row's card shows.
    static PosCard card(const QJsonObject &row);
    static QString emptyTitle() { return QStringLiteral("لا شحنات معلّقة"); }

private:
    PosApi *m_api;
    BranchProvider *m_branches;
    PosListPage *m_page;
    PosPageStack *m_stack;
    PosCardDelegate *m_cards;
};
