#pragma once

#include "core/api/posjson.h"
#include "features/suppliers/supplierchoice.h"
#include "features/suppliers/supplierinvoiceload.h"
#include "shared/widgets/posformdialog.h"

#include <QJsonObject>
#include <QList>

#include <optional>

class BranchProvider;
class PosApi;
class PosPageContext;
class PosFormField;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class SupplierProductSearch;

// "دعم مورد": a support that a supplier grants on one product of one of its purchase
// invoices (a discount by amount or by percentage, a free quantity, a price difference),
// with a live preview of the purchase cost, the support per unit and the actual unit cost.
// Suppliers are store-wide: only the product search carries the branch scope.
//
// The invoice choice always belongs to the chosen supplier: a change of supplier clears it at
// once, only the answer for the supplier chosen now is taken, and nothing is saved until
// that answer has arrived.
class SupplierSupportScreen : public PosFormDialog
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 720;
    static constexpr int maxHeight = 700;
    static constexpr int sideInset = 48;
    static constexpr int topInset = 32;
    static constexpr int shownResults = 6;
    static constexpr int minimumQuery = 2;

    SupplierSupportScreen(QWidget *window,
                          PosApi *api,
                          BranchProvider *branches,
                          std::optional<qint64> supplierId);
    ~SupplierSupportScreen() override;

    // Opens the form over the window of `context` with `supplierId` chosen (kept even when it
    // is not among the active suppliers); none when there is nowhere to show it. It answers
    // once, with answered(): true after a saved support, false after "إلغاء" or the close
    // button, none when it was dismissed. Openers reload only on true.
    static SupplierSupportScreen *
    open(QWidget *context, PosPageContext *pageContext, std::optional<qint64> supplierId);

    // What the form holds, as the body is built from it.
    struct Entry
    {
        qint64 supplierId = 0;
        qint64 invoiceId = 0;
        qint64 productId = 0;
        QString supportType;
        double supportValue = 0;
        std::optional<double> quantity;
        double purchaseCost = 0;
        QString notes;
    };
    // `pos_supplier_id`, `pos_purchase_invoice_id`, `pos_product_id`, `support_type`,
    // `support_value`, then `quantity` when a free quantity reads, `purchase_cost` when above
    // 0 and `notes` when not blank (trimmed).
    static PosJsonObject supportBody(const Entry &entry);
    // A typed figure: "," removed, white space around ignored; none when empty or not a
    // finite number.
    static std::optional<double> readFigure(const QString &text);

    std::optional<qint64> chosenSupplier() const { return m_supplier->chosen(); }
    std::optional<qint64> chosenInvoice() const { return m_invoiceId; }
    std::optional<qint64> chosenProduct() const { return m_productId; }
    std::optional<QString> productName() const { return m_productName; }
    QString supportType() const { return m_supportType; }
    const QList<QJsonObject> &suppliers() const { return m_supplier->suppliers(); }
    const QList<QJsonObject> &invoices() const { return m_invoiceLoad.invoices(); }
    bool invoicesLoaded() const { return m_invoiceLoad.isLoaded(); }

    double purchaseCost() const;
    double supportValue() const;
    std::optional<double> freeQuantity() const;
    double monetaryPreview() const;
    double actualPreview() const;

    void chooseSupplier(qint64 supplierId);
    void chooseInvoice(qint64 invoiceId);
    void chooseType(const QString &code);
    // Takes a search result as the product, with its last purchase price (else its average
    // cost) as the purchase cost.
    void pickProduct(const QJsonObject &product);
    // What "حفظ الدعم" does: checks, then posts once.
    void save();

    static QString incompleteText(); // "أكمل المورد والفاتورة والمنتج"
    static QString savedText();      // "تم تسجيل الدعم"
    // An invoice as the choice lists it: its number (else its id), " · ", its total.
    static QString invoiceText(const QJsonObject &invoice);

private:
    void bootstrap();
    void loadInvoices(bool first);
    void showInvoices();
    void refreshType();
    void refreshPreview();
    void post(const PosJsonObject &body);

    PosApi *m_api;
    BranchProvider *m_branches;
    SupplierChoice *m_supplier;
    std::optional<qint64> m_invoiceId;
    std::optional<qint64> m_productId;
    std::optional<QString> m_productName;
    QString m_supportType;
    SupplierInvoiceLoad m_invoiceLoad;

    QComboBox *m_invoiceChoice;
    SupplierProductSearch *m_search;
    QComboBox *m_typeChoice;
    QLineEdit *m_cost;
    PosFormField *m_valueBox;
    QLineEdit *m_value;
    PosFormField *m_quantityBox;
    QLineEdit *m_quantity;
    PosFormField *m_notesBox;
    QLineEdit *m_notes;
    QHBoxLayout *m_valueRow;
    QHBoxLayout *m_notesRow;
    QLabel *m_costFigure;
    QLabel *m_supportFigure;
    QLabel *m_actualFigure;
    QLabel *m_freeNote;
};
