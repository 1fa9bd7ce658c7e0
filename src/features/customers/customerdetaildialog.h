#pragma once

#include "core/api/poscallslot.h"
#include "core/api/posjson.h"
#include "shared/widgets/pospaneldialog.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <functional>
#include <optional>

class CustomerDetailPanel;
class PosApi;
class PosFilledButton;
class PosIconButton;
class PosSpinner;
class QLabel;
class QStackedWidget;

// One customer's account in a dialog: the contact data and balance, the credit sales and the
// payments, and "تحصيل" while the customer owes. From the customers page it reads the
// customer detail and can edit the customer; from the receivables page it reads the
// receivable detail and has no edit. Its close button answers yes when an edit or a payment
// went through while it was open (the opener then reloads), no otherwise; Escape and a tap
// beside it answer none.
class CustomerDetailDialog : public PosPanelDialog
{
    Q_OBJECT

public:
    enum class Kind { customer, receivable };

    // A customer's account as the detail answers read it.
    struct Account
    {
        QJsonObject customer;
        QList<QJsonObject> creditSales;
        QList<QJsonObject> payments;
    };
    // The customer detail's `data`: {customer, credit_sales, payments}, or, without a
    // `customer` key, the customer record itself, the lists then kept from `previous`.
    static Account readCustomerShow(const QJsonValue &data, const Account &previous);
    // The receivable detail's `data`: always {customer, credit_sales, payments}, each empty
    // when missing.
    static Account readReceivableShow(const QJsonValue &data);

    CustomerDetailDialog(QWidget *window, PosApi *api, qint64 customerId, Kind kind);
    // Opens the account of the list row `row` over the window of `opener`; `changed` runs,
    // while `opener` lives, when it closes having changed something. None when the row has no
    // id.
    static CustomerDetailDialog *openFor(QWidget *opener,
                                         PosApi *api,
                                         const QJsonObject &row,
                                         Kind kind,
                                         std::function<void()> changed);

    Kind kind() const { return m_kind; }
    bool isLoading() const { return m_loading; }
    bool hasChanged() const { return m_changed; }
    // The failure of the last load; empty after a good one.
    QString errorText() const { return m_error; }
    // The record of the last good load; none before one.
    const std::optional<QJsonObject> &customer() const { return m_customer; }
    double balance() const;
    // The name shown in the header and the information card.
    QString shownName() const;

    bool isErrorShown() const;

    void load();
    void edit();
    void pay();

private:
    void render();
    void saveEdit(const PosJsonObject &body);
    void noteChanged();

    PosApi *m_api;
    qint64 m_id;
    Kind m_kind;

    std::optional<QJsonObject> m_customer;
    QList<QJsonObject> m_creditSales;
    QList<QJsonObject> m_payments;
    bool m_loading = true;
    bool m_changed = false;
    bool m_saving = false; // an edit or a payment is on its way
    QString m_error;
    PosCallSlot m_load; // only the latest read is shown

    PosIconButton *m_edit = nullptr;
    PosFilledButton *m_collect;
    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QLabel *m_errorLabel;
    QLabel *m_name;
    QLabel *m_phone;
    QLabel *m_address;
    QLabel *m_notes;
    QWidget *m_balanceBox;
    QLabel *m_balanceCaption;
    QLabel *m_balance;
    CustomerDetailPanel *m_salesPanel;
    CustomerDetailPanel *m_paymentsPanel;
};
