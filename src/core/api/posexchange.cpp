#include "core/api/posexchange.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

const QChar isolateStart(0x2066);
const QChar isolateEnd(0x2069);

bool isJsonContentType(const QByteArray &header)
{
    const QByteArray type = header.split(';').constFirst().trimmed().toLower();
    return type == "application/json" || type == "text/json" || type.endsWith("+json");
}

// The body as a value, read the same way for successes and errors: JSON under a JSON
// content type, otherwise (or when it does not parse) the text itself.
QJsonValue bodyValue(const QByteArray &body, const QByteArray &contentType)
{
    if (body.isEmpty())
        return QJsonValue();
    if (isJsonContentType(contentType)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error == QJsonParseError::NoError) {
            if (document.isObject())
                return document.object();
            if (document.isArray())
                return document.array();
        }
    }
    return QString::fromUtf8(body);
}

PosRequestOutcome failure(const PosApiError &error)
{
    PosRequestOutcome outcome;
    outcome.error = error;
    return outcome;
}

PosRequestOutcome objectOutcome(const QJsonDocument &document, bool parsed, int statusCode)
{
    if (!parsed || !document.isObject())
        return failure(PosApiError::typeError(statusCode, PosExchange::typeErrorText()));
    PosRequestOutcome outcome;
    outcome.ok = true;
    outcome.object = document.object();
    return outcome;
}

} // namespace

PosExchange::PosExchange(QNetworkReply *reply,
                         PosRequest *request,
                         PosAnswerKind answer,
                         std::chrono::milliseconds connectTimeout,
                         std::chrono::milliseconds receiveTimeout)
    : QObject(request)
    , m_reply(reply)
    , m_request(request)
    , m_answer(answer)
    , m_receiveTimeout(receiveTimeout)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PosExchange::expire);
    m_timer->start(connectTimeout);

    // The network layer has no connect time-out of its own. Any of these means the connection
    // is up; from then on the receive time-out runs, except while a body is still going out
    // (there is no send time-out).
    connect(reply, &QNetworkReply::encrypted, this, &PosExchange::noteProgress);
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        m_requestSent = true;
        noteProgress();
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        m_uploading = total > 0 && sent < total;
        noteProgress();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &PosExchange::noteProgress);
    connect(reply, &QNetworkReply::downloadProgress, this, &PosExchange::noteProgress);
    // The body is taken as it arrives, so a large answer is never copied in one piece at the end.
    connect(reply, &QNetworkReply::readyRead, this, &PosExchange::takeArrived);
    connect(reply, &QNetworkReply::finished, this, &PosExchange::complete);
}

PosExchange::~PosExchange()
{
    // Only reached without an answer when the client itself goes away.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void PosExchange::noteProgress()
{
    m_connected = true;
    if (m_uploading && !m_requestSent)
        m_timer->stop();
    else
        m_timer->start(m_receiveTimeout);
}

void PosExchange::takeArrived()
{
    if (!m_reply)
        return;
    // In pieces of modest size: they come from (and go back to) the allocator's pools, where
    // one fresh block of several megabytes would be faulted in page by page on the event loop.
    for (qint64 available = m_reply->bytesAvailable(); available > 0;
         available = m_reply->bytesAvailable()) {
        const QByteArray piece = m_reply->read(qMin(available, pieceBytes));
        if (piece.isEmpty())
            break;
        m_bodySize += piece.size();
        m_pieces.append(piece);
    }
}

QByteArray PosExchange::joined(const QList<QByteArray> &pieces, qsizetype size)
{
    if (pieces.size() == 1)
        return pieces.constFirst();
    QByteArray body;
    body.reserve(size);
    for (const QByteArray &piece : pieces)
        body += piece;
    return body;
}

void PosExchange::expire()
{
    m_expired = m_connected ? PosErrorKind::receiveTimeout : PosErrorKind::connectTimeout;
    if (m_reply)
        m_reply->abort(); // finishes the reply at once, through complete()
}

void PosExchange::complete()
{
    m_timer->stop();
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    takeArrived();
    m_reply = nullptr;
    reply->deleteLater();
    const QList<QByteArray> pieces = std::exchange(m_pieces, {});
    const qsizetype bodySize = std::exchange(m_bodySize, 0);

    const QNetworkReply::NetworkError networkError = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;

    if (m_expired) {
        finishWith(failure(PosApiError::requestError(*m_expired, 0, {}, describe(*m_expired, 0))));
        return;
    }
    const bool redirectRefused = networkError == QNetworkReply::TooManyRedirectsError
                                 || networkError == QNetworkReply::InsecureRedirectError;
    if (status != 0 && (status < 200 || status > 299) && !redirectRefused) {
        const QByteArray body = joined(pieces, bodySize);
        finishWith(failure(PosApiError::requestError(PosErrorKind::errorStatus,
                                                     status,
                                                     bodyValue(body, reply->rawHeader("Content-Type")),
                                                     describe(PosErrorKind::errorStatus, status))));
        return;
    }
    if (networkError != QNetworkReply::NoError) {
        const PosErrorKind kind = errorKindFor(networkError, m_connected);
        finishWith(failure(PosApiError::requestError(kind, 0, {}, describe(kind, 0))));
        return;
    }

    PosRequestOutcome outcome;
    outcome.ok = true;
    switch (m_answer) {
    case PosAnswerKind::nothing:
        break;
    case PosAnswerKind::bytes:
        outcome.bytes = joined(pieces, bodySize);
        break;
    case PosAnswerKind::text:
        outcome.text = QString::fromUtf8(joined(pieces, bodySize));
        break;
    case PosAnswerKind::object: {
        // A body under another content type is plain text, never an object.
        if (bodySize == 0 || !isJsonContentType(reply->rawHeader("Content-Type"))) {
            outcome = objectOutcome(QJsonDocument(), false, status);
            break;
        }
        if (bodySize >= offLoopDecodeBytes) {
            decodeAway(pieces, bodySize, status);
            return;
        }
        const QByteArray body = joined(pieces, bodySize);
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        outcome = objectOutcome(document, parseError.error == QJsonParseError::NoError, status);
        break;
    }
    }
    finishWith(outcome);
}

void PosExchange::decodeAway(const QList<QByteArray> &pieces, qsizetype size, int statusCode)
{
    auto promise = std::make_shared<QPromise<QJsonDocument>>();
    QFuture<QJsonDocument> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, pieces, size] {
        // A document that does not parse comes back null, which is not an object.
        promise->addResult(QJsonDocument::fromJson(joined(pieces, size)));
        promise->finish();
    });
    // Runs on this object's thread, and not at all once the request is gone. The document is
    // taken out of the future, so no copy outlives the caller's and gets freed later, at an
    // unrelated moment, on the event loop.
    future.then(this, [this, statusCode](QFuture<QJsonDocument> finished) {
        const QJsonDocument document = finished.takeResult();
        finishWith(objectOutcome(document, !document.isNull(), statusCode));
    });
}

void PosExchange::finishWith(const PosRequestOutcome &outcome)
{
    m_request->finish(outcome);
}

PosErrorKind PosExchange::errorKindFor(QNetworkReply::NetworkError error, bool connected)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::NoError:
        return PosErrorKind::unknown;

    // No connection could be opened, or it broke off before the answer came.
    case E::ConnectionRefusedError:
    case E::HostNotFoundError:
    case E::NetworkSessionFailedError:
    case E::TemporaryNetworkFailureError:
    case E::BackgroundRequestNotAllowedError:
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
        return PosErrorKind::connectionFailure;

    case E::TimeoutError:
    case E::ProxyTimeoutError:
        return connected ? PosErrorKind::receiveTimeout : PosErrorKind::connectTimeout;

    case E::SslHandshakeFailedError:
        return PosErrorKind::certificateRefused;

    // The server answered with a status outside 200..299.
    case E::ContentAccessDenied:
    case E::ContentOperationNotPermittedError:
    case E::ContentNotFoundError:
    case E::AuthenticationRequiredError:
    case E::ContentReSendError:
    case E::ContentConflictError:
    case E::ContentGoneError:
    case E::UnknownContentError:
    case E::ProtocolInvalidOperationError:
    case E::InternalServerError:
    case E::OperationNotImplementedError:
    case E::ServiceUnavailableError:
    case E::UnknownServerError:
        return PosErrorKind::errorStatus;

    // The server closed the connection before the whole head had arrived, a redirect was
    // refused, or something else went wrong in the transfer. Nothing here cancels requests,
    // so a cancellation is unknown too.
    case E::RemoteHostClosedError:
    case E::OperationCanceledError:
    case E::TooManyRedirectsError:
    case E::InsecureRedirectError:
    case E::UnknownNetworkError:
    case E::UnknownProxyError:
    case E::ProxyAuthenticationRequiredError:
    case E::ProtocolUnknownError:
    case E::ProtocolFailure:
        return PosErrorKind::unknown;
    }
    return PosErrorKind::unknown;
}

QString PosExchange::describe(PosErrorKind kind, int statusCode)
{
    switch (kind) {
    case PosErrorKind::connectTimeout:
        return QStringLiteral("انتهت مهلة الاتصال بالخادم");
    case PosErrorKind::sendTimeout:
        return QStringLiteral("انتهت مهلة إرسال الطلب إلى الخادم");
    case PosErrorKind::receiveTimeout:
        return QStringLiteral("انتهت مهلة انتظار رد الخادم");
    case PosErrorKind::certificateRefused:
        return QStringLiteral("تعذر التحقق من شهادة أمان الخادم");
    case PosErrorKind::errorStatus:
        return QStringLiteral("رد الخادم بخطأ (") + isolateStart + QString::number(statusCode)
               + isolateEnd + QLatin1Char(')');
    case PosErrorKind::cancelled:
        return QStringLiteral("أُلغي الطلب");
    case PosErrorKind::connectionFailure:
        return QStringLiteral("تعذر الاتصال بالخادم");
    case PosErrorKind::unknown:
        break;
    }
    return QStringLiteral("حدث خطأ غير متوقع أثناء الاتصال بالخادم");
}

QString PosExchange::typeErrorText()
{
    return QStringLiteral("وصل من الخادم رد بصيغة غير متوقعة");
}

QString PosExchange::unreadableFileText(const QString &path)
{
    return QStringLiteral("تعذر قراءة الملف ") + isolateStart + path + isolateEnd;
}
