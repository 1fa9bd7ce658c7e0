#pragma once

#include "shared/widgets/posformfield.h"

#include <functional>
#include <optional>

// A form field for an amount of money. It reads what the cashier types leniently (thousands
// commas, spaces around, Arabic-Indic digits) and, once the entry is left, writes it back in
// the money format ("1,250.5") unless that would change the amount ("100.006" stays):
//
//     auto *paid = new PosMoneyField(QStringLiteral("المبلغ المدفوع (د.ع)"), this);
//     paid->setAmountCheck([](double v) -> std::optional<QString> { ... });
//     if (paid->validate()) body.insert(QStringLiteral("amount"), *paid->value());
class PosMoneyField : public PosFormField
{
    Q_OBJECT

public:
    explicit PosMoneyField(const QString &caption, QWidget *parent = nullptr);
    ~PosMoneyField() override;

    // The amount typed; none when the field is empty or does not hold a finite number below
    // PosMoney::maxAmount.
    std::optional<double> value() const;
    void setValue(double amount);

    // An empty field is refused when required (off by default: empty reads as none).
    void setRequired(bool required) { m_required = required; }
    void setAllowNegative(bool allow) { m_allowNegative = allow; }
    // A further rule on a readable amount (a ceiling, say); runs after the field's own.
    void setAmountCheck(std::function<std::optional<QString>(double amount)> check);

    // The lenient reading: digits in either script, "," and spaces ignored, "." or "٫" as the
    // decimal point. None for anything else, for NaN and the infinities, and from
    // PosMoney::maxAmount on. "-0" reads as 0.
    static std::optional<double> parse(const QString &text);

    static QString invalidText();  // "أدخل مبلغاً صالحاً"
    static QString requiredText(); // "أدخل المبلغ"
    static QString tooLargeText(); // "القيمة كبيرة جداً"

private:
    static std::optional<double> readFinite(const QString &text);
    std::optional<QString> judge(const QString &text) const;
    void reformat();

    bool m_required = false;
    bool m_allowNegative = false;
    std::function<std::optional<QString>(double)> m_check;
};
