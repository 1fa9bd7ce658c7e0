#pragma once

#include "core/api/posapirequest.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

class PosRequest;
class QNetworkAccessManager;

// How long a request may wait. The defaults are the production values; tests shorten them.
struct PosApiTimeouts
{
    std::chrono::milliseconds connect{20'000}; // until the connection is up
    std::chrono::milliseconds receive{30'000}; // for the answer's head, and any pause in its body
    std::chrono::milliseconds longReceive{300'000}; // the same for the product import
    // From the start to the end of the answer, however steadily it trickles in.
    std::chrono::milliseconds overall{120'000};
    std::chrono::milliseconds longOverall{300'000}; // uploads and the product import
};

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
    void setAuthorization(const QByteArray &value) { m_authorization = value; }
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
    QNetworkAccessManager *m_manager;
    QUrl m_clientBase;
    // The base as every request's address begins, encoded once rather than per request.
    QString m_clientBaseText;
    PosApiTimeouts m_timeouts;
    QByteArray m_authorization;
};
