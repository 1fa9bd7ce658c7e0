/*
 * Builds a page with a search field, a button for a new customer and a list of cards, and keeps
 * that list current by reloading it from the server. load() is the one place that fills the list:
 * the constructor, Enter in the search field, a successful post() and the callback given to the
 * detail dialog all end there. A new customer goes from the form through
 * CustomerRecord::createBody to post(). Rows stay raw JSON in the model of m_body and become cards
 * only through card().
 */
#include "features/customers/customersscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/theme/postheme.h"
#include "features/customers/customerdetaildialog.h"
#include "features/customers/customerformdialog.h"
#include "features/customers/customerlistlook.h"
#include "features/customers/customerrecord.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posrowmodel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

// m_cards is built from the list view of m_body, so m_body has to stay declared before m_cards in
// the class: members are initialised in declaration order.
CustomersScreen::CustomersScreen(PosApi *api, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_search(new QLineEdit(this))
    , m_newCustomer(
          new PosFilledButton(QStringLiteral("عميل جديد"), QStringLiteral("person_add"), this))
    , m_body(new PosListBody)
    , m_cards(new PosCardDelegate(m_body->listView(), &CustomersScreen::card))
{
    setObjectName(QStringLiteral("customersScreen"));
    m_body->setObjectName(QStringLiteral("customersListBody"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    CustomerListLook::setUpSearch(
        m_search, QStringLiteral("customersSearch"), QStringLiteral("بحث عن عميل..."));
    top->addWidget(m_search, 1);
    m_newCustomer->setObjectName(QStringLiteral("newCustomerButton"));
    top->addWidget(m_newCustomer);
    column->addLayout(top);

    // An empty result is the empty card, without a word.
    m_body->setEmptyWidget(new QWidget);
    column->addWidget(
        CustomerListLook::listCard(m_body, m_cards, QStringLiteral("customersList"), this), 1);

    connect(m_search, &QLineEdit::returnPressed, this, &CustomersScreen::load);
    connect(m_newCustomer, &QAbstractButton::clicked, this, &CustomersScreen::create);
    // The click carries only an index; the full JSON row is fetched from the model, since the
    // dialog works from the row.
    connect(m_cards, &PosCardDelegate::cardClicked, this, [this](const QModelIndex &index) {
        openDetail(m_body->model()->row(index.row()));
    });
    // Comes last, when the widgets and connections that an answer may touch are in place.
    load();
}

bool CustomersScreen::isLoading() const
{
    return m_body->isLoading();
}

PosCard CustomersScreen::card(const QJsonObject &row)
{
    PosCard card = CustomerListLook::personRow(
        row, &PosColors::brandText, &PosColors::brand, CustomerRecord::customerSubtitle(row));
    // The status line is added only when a status was sent, so other cards have no blank line
    // under the balance.
    if (const std::optional<QString> status = CustomerRecord::accountStatus(row)) {
        PosCard::Text line;
        line.text = *status;
        line.font = PosTheme::font(11);
        line.color = &PosColors::muted;
        card.trailing.append(line);
    }
    return card;
}

void CustomersScreen::load()
{
    // Success and failure both finish in showRows, so old rows do not outlive a reload.
    m_body->load(m_api->customers(m_search->text().trimmed()))
        .then(
            PosAccept::asIs(),
            [this](const QJsonObject &answer) {
                // A list that cannot be read is shown empty, as a failed load is.
                m_body->showRows(PosAnswer(answer).rows().value_or(QList<QJsonObject>{}));
            },
            [this](const PosApiError &) { m_body->showRows({}); });
}

void CustomersScreen::create()
{
    auto *form = new CustomerFormDialog(window(), QStringLiteral("عميل جديد"));
    // Connected before open() so the result cannot be missed. The entry is read while the signal
    // is being handled, when the form still holds what was typed.
    connect(form, &PosModalOverlay::finished, this, [this, form](PosModalOverlay::Result result) {
        if (result != PosModalOverlay::Result::yes)
            return;
        // No body means an empty name: a message is shown and no request goes out.
        const std::optional<PosJsonObject> body = CustomerRecord::createBody(form->entry());
        if (!body)
            return void(PosMessageBar::show(this, QStringLiteral("الاسم مطلوب")));
        post(*body);
    });
    form->open();
}

void CustomersScreen::post(const PosJsonObject &body)
{
    // On success the list is read again instead of adding a row by hand. The current search still
    // applies, so a new customer who does not match it will not appear.
    m_api->createCustomer(body).then(
        this,
        PosAccept::only(PosAnswer::Data::any, QStringLiteral("تعذر إنشاء العميل")),
        [this](const QJsonObject &) { load(); },
        [this](const PosApiError &error) {
            PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
        });
}

CustomerDetailDialog *CustomersScreen::openDetail(const QJsonObject &row)
{
    // The callback lets the dialog have the list read again, with the search text as it stands at
    // that moment.
    return CustomerDetailDialog::openFor(
        this, m_api, row, CustomerDetailDialog::Kind::customer, [this] { load(); });
}
