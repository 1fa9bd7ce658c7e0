#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The one place dates and times are formatted.
namespace PosDate {

QString toServer(const QDate &date);  // "yyyy-MM-dd", as the server reads it
QString toPrinted(const QDate &date); // "dd/MM/yyyy"
QString timeShort(const QTime &time); // "HH:mm"
QString timeLong(const QTime &time);  // "HH:mm:ss"

} // namespace PosDate
