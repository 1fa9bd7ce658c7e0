#pragma once

#include "core/theme/postint.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// How the classic reports read and show what the server sends: the twelve report types, the
// summary figures, the value formats and one list line per row, by the row layout of the type.
namespace ReportRows {

enum class Layout { invoice, employee, product, stock, expiry, shift, receiving, returned };

struct Type
{
    QString key;
    QString label;
    Layout layout;
};

// The twelve types in the order of their chips.
const QList<Type> &types();
Layout layoutOf(const QString &typeKey);

// A summary figure's card.
struct Figure
{
    QString title;
    QString value;
    QColor color;
    QString icon;
};
Figure figure(const QString &key, const QJsonValue &value);
// The order the figures are shown in: the labelled keys in the order of their table, then any
// other key by name. (A decoded JSON object no longer knows the order the server wrote.)
QStringList figureOrder(const QJsonObject &summary);
// A key that contains "count", or is "pending", "received" or "low_stock", is a number.
bool isNumberKey(const QString &key);

// "#,###.##" with English digits, then " د.ع"; the value read leniently.
QString money(const QJsonValue &value);
// "#,###.##" with English digits, no suffix.
QString number(const QJsonValue &value);
// An ISO 8601 date-time in local time as "yyyy/MM/dd HH:mm"; any other text unchanged, none
// as the empty text.
QString date(const QJsonValue &value);
// "cash" "نقدي", "card" "بطاقة", "mixed" "مختلط" in any case; another code as it is; none "—".
QString paymentLabel(const QJsonValue &value);
// The `name`, else `trade_name`, else `email` of the object under `key`; "—" otherwise.
QString nestedName(const QJsonObject &row, const QString &key);
std::optional<QJsonObject> asMap(const QJsonValue &value);
// A stock row whose `quantity` is at most its positive `min_stock`.
bool isShort(const QJsonObject &row);

// One list line.
struct Line
{
    QString icon;
    PosTint iconColor;
    PosTint disc; // invalid: no disc behind the icon
    QString title;
    QString subtitle;
    QString trailing;
    PosTint trailingColor; // invalid: the ink
    QString breakdown;     // a small grey line under the trailing value; empty for none
};
Line line(Layout layout, const QJsonObject &row);

} // namespace ReportRows
