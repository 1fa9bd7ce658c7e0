#pragma once

#include <QJsonValue>
#include <QString>

// The three text formats of the smart reports, English digits throughout.

// The value read leniently (0 when unreadable), "#,###.##", then " د.ع": 1234.567 gives
// "1,234.57 د.ع", the text "1,234.5" gives "1,234.5 د.ع", none gives "0 د.ع".
QString smartMoneyLabel(const QJsonValue &value);
// The value read leniently, rounded half away from zero, "#,###", then one space and the unit
// when it is not blank: 12.5 with "فاتورة" gives "13 فاتورة".
QString smartCountLabel(const QJsonValue &value, const QString &unit = QString());
// The value's text read as a decimal number, with a "+" above zero and one decimal, then "%":
// 3.14159 gives "+3.1%", -2 gives "-2.0%"; "—" for none and for anything that is not a number.
QString smartPctLabel(const QJsonValue &value);
