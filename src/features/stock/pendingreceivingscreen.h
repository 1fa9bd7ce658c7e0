#pragma once

#include "shared/widgets/poscard.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class BranchProvider;
class PosApi;
class PosCardDelegate;
class PosListPage;
class PosPageOverlay;
class QListView;
class ReceiveShipmentScreen;

// "استلام المشتريات": the purchase invoices waiting to be received (the same in every branch),
// each opening its receipt as a full page over the whole window, the shell's bars included,
// so nothing there can replace it while lines are typed. The list reads again whenever a
// receipt page closes, confirmed or not.
class PendingReceivingScreen : public QWidget
{
    Q_OBJECT

public:
    PendingReceivingScreen(PosApi *api, BranchProvider *branches, QWidget *parent = nullptr);
    ~PendingReceivingScreen() override;

    bool isLoading() const;
    bool isEmptyShown() const;
    QList<QJsonObject> rows() const;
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
    QPointer<PosPageOverlay> m_receipt;
    PosCardDelegate *m_cards;
};
