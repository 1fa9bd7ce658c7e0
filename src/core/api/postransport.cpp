#include "core/api/postransport.h"

#include "core/api/posexchange.h"
#include "core/api/posoneshotbody.h"
#include "core/api/posrequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

PosTransport::PosTransport(const QUrl &clientBase, const PosApiTimeouts &timeouts, QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_clientBase(clientBase)
    , m_clientBaseText(clientBase.toString(QUrl::FullyEncoded))
    , m_timeouts(timeouts)
{
    // Redirects stay on the server's own origin: the token header must not travel to another
    // host, and https is never downgraded.
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    prepareTemplate();
}

PosTransport::~PosTransport() = default;

void PosTransport::setAuthorization(const QByteArray &value)
{
    m_authorization = value;
    prepareTemplate();
}

void PosTransport::prepareTemplate()
{
    QNetworkRequest http;
    http.setRawHeader("Accept", "application/json");
    if (!m_authorization.isEmpty())
        http.setRawHeader("Authorization", m_authorization);
    http.setRawHeader("Content-Type", "application/json");
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::SameOriginRedirectPolicy);
    http.setMaximumRedirectsAllowed(5);
    m_template = http;
}

QUrl PosTransport::urlFor(const PosApiRequest &request) const
{
    auto known = m_pathUrls.constFind(request.path);
    if (known == m_pathUrls.constEnd()) {
        if (m_pathUrls.size() >= maxKnownPaths)
            m_pathUrls.clear();
        known = m_pathUrls.insert(request.path,
                                  QUrl(m_clientBaseText + request.path, QUrl::StrictMode));
    }
    QUrl url = *known;
    if (!request.query.isEmpty())
        url.setQuery(QString::fromLatin1(request.query.toEncoded()), QUrl::StrictMode);
    return url;
}

bool PosTransport::isSafeHeaderValue(const QByteArray &value)
{
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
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
    request->setAbortable(planned.method == "GET");
    if (!planned.refusal.isEmpty())
        return failLater(request, planned.refusal);

    if (!isSafeHeaderValue(m_authorization) || !isSafeHeaderValue(planned.idempotencyKey))
        return failLater(request, QStringLiteral("قيمة غير صالحة في ترويسة الطلب"));

    QNetworkRequest http(m_template);
    http.setUrl(urlFor(planned));
    if (!planned.idempotencyKey.isEmpty())
        http.setRawHeader("Idempotency-Key", planned.idempotencyKey);
    // Only a read follows a redirect. The network layer would send a write's redirect on as a
    // GET without its body, and that GET's success would pass for the write's: a 3xx answer
    // to a write is a failure of its own.
    if (planned.method != "GET")
        http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);

    // Anything but a read goes out at most once, uploads included: the network layer would
    // otherwise send it again by itself when the connection breaks after the request was sent.
    QNetworkReply *reply = nullptr;
    PosOneShotBody *oneShot = nullptr;
    const bool upload = std::holds_alternative<PosForm>(planned.body);
    if (const auto *form = std::get_if<PosForm>(&planned.body)) {
        QString unreadable;
        const std::optional<PosForm::Encoded> encoded = form->encode(&unreadable);
        if (!encoded)
            return failLater(request, PosExchange::unreadableFileText(unreadable));
        http.setRawHeader("Content-Type", encoded->contentType);
        oneShot = new PosOneShotBody(encoded->body);
    } else {
        const auto *json = std::get_if<PosJsonObject>(&planned.body);
        if (!json && planned.method == "GET")
            reply = m_manager->get(http);
        else
            oneShot = new PosOneShotBody(json ? json->toJson() : QByteArray());
    }
    if (oneShot) {
        http.setHeader(QNetworkRequest::ContentLengthHeader, oneShot->size());
        reply = m_manager->sendCustomRequest(http, planned.method, oneShot);
        oneShot->setParent(reply);
    }

    const bool longRequest = planned.longWait || upload;
    auto *exchange
        = new PosExchange(reply,
                          request,
                          planned.answer,
                          {m_timeouts.connect,
                           planned.longWait ? m_timeouts.longReceive : m_timeouts.receive,
                           longRequest ? m_timeouts.longOverall : m_timeouts.overall},
                          oneShot);
    exchange->setKeepRows(planned.keepRows);
    exchange->setMaxTextChars(planned.maxTextChars);
    return request;
}
