/*
 * Turns typed text into numbers and numbers into their shortest exact text.
 */
#include "features/stock/stocknumbers.h"

#include "core/utils/posmoney.h"

#include <QLocale>

#include <cmath>

namespace StockNumbers {

std::optional<double> typed(const QString &text)
{
    return PosMoney::parseAmount(text);
}

QString withDecimal(double value)
{
    // 5 becomes "5.0"; 2.5, exponent forms such as "1e+20", and non-finite values stay as they
    // are.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.'))
        && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString plain(double value)
{
    // 12.0 gives "12" and 12.5 gives "12.5"; the bound keeps the cast within qint64.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace StockNumbers
