/*
 * Collects key and value pairs in call order and joins them into one encoded query; a repeated key
 * stays as a separate pair.
 */
#include "core/api/posquery.h"

#include <QUrl>

PosQuery &PosQuery::add(const QString &key, const QString &value)
{
    m_items.append({key, value});
    return *this;
}

PosQuery &PosQuery::add(const QString &key, qint64 value)
{
    return add(key, QString::number(value));
}

PosQuery &PosQuery::addFlag(const QString &key, bool set)
{
    if (set)
        add(key, QStringLiteral("1"));
    return *this;
}

QByteArray PosQuery::toEncoded() const
{
    QByteArray out;
    for (const auto &[key, value] : m_items) {
        // Even an empty first pair leaves "=" in out, so this test adds "&" before each later
        // pair.
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(key);
        out += '=';
        out += QUrl::toPercentEncoding(value);
    }
    return out;
}
