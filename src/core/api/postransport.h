#pragma once

#include "core/api/posapirequest.h"
#include "core/api/posapitimeouts.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

class PosRequest;
class QNetworkAccessManager;

// The network core of PosApi: one connection pool, the default headers and the token, and
// the turning of replies into outcomes. It keeps no other state, never retries and logs
// nothing.
class PosTransport : public QObject
{
    Q_OBJECT

public:
    PosTransport(const QUrl &clientBase, const PosApiTimeouts &timeouts, QObject *parent = nullptr);
    ~PosTransport() override;

    QUrl clientBase() const { return m_clientBase; }
    void setTimeouts(const PosApiTimeouts &timeouts) { m_timeouts = timeouts; }
    PosApiTimeouts timeouts() const { return m_timeouts; }
    void setAuthorization(const QByteArray &value);
    bool hasAuthorization() const { return !m_authorization.isEmpty(); }

    // Starts the request. The returned request finishes exactly once, never before the caller
    // has returned to the event loop.
    PosRequest *send(const PosApiRequest &request);

    // The address of a request: the client base, the path and the encoded query.
    QUrl urlFor(const PosApiRequest &request) const;

    // A header value with a control character (CR and LF above all) could add headers of its
    // own; such a request is refused before anything is sent.
    static bool isSafeHeaderValue(const QByteArray &value);

private:
    void prepareTemplate();

    QNetworkAccessManager *m_manager;
    QUrl m_clientBase;
    // The base as every request's address begins, encoded once rather than per request.
    QString m_clientBaseText;
    PosApiTimeouts m_timeouts;
    QByteArray m_authorization;
    // What every request carries (headers, redirect rules), made once per token: each request
    // starts as a copy, which shares it.
    QNetworkRequest m_template;
    // The address of each path asked for, parsed once: a client asks for a few dozen paths
    // again and again (the status poll every few seconds). Emptied when it grows past
    // maxKnownPaths, as paths with ids in them have no end.
    mutable QHash<QString, QUrl> m_pathUrls;
    static constexpr qsizetype maxKnownPaths = 256;
};
