#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The query of one request: keys in the order they were added, each value percent-encoded on
// its own. Everything but the unreserved characters is encoded, "+" included, so a search for
// "a+b" is not read as "a b" and a value cannot add keys of its own with "&" or "=".
class PosQuery
{
public:
    PosQuery &add(const QString &key, const QString &value);
    PosQuery &add(const QString &key, qint64 value);
    // A flag goes as "1", and only when it is set.
    PosQuery &addFlag(const QString &key, bool set);

    bool isEmpty() const { return m_items.isEmpty(); }
    QList<QPair<QString, QString>> items() const { return m_items; }
    // "k1=v1&k2=v2", already encoded.
    QByteArray toEncoded() const;

private:
    QList<QPair<QString, QString>> m_items;
};
