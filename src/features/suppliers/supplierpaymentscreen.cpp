/*
 * Lets the user record a payment to a supplier and spread it over that supplier's open invoices,
 * either automatically or by typed shares. Picking a supplier reloads the invoices, and each
 * change of that load rebuilds the rows, refills the automatic shares and sums them again. m_fifo
 * decides where shares come from: computed from the amount, or read from the fields of the rows.
 * save() checks the entries and builds the body, and post() sends it and remembers it, so that an
 * attempt whose answer was lost can be looked up among the supplier's payments.
 */
#include "features/suppliers/supplierpaymentscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "core/utils/posdate.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/suppliers/supplieraccountinghelpers.h"
#include "features/suppliers/supplierchoice.h"
#include "features/suppliers/supplierforms.h"
#include "shared/widgets/posdatefield.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posmoneyfield.h"
#include "shared/widgets/posshadowcard.h"
#include "shared/widgets/posswitch.h"
#include "shared/widgets/postextbutton.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

using Rules = SupplierAccountingHelpers;
using namespace SupplierForms;

namespace {

// Plain text is set because some labels show values from the server, such as invoice numbers;
// markup in them would otherwise be rendered.
QLabel *newLabel(const QString &text, int pixels, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(PosTheme::font(pixels, weight));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The colour is written into the label's own palette, so it does not follow a theme change;
// connectEdits() has the summary painted again for that.
void paintText(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

SupplierPaymentScreen::SupplierPaymentScreen(QWidget *window,
                                             PosApi *api,
                                             std::optional<qint64> supplierId)
    : PosFormDialog(window,
                    QStringLiteral("دفعة مورد"),
                    QStringLiteral("payments"),
                    QStringLiteral("حفظ الدفعة"))
    , m_api(api)
    , m_supplier(new SupplierChoice(QStringLiteral("paymentSupplier"), supplierId, this))
    , m_invoiceLoad(this, api, true, [this] {
        // The order matters: the rows are rebuilt first, then filled, then summed. A preview run
        // earlier would write into fields that are about to be removed. None of this runs before
        // bootstrap(), when all the widgets it touches exist.
        showInvoices();
        if (m_fifo)
            applyFifoPreview();
        refreshSummary();
    })
{
    setObjectName(QStringLiteral("supplierPaymentScreen"));
    setMaximumCardSize(QSize(maxWidth, maxHeight));
    content()->addWidget(buildEntryCard());
    content()->addWidget(buildFifoCard());
    content()->addWidget(buildSummary());
    buildInvoiceList();
    connectEdits();
    setFocusTarget(m_amount->lineEdit());

    // Called by hand because the switch was checked before its signal was connected; this sets the
    // subtitle and the flag to match it.
    setFifo(true);
    showInvoices();
    refreshSummary();
    // The spinner is stopped by the invoice load's finishFirstLoad(), so bootstrap() has to reach
    // loadInvoices(true) on every outcome of the supplier load.
    setLoading(true);
    bootstrap();
}

// The form card: supplier, amount and date, reference and notes.
QWidget *SupplierPaymentScreen::buildEntryCard()
{
    QWidget *form = newCard(this);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(16, 16, 16, 16);
    formColumn->setSpacing(12);
    formColumn->addWidget(m_supplier->field());

    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(12);
    m_amount = new PosMoneyField(QStringLiteral("المبلغ"), form);
    m_amount->lineEdit()->setObjectName(QStringLiteral("paymentAmount"));
    m_amount->setObjectName(QStringLiteral("paymentAmountField"));
    auto *currency = newLabel(QStringLiteral("د.ع"), 13, QFont::DemiBold, m_amount->lineEdit());
    currency->setProperty("posVariant", QStringLiteral("muted"));
    auto *suffix = new QHBoxLayout(m_amount->lineEdit());
    suffix->setContentsMargins(12, 0, 12, 0);
    suffix->addStretch(1);
    suffix->addWidget(currency);
    // The currency label is laid out inside the line edit, so its width plus 8 px is taken from
    // the text area to keep typed digits from running under it.
    m_amount->lineEdit()->setTextMargins(0, 0, currency->sizeHint().width() + 8, 0);
    amountRow->addWidget(m_amount, 1);
    m_date = newDateField(QStringLiteral("تاريخ الدفع"), form);
    m_date->setObjectName(QStringLiteral("paymentDate"));
    amountRow->addWidget(m_date);
    formColumn->addLayout(amountRow);

    auto *referenceRow = new QHBoxLayout;
    referenceRow->setSpacing(12);
    auto *reference = new PosFormField(QStringLiteral("رقم المرجع"), form);
    m_reference = reference->lineEdit();
    m_reference->setObjectName(QStringLiteral("paymentReference"));
    referenceRow->addWidget(reference, 1);
    auto *notes = new PosFormField(QStringLiteral("ملاحظات"), form);
    m_notes = notes->lineEdit();
    m_notes->setObjectName(QStringLiteral("paymentNotes"));
    referenceRow->addWidget(notes, 1);
    formColumn->addLayout(referenceRow);
    return form;
}

// The spread: automatic first in first out, or typed per invoice.
QWidget *SupplierPaymentScreen::buildFifoCard()
{
    QWidget *fifo = newCard(this);
    auto *fifoRow = new QHBoxLayout(fifo);
    fifoRow->setContentsMargins(16, 10, 16, 10);
    auto *fifoTexts = new QVBoxLayout;
    fifoTexts->setSpacing(0);
    fifoTexts->addWidget(newLabel(QStringLiteral("توزيع FIFO تلقائي"), 14, QFont::Bold, fifo));
    m_fifoSubtitle = newLabel(QString(), 12, QFont::Normal, fifo);
    m_fifoSubtitle->setProperty("posVariant", QStringLiteral("muted"));
    fifoTexts->addWidget(m_fifoSubtitle);
    fifoRow->addLayout(fifoTexts, 1);
    m_fifoSwitch = new PosSwitch(fifo);
    m_fifoSwitch->setObjectName(QStringLiteral("paymentFifo"));
    m_fifoSwitch->setAccessibleName(QStringLiteral("توزيع FIFO تلقائي"));
    m_fifoSwitch->setChecked(true);
    fifoRow->addWidget(m_fifoSwitch);
    return fifo;
}

QWidget *SupplierPaymentScreen::buildSummary()
{
    QWidget *summary = newCard(this);
    summary->setObjectName(QStringLiteral("paymentSummary"));
    auto *summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(16, 10, 16, 10);
    m_allocatedLabel = newLabel(QString(), 13, QFont::Bold, summary);
    m_allocatedLabel->setObjectName(QStringLiteral("paymentAllocated"));
    m_remainingLabel = newLabel(QString(), 13, QFont::ExtraBold, summary);
    m_remainingLabel->setObjectName(QStringLiteral("paymentRemaining"));
    summaryRow->addWidget(m_allocatedLabel);
    summaryRow->addStretch(1);
    summaryRow->addWidget(m_remainingLabel);
    return summary;
}

// The chosen supplier's open invoices, with the lines shown while they load, after their
// load failed, and when there are none.
void SupplierPaymentScreen::buildInvoiceList()
{
    content()->addWidget(newLabel(QStringLiteral("الفواتير المفتوحة"), 15, QFont::ExtraBold, this));
    m_invoiceList = new QWidget(this);
    m_invoiceRows = new QVBoxLayout(m_invoiceList);
    m_invoiceRows->setContentsMargins(0, 0, 0, 0);
    m_invoiceRows->setSpacing(8);
    content()->addWidget(m_invoiceList);

    // The waiting line, the failure row and the empty state are all made once here; showInvoices()
    // only switches their visibility.
    m_invoicesWaiting
        = newLabel(QStringLiteral("جارٍ تحميل فواتير المورد..."), 13, QFont::Normal, this);
    m_invoicesWaiting->setObjectName(QStringLiteral("paymentInvoicesWaiting"));
    m_invoicesWaiting->setProperty("posVariant", QStringLiteral("muted"));
    content()->addWidget(m_invoicesWaiting);

    m_invoicesFailedRow = new QWidget(this);
    m_invoicesFailedRow->setObjectName(QStringLiteral("paymentInvoicesFailed"));
    auto *failedRow = new QHBoxLayout(m_invoicesFailedRow);
    failedRow->setContentsMargins(0, 0, 0, 0);
    auto *failedText = newLabel(invoicesFailedText(), 13, QFont::DemiBold, m_invoicesFailedRow);
    failedText->setProperty("posVariant", QStringLiteral("error"));
    failedText->setWordWrap(true);
    failedRow->addWidget(failedText, 1);
    auto *retry = new PosTextButton(QStringLiteral("إعادة المحاولة"), m_invoicesFailedRow);
    retry->setObjectName(QStringLiteral("paymentInvoicesRetry"));
    failedRow->addWidget(retry);
    content()->addWidget(m_invoicesFailedRow);

    m_noInvoices = new PosEmptyState(QStringLiteral("receipt_long"),
                                     QStringLiteral("لا فواتير مفتوحة"),
                                     QStringLiteral("اختر مورداً لديه فواتير غير مسددة."),
                                     PosTheme::colors().brand,
                                     this);
    m_noInvoices->setObjectName(QStringLiteral("paymentNoInvoices"));
    m_noInvoices->setCompact(true);
    m_noInvoices->setMinimumHeight(170);
    content()->addWidget(m_noInvoices);
    content()->addStretch(1);

    // The supplier is read at the time of the click. Passing false leaves the form's first load
    // out of it, so a repeated failure is told again.
    connect(retry, &QAbstractButton::clicked, this, [this] { loadInvoices(false); });
}

void SupplierPaymentScreen::connectEdits()
{
    connect(m_supplier, &SupplierChoice::picked, this, &SupplierPaymentScreen::chooseSupplier);
    // With automatic spreading a new amount changes every share; with typed shares the fields are
    // left alone and only the totals move.
    connect(m_amount->lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (m_fifo)
            applyFifoPreview();
        refreshSummary();
    });
    connect(m_fifoSwitch, &QAbstractButton::toggled, this, &SupplierPaymentScreen::setFifo);
    connect(this, &PosFormDialog::saveRequested, this, &SupplierPaymentScreen::save);
    // These colours were handed over as values, so they must be set again when the theme changes.
    PosTheme::whenChanged(this, [this] {
        m_noInvoices->setColor(PosTheme::colors().brand);
        refreshSummary();
    });
}

SupplierPaymentScreen::~SupplierPaymentScreen() = default;

SupplierPaymentScreen *SupplierPaymentScreen::open(QWidget *context,
                                                   PosPageContext *pageContext,
                                                   std::optional<qint64> supplierId)
{
    // The cast holds because the function given to openForm() makes nothing but this class; a null
    // result stays null.
    return static_cast<SupplierPaymentScreen *>(
        openForm(context, pageContext, [&](QWidget *window) {
            return new SupplierPaymentScreen(window, pageContext->api(), supplierId);
        }));
}

QString SupplierPaymentScreen::invalidAmountText()
{
    return QStringLiteral("أدخل مبلغاً صحيحاً");
}

QString SupplierPaymentScreen::noSharesText()
{
    return QStringLiteral("حدد توزيع الفواتير أو فعّل FIFO");
}

QString SupplierPaymentScreen::invoicesPendingText()
{
    return QStringLiteral("انتظر حتى تصل فواتير المورد المختار");
}

QString SupplierPaymentScreen::invoicesFailedText()
{
    return QStringLiteral("تعذر تحميل فواتير المورد المختار");
}

QString SupplierPaymentScreen::savedText()
{
    return QStringLiteral("تم تسجيل الدفعة");
}

// The number is isolated left to right so that its sign and separators keep their order inside the
// Arabic sentence.
QString SupplierPaymentScreen::unbalancedText(double remaining)
{
    return QStringLiteral("مجموع التوزيع يجب أن يساوي المبلغ (متبقي ")
           + posIsolateLtr(PosMoney::formatNumber(remaining)) + QStringLiteral(")");
}

// A blank reference or note is left out of the body instead of being sent as an empty text. The
// same goes for `allocations`: without a value the key is absent, which differs from an empty
// list, sent as an empty array.
PosJsonObject
SupplierPaymentScreen::paymentBody(qint64 supplierId,
                                   double amount,
                                   const QDate &paymentDate,
                                   const QString &reference,
                                   const QString &notes,
                                   const std::optional<QList<QJsonObject>> &allocations)
{
    PosJsonObject body;
    body.insert(QStringLiteral("pos_supplier_id"), supplierId);
    body.insert(QStringLiteral("amount"), amount);
    body.insert(QStringLiteral("payment_date"), PosDate::toServer(paymentDate));
    if (const QString text = reference.trimmed(); !text.isEmpty())
        body.insert(QStringLiteral("reference_number"), text);
    if (const QString text = notes.trimmed(); !text.isEmpty())
        body.insert(QStringLiteral("notes"), text);
    if (allocations) {
        PosJsonArray shares;
        // Only the invoice id and the amount are copied; the invoice number that
        // manualAllocations() puts in its records is not sent.
        for (const QJsonObject &record : *allocations) {
            PosJsonObject share;
            share.insert(
                QStringLiteral("pos_purchase_invoice_id"),
                PosRow::id(record.value(QLatin1String("pos_purchase_invoice_id"))).value_or(0));
            share.insert(QStringLiteral("allocated_amount"),
                         Rules::asDouble(record.value(QLatin1String("allocated_amount"))));
            shares.append(share);
        }
        body.insert(QStringLiteral("allocations"), shares);
    }
    return body;
}

QDate SupplierPaymentScreen::paymentDate() const
{
    return m_date->date();
}

// Empty or unreadable text counts as 0, so the preview and the summary can run at any moment while
// the user types; save() is what refuses a 0.
double SupplierPaymentScreen::paymentAmount() const
{
    return PosMoneyField::parse(m_amount->text()).value_or(0);
}

// Walks the invoices, not the field map, so the records keep the order of the list. Fields that
// are empty, unreadable, zero or negative give no record: texts of "500", "" and "0" yield one
// record, of 500.
QList<QJsonObject> SupplierPaymentScreen::manualAllocations() const
{
    QList<QJsonObject> records;
    for (const QJsonObject &invoice : m_invoiceLoad.invoices()) {
        const std::optional<qint64> id = PosRow::id(invoice.value(QLatin1String("id")));
        QLineEdit *field = id ? m_allocationFields.value(*id) : nullptr;
        if (!field)
            continue;
        const double share = PosMoneyField::parse(field->text()).value_or(0);
        if (share <= 0)
            continue;
        records.append(QJsonObject{
            {QStringLiteral("pos_purchase_invoice_id"), *id},
            {QStringLiteral("allocated_amount"), share},
            {QStringLiteral("invoice_number"), invoice.value(QLatin1String("invoice_number"))},
        });
    }
    return records;
}

// In automatic mode the shares are computed from the amount and never read back from the fields,
// which only display them.
QList<QJsonObject> SupplierPaymentScreen::currentAllocations() const
{
    return m_fifo ? Rules::fifoAllocate(m_invoiceLoad.invoices(), paymentAmount())
                  : manualAllocations();
}

// Gives null for an invoice that has no row on screen.
QLineEdit *SupplierPaymentScreen::allocationField(qint64 invoiceId) const
{
    return m_allocationFields.value(invoiceId);
}

void SupplierPaymentScreen::setFifo(bool on)
{
    // Set before the rest, because refreshSummary() below picks the source of the shares by this
    // flag.
    m_fifo = on;
    if (m_fifoSwitch->isChecked() != on) {
        // Without the blocker, setChecked() would emit toggled and run setFifo() again from within
        // itself.
        const QSignalBlocker quiet(m_fifoSwitch);
        m_fifoSwitch->setChecked(on);
    }
    m_fifoSubtitle->setText(on ? QStringLiteral("يوزّع على الفواتير المفتوحة بالترتيب")
                               : QStringLiteral("حدد المبلغ يدوياً لكل فاتورة"));
    for (QLineEdit *field : std::as_const(m_allocationFields))
        field->setEnabled(!on);
    // Turning it off keeps the preview's shares as the start of the typed ones.
    if (on)
        applyFifoPreview();
    refreshSummary();
}

// Both signals are connected before load() starts, so neither outcome can be missed. Each leads to
// the invoice load that ends the form's loading, even when no supplier is chosen.
void SupplierPaymentScreen::bootstrap()
{
    connect(m_supplier, &SupplierChoice::loaded, this, [this] { loadInvoices(true); });
    connect(m_supplier, &SupplierChoice::loadFailed, this, [this](const PosApiError &error) {
        // Reported before the invoices are asked for: should they fail as well, this message is
        // the one shown and the second is held back.
        m_invoiceLoad.fail(error);
        // The supplier the opener chose can still be paid: its invoices are asked for.
        loadInvoices(true);
    });
    m_supplier->load(m_api);
}

void SupplierPaymentScreen::chooseSupplier(qint64 supplierId)
{
    // Choosing the same supplier again reloads only after a failed load.
    const bool same = m_supplier->chosen() == supplierId;
    // `same` has to be worked out before this call, which moves the choice. A supplier whose
    // invoices are still on their way counts as held, so picking it twice does not restart the
    // request.
    m_supplier->choose(supplierId);
    if (same && m_invoiceLoad.holds(supplierId))
        return;
    // The previous supplier's invoices and shares go at once: nothing typed for them can be
    // saved against this supplier.
    loadInvoices(false);
}

void SupplierPaymentScreen::loadInvoices(bool first)
{
    m_invoiceLoad.load(m_supplier->chosen(), first);
}

void SupplierPaymentScreen::showInvoices()
{
    // Every share field belongs to one invoice of the list on screen; none outlives it.
    while (QLayoutItem *item = m_invoiceRows->takeAt(0)) {
        // takeAt() hands over the layout item only, so the row widget is deleted separately.
        // deleteLater() leaves it alive until the event loop runs; clearing the field map below
        // keeps it out of later sums and previews.
        if (QWidget *row = item->widget())
            row->deleteLater();
        delete item;
    }
    m_allocationFields.clear();
    m_filling = true;
    for (const QJsonObject &invoice : m_invoiceLoad.invoices()) {
        const std::optional<qint64> id = PosRow::id(invoice.value(QLatin1String("id")));
        // An invoice without a readable id gets no row, since its share could not be matched to
        // it.
        if (!id)
            continue;
        QWidget *row = newCard(m_invoiceList);
        row->setObjectName(QStringLiteral("paymentInvoice"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(14, 8, 14, 8);
        line->setSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Falls back to the id when the invoice has no number: id 42 is then shown as "#42".
        const QString number = posText(invoice.value(QLatin1String("invoice_number")))
                                   .value_or(QStringLiteral("#") + QString::number(*id));
        texts->addWidget(newLabel(posIsolateLtr(number), 14, QFont::Bold, row));
        auto *due = newLabel(QStringLiteral("مستحق ")
                                 + moneyText(posDouble(invoice.value(QLatin1String("amount_due")))),
                             12,
                             QFont::Normal,
                             row);
        due->setProperty("posVariant", QStringLiteral("muted"));
        texts->addWidget(due);
        line->addLayout(texts, 1);
        auto *share = new PosFormField(QStringLiteral("التوزيع"), row);
        share->setFixedWidth(120);
        QLineEdit *field = share->lineEdit();
        field->setObjectName(QStringLiteral("paymentShare%1").arg(*id));
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // setFifo() reaches only the fields that exist when it runs, so new ones take the current
        // mode here.
        field->setEnabled(!m_fifo);
        // While code fills the fields, m_filling silences this; otherwise the summary would be
        // worked out once per field, with half of the shares in place. Whoever fills them
        // refreshes once afterwards.
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!m_filling)
                refreshSummary();
        });
        line->addWidget(share);
        m_invoiceRows->addWidget(row);
        m_allocationFields.insert(*id, field);
    }
    m_filling = false;
    const bool failed = m_invoiceLoad.hasFailed();
    // At most one of the three notices shows. With no supplier chosen, nothing is loaded or
    // failed, yet nothing is awaited either, so the empty state appears with its hint to pick one.
    const bool waiting = m_supplier->chosen() && !m_invoiceLoad.isLoaded() && !failed;
    m_invoicesWaiting->setVisible(waiting);
    m_invoicesFailedRow->setVisible(failed);
    // Judged by the fields, not the invoices, so a list whose entries all lack a readable id also
    // counts as empty.
    m_noInvoices->setVisible(!waiting && !failed && m_allocationFields.isEmpty());
}

// Every field is cleared before the shares are written, because an invoice that gets nothing has
// no record. If the amount drops from 900 to 300, an invoice no longer reached goes blank and does
// not keep its old share.
void SupplierPaymentScreen::applyFifoPreview()
{
    const QList<QJsonObject> records
        = Rules::fifoAllocate(m_invoiceLoad.invoices(), paymentAmount());
    m_filling = true;
    for (QLineEdit *field : std::as_const(m_allocationFields))
        field->clear();
    for (const QJsonObject &record : records) {
        const std::optional<qint64> id
            = PosRow::id(record.value(QLatin1String("pos_purchase_invoice_id")));
        if (QLineEdit *field = id ? m_allocationFields.value(*id) : nullptr)
            field->setText(decimalText(record.value(QLatin1String("allocated_amount")).toDouble()));
    }
    m_filling = false;
}

void SupplierPaymentScreen::refreshSummary()
{
    const QList<QJsonObject> allocations = currentAllocations();
    const double amount = paymentAmount();
    const double total = Rules::allocatedTotal(allocations);
    const double remaining = Rules::remainingOf(allocations, amount);
    m_allocatedLabel->setText(QStringLiteral("الموزّع: ") + moneyText(total));
    m_remainingLabel->setText(QStringLiteral("المتبقي: ") + moneyText(remaining));
    const PosColors &colors = PosTheme::colors();
    // The difference is compared with a tolerance, since sums of doubles seldom come out at
    // exactly zero: 0.004 is painted as settled, 25 as open. The absolute value gives too much
    // spread the same colour as too little.
    paintText(m_remainingLabel, std::abs(remaining) >= 0.01 ? colors.accentText : colors.brandText);
}

void SupplierPaymentScreen::refuse(const QString &text)
{
    notify(text, PosToastKind::error);
}

// The checks run from the supplier to the amount, the invoices and the shares, and the first that
// fails gives its message and ends the save with nothing sent.
void SupplierPaymentScreen::save()
{
    if (isSaving() || isClosing())
        return;
    if (!m_supplier->chosen())
        return refuse(SupplierChoice::chooseText());
    const double amount = paymentAmount();
    // Written as a negation so that a value that is not a number is refused too, along with zero
    // and negative amounts.
    if (!(amount > 0)) {
        m_amount->setError(invalidAmountText());
        return refuse(invalidAmountText());
    }
    // Shares, previewed or typed, are only ever those of the chosen supplier's own invoices.
    if (m_invoiceLoad.supplier() != m_supplier->chosen() || !m_invoiceLoad.isLoaded())
        return refuse(m_invoiceLoad.hasFailed() ? invoicesFailedText() : invoicesPendingText());

    // Stays unset in automatic mode, so the previewed shares are not sent and a remainder does not
    // block the save.
    std::optional<QList<QJsonObject>> allocations;
    if (!m_fifo) {
        allocations = manualAllocations();
        if (allocations->isEmpty())
            return refuse(noSharesText());
        const double remaining = Rules::remainingOf(*allocations, amount);
        // Too little and too much are both refused: for an amount of 1000, shares of 600 and 390
        // leave 10, and shares of 600 and 450 go over by 50. Differences up to 0.01 pass as
        // rounding.
        if (std::abs(remaining) > 0.01)
            return refuse(unbalancedText(remaining));
    }
    post(paymentBody(*m_supplier->chosen(),
                     amount,
                     m_date->date(),
                     m_reference->text(),
                     m_notes->text(),
                     allocations));
}

void SupplierPaymentScreen::post(const PosJsonObject &body)
{
    postSave(
        this,
        [this, body](const QString &key) {
            // Stored when the request is really made, not when post() is entered. A save after a
            // lost answer may first look for the earlier attempt, and findAttempt() must then
            // still find the earlier body here, not the new one. The body is captured by value
            // because this can run after post() has returned.
            m_attempt = body;
            return m_api->createSupplierPayment(body, key);
        },
        savedText(),
        [this](const PosResendCheck::Found &found) { findAttempt(found); });
}

void SupplierPaymentScreen::findAttempt(const PosResendCheck::Found &found)
{
    // Only a payment with a reference number can be told from another of the same amount on
    // the same day: without one, the user is asked instead.
    const QJsonObject attempt = QJsonDocument::fromJson(m_attempt.toJson()).object();
    // paymentBody() left the key out for a blank reference, so a missing one reads as an empty
    // text here.
    const QString reference = attempt.value(QLatin1String("reference_number")).toString();
    const std::optional<qint64> supplier
        = PosRow::id(attempt.value(QLatin1String("pos_supplier_id")));
    if (reference.isEmpty() || !supplier) {
        found(std::nullopt);
        return;
    }
    const double amount = attempt.value(QLatin1String("amount")).toDouble();
    // Everything searched for comes from the stored attempt, supplier included, since the user may
    // have changed the form after that save was sent.
    SupplierForms::findRecorded(
        this,
        m_api->supplierPayments(*supplier),
        [reference, amount](const QJsonObject &row) {
            // The reference must match exactly, while the amount may differ by less than 0.005:
            // 1250.5 matches 1250.502 but not 1250.51.
            return PosRow::text(row.value(QLatin1String("reference_number"))) == reference
                   && std::abs(Rules::asDouble(row.value(QLatin1String("amount"))) - amount)
                          < 0.005;
        },
        found);
}
