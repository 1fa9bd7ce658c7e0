/*
 * A form that records a supplier's support against one of its purchase invoices and one product,
 * with a live preview of the resulting cost. Picking a supplier leads through loadInvoices() to
 * m_invoiceLoad, which calls showInvoices() to refill the invoice box. Typing a figure, picking a
 * product's price or changing the type ends in refreshPreview(), which works from the fields'
 * current text. save() checks that supplier, invoice and product belong together, gathers an
 * Entry, and sends it through supportBody() and post().
 */
#include "features/suppliers/suppliersupportscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"
#include "features/suppliers/supplieraccountinghelpers.h"
#include "features/suppliers/supplierchoice.h"
#include "features/suppliers/supplierforms.h"
#include "features/suppliers/supplierproductsearch.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posshadowcard.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

using Rules = SupplierAccountingHelpers;
using namespace SupplierForms;

namespace {

// The two types that change the form itself: the percentage gives the value box another caption,
// the free quantity brings in a further box and a note. The strings must equal the codes in
// Rules::supportTypeCodes(), since they are compared with m_supportType.
const QString percentageCode = QStringLiteral("discount_percentage");
const QString freeCode = QStringLiteral("free_quantity");

// One figure of the preview: a small caption over the figure, on the page colour.
class PreviewTile : public QWidget
{
public:
    PreviewTile(const QString &caption, bool emphasize, QWidget *parent)
        : QWidget(parent)
        , m_figure(new QLabel(this))
        , m_emphasize(emphasize)
    {
        // A plain QWidget subclass does not reliably paint a style sheet background unless this
        // attribute is set.
        setAttribute(Qt::WA_StyledBackground);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 10);
        column->setSpacing(2);
        auto *label = new QLabel(caption, this);
        label->setFont(PosTheme::font(11, QFont::DemiBold));
        label->setProperty("posVariant", QStringLiteral("muted"));
        column->addWidget(label);
        m_figure->setFont(PosTheme::font(emphasize ? 20 : 16, QFont::Black));
        column->addWidget(m_figure);
        paint();
        PosTheme::whenChanged(this, [this] { paint(); });
    }

    QLabel *figure() const { return m_figure; }

private:
    void paint()
    {
        // Run at construction and at each theme change, reading the colours anew. The style sheet
        // covers only background and corners; the text colour goes through the palette. Having no
        // selector, the sheet also reaches the child labels, so they share the tile's colour.
        const PosColors &colors = PosTheme::colors();
        setStyleSheet(
            QStringLiteral("background: %1; border-radius: 12px;").arg(colors.page.name()));
        QPalette palette = m_figure->palette();
        palette.setColor(QPalette::WindowText, m_emphasize ? colors.brandText : colors.ink);
        m_figure->setPalette(palette);
    }

    QLabel *m_figure;
    bool m_emphasize;
};

} // namespace

// The callback given to m_invoiceLoad uses m_invoiceChoice, which is created in the body, so no
// load may start before the widgets exist. That is why bootstrap() is the last call.
SupplierSupportScreen::SupplierSupportScreen(QWidget *window,
                                             PosApi *api,
                                             BranchProvider *branches,
                                             std::optional<qint64> supplierId)
    : PosFormDialog(
        window, QStringLiteral("دعم مورد"), QStringLiteral("loyalty"), QStringLiteral("حفظ الدعم"))
    , m_api(api)
    , m_branches(branches)
    , m_supplier(new SupplierChoice(QStringLiteral("supportSupplier"), supplierId, this))
    , m_supportType(QStringLiteral("discount_amount"))
    , m_invoiceLoad(this, api, false, [this] { showInvoices(); })
{
    setObjectName(QStringLiteral("supplierSupportScreen"));
    setMaximumCardSize(QSize(maxWidth, maxHeight));
    setWindowInsets(sideInset, topInset);

    PosShadowCard *form = newCard(this);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);

    auto *choices = new QHBoxLayout;
    choices->setSpacing(12);
    choices->addWidget(m_supplier->field(), 1);
    m_invoiceChoice = newChoice(QStringLiteral("اختر الفاتورة"), form);
    m_invoiceChoice->setObjectName(QStringLiteral("supportInvoice"));
    choices->addWidget(new PosFormField(QStringLiteral("فاتورة الشراء"), m_invoiceChoice, form), 1);
    column->addLayout(choices);

    m_search = new SupplierProductSearch(
        api, branches, QStringLiteral("بحث المنتج"), shownResults, 120, false, form);
    m_search->setObjectName(QStringLiteral("supportProductSearch"));
    column->addWidget(m_search);

    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(12);
    m_typeChoice = newChoice(QString(), form);
    m_typeChoice->setObjectName(QStringLiteral("supportType"));
    // The visible text is the label and the item data is the code. chooseType() is given the data,
    // so labels can change without touching the logic.
    for (const QString &code : Rules::supportTypeCodes())
        m_typeChoice->addItem(Rules::supportTypeLabel(code), code);
    typeRow->addWidget(new PosFormField(QStringLiteral("نوع الدعم"), m_typeChoice, form), 1);
    auto *cost = new PosFormField(QStringLiteral("تكلفة الشراء"), form);
    m_cost = cost->lineEdit();
    m_cost->setObjectName(QStringLiteral("supportCost"));
    typeRow->addWidget(cost, 1);
    column->addLayout(typeRow);

    m_valueRow = new QHBoxLayout;
    m_valueRow->setSpacing(12);
    m_valueBox = new PosFormField(QStringLiteral("قيمة الدعم"), form);
    m_valueBox->setObjectName(QStringLiteral("supportValueBox"));
    m_value = m_valueBox->lineEdit();
    m_value->setObjectName(QStringLiteral("supportValue"));
    m_value->setFont(PosTheme::font(15, QFont::Bold));
    m_valueRow->addWidget(m_valueBox, 1);
    m_quantityBox = new PosFormField(QStringLiteral("الكمية المجانية"), form);
    m_quantityBox->setObjectName(QStringLiteral("supportQuantityBox"));
    m_quantity = m_quantityBox->lineEdit();
    m_quantity->setObjectName(QStringLiteral("supportQuantity"));
    m_valueRow->addWidget(m_quantityBox, 1);
    m_notesBox = new PosFormField(QStringLiteral("ملاحظات"), form);
    m_notes = m_notesBox->lineEdit();
    m_notes->setObjectName(QStringLiteral("supportNotes"));
    m_valueRow->addWidget(m_notesBox, 1);
    column->addLayout(m_valueRow);
    m_notesRow = new QHBoxLayout;
    column->addLayout(m_notesRow);
    // The input hint only suggests a numeric on-screen keyboard and does not restrict typing, so
    // the text still goes through readFigure(). The signals are connected before the preview
    // labels are made, so nothing may set text in these fields until m_actualFigure is assigned
    // below.
    for (QLineEdit *figure : {m_cost, m_value, m_quantity}) {
        figure->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(figure, &QLineEdit::textChanged, this, &SupplierSupportScreen::refreshPreview);
    }
    content()->addWidget(form);

    PosShadowCard *preview = newCard(this);
    preview->setObjectName(QStringLiteral("supportPreview"));
    auto *previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(16, 12, 16, 14);
    previewColumn->setSpacing(10);
    auto *previewTitle = new QLabel(QStringLiteral("معاينة التكلفة الفعلية"), preview);
    previewTitle->setFont(PosTheme::font(14, QFont::ExtraBold));
    previewColumn->addWidget(previewTitle);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    auto *costTile = new PreviewTile(QStringLiteral("تكلفة الشراء"), false, preview);
    auto *supportTile = new PreviewTile(QStringLiteral("الدعم"), false, preview);
    auto *actualTile = new PreviewTile(QStringLiteral("الفعلي"), true, preview);
    m_costFigure = costTile->figure();
    m_supportFigure = supportTile->figure();
    m_actualFigure = actualTile->figure();
    m_costFigure->setObjectName(QStringLiteral("supportCostFigure"));
    m_supportFigure->setObjectName(QStringLiteral("supportMoneyFigure"));
    m_actualFigure->setObjectName(QStringLiteral("supportActualFigure"));
    tiles->addWidget(costTile, 1);
    tiles->addWidget(supportTile, 1);
    tiles->addWidget(actualTile, 1);
    previewColumn->addLayout(tiles);
    m_freeNote = new QLabel(
        QStringLiteral("الكمية المجانية تُخزَّن منفصلة دون تغيير إجمالي الفاتورة."), preview);
    m_freeNote->setObjectName(QStringLiteral("supportFreeNote"));
    m_freeNote->setFont(PosTheme::font(11));
    m_freeNote->setProperty("posVariant", QStringLiteral("muted"));
    m_freeNote->setWordWrap(true);
    previewColumn->addWidget(m_freeNote);
    content()->addWidget(preview);
    content()->addStretch(1);

    connect(m_supplier, &SupplierChoice::picked, this, &SupplierSupportScreen::chooseSupplier);
    whenChosen(m_invoiceChoice, this, [this](qint64 id) { chooseInvoice(id); });
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so
    // refreshType() can set the box without coming back here.
    connect(m_typeChoice, &QComboBox::activated, this, [this](int index) {
        chooseType(m_typeChoice->itemData(index).toString());
    });
    connect(m_search, &SupplierProductSearch::picked, this, &SupplierSupportScreen::pickProduct);
    connect(this, &PosFormDialog::saveRequested, this, &SupplierSupportScreen::save);

    // These two put the form in its starting state: refreshType() needs both cards complete, as it
    // moves the notes, toggles the free note and fills the preview, and showInvoices() sets the
    // first placeholder.
    refreshType();
    showInvoices();
    setFocusTarget(m_search);
    setLoading(true);
    bootstrap();
}

SupplierSupportScreen::~SupplierSupportScreen() = default;

SupplierSupportScreen *SupplierSupportScreen::open(QWidget *context,
                                                   PosPageContext *pageContext,
                                                   std::optional<qint64> supplierId)
{
    // The cast relies on the factory lambda creating nothing but a SupplierSupportScreen. Callers
    // must still check the result for null.
    return static_cast<SupplierSupportScreen *>(
        openForm(context, pageContext, [&](QWidget *window) {
            return new SupplierSupportScreen(
                window, pageContext->api(), pageContext->branches(), supplierId);
        }));
}

QString SupplierSupportScreen::incompleteText()
{
    return QStringLiteral("أكمل المورد والفاتورة والمنتج");
}

QString SupplierSupportScreen::savedText()
{
    return QStringLiteral("تم تسجيل الدعم");
}

// Falls back from the invoice number to the id, and then to an empty string: without a number, an
// invoice with id 12 is listed as 12 followed by its total. Number and total are isolated
// separately, so that right-to-left text around them does not reorder their characters.
QString SupplierSupportScreen::invoiceText(const QJsonObject &invoice)
{
    const QString number
        = posText(invoice.value(QLatin1String("invoice_number")))
              .value_or(posText(invoice.value(QLatin1String("id"))).value_or(QString()));
    return posIsolateLtr(number) + QStringLiteral(" · ")
           + posIsolateLtr(
               PosMoney::formatNumber(posDouble(invoice.value(QLatin1String("total_amount")))));
}

// No value means that the text gave no number. The cost and the value turn that into 0, while
// freeQuantity() passes it on, so an empty quantity stays distinct from a typed 0.
std::optional<double> SupplierSupportScreen::readFigure(const QString &text)
{
    return posTypedNumber(text);
}

PosJsonObject SupplierSupportScreen::supportBody(const Entry &entry)
{
    PosJsonObject body;
    body.insert(QStringLiteral("pos_supplier_id"), entry.supplierId);
    body.insert(QStringLiteral("pos_purchase_invoice_id"), entry.invoiceId);
    body.insert(QStringLiteral("pos_product_id"), entry.productId);
    body.insert(QStringLiteral("support_type"), entry.supportType);
    body.insert(QStringLiteral("support_value"), entry.supportValue);
    // Tests whether a quantity is present, not whether it is above zero: a quantity of 0 is still
    // sent. The cost below is different and is left out at 0 or less, and notes made only of
    // spaces are left out too.
    if (entry.quantity)
        body.insert(QStringLiteral("quantity"), *entry.quantity);
    if (entry.purchaseCost > 0)
        body.insert(QStringLiteral("purchase_cost"), entry.purchaseCost);
    if (const QString notes = entry.notes.trimmed(); !notes.isEmpty())
        body.insert(QStringLiteral("notes"), notes);
    return body;
}

double SupplierSupportScreen::purchaseCost() const
{
    return readFigure(m_cost->text()).value_or(0);
}

double SupplierSupportScreen::supportValue() const
{
    return readFigure(m_value->text()).value_or(0);
}

std::optional<double> SupplierSupportScreen::freeQuantity() const
{
    return readFigure(m_quantity->text());
}

double SupplierSupportScreen::monetaryPreview() const
{
    return Rules::monetarySupport(m_supportType, purchaseCost(), supportValue(), freeQuantity());
}

// Builds on monetaryPreview(), so the support is first turned into money by the rules of its type
// and only then set against the purchase cost. Neither figure is stored, and both follow the
// fields' text at the time of the call.
double SupplierSupportScreen::actualPreview() const
{
    return Rules::actualUnitCost(m_supportType, purchaseCost(), monetaryPreview());
}

void SupplierSupportScreen::bootstrap()
{
    // Both outcomes are connected before load() is called, so neither can be missed. Each one goes
    // on to loadInvoices(true).
    connect(m_supplier, &SupplierChoice::loaded, this, [this] { loadInvoices(true); });
    connect(m_supplier, &SupplierChoice::loadFailed, this, [this](const PosApiError &error) {
        m_invoiceLoad.fail(error);
        // The supplier the opener chose still gets its invoices.
        loadInvoices(true);
    });
    m_supplier->load(m_api);
}

void SupplierSupportScreen::chooseSupplier(qint64 supplierId)
{
    // Choosing the same supplier again reloads only after a failed load.
    const bool same = m_supplier->chosen() == supplierId;
    m_supplier->choose(supplierId);
    if (same && m_invoiceLoad.holds(supplierId))
        return;
    loadInvoices(false);
}

void SupplierSupportScreen::loadInvoices(bool first)
{
    // The invoice chosen among the previous supplier's invoices goes with them, at once.
    m_invoiceId.reset();
    m_invoiceLoad.load(m_supplier->chosen(), first);
}

void SupplierSupportScreen::showInvoices()
{
    // Clearing and refilling the box changes its current index. Blocking its signals keeps those
    // changes from being reported as choices.
    const QSignalBlocker quiet(m_invoiceChoice);
    m_invoiceChoice->clear();
    for (const QJsonObject &invoice : m_invoiceLoad.invoices()) {
        // An invoice without an id is left out of the list, because the id is what chooseInvoice()
        // looks for and what save() sends.
        if (const std::optional<qint64> id = PosRow::id(invoice.value(QLatin1String("id"))))
            m_invoiceChoice->addItem(invoiceText(invoice), *id);
    }
    QString placeholder = QStringLiteral("اختر الفاتورة");
    // The failure is tested first, since a failed load may also count as not loaded and would
    // otherwise read as still loading. With no supplier chosen, the plain prompt stays.
    if (m_invoiceLoad.hasFailed())
        placeholder = QStringLiteral("تعذر تحميل الفواتير — اختر المورد مجدداً");
    else if (m_supplier->chosen() && !m_invoiceLoad.isLoaded())
        placeholder = QStringLiteral("جارٍ تحميل الفواتير...");
    m_invoiceChoice->setPlaceholderText(placeholder);
    // Comes last, because clear() has dropped the selection and adding items to an empty box may
    // select the first one. m_invoiceId decides what is shown, not the box.
    showChoice(m_invoiceChoice, m_invoiceId);
}

// Accepts an id only if it is among the invoices loaded now. For another id nothing changes and
// the earlier choice stands.
void SupplierSupportScreen::chooseInvoice(qint64 invoiceId)
{
    for (const QJsonObject &invoice : m_invoiceLoad.invoices()) {
        if (PosRow::id(invoice.value(QLatin1String("id"))) == invoiceId) {
            m_invoiceId = invoiceId;
            showChoice(m_invoiceChoice, invoiceId);
            return;
        }
    }
}

void SupplierSupportScreen::chooseType(const QString &code)
{
    // A code outside the known list becomes discount_amount, so m_supportType holds a valid type
    // and refreshType() finds its entry in the box.
    m_supportType
        = Rules::supportTypeCodes().contains(code) ? code : QStringLiteral("discount_amount");
    refreshType();
}

void SupplierSupportScreen::refreshType()
{
    {
        // The inner block limits the blocker to this one call, so the box emits its signals again
        // for the rest of the method.
        const QSignalBlocker quiet(m_typeChoice);
        m_typeChoice->setCurrentIndex(m_typeChoice->findData(m_supportType));
    }
    const bool free = m_supportType == freeCode;
    m_valueBox->setCaption(m_supportType == percentageCode ? QStringLiteral("النسبة %")
                                                           : QStringLiteral("قيمة الدعم"));
    m_quantityBox->setVisible(free);
    // A free quantity takes the notes' place beside the value; the notes move to a row below.
    if (free) {
        m_valueRow->removeWidget(m_notesBox);
        m_notesRow->addWidget(m_notesBox);
    } else {
        // This branch also runs when the notes are already in the value row, as in the first call
        // or on a change from amount to percentage. Removing them from a row that does not hold
        // them does nothing, and addWidget() takes a widget out of its current place before adding
        // it at the end.
        m_notesRow->removeWidget(m_notesBox);
        m_valueRow->addWidget(m_notesBox, 1);
    }
    m_freeNote->setVisible(free);
    refreshPreview();
}

void SupplierSupportScreen::refreshPreview()
{
    m_costFigure->setText(posIsolateLtr(PosMoney::formatNumber(purchaseCost())));
    m_supportFigure->setText(posIsolateLtr(PosMoney::formatNumber(monetaryPreview())));
    m_actualFigure->setText(posIsolateLtr(PosMoney::formatNumber(actualPreview())));
}

void SupplierSupportScreen::pickProduct(const QJsonObject &product)
{
    m_productId = PosRow::id(product.value(QLatin1String("id")));
    m_productName = ProductRecord::tradeNameIfSent(product);
    m_search->setCaption(m_productName ? QStringLiteral("المنتج: ") + *m_productName
                                       : QStringLiteral("بحث المنتج"));
    // The first price that was sent wins, and 0 counts as sent. With last_purchase_price null and
    // average_cost 12.5 the cost becomes 12.5; with 0 and 12.5 it becomes 0. If neither is there,
    // the cost field keeps its text. A changed text also refreshes the preview through
    // textChanged.
    for (const char *key : {"last_purchase_price", "average_cost"}) {
        const QJsonValue price = product.value(QLatin1String(key));
        if (price.isUndefined() || price.isNull())
            continue;
        m_cost->setText(serverNumberText(price));
        break;
    }
    m_search->reset();
}

void SupplierSupportScreen::save()
{
    // A second press while the first save is under way, or while the form is closing, would
    // otherwise send the support again.
    if (isSaving() || isClosing())
        return;
    // The invoice must be one of the chosen supplier's, as last loaded for it.
    const bool invoiceOfSupplier = m_invoiceId && m_invoiceLoad.isLoaded()
                                   && m_invoiceLoad.supplier() == m_supplier->chosen();
    if (!m_supplier->chosen() || !invoiceOfSupplier || !m_productId) {
        notify(incompleteText(), PosToastKind::error);
        return;
    }
    Entry entry;
    // The three dereferences here rely on the check above, which has returned if the supplier, the
    // invoice or the product is missing.
    entry.supplierId = *m_supplier->chosen();
    entry.invoiceId = *m_invoiceId;
    entry.productId = *m_productId;
    entry.supportType = m_supportType;
    entry.supportValue = supportValue();
    entry.quantity = freeQuantity();
    entry.purchaseCost = purchaseCost();
    entry.notes = m_notes->text();
    post(supportBody(entry));
}

void SupplierSupportScreen::post(const PosJsonObject &body)
{
    // The request is handed over as a function that receives its key from postSave(). It holds its
    // own copies of the API pointer and the body, so it does not depend on this call's arguments
    // or on the form's fields, which may change afterwards.
    postSave(
        this,
        [api = m_api, body](const QString &key) { return api->createSupplierSupport(body, key); },
        savedText());
}
