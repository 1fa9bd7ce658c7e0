/*
 * Formats loosely typed JSON values as money, count and percentage texts. Money and counts go
 * through posDouble and so end in a number, while the percentage parses the text itself to tell
 * unreadable input from a real zero.
 */
#include "features/smart_reports/smartlabels.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/postext.h"

#include <QLocale>

#include <cmath>

QString smartMoneyLabel(const QJsonValue &value)
{
    return PosMoney::format(posDouble(value));
}

QString smartCountLabel(const QJsonValue &value, const QString &unit)
{
    // std::round takes halves away from zero.
    const double rounded = std::round(posDouble(value));
    // The locale is fixed, so the system's own cannot change the digits or the grouping: 12345.5
    // gives "12,346".
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // A negative count is isolated, so its minus stays before the digits inside Arabic text.
    QString number = english.toString(rounded, 'f', 0);
    if (rounded < 0)
        number = posIsolateLtr(number);
    if (unit.trimmed().isEmpty())
        return number;
    return number + QLatin1Char(' ') + unit;
}

QString smartPctLabel(const QJsonValue &value)
{
    bool ok = false;
    const double number = posText(value).value_or(QString()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return QStringLiteral("—");
    return posIsolateLtr((number > 0 ? QStringLiteral("+") : QString())
                         + QString::number(number, 'f', 1) + QLatin1Char('%'));
}
