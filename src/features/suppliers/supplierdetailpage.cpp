/*
 * Loads one supplier's account in five chained requests and shows a spinner, an error text or the
 * content. The load steps only store answers in members; render() copies them into the widgets,
 * once as a load starts and again when it ends. The constructor builds every widget before the
 * first paint and render, because both reach into the lists and figure labels. A form that answers
 * true sets m_changed and starts a new load, and the close button hands that flag out through
 * closeRequested.
 */
#include "features/suppliers/supplierdetailpage.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/suppliers/manualpurchaseinvoicescreen.h"
#include "features/suppliers/suppliercards.h"
#include "features/suppliers/supplierfiguretile.h"
#include "features/suppliers/suppliericons.h"
#include "features/suppliers/supplierpageload.h"
#include "features/suppliers/supplierpaymentscreen.h"
#include "features/suppliers/supplierrowlist.h"
#include "features/suppliers/suppliersupportscreen.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posformdialog.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/postabbar.h"
#include "state/pospagecontext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// An answer without a data object goes on as an empty object, so `items` is then looked up as
// undefined and the load carries on to its next step.
QList<QJsonObject> itemsOf(const QJsonObject &answer)
{
    return PosRow::objects(
        PosAnswer(answer).dataObject().value_or(QJsonObject()).value(QLatin1String("items")));
}

PosIconButton *headerButton(const char *icon, const QString &tip, QWidget *parent)
{
    auto *button = new PosIconButton(QString::fromLatin1(icon), parent);
    button->setToolTip(tip);
    // The button shows just an icon, so the tooltip text also serves as its name for screen
    // readers.
    button->setAccessibleName(tip);
    button->setSide(40);
    button->setIconPixelSize(22);
    return button;
}

} // namespace

SupplierDetailPage::SupplierDetailPage(PosPageContext *pageContext,
                                       qint64 supplierId,
                                       QWidget *parent)
    : QWidget(parent)
    , m_pageContext(pageContext)
    , m_api(pageContext->api())
    , m_supplierId(supplierId)
    , m_title(new QLabel(this))
    , m_states(new QStackedWidget(this))
    , m_spinner(new PosSpinner)
    , m_errorLabel(new QLabel)
    , m_contact(new QLabel)
    , m_tabs(new PosTabBar)
    , m_tabBodies(new QStackedWidget)
{
    setObjectName(QStringLiteral("supplierDetailPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    column->addLayout(buildHeader());
    column->addWidget(m_states, 1);

    // render() picks these pages by number, so the order of adding is fixed: 0 is the spinner, 1
    // the error text and 2 the content.
    m_states->addWidget(SupplierPageLoad::spinnerPage(m_spinner));
    SupplierPageLoad::setUpErrorLabel(m_errorLabel, QStringLiteral("supplierDetailError"));
    m_states->addWidget(m_errorLabel);
    m_states->addWidget(buildContent());

    // Tabs and bodies are matched by index alone. Both already stand at index 0 here, since the
    // first tab and the first body become current as they are added.
    connect(m_tabs, &QTabBar::currentChanged, m_tabBodies, &QStackedWidget::setCurrentIndex);
    connect(m_invoiceButton, &QAbstractButton::clicked, this, &SupplierDetailPage::openInvoice);
    connect(m_paymentButton, &QAbstractButton::clicked, this, &SupplierDetailPage::openPayment);
    connect(m_supportButton, &QAbstractButton::clicked, this, &SupplierDetailPage::openSupport);
    // m_changed is read at the click, so the signal carries every save made up to then.
    connect(
        m_closeButton, &QAbstractButton::clicked, this, [this] { emit closeRequested(m_changed); });

    // Reads the theme's colours afresh on each run, so the same function serves the first painting
    // and every theme change. It touches the header buttons, the four lists and the figure labels,
    // which buildHeader() and buildContent() must have created before.
    const auto paint = [this] {
        const PosColors &colors = PosTheme::colors();
        m_spinner->setColor(colors.brand);
        for (PosIconButton *button : {m_invoiceButton, m_paymentButton, m_supportButton})
            button->setIconColor(colors.brandText);
        m_closeButton->setIconColor(colors.muted);
        for (SupplierRowList *list : {m_invoices, m_payments, m_supports, m_costs})
            list->emptyState()->setColor(colors.brand);
        // "المتبقي" is orange whatever it holds; the other two green.
        for (int i = 0; i < m_chipValues.size(); ++i) {
            // The label's own palette is copied and only its text colour replaced, so its other
            // roles stay as they were.
            QPalette palette = m_chipValues.at(i)->palette();
            palette.setColor(QPalette::WindowText, i == 2 ? colors.accentText : colors.brandText);
            m_chipValues.at(i)->setPalette(palette);
        }
    };
    paint();
    PosTheme::whenChanged(this, paint);

    render();
    load();
}

// The header and its buttons stay whatever the load did, so a form saved after a failure
// still reloads the page.
QHBoxLayout *SupplierDetailPage::buildHeader()
{
    auto *header = new QHBoxLayout;
    header->setSpacing(4);
    m_title->setObjectName(QStringLiteral("supplierDetailTitle"));
    m_title->setFont(PosTheme::font(20, QFont::ExtraBold));
    // The title shows a name from the server. As plain text, a name holding something like "<b>"
    // appears as written and is not read as markup.
    m_title->setTextFormat(Qt::PlainText);
    header->addWidget(m_title, 1);
    m_invoiceButton = headerButton(SupplierIcons::receipt, QStringLiteral("فاتورة"), this);
    m_paymentButton = headerButton(SupplierIcons::payments, QStringLiteral("دفعة"), this);
    m_supportButton = headerButton(SupplierIcons::loyalty, QStringLiteral("دعم"), this);
    m_closeButton = headerButton(SupplierIcons::close, QStringLiteral("إغلاق"), this);
    m_invoiceButton->setObjectName(QStringLiteral("detailInvoiceButton"));
    m_paymentButton->setObjectName(QStringLiteral("detailPaymentButton"));
    m_supportButton->setObjectName(QStringLiteral("detailSupportButton"));
    m_closeButton->setObjectName(QStringLiteral("detailCloseButton"));
    for (PosIconButton *button : {m_invoiceButton, m_paymentButton, m_supportButton, m_closeButton})
        header->addWidget(button);
    return header;
}

// The account's figures and contact over the tabs and their bodies.
QWidget *SupplierDetailPage::buildContent()
{
    // Made without a parent; m_states takes ownership when the constructor adds it as a page.
    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(10);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(10);
    // The order is shared with two other places: render() fills these labels by index from its
    // list of keys, and the paint function in the constructor gives index 2 its own colour. A
    // figure moved or added here has to be moved or added there too.
    for (const QString &label :
         {QStringLiteral("المشتريات"), QStringLiteral("المدفوع"), QStringLiteral("المتبقي")}) {
        // The account's totals: roomier than the reports tab's figures.
        auto *chip = new SupplierFigureTile(label, 14, 17, 0.8, content);
        chips->addWidget(chip, 1);
        m_chipValues.append(chip->value());
    }
    contentColumn->addLayout(chips);
    m_contact->setObjectName(QStringLiteral("supplierContact"));
    m_contact->setProperty("posVariant", QStringLiteral("muted"));
    m_contact->setFont(PosTheme::font(13));
    contentColumn->addWidget(m_contact);

    // The order has to match the bodies that buildTabBodies() adds, or a tab would open another
    // tab's list.
    for (const QString &tab : {QStringLiteral("الفواتير"),
                               QStringLiteral("المدفوعات"),
                               QStringLiteral("الدعم"),
                               QStringLiteral("التقارير")})
        m_tabs->addTab(tab);
    m_tabs->setObjectName(QStringLiteral("supplierDetailTabs"));
    contentColumn->addWidget(m_tabs);
    contentColumn->addWidget(m_tabBodies, 1);
    buildTabBodies(content);
    return content;
}

// One list per tab; the reports tab has the cost summary over its list.
void SupplierDetailPage::buildTabBodies(QWidget *content)
{
    // Each list is given the function that turns one of its rows into a card, so render() only has
    // to hand over the raw JSON rows.
    m_invoices = new SupplierRowList(SupplierCards::invoiceCard, content);
    m_invoices->setObjectName(QStringLiteral("detailInvoiceList"));
    m_invoices->cards()->setMargins(QMargins(0, 4, 0, 4));
    m_invoices->setEmpty(QString::fromLatin1(SupplierIcons::receipt),
                         QStringLiteral("لا فواتير"),
                         QStringLiteral("أنشئ فاتورة شراء يدوية لهذا المورد."),
                         true);
    m_payments = new SupplierRowList(SupplierCards::accountPaymentCard, content);
    m_payments->setObjectName(QStringLiteral("detailPaymentsList"));
    m_payments->setEmpty(QString::fromLatin1(SupplierIcons::payments),
                         QStringLiteral("لا مدفوعات"),
                         QStringLiteral("لم تُسجّل دفعات لهذا المورد بعد."),
                         true);
    m_supports = new SupplierRowList(SupplierCards::accountSupportCard, content);
    m_supports->setObjectName(QStringLiteral("detailSupportsList"));
    m_supports->setEmpty(QString::fromLatin1(SupplierIcons::loyalty),
                         QStringLiteral("لا دعم"),
                         QStringLiteral("سجّل خصماً أو كمية مجانية مرتبطة بفاتورة."),
                         true);
    QWidget *reports = buildReportsTab();
    // Same order as the tabs: invoices, payments, supports, reports. The casts give the braced
    // list a single element type, which the loop needs since the lists and the reports widget have
    // different pointer types.
    for (QWidget *body : {static_cast<QWidget *>(m_invoices),
                          static_cast<QWidget *>(m_payments),
                          static_cast<QWidget *>(m_supports),
                          reports})
        m_tabBodies->addWidget(body);
}

// Creates m_costSummary and m_costs, which render() fills from the same report. The list takes the
// stretch, so the summary keeps its own height above it.
QWidget *SupplierDetailPage::buildReportsTab()
{
    auto *reports = new QWidget;
    auto *reportsColumn = new QVBoxLayout(reports);
    reportsColumn->setContentsMargins(0, 8, 0, 0);
    reportsColumn->setSpacing(8);
    m_costSummary = new QLabel(reports);
    m_costSummary->setObjectName(QStringLiteral("supplierCostSummary"));
    m_costSummary->setFont(PosTheme::font(13, QFont::Bold));
    reportsColumn->addWidget(m_costSummary);
    m_costs = new SupplierRowList(SupplierCards::costCard, reports);
    m_costs->setObjectName(QStringLiteral("detailCostsList"));
    m_costs->cards()->setMargins(QMargins(0, 3, 0, 3));
    m_costs->setEmpty(QString::fromLatin1(SupplierIcons::insights),
                      QStringLiteral("لا بيانات تكلفة"),
                      QStringLiteral("ستظهر بعد تسجيل دعم مرتبط بمنتجات."),
                      true);
    reportsColumn->addWidget(m_costs, 1);
    return reports;
}

// Can be called again at any time, and is after each saved form. The stored rows are not cleared
// first; they stay in the members, behind the spinner, until the new answers replace them step by
// step.
void SupplierDetailPage::load()
{
    m_loading = true;
    // If an earlier error stayed set, render() would still stop at the error page once finish()
    // clears m_loading, even after a reload that succeeded.
    m_error.reset();
    render();
    // Each step stores its answer and only then asks the next; a failure ends the load there.
    SupplierPageLoad::run(
        m_load,
        {
            {[this] { return m_api->supplierShow(m_supplierId); },
             [this](const QJsonObject &answer) { takeAccount(answer); }},
            {[this] { return m_api->supplierInvoices(m_supplierId); },
             [this](const QJsonObject &answer) { m_invoiceRows = itemsOf(answer); }},
            {[this] { return m_api->supplierPayments(m_supplierId); },
             [this](const QJsonObject &answer) { m_paymentRows = itemsOf(answer); }},
            {[this] { return m_api->supplierSupports(m_supplierId); },
             [this](const QJsonObject &answer) { m_supportRows = itemsOf(answer); }},
            {[this] { return m_api->supplierCostReport(m_supplierId); },
             [this](const QJsonObject &answer) {
                 // The whole data object is kept, since render() takes both `summary` and `items`
                 // from it.
                 m_costReport = PosAnswer(answer).dataObject().value_or(QJsonObject());
             }},
        },
        [this] { finish(); },
        [this](const QString &text) { fail(text); });
}

// The totals are rebuilt from empty, so a key missing from the new answer does not keep the amount
// of the load before. With only total_purchases and balance present, m_totals holds those two
// keys, and render() passes an undefined value to SupplierCards::money() for the paid figure.
void SupplierDetailPage::takeAccount(const QJsonObject &answer)
{
    const QJsonObject data = PosAnswer(answer).dataObject().value_or(QJsonObject());
    m_supplier = data.value(QLatin1String("supplier")).toObject();
    m_totals = QJsonObject();
    for (const char *key : {"total_purchases", "total_paid", "balance"}) {
        if (data.contains(QLatin1String(key)))
            m_totals.insert(QLatin1String(key), data.value(QLatin1String(key)));
    }
}

// Answers stored before the failing step stay in the members, next to older rows of the steps that
// were not reached. If the payments request fails, the invoices are new and the payments old.
// render() stops at the error page before it would copy such a mix into the figures and lists.
void SupplierDetailPage::fail(const QString &text)
{
    m_error = text;
    finish();
}

// The common end of a load, good or failed. m_loading has to be cleared before render(), which
// otherwise would show the spinner again and return.
void SupplierDetailPage::finish()
{
    m_loading = false;
    render();
}

void SupplierDetailPage::openInvoice()
{
    // A null form means that none was opened, and nothing is connected then. The answer comes
    // later as a signal, into the one slot that the three forms share.
    if (PosFormDialog *form = ManualPurchaseInvoiceScreen::open(this, m_pageContext, m_supplierId))
        connect(form, &PosFormDialog::answered, this, &SupplierDetailPage::takeFormAnswer);
}

void SupplierDetailPage::openPayment()
{
    if (PosFormDialog *form = SupplierPaymentScreen::open(this, m_pageContext, m_supplierId))
        connect(form, &PosFormDialog::answered, this, &SupplierDetailPage::takeFormAnswer);
}

void SupplierDetailPage::openSupport()
{
    if (PosFormDialog *form = SupplierSupportScreen::open(this, m_pageContext, m_supplierId))
        connect(form, &PosFormDialog::answered, this, &SupplierDetailPage::takeFormAnswer);
}

void SupplierDetailPage::takeFormAnswer(std::optional<bool> saved)
{
    // No value (dismissed) and false (closed without saving) are treated alike: the page stays as
    // it is, with no new requests.
    if (!saved.value_or(false))
        return;
    // Set before the reload and not reset anywhere, so the page still reports the save if the
    // reload fails or a later form is dismissed.
    m_changed = true;
    load();
}

// Chooses one state from the members, with loading taking precedence over an error and an error
// over the content. The title is set before that choice: it is the general text until a name is
// known, and during a reload it keeps the earlier name because m_supplier is not cleared.
void SupplierDetailPage::render()
{
    const QString name = PosRow::text(m_supplier.value(QLatin1String("name")));
    m_title->setText(name.isEmpty() ? QStringLiteral("تفاصيل المورد") : name);
    if (m_loading) {
        m_states->setCurrentIndex(0);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_states->setCurrentIndex(1);
        return;
    }
    // Index by index the keys of the three figure labels made in buildContent(). m_chipValues has
    // three entries, which keeps i inside this array; a fourth figure needs a fourth key.
    const char *totals[] = {"total_purchases", "total_paid", "balance"};
    for (int i = 0; i < m_chipValues.size(); ++i)
        m_chipValues.at(i)->setText(SupplierCards::money(m_totals.value(QLatin1String(totals[i]))));

    // Empty parts are left out before joining, so a phone without an address shows no stray
    // separator. With neither, the label is hidden and the layout gives it no room.
    QStringList contact;
    for (const char *key : {"phone", "address"}) {
        const QString part = PosRow::text(m_supplier.value(QLatin1String(key)));
        if (!part.isEmpty())
            contact.append(posIsolateLtrRuns(part));
    }
    m_contact->setText(contact.join(QStringLiteral(" · ")));
    m_contact->setVisible(!contact.isEmpty());

    m_invoices->setRows(m_invoiceRows);
    m_payments->setRows(m_paymentRows);
    m_supports->setRows(m_supportRows);
    // The summary's amounts come from the report itself and are not added up from the rows below.
    // A report without a summary gives an empty object, and both amounts are then looked up as
    // undefined.
    const QJsonObject summary = m_costReport.value(QLatin1String("summary")).toObject();
    m_costSummary->setText(
        QStringLiteral("التكلفة الفعلية · دعم ")
        + posIsolateLtr(SupplierCards::number(summary.value(QLatin1String("total_support"))))
        + QStringLiteral(" · فعلي ")
        + posIsolateLtr(SupplierCards::number(summary.value(QLatin1String("total_actual_cost")))));
    // Only the first 40 rows of the report are passed on: 55 rows give 40 cards and 12 rows give
    // 12. The summary above still speaks for the whole report as the server sent it.
    m_costs->setRows(
        PosRow::objects(m_costReport.value(QLatin1String("items"))).mid(0, shownCosts));
    // The content page is brought to the front last, once every label and list holds the new data.
    m_states->setCurrentIndex(2);
}
