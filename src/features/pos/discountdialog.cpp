#include "features/pos/discountdialog.h"

#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "shared/widgets/posformfield.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

DiscountDialog::DiscountDialog(QWidget *window, const QString &current, double subtotal)
    : PosDialog(window, QStringLiteral("الخصم"))
    , m_field(new PosFormField(QStringLiteral("مبلغ الخصم"), card()))
{
    setObjectName(QStringLiteral("discountDialog"));
    titleLabel()->setFont(PosTheme::font(18, QFont::Black));
    m_field->setObjectName(QStringLiteral("discountField"));
    QLineEdit *edit = m_field->lineEdit();
    edit->setText(current);
    edit->selectAll();
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The currency at the end of the entry, inside the field.
    auto *suffix = new QLabel(QStringLiteral("د.ع"), edit);
    suffix->setProperty("posVariant", QStringLiteral("muted"));
    auto *inside = new QHBoxLayout(edit);
    inside->setContentsMargins(12, 0, 12, 0);
    inside->addStretch(1);
    inside->addWidget(suffix);
    const int room = suffix->sizeHint().width() + 16;
    if (edit->layoutDirection() == Qt::RightToLeft)
        edit->setTextMargins(room, 0, 0, 0);
    else
        edit->setTextMargins(0, 0, room, 0);
    m_field->setValidator([subtotal](const QString &text) { return refusal(text, subtotal); });
    body()->addWidget(m_field);
    setFocusTarget(edit);
    connect(edit, &QLineEdit::returnPressed, this, &DiscountDialog::confirm);

    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("حفظ"));
    connect(this, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result result) {
        emit submitted(result == PosModalOverlay::Result::yes ? m_value : std::nullopt);
    });
}

std::optional<QString> DiscountDialog::refusal(const QString &text, double subtotal)
{
    // A text that is no number at all is kept and read as no discount; a number the amount
    // cannot hold (inf, nan, 1e13 and more) is refused.
    QString plain = text;
    plain.remove(QLatin1Char(','));
    bool number = false;
    QLocale::c().toDouble(plain.trimmed(), &number);
    if (number || posTypedNumber(text)) {
        if (const std::optional<QString> refusal = PosMoney::amountRefusal(text))
            return refusal;
    }
    const std::optional<double> amount = PosMoney::parseAmount(text);
    if (amount && *amount < 0)
        return QStringLiteral("لا يمكن أن يكون الخصم سالباً");
    // A discount beyond the cart would post a sale paid 0 with a discount larger than it.
    if (amount && *amount > subtotal)
        return aboveSubtotalText();
    return std::nullopt;
}

QString DiscountDialog::aboveSubtotalText()
{
    return QStringLiteral("لا يمكن أن يتجاوز الخصم الإجمالي");
}

void DiscountDialog::confirm()
{
    if (!m_field->validate())
        return;
    m_value = m_field->text();
    accept();
}
