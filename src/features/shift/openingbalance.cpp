/*
 * Converts the typed opening cash to a number, decides whether that number may be posted, and
 * writes it back as text. parse tries the shared number reader first, then a plain decimal
 * grammar, then the words for the non-finite values, and ends at -1.
 */
#include "features/shift/openingbalance.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace OpeningBalance {

double parse(const QString &text)
{
    if (const std::optional<double> typed = posTypedNumber(text))
        return *typed;
    // Commas go wherever they stand, so of the texts that get this far "1,500" reads as 1500.
    const QString cleaned = QString(text).remove(QLatin1Char(',')).trimmed();

    static const QRegularExpression decimal(
        QStringLiteral(R"(^[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?$)"));
    if (decimal.match(cleaned).hasMatch()) {
        // Out-of-range texts still give their nearest value (1e400 is infinite); "-0" is 0.
        const double value = cleaned.toDouble();
        return value == 0 ? 0.0 : value;
    }

    QStringView word(cleaned);
    bool negative = false;
    if (word.startsWith(QLatin1Char('+')) || word.startsWith(QLatin1Char('-'))) {
        negative = word.startsWith(QLatin1Char('-'));
        word = word.mid(1);
    }
    if (word == QLatin1String("Infinity"))
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    if (word == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    return -1;
}

bool isSendable(double value)
{
    return PosMoney::isHoldable(value) && value >= 0;
}

QString format(double value)
{
    // Infinite and NaN values return early, since the ".0" added below would make no sense after
    // "inf" or "nan".
    if (!std::isfinite(value))
        return QString::number(value);
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

} // namespace OpeningBalance
