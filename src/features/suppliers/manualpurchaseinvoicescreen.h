#pragma once

#include "shared/widgets/posresendcheck.h"

#include "core/api/posjson.h"
#include "features/suppliers/supplierchoice.h"
#include "shared/widgets/posformdialog.h"

#include <QDate>
#include <QJsonObject>
#include <QList>

#include <optional>

class BranchProvider;
class ManualInvoiceLine;
class PosApi;
class PosDateField;
class PosPageContext;
class PosApiError;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class SupplierProductSearch;

// "فاتورة شراء يدوية": a supplier's invoice entered by hand, line by line. Saving creates a
// pending purchase invoice for the current branch; stock moves only when goods receipt
// confirms it, which reads back the lines' `trade_name`, `expected_qty`, `unit_cost`,
// `batch_number` and `expiry_date`.
class ManualPurchaseInvoiceScreen : public PosFormDialog
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 880;
    static constexpr int maxHeight = 720;
    static constexpr int shownResults = 8;
    static constexpr int minimumQuery = 2;

    ManualPurchaseInvoiceScreen(QWidget *window,
                                PosApi *api,
                                BranchProvider *branches,
                                std::optional<qint64> supplierId);
    ~ManualPurchaseInvoiceScreen() override;

    // Opens the form over the window of `context` with `supplierId` chosen (kept, and saved,
    // even when it is not among the active suppliers); none when there is nowhere to show it.
    // It answers once, with answered(): true after a saved invoice, false after "إلغاء" or the
    // close button, none when it was dismissed. Openers reload only on true.
    static ManualPurchaseInvoiceScreen *
    open(QWidget *context, PosPageContext *pageContext, std::optional<qint64> supplierId);

    // The request body: `pos_supplier_id`, `invoice_date`, `invoice_number` and `notes` when
    // not blank (trimmed), `items`, then the branch scope's write fields.
    static PosJsonObject invoiceBody(qint64 supplierId,
                                     const QDate &invoiceDate,
                                     const QString &invoiceNumber,
                                     const QString &notes,
                                     const PosJsonArray &items,
                                     const QJsonObject &branchFields);

    std::optional<qint64> chosenSupplier() const { return m_supplier->chosen(); }
    const QList<QJsonObject> &suppliers() const { return m_supplier->suppliers(); }
    QList<ManualInvoiceLine *> lines() const { return m_lines; }
    // quantity × price over the lines, each read leniently (0 when it does not read).
    double estimateTotal() const;

    void chooseSupplier(qint64 supplierId);
    ManualInvoiceLine *addLine();
    void removeLine(ManualInvoiceLine *line);
    // Fills the first line without a name (a new one when every line has one) from a result.
    void addProductToLine(const QJsonObject &product);
    // What "حفظ الفاتورة" does: checks, then posts once.
    void save();

    static QString nameRequiredText(); // "اسم المنتج مطلوب لكل بند"
    static QString quantityText();     // "الكمية يجب أن تكون أكبر من صفر"
    static QString savedText(); // "تم إنشاء الفاتورة — الاستلام يحدّث المخزون لاحقاً"

private:
    void bootstrap();
    void renumberLines();
    void refreshTotal();
    void refreshBranchLine();
    void post(const PosJsonObject &body);
    void findAttempt(const PosResendCheck::Found &found);

    PosApi *m_api;
    BranchProvider *m_branches;
    SupplierChoice *m_supplier;
    QList<ManualInvoiceLine *> m_lines;

    QLineEdit *m_invoiceNumber;
    PosDateField *m_date;
    SupplierProductSearch *m_search;
    QLabel *m_lineCount;
    QVBoxLayout *m_lineColumn;
    QPlainTextEdit *m_notes;
    QLabel *m_total;
    PosJsonObject m_attempt; // the invoice as last sent, to find it by after a lost answer
};
