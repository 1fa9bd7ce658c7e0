#pragma once

#include "shared/widgets/posresendcheck.h"

#include "core/api/posjson.h"
#include "features/suppliers/supplierchoice.h"
#include "features/suppliers/supplierinvoiceload.h"
#include "shared/widgets/posformdialog.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>

#include <optional>

class PosApi;
class PosDateField;
class PosEmptyState;
class PosMoneyField;
class PosPageContext;
class PosSwitch;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// "دفعة مورد": one payment to a supplier, spread over the supplier's open invoices either
// first in first out in the server's order (a preview, not sent) or by shares typed per
// invoice that must add up to the amount (sent as `allocations`).
//
// The invoices on screen are always the chosen supplier's: a change of supplier clears them
// and their shares at once, only the answer for the supplier chosen now is taken, and no
// payment is saved until that answer has arrived.
class SupplierPaymentScreen : public PosFormDialog
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 720;
    static constexpr int maxHeight = 680;

    SupplierPaymentScreen(QWidget *window, PosApi *api, std::optional<qint64> supplierId);
    ~SupplierPaymentScreen() override;

    // Opens the form over the window of `context` with `supplierId` chosen (kept even when it
    // is not among the active suppliers); none when there is nowhere to show it. It answers
    // once, with answered(): true after a saved payment, false after "إلغاء" or the close
    // button, none when it was dismissed. Openers reload only on true.
    static SupplierPaymentScreen *
    open(QWidget *context, PosPageContext *pageContext, std::optional<qint64> supplierId);

    // The request body: `pos_supplier_id`, `amount`, `payment_date`, then `reference_number`
    // and `notes` when not blank (trimmed), then `allocations` ({`pos_purchase_invoice_id`,
    // `allocated_amount`} each) only when given, that is with the automatic spread off.
    static PosJsonObject paymentBody(qint64 supplierId,
                                     double amount,
                                     const QDate &paymentDate,
                                     const QString &reference,
                                     const QString &notes,
                                     const std::optional<QList<QJsonObject>> &allocations);

    std::optional<qint64> chosenSupplier() const { return m_supplier->chosen(); }
    const QList<QJsonObject> &suppliers() const { return m_supplier->suppliers(); }
    const QList<QJsonObject> &invoices() const { return m_invoiceLoad.invoices(); }
    // The chosen supplier's open invoices have arrived (false while none is chosen).
    bool invoicesLoaded() const { return m_invoiceLoad.isLoaded(); }
    bool isFifo() const { return m_fifo; }
    void setFifo(bool on);
    QDate paymentDate() const;

    // The amount typed, 0 when it does not read as a positive finite number.
    double paymentAmount() const;
    // The typed shares above 0, in invoice order: {pos_purchase_invoice_id, allocated_amount,
    // invoice_number}.
    QList<QJsonObject> manualAllocations() const;
    // What the summary shows: the FIFO preview with the switch on, the typed shares off.
    QList<QJsonObject> currentAllocations() const;

    // The share field of an open invoice, null when the invoice is not listed.
    QLineEdit *allocationField(qint64 invoiceId) const;
    // Shown while the chosen supplier's invoices load, and after their load failed.

    static QString invalidAmountText();   // "أدخل مبلغاً صحيحاً"
    static QString noSharesText();        // "حدد توزيع الفواتير أو فعّل FIFO"
    static QString invoicesPendingText(); // the invoices are still on their way
    static QString invoicesFailedText();  // the invoices could not be loaded
    static QString savedText();           // "تم تسجيل الدفعة"
    // "مجموع التوزيع يجب أن يساوي المبلغ (متبقي …)", the rest in the money format.
    static QString unbalancedText(double remaining);

    // Chooses a supplier as the drop-down does.
    void chooseSupplier(qint64 supplierId);
    // What "حفظ الدفعة" does: checks, then posts once.
    void save();

private:
    QWidget *buildEntryCard();
    QWidget *buildFifoCard();
    QWidget *buildSummary();
    void buildInvoiceList();
    void connectEdits();
    void bootstrap();
    void loadInvoices(bool first);
    void showInvoices();
    void applyFifoPreview();
    void refreshSummary();
    void refuse(const QString &text);
    void post(const PosJsonObject &body);
    void findAttempt(const PosResendCheck::Found &found);

    PosApi *m_api;
    SupplierChoice *m_supplier;
    SupplierInvoiceLoad m_invoiceLoad;
    QHash<qint64, QLineEdit *> m_allocationFields;
    bool m_fifo = true;
    bool m_filling = false; // the program writes the shares: not the user's edit

    PosMoneyField *m_amount;
    PosDateField *m_date;
    QLineEdit *m_reference;
    QLineEdit *m_notes;
    PosSwitch *m_fifoSwitch;
    QLabel *m_fifoSubtitle;
    QLabel *m_allocatedLabel;
    QLabel *m_remainingLabel;
    QVBoxLayout *m_invoiceRows;
    QWidget *m_invoiceList;
    PosEmptyState *m_noInvoices;
    QWidget *m_invoicesWaiting;
    QWidget *m_invoicesFailedRow;
    PosJsonObject m_attempt; // the payment as last sent, to find it by after a lost answer
};
