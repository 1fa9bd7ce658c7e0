/*
 * Takes an accepted sale through its printing as a chain of callbacks: settings are fetched, the
 * receipt is printed, then the medication labels, and finish() ends it from whichever step stops.
 * printReceipt() fills both m_receipt and m_labels once, and the later steps and retries print
 * from those. Before a dialog or toast the code checks that the checkout still exists, as it can
 * close while an answer is awaited. printAfterSale() connects the caller's callback before it
 * starts the flow, which owns itself and is deleted after finishing.
 */
#include "features/pos/printaftersaleflow.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/services/posprinterservice.h"
#include "core/utils/posdate.h"
#include "core/utils/postext.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posretrydialog.h"
#include "state/authprovider.h"
#include "state/pospagecontext.h"

#include <QDate>
#include <QJsonValue>

namespace {

const QString failureTitle = QStringLiteral("تعذر الاتصال بالطابعة");

} // namespace

// An answer without a data object still gives a sale: the lines, customer and total stand, and
// saleData is an empty object.
PosAcceptedSale PosAcceptedSale::fromAnswer(const QJsonObject &answer,
                                            const QList<PosSoldLine> &lines,
                                            const std::optional<QString> &customerName,
                                            double total)
{
    PosAcceptedSale sale;
    sale.lines = lines;
    sale.customerName = customerName;
    sale.total = total;
    sale.saleData = PosAnswer(answer).dataObject().value_or(QJsonObject());
    sale.invoiceNumber
        = posText(sale.saleData.value(QStringLiteral("invoice_number"))).value_or(QString());
    sale.saleId = posWholeNumber(sale.saleData.value(QStringLiteral("id")));
    return sale;
}

// No parent is passed on, so the flow lives until finish() and outlasts a closed checkout; the
// page context must stay alive for as long.
PrintAfterSaleFlow::PrintAfterSaleFlow(QWidget *checkout,
                                       PosPageContext *pageContext,
                                       const PosAcceptedSale &sale)
    : m_checkout(checkout)
    , m_pageContext(pageContext)
    , m_sale(sale)
{}

PrintAfterSaleFlow::~PrintAfterSaleFlow() = default;

std::optional<QString> PrintAfterSaleFlow::storeName(const QJsonObject &saleData,
                                                     const QString &signedInStore)
{
    const QJsonValue pharmacy = saleData.value(QStringLiteral("pharmacy"));
    // A missing or null value may fall back to the signed-in store; a text or number here gives
    // none, and printReceipt() then prints nothing.
    if (!pharmacy.isObject() && !pharmacy.isNull() && !pharmacy.isUndefined())
        return std::nullopt;
    if (const std::optional<QString> name
        = posText(pharmacy.toObject().value(QStringLiteral("name"))))
        return name;
    return signedInStore.isEmpty() ? QStringLiteral("متجر") : signedInStore;
}

void PrintAfterSaleFlow::start()
{
    refreshSettings();
}

void PrintAfterSaleFlow::refreshSettings()
{
    // With the checkout gone the receipt is still attempted, using the settings already held.
    if (!checkoutShown()) {
        printReceipt();
        return;
    }
    // Whatever goes wrong here leaves the settings the service holds.
    m_pageContext->api()->settings().then(
        this,
        PosAccept::asIs(),
        [this](const QJsonObject &answer) {
            // Applied first, because printReceipt() reads its switches from the printer service.
            m_pageContext->printer()->applySettingsAnswer(answer);
            printReceipt();
        },
        [this](const PosApiError &) { printReceipt(); });
}

void PrintAfterSaleFlow::printReceipt()
{
    PosPrinterService *printer = m_pageContext->printer();
    // This switch ends the whole flow, labels included; printInvoiceEnabled below skips only the
    // receipt.
    if (!printer->settings().autoPrintEnabled) {
        finish();
        return;
    }
    const std::optional<QString> store
        = storeName(m_sale.saleData, m_pageContext->auth()->pharmacyName());
    if (!store) {
        finish();
        return;
    }
    const QJsonObject pharmacy = m_sale.saleData.value(QStringLiteral("pharmacy")).toObject();
    const std::optional<QString> phone = posText(pharmacy.value(QStringLiteral("phone")));
    const QString today = PosDate::toPrinted(QDate::currentDate());

    m_receipt.invoiceNumber = m_sale.invoiceNumber;
    // Appends, so this method must run once per flow; a retry goes straight to printSaleReceipt()
    // with the filled job.
    for (const PosSoldLine &line : std::as_const(m_sale.lines))
        m_receipt.lines.append(line.receiptText());
    m_receipt.total = m_sale.total;
    m_receipt.pharmacyName = *store;
    m_receipt.phone = phone;
    m_receipt.date = today;
    m_receipt.customerName = m_sale.customerName;

    m_labels.pharmacyName = *store;
    m_labels.phone = phone;
    m_labels.invoiceNumber = m_sale.invoiceNumber;
    m_labels.date = today;
    m_labels.patientName = m_sale.customerName;

    // Both jobs are filled by now, so the labels can be printed without a receipt.
    if (!printer->settings().printInvoiceEnabled) {
        printLabels();
        return;
    }
    printer->printSaleReceipt(
        m_receipt, this, [this](const PrintResult &result) { receiptPrinted(result); });
}

void PrintAfterSaleFlow::receiptPrinted(const PrintResult &result)
{
    if (!checkoutShown()) {
        finish();
        return;
    }
    if (result.ok) {
        printLabels();
        return;
    }
    // Refusing the retry gives up only the receipt and goes on to the labels. The checkout is
    // checked again in the answer, since it may close while the dialog is open.
    PosRetryDialog::ask(m_checkout,
                        failureTitle,
                        result.message.value_or(QStringLiteral("تعذر طباعة الفاتورة")),
                        this,
                        [this](bool retry) {
                            if (!checkoutShown()) {
                                finish();
                            } else if (!retry) {
                                printLabels();
                            } else {
                                // The second outcome is not shown; the labels follow.
                                m_pageContext->printer()->printSaleReceipt(
                                    m_receipt, this, [this](const PrintResult &) {
                                        if (checkoutShown())
                                            printLabels();
                                        else
                                            finish();
                                    });
                            }
                        });
}

void PrintAfterSaleFlow::printLabels()
{
    const std::optional<QList<MedicationInstructionItem>> items
        = MedicationInstructionItem::withContentOf(m_sale.saleData);
    PosPrinterService *printer = m_pageContext->printer();
    // Nothing to print or labels switched off: the flow ends without a message.
    if (!items || items->isEmpty() || !printer->settings().printMedicationInstructionsEnabled) {
        finish();
        return;
    }
    m_labels.items = *items;
    printer->printMedicationInstructions(
        m_labels, m_sale.saleId, this, [this](const PrintResult &result) {
            labelsPrinted(result, false);
        });
}

void PrintAfterSaleFlow::labelsPrinted(const PrintResult &result, bool retried)
{
    // Tested before `ok`, so a skipped job ends without the success toast.
    if (!checkoutShown() || result.isSkip()) {
        finish();
        return;
    }
    if (result.ok) {
        PosFeedback::show(
            m_checkout, QStringLiteral("تمت طباعة تعليمات الأدوية بنجاح"), PosToastKind::success);
        finish();
        return;
    }
    // The first outcome arrives with false and the repeat with true, so a second failure ends here
    // instead of asking again.
    if (retried) {
        finish();
        return;
    }
    PosRetryDialog::ask(m_checkout,
                        failureTitle,
                        QStringLiteral("تعذر طباعة تعليمات الأدوية"),
                        this,
                        [this](bool retry) {
                            if (!retry || !checkoutShown()) {
                                finish();
                                return;
                            }
                            m_pageContext->printer()->printMedicationInstructions(
                                m_labels, m_sale.saleId, this, [this](const PrintResult &again) {
                                    labelsPrinted(again, true);
                                });
                        });
}

void PrintAfterSaleFlow::finish()
{
    // Keeps finished() to one emission. deleteLater() waits for the event loop, so the callback
    // that led here can still return through this object.
    if (m_finished)
        return;
    m_finished = true;
    emit finished();
    deleteLater();
}

PrintAfterSaleFlow *printAfterSale(QWidget *checkout,
                                   PosPageContext *pageContext,
                                   const PosAcceptedSale &sale,
                                   QObject *context,
                                   std::function<void()> done)
{
    auto *flow = new PrintAfterSaleFlow(checkout, pageContext, sale);
    // Without a context or a checkout, `done` is not connected and never runs.
    QObject *receiver = context ? context : checkout;
    if (done && receiver)
        QObject::connect(flow,
                         &PrintAfterSaleFlow::finished,
                         receiver,
                         std::move(done),
                         Qt::SingleShotConnection);
    // Started after connecting, because the flow can finish inside this call, for example with no
    // checkout and automatic printing off. The returned pointer is then already due for deletion.
    flow->start();
    return flow;
}
