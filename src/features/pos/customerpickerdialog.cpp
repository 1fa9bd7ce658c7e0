/*
 * Runs the modal choice of a customer for the invoice. load fills the list for the search text;
 * tapping a row, confirming the walk-in customer or creating a new one stores m_choice and then
 * calls accept. The handler of finished turns the result and m_choice into the single chosen
 * signal, so m_choice has to be set before accept. While a new customer is being posted, the busy
 * state makes choose and createCustomer return at once.
 */
#include "features/pos/customerpickerdialog.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "features/pos/checkouticons.h"
#include "features/pos/newcustomerdialog.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextbutton.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Builds the card the delegate shows for one row. Colours are given as pointers to PosColors
// members, not as colour values, so the card is not tied to the palette in force when it was
// built. A row without a name gets an empty title.
PosCard customerCard(const QJsonObject &row)
{
    PosCard card;
    card.icon = QString::fromLatin1(CheckoutIcons::customer);
    card.iconColor = &PosColors::brandText;
    card.iconSize = 20;
    card.badge = 40;
    card.badgeFill = PosTint(&PosColors::brand, 0.12);
    card.title.text = posText(row.value(QLatin1String("name"))).value_or(QString());
    card.title.font = PosTheme::font(14, QFont::Bold);
    PosCard::Text line;
    line.text = CustomerPickerDialog::subtitle(row);
    line.font = PosTheme::font(12);
    line.color = &PosColors::muted;
    line.gapAbove = 2;
    card.lines.append(line);
    card.clickable = true;
    card.hoverFill = &PosColors::chip;
    card.pressFill = &PosColors::chip;
    // Rows separated by thin lines rather than boxed.
    card.border = PosTint();
    card.radius = 10;
    card.padding = QMargins(8, 8, 8, 8);
    card.spacing = 12;
    return card;
}

} // namespace

CustomerPickerDialog::CustomerPickerDialog(QWidget *window, PosApi *api)
    : PosDialog(window, QStringLiteral("اختيار عميل"))
    , m_api(api)
    , m_search(new QLineEdit(card()))
    , m_newCustomer(new PosTextButton(QStringLiteral("عميل جديد"), card()))
    , m_body(new PosListBody(card()))
    , m_cards(new PosCardDelegate(m_body->listView(), customerCard))
{
    setObjectName(QStringLiteral("customerPickerDialog"));
    m_body->setObjectName(QStringLiteral("customerListBody"));
    titleLabel()->setFont(PosTheme::font(18, QFont::Black));
    setContentWidth(contentWidth);

    auto *content = new QWidget(card());
    // The fixed size keeps the dialog from growing or shrinking as searches return more or fewer
    // rows.
    content->setFixedSize(contentWidth, contentHeight);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    m_search->setObjectName(QStringLiteral("customerSearch"));
    m_search->setPlaceholderText(QStringLiteral("بحث بالاسم أو الهاتف..."));
    auto *searchIcon
        = m_search->addAction(PosIcons::icon(CheckoutIcons::search, PosTheme::colors().muted),
                              QLineEdit::LeadingPosition);
    searchRow->addWidget(m_search, 1);
    auto *refresh = new PosIconButton(QStringLiteral("refresh"), card());
    refresh->setObjectName(QStringLiteral("customerRefresh"));
    refresh->setToolTip(QStringLiteral("تحديث"));
    searchRow->addWidget(refresh);
    column->addLayout(searchRow);

    auto *newRow = new QHBoxLayout;
    newRow->setSpacing(4);
    // Left without a picture here; paintIcons below gives it one.
    auto *addIcon = new QLabel(card());
    newRow->addWidget(addIcon);
    m_newCustomer->setObjectName(QStringLiteral("newCustomerButton"));
    newRow->addWidget(m_newCustomer);
    newRow->addStretch(1);
    column->addLayout(newRow);

    auto *divider = new QFrame(card());
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("customerDivider"));
    column->addWidget(divider);

    // The spinner, the empty label and the list share m_body, which is why a failed load and a
    // search without matches look the same: both end in showRows with no rows.
    m_body->setSpinnerTint(&PosColors::accent);
    auto *empty = new QLabel(QStringLiteral("لا نتائج"));
    empty->setObjectName(QStringLiteral("customerEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setProperty("posVariant", QStringLiteral("muted"));
    m_body->setEmptyWidget(empty);
    QListView *view = m_body->listView();
    view->setObjectName(QStringLiteral("customerList"));
    view->setItemDelegate(m_cards);
    m_cards->setMargins(QMargins(0, 2, 0, 2));
    column->addWidget(m_body, 1);
    body()->addWidget(content);
    setFocusTarget(m_search);

    // Icons and pixmaps are rendered in a fixed colour, so a theme change needs them drawn anew.
    // The lambda outlives the constructor, hence the two local pointers are captured by value;
    // both objects are children of the dialog's own widgets.
    const auto paintIcons = [this, searchIcon, addIcon] {
        const PosColors &colors = PosTheme::colors();
        searchIcon->setIcon(PosIcons::icon(CheckoutIcons::search, colors.muted));
        addIcon->setPixmap(PosIcons::pixmap(
            QStringLiteral("person_add"), colors.brandText, 18, devicePixelRatioF()));
        m_newCustomer->setColor(colors.brandText);
    };
    // The first call colours everything for the present theme; the registration after it covers
    // later changes.
    paintIcons();
    PosTheme::whenChanged(this, paintIcons);

    connect(m_search, &QLineEdit::returnPressed, this, &CustomerPickerDialog::load);
    connect(refresh, &QAbstractButton::clicked, this, &CustomerPickerDialog::load);
    connect(m_newCustomer, &QAbstractButton::clicked, this, &CustomerPickerDialog::createCustomer);
    connect(m_cards, &PosCardDelegate::cardClicked, this, [this](const QModelIndex &index) {
        choose(index.row());
    });

    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("عميل عام"));
    // Two levels of "none" leave here. An outer none means the dialog was dismissed and the
    // invoice should keep its customer as it is; a Choice holding none means the walk-in customer
    // was picked. With a result other than yes, m_choice is ignored.
    connect(this, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result result) {
        emit chosen(result == PosModalOverlay::Result::yes ? m_choice : std::nullopt);
    });
    // The search field is still empty, so the first list is the unfiltered one.
    load();
}

// A row with phone 0770 and balance 1250.6 reads "0770 · ذمة: 1251": the balance is rounded to the
// nearest whole number, halves away from zero. A balance that is missing, zero or negative adds
// nothing.
QString CustomerPickerDialog::subtitle(const QJsonObject &row)
{
    QString text = posText(row.value(QLatin1String("phone"))).value_or(QStringLiteral("—"));
    const double balance = posDouble(row.value(QLatin1String("balance")), 0);
    if (balance > 0)
        text += QStringLiteral(" · ذمة: ") + QString::number(qint64(std::round(balance)));
    return text;
}

void CustomerPickerDialog::load()
{
    m_body->load(m_api->customers(m_search->text().trimmed()))
        .then(
            PosAccept::asIs(),
            [this](const QJsonObject &answer) {
                const QJsonValue data = PosAnswer(answer).data();
                // When the data is not an object, items becomes a null value. toArray turns that,
                // and an items value that is not an array, into an empty array, so an unexpected
                // answer shows an empty list.
                const QJsonValue items = data.isObject()
                                             ? data.toObject().value(QLatin1String("items"))
                                             : QJsonValue();
                QList<QJsonObject> rows;
                // A failed load shows no rows and says nothing; refresh tries again.
                for (const QJsonValue &item : items.toArray()) {
                    // One item that is not an object empties the whole list, so a damaged answer
                    // is not shown in part.
                    if (!item.isObject()) {
                        rows.clear();
                        break;
                    }
                    rows.append(item.toObject());
                }
                m_body->showRows(rows);
            },
            [this](const PosApiError &) { m_body->showRows({}); });
}

void CustomerPickerDialog::choose(int row)
{
    // The row is checked against the model as it stands now, because a load may have replaced the
    // rows. During a post the choice belongs to the customer being created.
    if (isBusy() || row < 0 || row >= m_body->model()->rowCount())
        return;
    m_choice = Choice{m_body->model()->row(row)};
    accept();
}

void CustomerPickerDialog::confirm()
{
    // A Choice with no customer inside, which is different from leaving m_choice empty: the
    // finished handler must see that something was chosen.
    m_choice = Choice{std::nullopt};
    accept();
}

void CustomerPickerDialog::createCustomer()
{
    if (isBusy())
        return;
    // The form is opened on the host window, over this picker, which stays open behind it.
    auto *form = new NewCustomerDialog(hostWindow());
    connect(form,
            &NewCustomerDialog::submitted,
            this,
            [this](const std::optional<PosJsonObject> &body) {
                // The form can hand back none, and the picker may have closed in the meantime; in
                // both cases nothing is posted.
                if (body && isOpen())
                    post(*body);
            });
    form->open();
}

void CustomerPickerDialog::post(const PosJsonObject &body)
{
    // Set before the request goes out and cleared on both outcomes, or the picker would stay
    // locked after an answer.
    setBusy(true);
    // Shared by the error callback and by an answer of the wrong shape. It leaves the picker open,
    // so the user can try again or choose someone else.
    const auto failed = [this] {
        setBusy(false);
        PosMessageBar::show(this, QStringLiteral("تعذر إنشاء العميل"));
    };
    m_api->createCustomer(body).then(
        this,
        PosAccept::asIs(),
        [this, failed](const QJsonObject &answer) {
            // The answer's status is not consulted: the server answers a refusal with an
            // error status.
            const QJsonValue data = PosAnswer(answer).data();
            // Data of another kind, such as a text or an array, counts as a failure. Missing or
            // null data passes: toObject then gives an empty object, and the picker closes with a
            // customer that has no fields.
            if (!data.isObject() && !data.isUndefined() && !data.isNull())
                return failed();
            setBusy(false);
            m_choice = Choice{data.toObject()};
            accept();
        },
        [failed](const PosApiError &) { failed(); });
}
