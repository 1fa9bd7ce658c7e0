// The checkout's sale submission, apart from the rest of the screen: the gates, the post and
// what follows an accepted, refused or unanswered sale.
#include "features/pos/posscreen.h"

#include "features/pos/possoldline.h"
#include "features/pos/printaftersaleflow.h"

#include "core/services/offlinesyncservice.h"
#include "core/utils/postext.h"
#include "features/pos/discountdialog.h"
#include "features/pos/paymentpanel.h"
#include "features/pos/possaledraft.h"
#include "features/pos/posscreenstate.h"
#include "features/pos/salesubmission.h"
#include "features/shift/openshiftflow.h"
#include "shared/widgets/poscelebrationdialog.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posfrozenbackdrop.h"
#include "shared/widgets/posprimarybutton.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QJsonValue>
#include <QTimer>

#include <cmath>

QWidget *PosScreen::paymentColumn() const
{
    return m_payment;
}

QString PosScreen::lockedText()
{
    return QStringLiteral("جارٍ إتمام البيع — انتظر لحظة");
}

bool PosScreen::refuseWhileLocked()
{
    if (!m_state->cartLocked())
        return false;
    PosFeedback::show(this, lockedText(), PosToastKind::info);
    return true;
}

void PosScreen::checkout()
{
    // One submission at a time, from F12 or the button, through the printing of the sale.
    // Keys and clicks reach a page still being made only once it is whole; a call before that
    // has no paid amount to read.
    if (m_checkoutRunning || !made())
        return;
    // A paid amount that cannot be read or held exactly is refused under its field, never
    // posted as the total.
    if (!m_payment->paidField()->validate())
        return;
    // A discount saved on a larger cart (lines removed since, a held invoice resumed) is never
    // posted beyond what it discounts.
    if (m_state->discount() > m_state->subtotal()) {
        PosFeedback::show(this, DiscountDialog::aboveSubtotalText(), PosToastKind::warning);
        return;
    }
    m_checkoutRunning = true;
    if (m_auth->hasOpenShift()) {
        checkoutWithShift();
        return;
    }
    showOpenShiftDialog(this, m_pageContext, this, [this] {
        if (!m_auth->hasOpenShift()) {
            endCheckout();
            return;
        }
        checkoutWithShift();
    });
}

void PosScreen::checkoutWithShift()
{
    if (m_state->cartEmpty()) {
        endCheckout();
        return;
    }
    if (!PosSaleDraft::needsCustomer(m_state->paymentMethod()) || m_state->customerId()) {
        submitSale();
        return;
    }
    PosFeedback::show(
        this, QStringLiteral("اختر عميلاً للبيع الآجل أو الدفع الجزئي (F3)"), PosToastKind::warning);
    pickCustomer();
    const auto afterPicker = [this] {
        if (!m_state->customerId() || m_state->cartEmpty()) {
            endCheckout();
            return;
        }
        submitSale();
    };
    if (!m_dialogOpen) {
        afterPicker();
        return;
    }
    // The picker hands its choice over as it closes; the sale goes on after that.
    connect(
        this,
        &PosScreen::dialogClosed,
        this,
        [this, afterPicker] { QTimer::singleShot(0, this, afterPicker); },
        Qt::SingleShotConnection);
}

void PosScreen::submitSale()
{
    // The body, the key and what the receipt shows are taken together, and the cart stays as
    // posted until the answer is in.
    PosSaleDraft draft = PosSaleDraft::take(*m_state, m_branches->writeBranchFields());
    // A post that got no answer may still have reached the server: the same sale sent again
    // carries the same key, so a server that honours it records the sale once.
    if (m_unsentSale && m_unsentSale->body == draft.body.toJson())
        draft.idempotencyKey = m_unsentSale->idempotencyKey;
    m_unsentSale.reset();
    m_state->setSubmitting(true);
    m_state->setCartLocked(true);
    m_submission = new SaleSubmission(m_api, m_offline, draft, this);
    connect(
        m_submission, &SaleSubmission::accepted, this, [this, draft](const QJsonObject &record) {
            m_state->setCartLocked(false);
            saleAccepted(record, draft);
        });
    connect(m_submission, &SaleSubmission::declined, this, [this] {
        m_state->setCartLocked(false);
        endCheckout();
    });
    connect(m_submission, &SaleSubmission::refused, this, [this] {
        m_state->setCartLocked(false);
        endCheckout();
    });
    connect(m_submission, &SaleSubmission::queued, this, [this, draft](bool stored) {
        m_state->setCartLocked(false);
        if (!stored)
            m_unsentSale = UnsentSale{draft.body.toJson(), draft.idempotencyKey};
        // A sale that did not reach the disk stays on the screen: the cashier is told it was
        // kept nowhere, and the invoice is there to try again.
        if (stored)
            resetInvoice();
        endCheckout();
    });
    m_submission->start();
}

void PosScreen::saleAccepted(const QJsonObject &record, const PosSaleDraft &draft)
{
    const QJsonValue number = record.value(QLatin1String("invoice_number"));
    const QString invoiceNumber = number.isString()   ? number.toString()
                                  : number.isDouble() ? number.toVariant().toString()
                                                      : QString();
    {
        const RenderBatch batch(this);
        m_state->setLastInvoiceNumber(invoiceNumber);
        resetInvoice();
    }
    // The barrier fades in over the whole window: the emptied page is held still under it, so
    // that each frame repaints a picture rather than the page. The checkout button's spinner
    // keeps turning through its hole.
    PosFrozenBackdrop *backdrop = PosFrozenBackdrop::freeze(this, {m_payment->checkoutButton()});
    PosCelebrationDialog *dialog
        = PosFeedback::celebrate(this,
                                 QStringLiteral("تمت عملية البيع"),
                                 QStringLiteral("فاتورة ") + posIsolateLtr(invoiceNumber)
                                     + QStringLiteral(" — ") + PaymentPanel::amount(draft.total),
                                 this,
                                 [this, record, draft] { afterCelebration(record, draft); });
    if (backdrop && dialog)
        connect(dialog, &PosModalOverlay::closed, backdrop, &PosFrozenBackdrop::release);
    else if (backdrop)
        backdrop->release();
}

void PosScreen::afterCelebration(const QJsonObject &record, const PosSaleDraft &draft)
{
    // The invoice is a new one: the next scan goes to the search field, whichever button of
    // the dialog held the focus last.
    refocusSearch();
    const QJsonValue id = record.value(QLatin1String("id"));
    const std::optional<qint64> saleId
        = id.isDouble() ? std::optional<qint64>(qint64(std::trunc(id.toDouble()))) : std::nullopt;
    const QString invoiceNumber = m_state->lastInvoiceNumber().value_or(QString());
    m_auth->refreshOpenShift(this, [this, draft, invoiceNumber, record, saleId] {
        printAfterSale(draft, invoiceNumber, record, saleId, [this] {
            endCheckout();
            // A print dialog or toast on the way may have taken the focus.
            refocusSearch();
        });
    });
}

void PosScreen::printAfterSale(const PosSaleDraft &draft,
                               const QString &invoiceNumber,
                               const QJsonObject &record,
                               std::optional<qint64> saleId,
                               std::function<void()> done)
{
    // The paper shows what was captured with the sale's body, not the cart as it is now.
    PosAcceptedSale sale;
    for (const PosCartLine &line : draft.lines) {
        sale.lines.append(PosSoldLine{
            line.name, line.saleUnit, line.baseUnit, line.storageUnit, line.cartonUnit, line.qty});
    }
    sale.customerName = draft.customerName;
    sale.invoiceNumber = invoiceNumber;
    sale.saleData = record;
    sale.saleId = saleId;
    sale.total = draft.total;
    ::printAfterSale(this, m_pageContext, sale, this, std::move(done));
}

void PosScreen::refocusSearch()
{
    if (isVisible() && !m_dialogOpen)
        focusSearch();
}

void PosScreen::endCheckout()
{
    m_checkoutRunning = false;
    m_state->setSubmitting(false);
}

void PosScreen::resetInvoice()
{
    const RenderBatch batch(this);
    m_state->replaceCart({});
    m_state->setDiscountText(QStringLiteral("0"));
    m_state->setNotesText(QString());
    m_state->setPaidText(QString());
    m_state->setPaidEdited(false);
    m_state->setCustomer(std::nullopt, std::nullopt);
}
