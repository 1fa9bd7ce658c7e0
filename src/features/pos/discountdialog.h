#pragma once

#include "shared/widgets/posdialog.h"

#include <optional>

class PosFormField;

// "الخصم": the invoice discount amount in one field, starting with the current text. "حفظ"
// hands back the text as typed (empty or not a number count as no discount); a text that
// reads as a number below 0 or above the subtotal it discounts is refused with a warning and
// the dialog stays open. Cancel and a tap outside hand back none.
class DiscountDialog : public PosDialog
{
    Q_OBJECT

public:
    DiscountDialog(QWidget *window, const QString &current, double subtotal);

    // The warning for `text` on a cart of `subtotal`, none when it may be saved.
    static std::optional<QString> refusal(const QString &text, double subtotal);
    static QString aboveSubtotalText(); // "لا يمكن أن يتجاوز الخصم الإجمالي"

    void confirm() override;

signals:
    void submitted(const std::optional<QString> &text);

private:
    PosFormField *m_field;
    std::optional<QString> m_value;
};
