#pragma once

#include "core/api/posjson.h"
#include "shared/widgets/posdialog.h"

#include <QJsonObject>

#include <optional>

class PosApi;
class PosCardDelegate;
class PosListBody;
class PosTextButton;
class QLineEdit;

// "اختيار عميل": the store's customers, searched on Enter or the refresh button (typing alone
// does not search), a new customer made on the spot, or back to the walk-in customer.
// Customers are store-wide, so no branch parameters are sent. Only the latest load is shown.
class CustomerPickerDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 480;
    static constexpr int contentHeight = 420;

    // What the picker hands back: a customer row (tapped or just created, possibly empty
    // when the server sent none back), or none for the walk-in customer.
    struct Choice
    {
        std::optional<QJsonObject> customer;
    };

    CustomerPickerDialog(QWidget *window, PosApi *api);

    PosCardDelegate *cards() const { return m_cards; }

    // The subtitle of a row: the telephone ("—" without one), and " · ذمة: " with the whole
    // balance when the customer owes something.
    static QString subtitle(const QJsonObject &row);

    // Loads the list for the trimmed search text.
    void load();
    // Opens the new-customer form and, when it is saved with a name, creates the customer.
    void createCustomer();
    // Closes with the row at `row`, as a tap does.
    void choose(int row);
    void chooseWalkIn() { confirm(); }

    // "عميل عام".
    void confirm() override;

signals:
    void chosen(const std::optional<CustomerPickerDialog::Choice> &choice);

private:
    void post(const PosJsonObject &body);

    PosApi *m_api;
    QLineEdit *m_search;
    PosTextButton *m_newCustomer;
    PosListBody *m_body;
    PosCardDelegate *m_cards;
    std::optional<Choice> m_choice;
};
