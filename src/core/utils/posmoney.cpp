#include "core/utils/posmoney.h"

#include "core/utils/posnum.h"
#include "core/utils/postext.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString &currencySuffix()
{
    static const QString suffix = QStringLiteral(" د.ع");
    return suffix;
}

QString grouped(double amount, int maxDecimals)
{
    if (!std::isfinite(amount))
        amount = 0;
    const double factor = std::pow(10.0, maxDecimals);
    // Beyond the range where the decimals still count, scaling would overflow to "inf".
    const double scaled = amount * factor;
    double rounded = std::abs(scaled) < 1e300 ? std::round(scaled) / factor : amount;
    if (rounded == 0)
        rounded = 0; // no "-0"
    // The C locale gives English digits; grouping is switched on explicitly.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    QString text = locale.toString(rounded, 'f', maxDecimals);
    if (maxDecimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

namespace PosMoney {

namespace {

// Digits with their separators stay one number in any direction; a leading minus does not:
// it takes the direction of the Arabic around it and shows after the digits ("5-"), so a
// negative number is isolated.
QString shown(const QString &number)
{
    return number.startsWith(QLatin1Char('-')) ? posIsolateLtr(number) : number;
}

} // namespace

QString formatNumber(double amount)
{
    return shown(grouped(amount, 2));
}

QString formatWholeNumber(double amount)
{
    return shown(grouped(amount, 0));
}

QString editableNumber(double amount)
{
    return grouped(amount, 2);
}

QString format(double amount)
{
    return formatNumber(amount) + currencySuffix();
}

QString formatWhole(double amount)
{
    return formatWholeNumber(amount) + currencySuffix();
}

} // namespace PosMoney

namespace PosMoney {

QString plainAmount(double amount)
{
    if (!isHoldable(amount))
        amount = 0;
    const double cents = std::round(amount * 100);
    const bool whole = std::fmod(cents, 100) == 0;
    QString text = QString::number(cents / 100, 'f', whole ? 0 : 2);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

std::optional<double> parseAmount(const QString &text)
{
    const std::optional<double> value = posTypedNumber(text);
    if (!value || !isHoldable(*value))
        return std::nullopt;
    return value;
}

double towardZeroFils(double amount)
{
    if (!isHoldable(amount))
        return 0;
    // Millionths first, so the double nearest 12500.75 (a hair below it) is not cut to .74.
    const double millionths = std::round(amount * 1e6);
    const double fils = std::trunc(millionths / 1e4);
    const double result = fils / 100;
    return result == 0 ? 0.0 : result;
}

bool isHoldable(double amount)
{
    return std::isfinite(amount) && std::abs(amount) < maxAmount;
}

std::optional<QString> amountRefusal(const QString &text)
{
    if (text.trimmed().isEmpty() || parseAmount(text))
        return std::nullopt;
    if (posTypedNumber(text))
        return tooLargeText();
    return QStringLiteral("أدخل مبلغاً صالحاً");
}

QString tooLargeText()
{
    return QStringLiteral("القيمة كبيرة جداً");
}

} // namespace PosMoney
