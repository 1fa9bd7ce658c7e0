#pragma once

#include "core/api/poswriteintent.h"

#include <QJsonObject>
#include <QWidget>

#include <functional>

#include <optional>

class BranchProvider;
class PosApi;
class PosPrimaryButton;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;
class ReceiptLinesModel;

// The receipt of one pending purchase invoice: a line per invoice line, where the user types
// what actually arrived (unit, factor, price, received and damaged quantities, batch, expiry,
// notes) and sees the base units each line adds. Confirming posts the receipt for the current
// branch. The typed values live only as long as the page; finished() asks to close it.
// Every attempt goes under one key; after an attempt whose answer was lost, the next confirm
// first reads the pending invoices back: an invoice no longer pending was received.
class ReceiveShipmentScreen : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, failed, ready };

    ReceiveShipmentScreen(PosApi *api,
                          BranchProvider *branches,
                          qint64 invoiceId,
                          QWidget *parent = nullptr);

    qint64 invoiceId() const { return m_invoiceId; }
    State state() const { return m_state; }
    bool isBusy() const { return m_busy; }
    QString title() const;
    bool showsBranchCard() const;
    QString branchName() const;
    QString footerText() const;
    QString failureText() const;

    ReceiptLinesModel *model() const { return m_model; }

    void load();
    // Shows an answer of the invoice's details (the load's success, and the benchmark's).
    void showInvoice(const QJsonObject &invoice);
    void submit();

    static QString footer();

signals:
    // The page is done (confirmed, or the user went back).
    void finished();

private:
    QHBoxLayout *buildBar();
    QLabel *buildBranchCard();
    void buildTable();
    QWidget *buildFooter(QWidget *content);
    void setState(State state);
    void setBusy(bool busy);
    void followBranch();
    void post();
    void readBack(const std::function<void(std::optional<bool>)> &found);
    void received();

    PosApi *m_api;
    BranchProvider *m_branches;
    qint64 m_invoiceId;
    std::optional<QJsonObject> m_invoice;
    State m_state = State::loading;
    bool m_busy = false;
    PosWriteIntent m_intent;

    QToolButton *m_back;
    QLabel *m_title;
    PosPrimaryButton *m_confirm;
    QStackedWidget *m_body;
    QLabel *m_failure;
    QWidget *m_branchCard;
    QLabel *m_branchName;
    QTableView *m_table;
    QLabel *m_footer;
    ReceiptLinesModel *m_model;
};
