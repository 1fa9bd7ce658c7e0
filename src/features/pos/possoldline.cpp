/*
 * Builds the text of one sold line, taking the unit's name from the sale unit and giving whole
 * quantities a decimal.
 */
#include "features/pos/possoldline.h"

#include <QLocale>

QString PosSoldLine::receiptText() const
{
    const QString &unit = saleUnit == QLatin1String("base")     ? baseUnit
                          : saleUnit == QLatin1String("carton") ? cartonUnit
                                                                : storageUnit;
    QString quantity = QString::number(qty, 'g', QLocale::FloatingPointShortest);
    // Exponent forms, nan and inf carry an e, n or i and take no suffix.
    if (!quantity.contains(QLatin1Char('.')) && !quantity.contains(QLatin1Char('e'))
        && !quantity.contains(QLatin1Char('n')) && !quantity.contains(QLatin1Char('i')))
        quantity += QStringLiteral(".0");
    return name + QStringLiteral(" (") + unit + QStringLiteral(") x") + quantity;
}
