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

PosRequest *PosTransport::send(const PosApiRequest &spec)
{
    auto *request = new PosRequest(this);

    QNetworkRequest http(urlFor(spec));
    http.setRawHeader("Accept", "application/json");
    if (!m_authorization.isEmpty())
        http.setRawHeader("Authorization", m_authorization);
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::SameOriginRedirectPolicy);
    http.setMaximumRedirectsAllowed(5);

    QNetworkReply *reply = nullptr;
    if (const auto *form = std::get_if<PosForm>(&spec.body)) {
        QString unreadable;
        QHttpMultiPart *multiPart = form->build(nullptr, &unreadable);
        if (!multiPart) {
            const PosApiError error = PosApiError::requestError(PosErrorKind::unknown,
                                                                0,
                                                                QJsonValue(),
                                                                PosExchange::unreadableFileText(
                                                                    unreadable));
            QTimer::singleShot(0, request, [request, error] {
                request->finish(PosRequestOutcome{false, {}, {}, {}, error});
            });
            return request;
        }
        // QNetworkAccessManager writes "multipart/form-data; boundary=..." itself.
        reply = m_manager->sendCustomRequest(http, spec.method, multiPart);
        multiPart->setParent(reply);
    } else {
        http.setRawHeader("Content-Type", "application/json");
        if (const auto *json = std::get_if<PosJsonObject>(&spec.body))
            reply = m_manager->sendCustomRequest(http, spec.method, json->toJson());
        else if (spec.method == "GET")
            reply = m_manager->get(http);
        else if (spec.method == "DELETE")
            reply = m_manager->deleteResource(http);
        else
            reply = m_manager->sendCustomRequest(http, spec.method, QByteArray());
    }

    new PosExchange(reply,
                    request,
                    spec.answer,
                    m_timeouts.connect,
                    spec.longWait ? m_timeouts.longReceive : m_timeouts.receive);
    return request;
}
