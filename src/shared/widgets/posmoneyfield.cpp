/*
 * Reads typed text as an amount of money and decides which error, if any, the entry gets. value(),
 * the validator judge() and reformat() all read through parse(), so the amount that was judged is
 * the amount the caller receives. The constructor hands judge() to the base field and ties
 * reformat() to the end of editing, so an entry is rewritten when the user leaves it and not while
 * typing.
 */
#include "shared/widgets/posmoneyfield.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"

#include <QJsonValue>
#include <QLineEdit>

#include <cmath>

PosMoneyField::PosMoneyField(const QString &caption, QWidget *parent)
    : PosFormField(caption, parent)
{
    QLineEdit *line = lineEdit();
    line->setObjectName(QStringLiteral("posMoneyEditor"));
    line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setValidator([this](const QString &text) { return judge(text); });
    connect(line, &QLineEdit::editingFinished, this, &PosMoneyField::reformat);
}

PosMoneyField::~PosMoneyField()
{
    lineEdit()->disconnect(this); // the focus leaving at destruction must not reformat
}

std::optional<double> PosMoneyField::value() const
{
    return parse(text());
}

void PosMoneyField::setValue(double amount)
{
    lineEdit()->setText(PosMoney::editableNumber(amount));
}

void PosMoneyField::setAmountCheck(std::function<std::optional<QString>(double)> check)
{
    m_check = std::move(check);
}

std::optional<double> PosMoneyField::parse(const QString &text)
{
    const std::optional<double> amount = readFinite(text);
    if (!amount || !PosMoney::isHoldable(*amount))
        return std::nullopt;
    // Negative zero compares equal to 0, so it is swapped for plain 0.0 here and no caller meets
    // its sign.
    return *amount == 0 ? 0.0 : *amount;
}

std::optional<double> PosMoneyField::readFinite(const QString &text)
{
    return posTypedNumber(text);
}

std::optional<QString> PosMoneyField::judge(const QString &text) const
{
    // Blank text is settled here, so the amount check runs on real amounts and not on a missing
    // one.
    if (text.trimmed().isEmpty())
        return m_required ? std::optional<QString>(requiredText()) : std::nullopt;
    const std::optional<double> amount = parse(text);
    // parse() fails in two ways: a number that reads but cannot be held is too large, text that
    // gives no number is invalid. Reading it again without the limit tells them apart.
    if (!amount)
        return readFinite(text) ? tooLargeText() : invalidText();
    if (*amount < 0 && !m_allowNegative)
        return invalidText();
    return m_check ? m_check(*amount) : std::nullopt;
}

void PosMoneyField::reformat()
{
    // Only a readable entry is rewritten, and only when the format keeps its value: what is
    // sent is what was typed. Anything else stays as typed, for the error to name.
    const std::optional<double> amount = value();
    // A format that cannot be read back gives an empty optional, which differs from the amount, so
    // that entry stays as typed too.
    if (amount && parse(PosMoney::formatNumber(*amount)) == amount)
        setValue(*amount);
}

QString PosMoneyField::tooLargeText()
{
    return PosMoney::tooLargeText();
}

QString PosMoneyField::invalidText()
{
    return QStringLiteral("أدخل مبلغاً صالحاً");
}

QString PosMoneyField::requiredText()
{
    return QStringLiteral("أدخل المبلغ");
}
