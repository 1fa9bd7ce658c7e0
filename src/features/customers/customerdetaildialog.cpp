/*
 * Shows one customer's account, with contact details, balance, credit sales and payments, and lets
 * the user edit the record or collect a payment. The same dialog serves two kinds, customer and
 * receivable, which differ in the endpoint read, the shape of the answer and whether editing is
 * offered. State lives in a few members (the record, two lists, an error, loading and saving
 * flags), and render carries it to the widgets. A successful edit or payment marks the dialog as
 * changed and loads the account again, and the opener learns of it on closing.
 */
#include "features/customers/customerdetaildialog.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "features/customers/customerdetailpanel.h"
#include "features/customers/customerformdialog.h"
#include "features/customers/customerpaymentdialog.h"
#include "features/customers/customerrecord.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posoutlinedcard.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The balance box: tinted with the balance colour, painted at paint time.
class BalanceBox : public QWidget
{
public:
    using QWidget::QWidget;
    // The tint is kept as a PosTint and turned into a colour in paintEvent, so a repaint picks up
    // the colour it yields at that moment.
    void setTint(const PosTint &tint)
    {
        m_tint = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(shape, m_tint.withOpacity(0.10).color());
    }

private:
    PosTint m_tint{&PosColors::brandText};
};

// Plain text keeps Qt from reading tags in a customer's phone, address or notes as rich text; they
// appear as typed.
QLabel *infoLine(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(PosTheme::font(13));
    label->setWordWrap(true);
    return label;
}

// Edits a copy of the label's own palette, so its other colour roles stay as they are.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// Accepts two shapes of answer. With a "customer" key, the record and both lists come from the
// envelope. Without it, the whole object is taken as the record and the lists are carried over
// from previous, so an answer like {"id": 5, "name": "A"} updates the details without emptying the
// panels.
CustomerDetailDialog::Account CustomerDetailDialog::readCustomerShow(const QJsonValue &data,
                                                                     const Account &previous)
{
    const QJsonObject object = data.toObject();
    if (!object.contains(QLatin1String("customer")))
        return Account{object, previous.creditSales, previous.payments};
    return Account{object.value(QLatin1String("customer")).toObject(),
                   PosRow::objects(object.value(QLatin1String("credit_sales"))),
                   PosRow::objects(object.value(QLatin1String("payments")))};
}

// Expects the wrapped shape alone: the record is read from "customer", and no earlier lists are
// kept.
CustomerDetailDialog::Account CustomerDetailDialog::readReceivableShow(const QJsonValue &data)
{
    const QJsonObject object = data.toObject();
    return Account{object.value(QLatin1String("customer")).toObject(),
                   PosRow::objects(object.value(QLatin1String("credit_sales"))),
                   PosRow::objects(object.value(QLatin1String("payments")))};
}

CustomerDetailDialog *CustomerDetailDialog::openFor(
    QWidget *opener, PosApi *api, const QJsonObject &row, Kind kind, std::function<void()> changed)
{
    // A row without a usable id opens nothing, so callers must be ready for a null return.
    const std::optional<qint64> id = CustomerRecord::id(row);
    if (!id)
        return nullptr;
    auto *detail = new CustomerDetailDialog(opener->window(), api, *id, kind);
    // The opener is the connection's context, so the callback is dropped if the opener is
    // destroyed first. It runs on a yes result, which noteChanged sets up, and is called without a
    // test, so it must hold something callable.
    connect(detail,
            &PosModalOverlay::finished,
            opener,
            [changed = std::move(changed)](PosModalOverlay::Result result) {
                if (result == PosModalOverlay::Result::yes)
                    changed();
            });
    detail->open();
    return detail;
}

CustomerDetailDialog::CustomerDetailDialog(QWidget *window,
                                           PosApi *api,
                                           qint64 customerId,
                                           Kind kind)
    : PosPanelDialog(window,
                     kind == Kind::customer ? QStringLiteral("person")
                                            : QStringLiteral("account_balance_wallet"),
                     QString())
    , m_api(api)
    , m_id(customerId)
    , m_kind(kind)
    , m_collect(new PosFilledButton(QStringLiteral("تحصيل"), QStringLiteral("payments"), card()))
    , m_stack(new QStackedWidget(card()))
    , m_spinner(new PosSpinner)
    , m_errorLabel(new QLabel)
    , m_name(new QLabel)
    , m_phone(infoLine(nullptr))
    , m_address(infoLine(nullptr))
    , m_notes(infoLine(nullptr))
    , m_balanceBox(new BalanceBox)
    , m_balanceCaption(new QLabel(QStringLiteral("الرصيد")))
    , m_balance(new QLabel)
    , m_salesPanel(new CustomerDetailPanel(QStringLiteral("فواتير الآجل"),
                                           QStringLiteral("لا توجد فواتير آجلة"),
                                           CustomerDetailPanel::creditSaleCard))
    , m_paymentsPanel(new CustomerDetailPanel(QStringLiteral("المدفوعات"),
                                              QStringLiteral("لا توجد مدفوعات"),
                                              CustomerDetailPanel::paymentCard))
{
    m_phone->setObjectName(QStringLiteral("customerPhone"));
    m_address->setObjectName(QStringLiteral("customerAddress"));
    m_notes->setObjectName(QStringLiteral("customerNotes"));
    setObjectName(QStringLiteral("customerDetailDialog"));
    // Closing counts as "nothing changed" until noteChanged switches this to yes.
    setCloseResult(Result::no);
    // The edit button is created for the customer kind alone, which is why render tests m_edit
    // before using it.
    if (m_kind == Kind::customer) {
        m_edit = new PosIconButton(QStringLiteral("edit"), card());
        m_edit->setObjectName(QStringLiteral("customerEdit"));
        m_edit->setToolTip(QStringLiteral("تعديل"));
        m_edit->setAccessibleName(QStringLiteral("تعديل"));
        m_edit->setIconPixelSize(20);
        addHeaderAction(m_edit);
        connect(m_edit, &QAbstractButton::clicked, this, &CustomerDetailDialog::edit);
    }
    m_collect->setObjectName(QStringLiteral("customerCollect"));
    m_collect->setMinimumButtonHeight(38);
    m_collect->setPadding(QMargins(14, 8, 14, 8));
    addHeaderAction(m_collect);
    connect(m_collect, &QAbstractButton::clicked, this, &CustomerDetailDialog::pay);

    // The order of the pages is relied on elsewhere: the spinner is index 0, the error 1 and the
    // content 2. Both render and isErrorShown use these numbers, so a page added in between would
    // break them.
    m_stack->addWidget(new PosSpinnerPage(m_spinner));

    m_errorLabel->setObjectName(QStringLiteral("customerDetailError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setProperty("posVariant", QStringLiteral("muted"));
    m_stack->addWidget(m_errorLabel);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *info = new PosOutlinedCard;
    info->setObjectName(QStringLiteral("customerInfoCard"));
    auto *infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(16, 14, 16, 14);
    infoRow->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(PosTheme::font(16, QFont::Bold));
    texts->addWidget(m_name);
    for (QLabel *line : {m_phone, m_address, m_notes})
        texts->addWidget(line);
    texts->addStretch(1);
    infoRow->addLayout(texts, 1);
    // The layout is set on the box itself, so the painted tint lies behind both balance labels.
    auto *balanceColumn = new QVBoxLayout(m_balanceBox);
    balanceColumn->setContentsMargins(18, 10, 18, 10);
    balanceColumn->setSpacing(2);
    m_balanceCaption->setFont(PosTheme::font(12, QFont::DemiBold));
    m_balanceCaption->setAlignment(Qt::AlignCenter);
    m_balance->setObjectName(QStringLiteral("customerBalance"));
    m_balance->setFont(PosTheme::font(22, QFont::ExtraBold));
    m_balance->setAlignment(Qt::AlignCenter);
    balanceColumn->addWidget(m_balanceCaption);
    balanceColumn->addWidget(m_balance);
    infoRow->addWidget(m_balanceBox, 0, Qt::AlignVCenter);
    column->addWidget(info);

    auto *panels = new QHBoxLayout;
    panels->setSpacing(12);
    m_salesPanel->setObjectName(QStringLiteral("creditSalesPanel"));
    m_paymentsPanel->setObjectName(QStringLiteral("paymentsPanel"));
    panels->addWidget(m_salesPanel, 1);
    panels->addWidget(m_paymentsPanel, 1);
    column->addLayout(panels, 1);
    m_stack->addWidget(content);
    body()->addWidget(m_stack, 1);

    // Label colours are written into palettes and icon colours into widgets, so they do not follow
    // a theme change by themselves; a fresh render sets them again.
    PosTheme::whenChanged(this, [this] { render(); });
    render();
    load();
}

double CustomerDetailDialog::balance() const
{
    // Counts as 0 until a record has been read, which keeps the collect button hidden during the
    // first load.
    return m_customer ? CustomerRecord::balance(*m_customer) : 0;
}

QString CustomerDetailDialog::shownName() const
{
    // Falls back to a general title for the kind while no record is there, and also when the
    // record's name is empty.
    const QString name
        = m_customer ? CustomerRecord::text(*m_customer, QStringLiteral("name")) : QString();
    if (!name.isEmpty())
        return name;
    return m_kind == Kind::customer ? QStringLiteral("تفاصيل العميل")
                                    : QStringLiteral("تفاصيل الذمة");
}

bool CustomerDetailDialog::isErrorShown() const
{
    return m_stack->currentIndex() == 1;
}

void CustomerDetailDialog::load()
{
    // The previous record and lists are kept during a reload; the flag and the cleared error alone
    // bring back the spinner page.
    m_loading = true;
    m_error.clear();
    render();
    // Leaves the record and lists untouched. A non-empty m_error is what selects the error page
    // and disables editing.
    const auto failed = [this](const PosApiError &error) {
        m_error = PosErrorText::ofMessageFirst(error);
        m_loading = false;
        render();
    };
    // Replaces the record and both lists together before rendering, so the panels never show rows
    // of one read beside the details of another.
    const auto take = [this](const Account &account) {
        m_customer = account.customer;
        m_creditSales = account.creditSales;
        m_payments = account.payments;
        m_loading = false;
        render();
    };
    // The record is edited and collected from as read: a refused or malformed read is a
    // failed one, never an empty record whose edit would blank the customer.
    const PosAccept record
        = PosAccept::only(PosAnswer::Data::object, PosErrorText::unreadableAnswerText());
    if (m_kind == Kind::customer) {
        m_load.start(m_api->customerShow(m_id))
            .then(
                record,
                [this, take](const PosAnswer &envelope) {
                    // The lists now held are passed as the previous account, for an answer that
                    // brings the record without them. The receivable branch below has no such
                    // case.
                    take(readCustomerShow(envelope.data(), Account{{}, m_creditSales, m_payments}));
                },
                failed);
    } else {
        m_load.start(m_api->receivableShow(m_id))
            .then(
                record,
                [take](const PosAnswer &envelope) { take(readReceivableShow(envelope.data())); },
                failed);
    }
}

// Brings the widgets in line with the members and changes none of those members itself, so it can
// be called at any time. Call it after changing the record, the lists, the error or either flag;
// otherwise the buttons and the visible page go stale.
void CustomerDetailDialog::render()
{
    const QString name = shownName();
    setTitle(name);
    const double owed = balance();
    if (m_edit)
        m_edit->setEnabled(!m_loading && !m_saving && m_error.isEmpty());
    // Collecting is offered for a balance above zero; at zero or below the button disappears.
    // While loading or saving it stays in place but is disabled.
    m_collect->setVisible(owed > 0);
    m_collect->setEnabled(!m_loading && !m_saving);

    // Loading takes precedence over an error, and an error over the content.
    m_stack->setCurrentIndex(m_loading ? 0 : !m_error.isEmpty() ? 1 : 2);
    m_errorLabel->setText(m_error);

    const QJsonObject record = m_customer.value_or(QJsonObject());
    // A missing or null value becomes a dash, whereas an empty string stays empty after its
    // caption.
    const auto orDash = [&record](const QString &key) {
        const QString value = CustomerRecord::text(record, key);
        return record.value(key).isUndefined() || record.value(key).isNull() ? QStringLiteral("—")
                                                                             : value;
    };
    m_name->setText(name);
    m_phone->setText(QStringLiteral("الهاتف: ") + orDash(QStringLiteral("phone")));
    m_address->setText(QStringLiteral("العنوان: ") + orDash(QStringLiteral("address")));
    const QString notes = CustomerRecord::text(record, QStringLiteral("notes"));
    m_notes->setText(QStringLiteral("ملاحظات: ") + notes);
    // The notes line is hidden when empty and for the receivable kind, so no bare caption is left
    // behind.
    m_notes->setVisible(m_kind == Kind::customer && !notes.isEmpty());

    const PosTint tint = CustomerRecord::balanceTint(owed);
    // The cast holds because the constructor always creates m_balanceBox as a BalanceBox; giving
    // the member another widget type would break it.
    static_cast<BalanceBox *>(m_balanceBox)->setTint(tint);
    m_balance->setText(CustomerRecord::money(owed));
    setTextColor(m_balance, tint.color());
    setTextColor(m_balanceCaption, tint.color());
    for (QLabel *line : {m_phone, m_address, m_notes})
        setTextColor(line, PosTheme::colors().bodyInk);
    m_spinner->setColor(PosTheme::colors().brandText);
    if (m_edit)
        m_edit->setIconColor(PosTheme::colors().onBrand);

    m_salesPanel->setRows(m_creditSales);
    m_paymentsPanel->setRows(m_payments);
}

void CustomerDetailDialog::edit()
{
    // Repeats the conditions under which the button is disabled and adds a check for a record,
    // since m_customer is dereferenced for the form below.
    if (m_kind != Kind::customer || !m_customer || m_loading || m_saving || !m_error.isEmpty())
        return;
    auto *form = new CustomerFormDialog(hostWindow(), QStringLiteral("تعديل العميل"), *m_customer);
    // The form's entry is read while it is still emitting finished, so the pointer is valid here.
    // The isOpen test drops the edit if this dialog was closed in the meantime.
    connect(form, &PosModalOverlay::finished, this, [this, form](Result result) {
        // The name is not checked here: the server judges an empty one.
        if (result == Result::yes && isOpen())
            saveEdit(CustomerRecord::updateBody(form->entry()));
    });
    form->open();
}

void CustomerDetailDialog::saveEdit(const PosJsonObject &body)
{
    // Set before the request goes out, so the render that follows disables both buttons and a
    // second edit or payment cannot start beside this one.
    m_saving = true;
    render();
    m_api->updateCustomer(m_id, body)
        .then(
            this,
            PosAccept::only(PosAnswer::Data::any, QStringLiteral("تعذر حفظ العميل")),
            [this](const QJsonObject &) {
                // The flag is cleared before load, whose own render would otherwise leave the
                // buttons disabled. The answer's content is ignored and the account is read again
                // instead.
                m_saving = false;
                noteChanged();
                load();
            },
            [this](const PosApiError &error) {
                // A failed save goes to the message bar and not into m_error, which would replace
                // the account with the error page. The record on show stays the one last read.
                m_saving = false;
                render();
                PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
            });
}

void CustomerDetailDialog::pay()
{
    const double owed = balance();
    // The negated comparison also refuses NaN, which owed <= 0 would let through.
    if (!(owed > 0) || m_loading || m_saving)
        return;
    auto *dialog = new CustomerPaymentDialog(hostWindow(), m_api, m_id, owed);
    // The payment dialog's busy state is mirrored in m_saving, so edit and collect are disabled
    // here while a payment is under way.
    connect(dialog, &PosModalOverlay::busyChanged, this, [this](bool busy) {
        m_saving = busy;
        render();
    });
    // The flag is cleared here without relying on a busyChanged(false) having come first. The
    // balance is not reduced locally; the new figure comes from the reload.
    connect(dialog, &CustomerPaymentDialog::paid, this, [this] {
        m_saving = false;
        noteChanged();
        if (m_kind == Kind::receivable)
            PosMessageBar::show(this, QStringLiteral("تم تسجيل الدفعة"));
        load();
    });
    dialog->open();
}

void CustomerDetailDialog::noteChanged()
{
    // The yes result is what openFor's handler waits for before it calls changed. Nothing in this
    // code sets it back to no, so one saved edit counts even if a later payment or reload fails.
    m_changed = true;
    setCloseResult(Result::yes);
}
