#pragma once

#include "core/api/posjson.h"

#include "shared/widgets/posshadowcard.h"
#include <QDate>
#include <QString>

#include <optional>

class PosDateField;
class PosFormField;
class PosIconButton;
class QLabel;
class QLineEdit;

// One line of a manual purchase invoice on its card: the product name, quantity, purchase
// price, batch and an optional expiry date, plus the catalogue product and barcode when the
// line was filled from the product search.
class ManualInvoiceLine : public PosShadowCard
{
    Q_OBJECT

public:
    explicit ManualInvoiceLine(QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *quantityField() const { return m_quantity; }
    QLineEdit *priceField() const { return m_price; }

    std::optional<qint64> productId() const { return m_productId; }
    std::optional<QString> barcode() const { return m_barcode; }
    void setProduct(std::optional<qint64> productId, std::optional<QString> barcode);

    // A typed figure: every "," removed, white space around ignored; 0 when it does not read
    // (and for texts naming NaN or an infinity, or figures of PosMoney::maxAmount or more).
    static double readFigure(const QString &text);
    // The line under a figure's field: none unless it reads as a number that is not finite or
    // not below PosMoney::maxAmount (a double would not hold it to the fils).
    static std::optional<QString> figureRefusal(const QString &text);
    // Shows the refusal of each figure under its field; the first refusal, none when both hold.
    std::optional<QString> validateFigures();
    double quantity() const;
    double price() const;
    // The line has no product name yet.
    bool isBlank() const;

    // Shows the line's place (counting from 1) and whether it may be deleted.
    void setPosition(int number, bool deletable);
    int position() const { return m_number; }

    // `trade_name`, `pos_product_id` when set, `barcode` when set and not empty,
    // `expected_qty`, `unit_cost`, `batch_number` when not blank, `expiry_date` when set.
    PosJsonObject toPayload() const;

signals:
    void figuresEdited();
    void deleteRequested();

private:
    QLineEdit *m_name;
    QLineEdit *m_quantity;
    QLineEdit *m_price;
    PosFormField *m_quantityBox;
    PosFormField *m_priceBox;
    QLineEdit *m_batch;
    PosDateField *m_expiry;
    PosIconButton *m_delete;
    QLabel *m_badge;
    std::optional<qint64> m_productId;
    std::optional<QString> m_barcode;
    int m_number = 1;
};
