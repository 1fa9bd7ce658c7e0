#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the fake back-office received, kept for assertions.
struct RecordedRequest
{
    QByteArray method;                    // "GET", "POST", ...
    QString path;                         // the whole path, "/api/v1/pos/system/status"
    QString route;                        // the path below the client base, "system/status"
    QByteArray rawQuery;                  // as sent, still percent-encoded
    QList<QPair<QString, QString>> query; // decoded, in the order sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Sent again under an "Idempotency-Key" already seen on this route: the server did not
    // act on it a second time.
    bool repeatedKey = false;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    bool hasHeader(const QByteArray &name) const
    {
        for (const auto &entry : headers) {
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    QString queryValue(const QString &key) const
    {
        for (const auto &[k, v] : query) {
            if (k == key)
                return v;
        }
        return {};
    }
    // The body parsed as a JSON object (empty when it is not one).
    QJsonObject jsonBody() const;
    // The segments of `route`: "sales/12" → {"sales", "12"}.
    QStringList segments() const { return route.split(QLatin1Char('/'), Qt::SkipEmptyParts); }
};
