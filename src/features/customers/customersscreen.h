#pragma once

#include "shared/widgets/poscard.h"

#include <QJsonObject>
#include <QWidget>

class CustomerDetailDialog;
class PosApi;
class PosCardDelegate;
class PosFilledButton;
class PosJsonObject;
class PosListBody;
class QLineEdit;

// "العملاء": the store's customers with their balances, searched when Enter is pressed (typing
// alone does not search), a new customer, and one customer's account in a dialog. Customers
// are store-wide: no request carries a branch. A failed load shows the empty list and says
// nothing; Enter tries again. Only the answer of the latest load is shown.
class CustomersScreen : public QWidget
{
    Q_OBJECT

public:
    explicit CustomersScreen(PosApi *api, QWidget *parent = nullptr);

    PosCardDelegate *cards() const { return m_cards; }
    bool isLoading() const;

    // A list row's card: avatar, name, telephone and address, the balance in its colour and
    // the account status under it.
    static PosCard card(const QJsonObject &row);

    void load();
    void create();
    // Opens the account of the row; a row without a numeric id opens nothing. Returns the
    // dialog opened, if any.
    CustomerDetailDialog *openDetail(const QJsonObject &row);

private:
    void post(const PosJsonObject &body);

    PosApi *m_api;
    QLineEdit *m_search;
    PosFilledButton *m_newCustomer;
    PosListBody *m_body;
    PosCardDelegate *m_cards;
};
