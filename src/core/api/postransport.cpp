#include "core/api/postransport.h"

#include "core/api/posexchange.h"
#include "core/api/posrequest.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

PosTransport::PosTransport(const QUrl &clientBase, const PosApiTimeouts &timeouts, QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_clientBase(clientBase)
    , m_timeouts(timeouts)
{
    // Redirects stay on the server's own origin: the token header must not travel to another
    // host, and https is never downgraded.
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

PosTransport::~PosTransport() = default;

QUrl PosTransport::urlFor(const PosApiRequest &request) const
{
    QUrl url(m_clientBase.toString(QUrl::FullyEncoded) + request.path, QUrl::StrictMode);
    if (!request.query.isEmpty())
        url.setQuery(QString::fromLatin1(request.query.toEncoded()), QUrl::StrictMode);
    return url;
}

namespace {

// Fails the request after the caller has attached its handlers.
PosRequest *failLater(PosRequest *request, const QString &description)
{
    const PosApiError error = PosApiError::requestError(PosErrorKind::unknown, 0, {}, description);
    QTimer::singleShot(0, request, [request, error] {
        PosRequestOutcome outcome;
        outcome.error = error;
        request->finish(outcome);
    });
    return request;
}

} // namespace

PosRequest *PosTransport::send(const PosApiRequest &planned)
{
    auto *request = new PosRequest(this);
    if (!planned.refusal.isEmpty())
        return failLater(request, planned.refusal);

    QNetworkRequest http(urlFor(planned));
    http.setRawHeader("Accept", "application/json");
    if (!m_authorization.isEmpty())
        http.setRawHeader("Authorization", m_authorization);
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::SameOriginRedirectPolicy);
    http.setMaximumRedirectsAllowed(5);

    QNetworkReply *reply = nullptr;
    if (const auto *form = std::get_if<PosForm>(&planned.body)) {
        QString unreadable;
        QHttpMultiPart *multiPart = form->build(nullptr, &unreadable);
        if (!multiPart)
            return failLater(request, PosExchange::unreadableFileText(unreadable));
        // QNetworkAccessManager writes "multipart/form-data; boundary=..." itself.
        reply = m_manager->sendCustomRequest(http, planned.method, multiPart);
        multiPart->setParent(reply);
    } else {
        http.setRawHeader("Content-Type", "application/json");
        if (const auto *json = std::get_if<PosJsonObject>(&planned.body))
            reply = m_manager->sendCustomRequest(http, planned.method, json->toJson());
        else if (planned.method == "GET")
            reply = m_manager->get(http);
        else if (planned.method == "DELETE")
            reply = m_manager->deleteResource(http);
        else
            reply = m_manager->sendCustomRequest(http, planned.method, QByteArray());
    }

    new PosExchange(reply,
                    request,
                    planned.answer,
                    m_timeouts.connect,
                    planned.longWait ? m_timeouts.longReceive : m_timeouts.receive);
    return request;
}
