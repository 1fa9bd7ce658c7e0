#include "core/utils/posdate.h"

#include <QLocale>

namespace PosDate {

// Formatted through the C locale so digits stay English whatever the UI locale.
QString toServer(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("yyyy-MM-dd"));
}

QString toPrinted(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd/MM/yyyy"));
}

QString timeShort(const QTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("HH:mm"));
}

QString timeLong(const QTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("HH:mm:ss"));
}

} // namespace PosDate
