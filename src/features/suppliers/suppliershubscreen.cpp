/*
 * Shows the supplier accounts on four tabs under a header of totals, and opens the dialogs that
 * change them. A load runs from load() through requestAnswers() to showAnswers() or fail(); both
 * store their result in members and end in finish(), whose render() copies those members into the
 * widgets. The constructor has to build the header and the three lists before its first render(),
 * which uses them unchecked. The detail, payment, invoice and support dialogs report back through
 * takeAnswer(), which starts a new load when something was saved.
 */
#include "features/suppliers/suppliershubscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/api/posjson.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/posrow.h"
#include "features/suppliers/manualpurchaseinvoicescreen.h"
#include "features/suppliers/newsupplierdialog.h"
#include "features/suppliers/suppliercards.h"
#include "features/suppliers/supplierdetaildialog.h"
#include "features/suppliers/suppliericons.h"
#include "features/suppliers/supplierpageload.h"
#include "features/suppliers/supplierpaymentscreen.h"
#include "features/suppliers/supplierreportstab.h"
#include "features/suppliers/supplierrowlist.h"
#include "features/suppliers/suppliersupportscreen.h"
#include "shared/widgets/posbrandband.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformdialog.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/possumchip.h"
#include "shared/widgets/postabbar.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {

// An answer without a data object becomes an empty object, so the lookups made on it find nothing
// and the callers need no check of their own.
QJsonObject dataOf(const QJsonObject &answer)
{
    return PosAnswer(answer).dataObject().value_or(QJsonObject());
}

// The id is taken from the nested supplier object: {"supplier": {"id": 7}} gives 7, and an id on
// the row itself is not looked at. A missing supplier reads as an empty object, so callers must be
// ready for no value.
std::optional<qint64> supplierIdOf(const QJsonObject &balanceRow)
{
    return PosRow::id(
        balanceRow.value(QLatin1String("supplier")).toObject().value(QLatin1String("id")));
}

QLabel *whiteLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // QLabel draws plain text in the palette's WindowText colour. palette() returns a const
    // reference, so a copy is changed and set back.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, PosTheme::colors().onBrand);
    label->setPalette(palette);
    return label;
}

} // namespace

SuppliersHubScreen::SuppliersHubScreen(PosPageContext *pageContext, QWidget *parent)
    : QWidget(parent)
    , m_pageContext(pageContext)
    , m_api(pageContext->api())
    , m_branches(pageContext->branches())
    , m_tabs(new PosTabBar(this))
    , m_errorLabel(new QLabel(this))
    , m_body(new QStackedWidget(this))
    , m_spinner(new PosSpinner)
    , m_tabBodies(new QStackedWidget)
{
    setObjectName(QStringLiteral("suppliersHubScreen"));
    // A child QWidget does not fill its own background by default; with the role and the flag
    // together the page is painted in the window colour.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(10);
    column->addWidget(buildHeader());

    // The order of these tabs must match enum Tab and the order in which pages are added to
    // m_tabBodies, because showTab() uses the bar's index for the stack unchanged: index 3 is
    // reportsTab and has to land on m_reportsHost.
    for (const QString &tab : {QStringLiteral("الموردين"),
                               QStringLiteral("المدفوعات"),
                               QStringLiteral("الدعم"),
                               QStringLiteral("التقارير")})
        m_tabs->addTab(tab);
    m_tabs->setObjectName(QStringLiteral("suppliersTabs"));
    column->addWidget(m_tabs);

    m_errorLabel->setObjectName(QStringLiteral("suppliersError"));
    m_errorLabel->setProperty("posVariant", QStringLiteral("danger"));
    m_errorLabel->setFont(PosTheme::font(13, QFont::Bold));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    // The outer stack has two pages that render() selects by number: 0 is the spinner, 1 is the
    // stack of tab pages added further down.
    m_body->addWidget(SupplierPageLoad::spinnerPage(m_spinner));
    m_tabBodies->addWidget(buildSuppliersTab());
    m_tabBodies->addWidget(buildPaymentsTab());
    m_tabBodies->addWidget(buildSupportsTab());
    // The reports page starts as an empty host with a layout, so index 3 exists from the beginning
    // while the reports themselves are made by makeReports() only when they are first looked at.
    m_reportsHost = new QWidget;
    auto *reportsColumn = new QVBoxLayout(m_reportsHost);
    reportsColumn->setContentsMargins(0, 0, 0, 0);
    m_tabBodies->addWidget(m_reportsHost);
    m_body->addWidget(m_tabBodies);
    column->addWidget(m_body, 1);

    // Connected after the tabs were added: the first addTab() on a QTabBar already emits
    // currentChanged, and the page to show is chosen by render() anyway.
    connect(m_tabs, &QTabBar::currentChanged, this, &SuppliersHubScreen::showTab);

    // These colours are set by hand, so the same lambda runs once now and again on a theme change.
    // It goes through the three lists and their placeholders, so the build calls above, each with
    // its setEmpty(), must have run.
    const auto paint = [this] {
        const PosColors &colors = PosTheme::colors();
        m_spinner->setColor(colors.brand);
        for (SupplierRowList *list : {m_supplierList, m_paymentList, m_supportList})
            list->emptyState()->setColor(colors.brand);
    };
    paint();
    PosTheme::whenChanged(this, paint);

    render();
    load();
}

SuppliersHubScreen::~SuppliersHubScreen() = default;

QWidget *SuppliersHubScreen::buildHeader()
{
    // The brand's green, deepening towards the end edge.
    auto *header = new PosBrandBand(this);
    // darker(125) divides the colour's HSV value by 1.25, so a brand colour with value 200 runs
    // out to one with value 160.
    header->setGradient(
        Qt::TopLeftCorner,
        [](const QColor &brand) { return brand; },
        [](const QColor &brand) { return brand.darker(125); });
    header->setObjectName(QStringLiteral("suppliersHeader"));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(12);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *icon = new QLabel(header);
    icon->setPixmap(PosIcons::pixmap(QString::fromLatin1(SupplierIcons::handshake),
                                     PosTheme::colors().onBrand,
                                     28,
                                     devicePixelRatioF()));
    top->addWidget(icon);
    top->addWidget(
        whiteLabel(QStringLiteral("إدارة الموردين"), PosTheme::font(22, QFont::Black), header));
    top->addStretch(1);
    m_refresh = new PosIconButton(QString::fromLatin1(SupplierIcons::refresh), header);
    m_refresh->setObjectName(QStringLiteral("suppliersRefresh"));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_refresh->setIconColor(PosTheme::colors().onBrand);
    m_refresh->setSide(40);
    m_refresh->setIconPixelSize(22);
    connect(m_refresh, &QAbstractButton::clicked, this, &SuppliersHubScreen::load);
    top->addWidget(m_refresh);
    m_newSupplier = new PosFilledButton(
        QStringLiteral("مورد جديد"), QString::fromLatin1(SupplierIcons::personAdd), header);
    m_newSupplier->setObjectName(QStringLiteral("suppliersNew"));
    // White on the green header, the label in the green.
    m_newSupplier->setFillColor(PosTheme::colors().onBrand);
    m_newSupplier->setForegroundColor(PosTheme::colors().brand);
    connect(m_newSupplier, &QAbstractButton::clicked, this, &SuppliersHubScreen::createSupplier);
    top->addWidget(m_newSupplier);
    column->addLayout(top);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(10);
    // render() fills the chips by position: 0 takes total_balance, 1 total_purchases, 2 total_paid
    // and 3 suppliers_count. Reordering these labels means reordering the indices there.
    for (const QString &label : {QStringLiteral("إجمالي الديون"),
                                 QStringLiteral("المشتريات"),
                                 QStringLiteral("المدفوع"),
                                 QStringLiteral("عدد الموردين")}) {
        auto *chip = new PosSumChip(label, header);
        chips->addWidget(chip, 1);
        m_chipValues.append(chip->value());
    }
    column->addLayout(chips);
    return header;
}

QWidget *SuppliersHubScreen::buildSuppliersTab()
{
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(8);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_search = new QLineEdit(tab);
    m_search->setObjectName(QStringLiteral("suppliersSearch"));
    m_search->setPlaceholderText(QStringLiteral("بحث عن مورد..."));
    QAction *searchIcon
        = m_search->addAction(PosIcons::icon(SupplierIcons::search, PosTheme::colors().muted),
                              QLineEdit::LeadingPosition);
    // The icon is drawn in a fixed colour, so it is made again from the current muted colour when
    // the theme changes.
    PosTheme::whenChanged(searchIcon, [searchIcon] {
        searchIcon->setIcon(PosIcons::icon(SupplierIcons::search, PosTheme::colors().muted));
    });
    // Searching does not filter the rows already shown. Enter and the search button both start a
    // full load, and showAnswers() applies the term to the fresh balances.
    connect(m_search, &QLineEdit::returnPressed, this, &SuppliersHubScreen::load);
    row->addWidget(m_search, 1);
    m_searchButton = new PosFilledButton(QStringLiteral("بحث"), QString(), tab);
    m_searchButton->setObjectName(QStringLiteral("suppliersSearchButton"));
    connect(m_searchButton, &QAbstractButton::clicked, this, &SuppliersHubScreen::load);
    row->addWidget(m_searchButton);
    m_invoiceButton = new PosOutlinedButton(
        QStringLiteral("فاتورة شراء"), QString::fromLatin1(SupplierIcons::receipt), tab);
    m_invoiceButton->setObjectName(QStringLiteral("suppliersInvoice"));
    // The lambda drops the checked flag of clicked(). Connected directly, false would convert to
    // the optional parameter and arrive as supplier id 0 instead of no supplier; the payment
    // button does the same.
    connect(m_invoiceButton, &QAbstractButton::clicked, this, [this] { openInvoice(); });
    row->addWidget(m_invoiceButton);
    m_paymentButton = new PosOutlinedButton(
        QStringLiteral("دفعة"), QString::fromLatin1(SupplierIcons::payments), tab);
    m_paymentButton->setObjectName(QStringLiteral("suppliersPayment"));
    connect(m_paymentButton, &QAbstractButton::clicked, this, [this] { openPayment(); });
    row->addWidget(m_paymentButton);
    column->addLayout(row);

    m_supplierList = new SupplierRowList(SupplierCards::supplierCard, tab);
    m_supplierList->setObjectName(QStringLiteral("suppliersList"));
    // With uniform sizes the view measures one item and uses that size for the others, so the
    // cards must keep one common height whatever their row holds.
    m_supplierList->view()->setUniformItemSizes(true);
    PosEmptyState *empty
        = m_supplierList->setEmpty(QString::fromLatin1(SupplierIcons::handshake),
                                   QStringLiteral("لا يوجد موردون"),
                                   QStringLiteral("أضف مورداً أو فاتورة شراء يدوية للبدء."),
                                   false);
    empty->setAction(QStringLiteral("مورد جديد"), this, [this] { createSupplier(); });
    PosCardDelegate *cards = m_supplierList->cards();
    // The row's JSON is taken out of the index inside the handler. A QModelIndex is meant for
    // immediate use, and a later setRows() could leave a stored one pointing at nothing.
    connect(cards, &PosCardDelegate::cardClicked, this, [this](const QModelIndex &index) {
        openDetail(index.data(PosRowModel::RowRole).toJsonObject());
    });
    connect(cards, &PosCardDelegate::actionClicked, this, [this, cards](const QModelIndex &index) {
        const QRect at = cards->actionRect(index);
        // The button's rectangle belongs to the viewport, so the viewport does the mapping to
        // screen coordinates; the menu then opens at the button's lower left corner.
        showRowMenu(index.data(PosRowModel::RowRole).toJsonObject(),
                    m_supplierList->view()->viewport()->mapToGlobal(at.bottomLeft()));
    });
    column->addWidget(m_supplierList, 1);
    return tab;
}

QWidget *SuppliersHubScreen::buildPaymentsTab()
{
    // The list is the whole page here, with no wrapper widget. It has no parent until m_tabBodies
    // adopts it in the constructor, and the gap above it comes from its own contents margins.
    m_paymentList = new SupplierRowList(SupplierCards::paymentCard);
    m_paymentList->setObjectName(QStringLiteral("supplierPaymentsList"));
    m_paymentList->view()->setUniformItemSizes(true);
    m_paymentList
        ->setEmpty(QString::fromLatin1(SupplierIcons::payments),
                   QStringLiteral("لا مدفوعات"),
                   QStringLiteral("سجّل دفعة لمورد لتظهر هنا."),
                   false)
        ->setAction(QStringLiteral("دفعة جديدة"), this, [this] { openPayment(); });
    m_paymentList->setContentsMargins(0, 6, 0, 0);
    return m_paymentList;
}

QWidget *SuppliersHubScreen::buildSupportsTab()
{
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    m_newSupport = new PosFilledButton(
        QStringLiteral("دعم جديد"), QString::fromLatin1(SupplierIcons::add), tab);
    m_newSupport->setObjectName(QStringLiteral("suppliersNewSupport"));
    connect(m_newSupport, &QAbstractButton::clicked, this, [this] { openSupport(); });
    // At the left end of the right-to-left page.
    row->addStretch(1);
    row->addWidget(m_newSupport);
    column->addLayout(row);
    m_supportList = new SupplierRowList(SupplierCards::supportCard, tab);
    m_supportList->setObjectName(QStringLiteral("supplierSupportsList"));
    m_supportList->view()->setUniformItemSizes(true);
    m_supportList
        ->setEmpty(QString::fromLatin1(SupplierIcons::loyalty),
                   QStringLiteral("لا دعم مسجّل"),
                   QStringLiteral("خصم، نسبة، كمية مجانية أو فرق سعر."),
                   false)
        ->setAction(QStringLiteral("تسجيل دعم"), this, [this] { openSupport(); });
    column->addWidget(m_supportList, 1);
    return tab;
}

// Starts a load over whatever is in progress. Only the error is reset: the old summary and rows
// stay in their members, so the chips keep the previous totals while the spinner page covers the
// lists.
void SuppliersHubScreen::load()
{
    // Read before render(), because switching to the spinner page hides the search field and takes
    // its focus away. finish() uses the flag to give it back.
    m_searchHadFocus = m_search->hasFocus();
    m_loading = true;
    m_error.reset();
    // The reports are thrown away with each load, so that showTab() makes a new tab, and not the
    // old one, once the load has ended.
    dropReports();
    render();
    // Each answer goes on only while its load is the latest: an older one is dropped.
    m_branches->ensureLoaded(m_load.startStep(), [this] { requestAnswers(); });
}

void SuppliersHubScreen::requestAnswers()
{
    // The callbacks run after this method has returned, so the three answers live in a shared
    // array that the lambdas keep alive. Each load makes its own array, and overlapping loads
    // therefore cannot mix their answers.
    auto answers = std::make_shared<std::array<QJsonObject, 3>>();
    const auto keep = [answers](std::size_t i) {
        return [answers, i](const QJsonObject &answer) { (*answers)[i] = answer; };
    };
    // The number given to keep() is the slot that showAnswers() reads back: 0 for balances, 1 for
    // payments, 2 for supports. A request that fails leads to fail() instead, so the page is not
    // filled from part of a load.
    SupplierPageLoad::run(
        m_load,
        {
            {[this] { return m_api->supplierBalances(); }, keep(0)},
            {[this] { return m_api->supplierPayments(); }, keep(1)},
            {[this] { return m_api->supplierSupports(); }, keep(2)},
        },
        [this, answers] { showAnswers((*answers)[0], (*answers)[1], (*answers)[2]); },
        [this](const QString &text) { fail(text); });
}

void SuppliersHubScreen::showAnswers(const QJsonObject &balances,
                                     const QJsonObject &payments,
                                     const QJsonObject &supports)
{
    const QJsonObject balanceData = dataOf(balances);
    m_summary = balanceData.value(QLatin1String("summary")).toObject();
    m_suppliers = PosRow::objects(balanceData.value(QLatin1String("items")));
    // The search narrows the suppliers tab only; the totals cover every supplier.
    const QString term = m_search->text().trimmed().toLower();
    // The term matches anywhere in the name or the phone, ignoring case and outer spaces: " Ali "
    // becomes "ali" and finds "Khalil". m_suppliers keeps only the matches, so clearing the field
    // brings the other rows back only with the next load.
    if (!term.isEmpty()) {
        QList<QJsonObject> found;
        for (const QJsonObject &row : std::as_const(m_suppliers)) {
            const QJsonObject supplier = row.value(QLatin1String("supplier")).toObject();
            if (PosRow::text(supplier.value(QLatin1String("name"))).toLower().contains(term)
                || PosRow::text(supplier.value(QLatin1String("phone"))).toLower().contains(term))
                found.append(row);
        }
        m_suppliers = found;
    }
    m_payments = PosRow::objects(dataOf(payments).value(QLatin1String("items")));
    m_supports = PosRow::objects(dataOf(supports).value(QLatin1String("items")));
    finish();
}

// Clears the summary and all three lists, so that figures from an earlier load do not stay on the
// page beside the error text. The lists then show their placeholders.
void SuppliersHubScreen::fail(const QString &text)
{
    m_error = text;
    m_summary = QJsonObject();
    m_suppliers.clear();
    m_payments.clear();
    m_supports.clear();
    finish();
}

void SuppliersHubScreen::finish()
{
    // Must come before render(), which stops at the spinner page while m_loading is set, and
    // before showTab(), which makes no reports until it is cleared.
    m_loading = false;
    render();
    // Asked for after render(), when the page that holds the field has been brought back in place
    // of the spinner.
    if (m_searchHadFocus)
        m_search->setFocus();
}

// Brings every changing widget in line with the members and can be called at any time after
// construction. An empty summary is no special case: its missing values go through the same
// formatting.
void SuppliersHubScreen::render()
{
    m_chipValues.at(0)->setText(
        SupplierCards::money(m_summary.value(QLatin1String("total_balance"))));
    m_chipValues.at(1)->setText(
        SupplierCards::money(m_summary.value(QLatin1String("total_purchases"))));
    m_chipValues.at(2)->setText(SupplierCards::money(m_summary.value(QLatin1String("total_paid"))));
    m_chipValues.at(3)->setText(
        QString::number(posInt(m_summary.value(QLatin1String("suppliers_count")))));
    m_refresh->setEnabled(!m_loading);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    // The chips, the refresh button and the error line above are updated during a load too; the
    // lists are left alone until the answers are in.
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    m_supplierList->setRows(m_suppliers);
    m_paymentList->setRows(m_payments);
    m_supportList->setRows(m_supports);
    // With no supports, the list's placeholder carries its own button for the same form, so the
    // one above the list is hidden.
    m_newSupport->setVisible(!m_supports.isEmpty());
    m_body->setCurrentIndex(1);
    // Run again for the tab already selected: if the user moved to the reports while the load was
    // running, showTab() held them back, and this call makes them.
    showTab(m_tabs->currentIndex());
}

// The page changes at once even during a load, hidden behind the spinner. Only making the reports
// waits, since render() calls this again when the load ends.
void SuppliersHubScreen::showTab(int index)
{
    m_tabBodies->setCurrentIndex(index);
    if (index == reportsTab && !m_loading)
        makeReports();
}

void SuppliersHubScreen::makeReports()
{
    // Called each time the reports tab is shown, so an existing tab is kept; a new one is made
    // only after dropReports() has cleared the pointer.
    if (m_reports)
        return;
    m_reports = new SupplierReportsTab(m_api, m_reportsHost);
    m_reportsHost->layout()->addWidget(m_reports);
    connect(m_reports, &SupplierReportsTab::pageReloadRequested, this, &SuppliersHubScreen::load);
}

void SuppliersHubScreen::dropReports()
{
    // The tab asks for the reload from inside its own handler: it goes once that has returned.
    if (m_reports) {
        // deleteLater() leaves the old tab in the host's layout until control returns to the event
        // loop. Hidden, it takes up no room there, even if a new tab has been added beside it.
        m_reports->hide();
        m_reports->deleteLater();
        // Cleared right away and not when the object dies, because makeReports() takes a set
        // pointer to mean that a usable tab exists.
        m_reports = nullptr;
    }
}

// open() returns without waiting, so the rest happens in the handler of submitted: no entry means
// nothing to do, an entry without a valid body brings an error message, and a good one goes on to
// submitSupplier().
void SuppliersHubScreen::createSupplier()
{
    auto *dialog = new NewSupplierDialog(window());
    connect(dialog,
            &NewSupplierDialog::submitted,
            this,
            [this](const std::optional<NewSupplierDialog::Entry> &entry) {
                if (!entry)
                    return;
                const std::optional<PosJsonObject> body = NewSupplierDialog::supplierBody(*entry);
                if (!body) {
                    PosFeedback::show(
                        this, QStringLiteral("اسم المورد مطلوب"), PosToastKind::error);
                    return;
                }
                submitSupplier(*body);
            });
    dialog->open();
}

// A success starts a full load, so the new supplier and the totals come from the server instead of
// being patched in here. On an error only the message appears and the rows stay as they are.
void SuppliersHubScreen::submitSupplier(const PosJsonObject &body)
{
    m_api->createSupplier(body).then(
        this,
        // An answer that says it refused is not a created supplier.
        PosAccept::unlessRefused(),
        [this](const QJsonObject &) {
            PosFeedback::show(this, QStringLiteral("تم إنشاء المورد"), PosToastKind::success);
            load();
        },
        [this](const PosApiError &error) {
            PosFeedback::show(this, BranchProvider::friendlyError(error), PosToastKind::error);
        });
}

// An answer of false and no answer at all are treated alike: neither reloads the page. Only true
// means that something was saved and the balances may have changed.
void SuppliersHubScreen::takeAnswer(std::optional<bool> saved)
{
    if (saved.value_or(false))
        load();
}

void SuppliersHubScreen::openDetail(const QJsonObject &balanceRow)
{
    const std::optional<qint64> id = supplierIdOf(balanceRow);
    if (!id)
        return;
    // open() may hand back a null pointer, so the connection is made only for a dialog that
    // exists. The payment, invoice and support forms are handled the same way.
    if (SupplierDetailDialog *dialog = SupplierDetailDialog::open(this, m_pageContext, *id))
        connect(dialog, &SupplierDetailDialog::answered, this, &SuppliersHubScreen::takeAnswer);
}

void SuppliersHubScreen::openPayment(std::optional<qint64> supplierId)
{
    if (PosFormDialog *form = SupplierPaymentScreen::open(this, m_pageContext, supplierId))
        connect(form, &PosFormDialog::answered, this, &SuppliersHubScreen::takeAnswer);
}

void SuppliersHubScreen::openInvoice(std::optional<qint64> supplierId)
{
    if (PosFormDialog *form = ManualPurchaseInvoiceScreen::open(this, m_pageContext, supplierId))
        connect(form, &PosFormDialog::answered, this, &SuppliersHubScreen::takeAnswer);
}

void SuppliersHubScreen::openSupport(std::optional<qint64> supplierId)
{
    if (PosFormDialog *form = SupplierSupportScreen::open(this, m_pageContext, supplierId))
        connect(form, &PosFormDialog::answered, this, &SuppliersHubScreen::takeAnswer);
}

// The id is checked before the key, so no entry does anything for a row whose supplier has none.
// An unknown key falls through without effect. The keys are those listed in showRowMenu() and must
// change together with them.
void SuppliersHubScreen::runRowAction(const QJsonObject &balanceRow, const QString &key)
{
    const std::optional<qint64> id = supplierIdOf(balanceRow);
    if (!id)
        return;
    if (key == QLatin1String("detail"))
        openDetail(balanceRow);
    else if (key == QLatin1String("pay"))
        openPayment(id);
    else if (key == QLatin1String("invoice"))
        openInvoice(id);
    else if (key == QLatin1String("support"))
        openSupport(id);
}

void SuppliersHubScreen::showRowMenu(const QJsonObject &balanceRow, const QPoint &at)
{
    // popup() returns while the menu is still open, so the menu lives on the heap and deletes
    // itself when it closes; otherwise each click on a row would leave one behind as a child of
    // the page.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("supplierRowMenu"));
    const QPair<QString, QString> entries[] = {
        {QStringLiteral("detail"), QStringLiteral("التفاصيل")},
        {QStringLiteral("pay"), QStringLiteral("إضافة دفعة")},
        {QStringLiteral("invoice"), QStringLiteral("فاتورة شراء")},
        {QStringLiteral("support"), QStringLiteral("تسجيل دعم")},
    };
    for (const auto &[key, label] : entries) {
        QAction *action = menu->addAction(label);
        action->setData(key);
        // The row and the key are captured by value: the handler runs after this method has
        // returned, and a load finishing meanwhile may have replaced the rows in m_suppliers.
        connect(action, &QAction::triggered, this, [this, balanceRow, key] {
            runRowAction(balanceRow, key);
        });
    }
    menu->popup(at);
}
