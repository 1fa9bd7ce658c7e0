#include "core/api/posexchange.h"

#include "core/api/poserrortext.h"
#include "core/api/posoneshotbody.h"
#include "core/api/posrowcut.h"
#include "core/utils/poscappedtexts.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QTimerEvent>

#include <memory>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

// One thread decodes every large answer. The memory the allocator keeps after an answer below
// PosExchange::trimAfterBytes then stays with that thread's arena, for the next answer to reuse,
// instead of a share of it with an arena for each thread of the global pool. Like the global
// pool, it is waited for when the program ends, so no decode runs on during the exit.
struct DecodeThread : QThreadPool
{
    DecodeThread() { setMaxThreadCount(1); }
};
Q_GLOBAL_STATIC(DecodeThread, decodeThread)

PosRequestOutcome failure(const PosApiError &error)
{
    PosRequestOutcome outcome;
    outcome.error = error;
    return outcome;
}

PosRequestOutcome objectOutcome(const QJsonDocument &document,
                                bool parsed,
                                int statusCode,
                                const QByteArray &body = {})
{
    if (!parsed)
        return failure(PosApiError::typeError(
            statusCode,
            PosExchange::describe(PosErrorKind::unreadableAnswer, statusCode),
            PosErrorKind::unreadableAnswer));
    if (!document.isObject())
        return failure(PosApiError::typeError(statusCode, PosExchange::typeErrorText()));
    PosRequestOutcome outcome;
    outcome.ok = true;
    outcome.object = document.object();
    // Which error is first only matters, and is only looked for, among two or more.
    const QJsonValue errors = outcome.object.value(QLatin1String("errors"));
    if (!body.isEmpty() && errors.isObject() && errors.toObject().size() > 1)
        outcome.errorsOrder = PosErrorText::errorsOrder(body);
    return outcome;
}

} // namespace

PosExchange::PosExchange(QNetworkReply *reply,
                         PosRequest *request,
                         PosAnswerKind answer,
                         const Limits &limits,
                         PosOneShotBody *oneShotBody)
    : QObject(request)
    , m_reply(reply)
    , m_request(request)
    , m_answer(answer)
    , m_receiveTimeout(limits.receive)
    , m_overall(limits.overall)
    , m_quiet(limits.connect) // the network layer has no connect time-out of its own
    , m_oneShotBody(oneShotBody)
{
    // The overall time-out ends a body that trickles in a byte at a time, which the
    // inactivity time-out never does.
    armTimer();
    // Bounds what the network layer hands over ahead of takeArrived(). Qt's network thread
    // learns the limit only as a change made while its request exists, and each request of a
    // reply is a new one there: the first (started a turn later when it has a body, and now
    // and then even without), and each redirect's. A request that missed it reads the body
    // as fast as it comes, queued for this thread in pieces, and readyRead waits until none is
    // pending, so nothing counts against maxAnswerBytes while the queue grows by hundreds of
    // megabytes; given once that has begun, the limit no longer holds, as the bytes read
    // count those pieces too. So it is given again in the turn after each request is made.
    holdReadAhead();
    QTimer::singleShot(0, this, &PosExchange::holdReadAhead);
    connect(reply, &QNetworkReply::redirected, this, [this] {
        QTimer::singleShot(0, this, &PosExchange::holdReadAhead);
    });

    // Any of these means the connection is up; from then on the receive time-out runs, except
    // while a body is still going out (there is no send time-out).
    connect(reply, &QNetworkReply::encrypted, this, &PosExchange::noteProgress);
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        holdReadAhead();
        m_requestSent = true;
        if (m_oneShotBody)
            m_oneShotBody->markSent();
        noteProgress();
    });
    if (oneShotBody) {
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            m_uploading = total > 0 && sent < total;
            noteProgress();
        });
    }
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        noteProgress();
        const QVariant length
            = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (length.isValid() && length.toLongLong() > maxAnswerBytes)
            refuseTooLarge();
    });
    // The body is taken as it arrives, so a large answer is never copied in one piece at the end;
    // each piece that comes is progress.
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        noteProgress();
        takeArrived();
    });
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

void PosExchange::holdReadAhead()
{
    if (m_reply)
        m_reply->setReadBufferSize(readAheadBytes);
}

void PosExchange::armTimer()
{
    m_armedFor = qMin(m_overall, m_quiet);
    m_timer.start(int(qMax<qint64>(m_armedFor.remainingTime(), 0)), this);
}

void PosExchange::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (m_overall.hasExpired() || m_quiet.hasExpired()) {
        m_timer.stop();
        expire();
        return;
    }
    armTimer(); // early, or the inactivity deadline moved on since
}

void PosExchange::noteProgress()
{
    m_connected = true;
    if (m_uploading && !m_requestSent)
        m_quiet = QDeadlineTimer(QDeadlineTimer::Forever);
    else
        m_quiet = QDeadlineTimer(m_receiveTimeout);
    // A later deadline waits for the timer to come; only a nearer one (a receive time-out
    // shorter than the connect time-out) must move it.
    if (m_timer.isActive() && m_quiet < m_armedFor)
        armTimer();
}

void PosExchange::takeArrived()
{
    if (!m_reply)
        return;
    // In pieces of modest size: they come from (and go back to) the allocator's pools, where
    // one fresh block of several megabytes would be faulted in page by page on the event loop.
    // Each piece is filled before the next is begun, however little comes at a time: a body
    // that arrives a few bytes per read must not cost a block and a list entry per read, which
    // is many times the body itself.
    for (qint64 available = m_reply->bytesAvailable(); available > 0;
         available = m_reply->bytesAvailable()) {
        if (m_pieces.isEmpty() || m_pieces.constLast().size() >= pieceBytes) {
            m_pieces.append(QByteArray());
            m_pieces.last().reserve(qMin(available, pieceBytes));
        }
        QByteArray &piece = m_pieces.last();
        const qsizetype filled = piece.size();
        const qint64 wanted = qMin(available, pieceBytes - filled);
        if (piece.capacity() < filled + wanted)
            piece.reserve(pieceBytes);
        piece.resize(filled + wanted);
        const qint64 got = m_reply->read(piece.data() + filled, wanted);
        piece.resize(filled + qMax<qint64>(got, 0));
        if (got <= 0)
            break;
        m_bodySize += got;
        if (m_bodySize > maxAnswerBytes) {
            refuseTooLarge();
            return;
        }
    }
}

void PosExchange::releaseFreedMemory()
{
#if defined(__GLIBC__)
    // The allocator keeps the freed blocks of a large answer for later; between answers they
    // are only resident memory. They go back to the system once the answer's buffers (some
    // freed by the decoding worker and the network layer) are all gone, after this event.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { malloc_trim(0); });
#endif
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

void PosExchange::refuseTooLarge()
{
    m_pieces.clear();
    m_bodySize = 0;
    releaseFreedMemory();
    m_expired = PosErrorKind::answerTooLarge;
    if (m_reply && !m_reply->isFinished())
        m_reply->abort(); // finishes the reply at once, through complete()
}

void PosExchange::complete()
{
    m_timer.stop();
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    if (!m_expired)
        takeArrived();
    m_reply = nullptr;
    reply->deleteLater();
    QList<QByteArray> pieces = std::exchange(m_pieces, {});
    const qsizetype bodySize = std::exchange(m_bodySize, 0);

    const QNetworkReply::NetworkError networkError = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;

    if (m_expired) {
        finishWith(failure(PosApiError::requestError(*m_expired, 0, {}, describe(*m_expired, 0))));
        return;
    }
    // No answer came for a request that went out and must not go again: the server may have
    // acted on it, which no other kind of failure says.
    const bool resendRefused = m_oneShotBody && m_oneShotBody->resendRefused();
    if (status == 0 && networkError != QNetworkReply::NoError
        && (resendRefused
            || (m_oneShotBody && m_requestSent
                && networkError != QNetworkReply::SslHandshakeFailedError))) {
        finishWith(failure(PosApiError::requestError(
            PosErrorKind::droppedAfterSend, 0, {}, describe(PosErrorKind::droppedAfterSend, 0))));
        return;
    }
    const bool redirectRefused = networkError == QNetworkReply::TooManyRedirectsError
                                 || networkError == QNetworkReply::InsecureRedirectError;
    if (status != 0 && (status < 200 || status > 299) && !redirectRefused) {
        const QByteArray body = joined(pieces, bodySize);
        const QJsonValue value = bodyValue(body, reply->rawHeader("Content-Type"));
        PosApiError error = PosApiError::requestError(
            PosErrorKind::errorStatus, status, value, describe(PosErrorKind::errorStatus, status));
        if (value.isObject())
            error.setErrorsOrder(PosErrorText::errorsOrder(body));
        finishWith(failure(error));
        return;
    }
    if (networkError != QNetworkReply::NoError) {
        PosErrorKind kind = errorKindFor(networkError, m_connected);
        // A refusal without a status (a head too large for the network layer to read) is no
        // answer at all: the connection failed.
        if (kind == PosErrorKind::errorStatus && status == 0)
            kind = PosErrorKind::connectionFailure;
        // A content error under a success status is a body the network layer would not read
        // (one that inflates past its limit, say): an answer that cannot be read, not a refusal.
        if (kind == PosErrorKind::errorStatus) {
            finishWith(objectOutcome(QJsonDocument(), false, status));
            return;
        }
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
            // Not JSON at all: the answer cannot be read.
            outcome = objectOutcome(QJsonDocument(), false, status);
            break;
        }
        if (bodySize >= offLoopDecodeBytes) {
            // Handed over whole: the body's memory goes back on the worker, with the rest.
            decodeAway(std::move(pieces), bodySize, status);
            return;
        }
        const QByteArray body = withKeptRows(joined(pieces, bodySize), m_keepRows);
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        // No text of the answer has more characters than the body has bytes.
        const qsizetype cutAt = body.size() > m_maxTextChars ? m_maxTextChars : 0;
        outcome = objectOutcome(keptRows(cutTexts(document, cutAt), m_keepRows),
                                parseError.error == QJsonParseError::NoError,
                                status,
                                body);
        break;
    }
    }
    finishWith(outcome);
}

void PosExchange::decodeAway(QList<QByteArray> pieces, qsizetype size, int statusCode)
{
    // A worker parses; the watcher, owned by this exchange, brings the document back to this
    // thread, and is gone with the exchange if the request goes first.
    auto promise = std::make_shared<QPromise<QJsonDocument>>();
    m_decodeStatus = statusCode;
    m_decoding = new QFutureWatcher<QJsonDocument>(this);
    connect(m_decoding, &QFutureWatcherBase::finished, this, &PosExchange::decoded);
    promise->start();
    m_decoding->setFuture(promise->future());
    decodeThread()->start([promise,
                           pieces = std::move(pieces),
                           size,
                           keep = m_keepRows,
                           chars = m_maxTextChars]() mutable {
        // A document that does not parse comes back null, which is not an object.
        QJsonDocument document = QJsonDocument::fromJson(withKeptRows(joined(pieces, size), keep));
        pieces.clear();
        promise->addResult(keptRows(cutTexts(document, chars), keep));
        promise->finish();
        // The body and the rows dropped go here, after the answer is on its way. Their memory
        // stays with this thread's allocator arena, which glibc keeps for the process: a
        // catalogue-wide search would leave a hundred megabytes or more behind each time. A
        // smaller answer's memory is kept for the next one of its size instead: handed back,
        // every page of it was faulted in again by the next decode, which then took five to
        // eight times as long (12 ms became 65-95 ms of CPU for a 2 MB answer).
        document = QJsonDocument();
#if defined(__GLIBC__)
        if (size >= trimAfterBytes)
            malloc_trim(0);
#endif
    });
}

QByteArray PosExchange::withKeptRows(QByteArray body, int rows)
{
    // Parsed whole (and cut after) when the cut cannot tell where the rows end.
    return PosRowCut::firstRows(body, rows).value_or(body);
}

QJsonDocument PosExchange::cutTexts(const QJsonDocument &document, qsizetype chars)
{
    if (chars <= 0 || !document.isObject())
        return document;
    return QJsonDocument(posCappedTexts(document.object(), chars));
}

QJsonDocument PosExchange::keptRows(const QJsonDocument &document, int rows)
{
    if (rows <= 0 || !document.isObject())
        return document;
    QJsonObject answer = document.object();
    const QJsonValue dataValue = answer.value(QLatin1String("data"));
    if (!dataValue.isObject())
        return document;
    QJsonObject data = dataValue.toObject();
    const QJsonValue itemsValue = data.value(QLatin1String("items"));
    if (!itemsValue.isArray())
        return document;
    const QJsonArray items = itemsValue.toArray();
    if (items.size() <= rows)
        return document;
    QJsonArray kept;
    // Read in place: a value made of each row left out would cost a reference of its own.
    qsizetype i = 0;
    for (auto row = items.constBegin(); row != items.constEnd(); ++row, ++i) {
        if (!row->isObject())
            return document;
        if (i < rows)
            kept.append(*row);
    }
    data.insert(QLatin1String("items"), kept);
    answer.insert(QLatin1String("data"), data);
    return QJsonDocument(answer);
}

void PosExchange::decoded()
{
    const QFuture<QJsonDocument> future = m_decoding->future();
    const QJsonDocument document = future.resultCount() > 0 ? future.result() : QJsonDocument();
    // The result store goes now, not with the watcher at some later moment.
    m_decoding->setFuture(QFuture<QJsonDocument>());
    // No trim here: the worker trimmed every arena once the body was freed, and a second trim
    // on this thread held the event loop for 45-110 ms after a catalogue-wide search.
    finishWith(objectOutcome(document, !document.isNull(), m_decodeStatus));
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
    case PosErrorKind::answerTooLarge:
        return QStringLiteral("رد الخادم أكبر من الحد المسموح");
    case PosErrorKind::unreadableAnswer:
        return QStringLiteral("تعذرت قراءة رد الخادم");
    case PosErrorKind::droppedAfterSend:
        return QStringLiteral("انقطع الاتصال بعد إرسال الطلب، وقد يكون الخادم استلمه");
    case PosErrorKind::unknown:
    case PosErrorKind::refused: // never raised by the exchange: a refusal carries its own text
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
