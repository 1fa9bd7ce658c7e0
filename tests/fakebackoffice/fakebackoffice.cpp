/*
 * Answers HTTP requests on localhost from a table of routes and keeps a record of what came in and
 * what went out. handleRequest() records a request and signals it, picks the reply (an answer kept
 * for its idempotency key, a queued reply, the route's handler or the fallback) and passes it to
 * answer(). That one writes, delays, drops or withholds it, and notes each answer that is over in
 * m_answered, which the waiting methods poll. Server and waiting tests share one thread, so
 * nothing is answered unless its event loop runs.
 */
#include "fakebackoffice.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <memory>

namespace {

// Ends in a slash, so cutting it off leaves "system/status" without a leading one, the form in
// which routes are registered.
const QString clientBasePath = QStringLiteral("/api/v1/pos/");

// The names are upper case because findRoute() compares them byte for byte with the method given
// to on() or enqueue().
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "UNKNOWN";
    }
}

// A status not listed still gets a word, which keeps the status line complete; 418 is sent as "418
// Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// A body that is not valid JSON, or whose top level is an array, comes out as an empty object, so
// the result alone does not tell "{}" from a broken body.
QJsonObject RecordedRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body).object();
}

FakeBackOffice::FakeBackOffice(QObject *parent)
    : QAbstractHttpServer(parent)
{
    // handleRequest() calls the fallback without testing it, and calling an empty std::function
    // throws. Whatever setFallback() puts in its place must be callable too.
    m_fallback = [](const RecordedRequest &request) {
        return FakeReply::error(404, QStringLiteral("No route for ") + request.route);
    };
}

FakeBackOffice::~FakeBackOffice() = default;

quint16 FakeBackOffice::start(quint16 port)
{
    // A failed listen returns 0, so port() and origin() give a usable address only after a
    // successful start.
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port;
}

QString FakeBackOffice::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// Replaces the handler of a route registered before and leaves the replies queued on it in place.
void FakeBackOffice::on(const QByteArray &method, const QString &route, Handler handler)
{
    routeFor(method, route).handler = std::move(handler);
}

void FakeBackOffice::on(const QByteArray &method, const QString &route, const FakeReply &reply)
{
    // The reply is captured by value, so each request to the route gets a fresh copy of it.
    on(method, route, [reply](const RecordedRequest &) { return reply; });
}

FakeBackOffice::Handler FakeBackOffice::handler(const QByteArray &method,
                                                const QString &route) const
{
    const QStringList pattern = route.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const Route &candidate : m_routes) {
        if (candidate.method == method && candidate.pattern == pattern)
            return candidate.handler;
    }
    return {};
}

// Creates the route when there is none. A route that has nothing but queued replies goes to the
// fallback once they are used up.
void FakeBackOffice::enqueue(const QByteArray &method, const QString &route, const FakeReply &reply)
{
    routeFor(method, route).queued.append(reply);
}

void FakeBackOffice::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

// Drops handlers and queued replies together. The recorded requests, the answers kept for
// idempotency keys and the fallback stay.
void FakeBackOffice::clearRoutes()
{
    m_routes.clear();
}

// The route is compared as plain text, so "*" finds nothing here, unlike in answeredCount(): each
// concrete route has to be asked for by itself.
QList<RecordedRequest> FakeBackOffice::requests(const QByteArray &method,
                                                const QString &route) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_requests) {
        if (request.method == method && request.route == route)
            found.append(request);
    }
    return found;
}

int FakeBackOffice::count(const QByteArray &method, const QString &route) const
{
    return int(requests(method, route).size());
}

// repeatedKey is set before a reply is chosen, so a request refused with 422 counts here as well;
// only repeats of a key already taken are left out.
int FakeBackOffice::keptCount(const QByteArray &method, const QString &route) const
{
    const QList<RecordedRequest> found = requests(method, route);
    return int(std::count_if(found.cbegin(), found.cend(), [](const RecordedRequest &request) {
        return !request.repeatedKey;
    }));
}

int FakeBackOffice::openConnections() const
{
    int open = 0;
    const QList<QTcpServer *> listeners = servers();
    for (const QTcpServer *server : listeners) {
        // QTcpServer is the parent of the sockets it accepts, which makes them reachable from
        // here. One that is closing may still be among its children, hence the test of the state.
        const QList<QTcpSocket *> sockets = server->findChildren<QTcpSocket *>();
        open += int(std::count_if(sockets.cbegin(), sockets.cend(), [](const QTcpSocket *socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        }));
    }
    return open;
}

void FakeBackOffice::closeAllConnections()
{
    const QList<QTcpServer *> listeners = servers();
    for (QTcpServer *server : listeners) {
        const QList<QTcpSocket *> sockets = server->findChildren<QTcpSocket *>();
        // abort() closes at once and discards what is still unsent, so no client has to cooperate.
        for (QTcpSocket *socket : sockets)
            socket->abort();
    }
}

bool FakeBackOffice::matches(const QStringList &pattern, const QStringList &segments)
{
    if (pattern.size() != segments.size())
        return false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) != QLatin1String("*") && pattern.at(i) != segments.at(i))
            return false;
    }
    return true;
}

// Returns a pointer into m_routes, or null when nothing matches. It is good only until the list
// next changes.
FakeBackOffice::Route *FakeBackOffice::findRoute(const QByteArray &method, const QString &route)
{
    const QStringList segments = route.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Exact routes win over wildcard ones, so "sales/held" is not taken by "sales/*".
    Route *wildcard = nullptr;
    for (Route &candidate : m_routes) {
        if (candidate.method != method || !matches(candidate.pattern, segments))
            continue;
        if (!candidate.pattern.contains(QStringLiteral("*")))
            return &candidate;
        // Among several matching wildcard routes the one registered first wins; the search goes on
        // because an exact route may still follow.
        if (!wildcard)
            wildcard = &candidate;
    }
    return wildcard;
}

FakeBackOffice::Route &FakeBackOffice::routeFor(const QByteArray &method, const QString &route)
{
    const QStringList pattern = route.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (Route &candidate : m_routes) {
        if (candidate.method == method && candidate.pattern == pattern)
            return candidate;
    }
    m_routes.append(Route{method, pattern, {}, {}});
    return m_routes.last();
}

bool FakeBackOffice::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    const QUrl url = request.url();
    recorded.path = url.path(QUrl::FullyEncoded);
    // Percent-decoding comes after the base path is cut off. A path outside that base is kept
    // whole and still encoded, so it can only match a route written that way.
    recorded.route
        = recorded.path.startsWith(clientBasePath)
              ? QUrl::fromPercentEncoding(recorded.path.mid(clientBasePath.size()).toUtf8())
              : recorded.path;
    recorded.rawQuery = url.query(QUrl::FullyEncoded).toUtf8();
    const QUrlQuery query(url);
    recorded.query = query.queryItems(QUrl::FullyDecoded);
    recorded.headers = request.headers();
    recorded.body = request.body();
    const QByteArray idempotencyKey = recorded.header("Idempotency-Key");
    // Method and route are part of the stored key: the same Idempotency-Key sent to another route
    // is a new request there.
    const QByteArray keyed = recorded.method + ' ' + recorded.route.toUtf8() + ' ' + idempotencyKey;
    // Without a key the end iterator stands for "not seen". The iterator is read again after the
    // signal below, so a listener must not cause another answer to be stored in between.
    const auto seen = idempotencyKey.isEmpty() ? m_idempotentAnswers.constEnd()
                                               : m_idempotentAnswers.constFind(keyed);
    recorded.repeatedKey = seen != m_idempotentAnswers.constEnd();
    // Appended before the signal and before any handler runs, so both already find this request in
    // requests().
    m_requests.append(recorded);
    emit requestReceived(recorded);

    FakeReply reply;
    // A repeat whose first answer never left has an entry without a value. It goes on to its
    // route, where a handler can tell it by repeatedKey, as the one made by actThenDrop() does.
    if (recorded.repeatedKey && seen->has_value()) {
        reply = **seen;
    } else if (Route *route = findRoute(recorded.method, recorded.route)) {
        // Taking a queued reply uses it up: with one 422 queued over a standing 200, the first
        // request gets 422 and the second 200.
        if (!route->queued.isEmpty())
            reply = route->queued.takeFirst();
        else if (route->handler)
            reply = route->handler(recorded);
        else
            reply = m_fallback(recorded);
    } else {
        reply = m_fallback(recorded);
    }
    // Only a request the server took (a success, or one whose answer never left) is kept
    // under its key; one it refused or failed may be sent again and acted on then.
    const bool taken
        = reply.mode != FakeReply::Mode::respond || (reply.status >= 200 && reply.status <= 299);
    if (!idempotencyKey.isEmpty() && !recorded.repeatedKey && taken) {
        // The answer the server meant to give, kept for the repeats even when it was lost.
        std::optional<FakeReply> kept;
        // A dropped or hanging reply stores an empty optional: the key counts as taken, but there
        // is no answer to replay.
        if (reply.mode == FakeReply::Mode::respond) {
            kept = reply;
            // Only the first request waits for the delay; a repeat is answered at once.
            kept->delayMs = 0;
        }
        m_idempotentAnswers.insert(keyed, kept);
    }
    answer(socket, recorded, reply);
    // Tells the base class that the request is dealt with, even when its answer is still to come;
    // false would make it call missingHandler().
    return true;
}

void FakeBackOffice::actThenDrop(const QByteArray &method, const QString &route, int count)
{
    // Copied now, so the wrapper below keeps using the answer the route has at this moment. A
    // later on() for the route replaces the wrapper itself.
    const Handler acting = handler(method, route);
    // Held through shared pointers because a std::function copies its lambda: all copies of the
    // handler must count down the same number and find the same answers.
    auto left = std::make_shared<int>(count);
    auto meant = std::make_shared<QHash<QByteArray, FakeReply>>();
    on(method, route, [acting, left, meant](const RecordedRequest &request) {
        const QByteArray key = request.header("Idempotency-Key");
        // With count 1, the first request under a key is acted on, its reply stored here and its
        // connection dropped. The repeat arrives with repeatedKey set and gets that stored reply,
        // without a second call of the old handler.
        if (request.repeatedKey && meant->contains(key))
            return meant->value(key);
        FakeReply reply = acting ? acting(request) : FakeReply::ok();
        if (*left <= 0)
            return reply;
        --*left;
        if (!key.isEmpty())
            meant->insert(key, reply);
        return FakeReply::dropped();
    });
}

void FakeBackOffice::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    write(socket, FakeReply::error(404, QStringLiteral("Not found")), false);
}

void FakeBackOffice::answer(QTcpSocket *socket,
                            const RecordedRequest &request,
                            const FakeReply &reply)
{
    // Neither written nor noted, so the answer counts never include it and a wait that depends on
    // it runs into its timeout.
    if (reply.mode == FakeReply::Mode::hang)
        return;
    // The client may close during the delay and the socket be deleted; the QPointer is null then.
    // Request and reply are captured by value because the caller's objects are gone when the timer
    // fires.
    const QPointer<QTcpSocket> target(socket);
    auto deliver = [this, target, request, reply] {
        // Checked at delivery and not when the request came in, since what matters is whether the
        // client is still there when the answer is due.
        const bool open = target && target->state() == QAbstractSocket::ConnectedState;
        if (!open || reply.mode == FakeReply::Mode::drop) {
            if (open)
                target->abort();
            noteAnswered(request, false);
            return;
        }
        if (reply.delayMs <= 0) {
            // Counts as delivered once handed to the socket, before the client has read it.
            write(target, reply, false);
            noteAnswered(request, true);
            return;
        }
        // A late answer closes its connection, and has left once the client closed its end:
        // the client has read all of it then, so a test that waits for it sees what it did.
        connect(target, &QAbstractSocket::disconnected, this, [this, request] {
            noteAnswered(request, true);
        });
        // The "Connection: close" sent here is what makes the client hang up after reading, which
        // in turn sets off the signal connected above.
        write(target, reply, true);
    };
    // With this server as its context the timer does not run the lambda after the server is
    // destroyed.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, deliver);
    else
        deliver();
}

void FakeBackOffice::noteAnswered(const RecordedRequest &request, bool delivered)
{
    // Added before the signal goes out, so a listener that asks answeredCount() finds this answer
    // included.
    m_answered.append({request.method, request.route.split(QLatin1Char('/'), Qt::SkipEmptyParts)});
    emit answered(request, delivered);
}

int FakeBackOffice::answeredCount(const QByteArray &method, const QString &route) const
{
    const QStringList pattern = route.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return int(std::count_if(m_answered.cbegin(), m_answered.cend(), [&](const auto &answered) {
        return answered.first == method && matches(pattern, answered.second);
    }));
}

bool FakeBackOffice::waitUntilAnswered(const QByteArray &method,
                                       const QString &route,
                                       int timeoutMs)
{
    const QStringList pattern = route.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The target is fixed at the time of the call; requests that arrive during the wait do not
    // raise it.
    const auto received = std::count_if(
        m_requests.cbegin(), m_requests.cend(), [&](const RecordedRequest &request) {
            return request.method == method
                   && matches(pattern, request.route.split(QLatin1Char('/'), Qt::SkipEmptyParts));
        });
    return waitForAnswers(method, route, int(received), timeoutMs);
}

bool FakeBackOffice::waitForAnswers(const QByteArray &method,
                                    const QString &route,
                                    int count,
                                    int timeoutMs)
{
    // qWaitFor() runs the event loop between its checks, which the server needs to send anything
    // at all. When enough answers have left already it returns without waiting.
    if (!QTest::qWaitFor([&] { return answeredCount(method, route) >= count; }, timeoutMs))
        return false;
    // The client's network thread has read the answer; what it handed to this thread is
    // handled before the caller looks.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return true;
}

void FakeBackOffice::write(QTcpSocket *socket, const FakeReply &reply, bool closing)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                      + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // Sent even for an empty body: on a connection kept open, the length is how the client knows
    // where the answer ends.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += closing ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    socket->write(head + reply.body);
}
