#pragma once

#include "fakereply.h"
#include "recordedrequest.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QList>

#include <functional>
#include <optional>

class QTcpSocket;

// A stand-in for the back-office on 127.0.0.1, speaking the same protocol: the envelope
// {status, message, data}, errors under 422. Routes are matched below "/api/v1/pos/"; a route
// segment "*" matches any one segment. Scripted replies queued with `enqueue` are used first,
// then the handler of the route, else 404. Every request is recorded. A request carrying an
// "Idempotency-Key" that the server already took on its route (answered with success, or
// not answered at all) is not acted on again: it gets the answer the first one got (when that
// one was answered) and counts as a repeat.
class FakeBackOffice : public QAbstractHttpServer
{
    Q_OBJECT

public:
    using Handler = std::function<FakeReply(const RecordedRequest &request)>;

    explicit FakeBackOffice(QObject *parent = nullptr);
    ~FakeBackOffice() override;

    // Listens on 127.0.0.1 (port 0: any free port). Returns the port, 0 on failure.
    quint16 start(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT", the value to give TessalApiConfig::setHostOverride.
    QString origin() const;

    // The standing answer of a route ("GET", "system/status").
    void on(const QByteArray &method, const QString &route, Handler handler);
    void on(const QByteArray &method, const QString &route, const FakeReply &reply);
    // The standing answer of a route, empty when it has none: a demo module that answers
    // some requests of a route itself hands the others on to it.
    Handler handler(const QByteArray &method, const QString &route) const;
    // The next `count` requests of a route are acted on by its standing answer and their
    // connection then closed before any answer: the write is recorded, its answer lost. A
    // repeat of their key later gets the answer they were meant to have, without acting again.
    void actThenDrop(const QByteArray &method, const QString &route, int count = 1);
    // One-off answers for a route, used in order before its standing answer.
    void enqueue(const QByteArray &method, const QString &route, const FakeReply &reply);
    // Answers that match no route: default 404 envelope.
    void setFallback(Handler handler);
    void clearRoutes();

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QByteArray &method, const QString &route) const;
    int count(const QByteArray &method, const QString &route) const;
    // The requests of a route that the server acted on: repeats of an idempotency key left out.
    int keptCount(const QByteArray &method, const QString &route) const;
    void clearRequests()
    {
        m_requests.clear();
        m_answered.clear();
    }
    // The answers of a route that have left the server: written, dropped, or given up because
    // the client had closed the connection (a call it abandoned). A hanging request has none.
    // A segment "*" of `route` matches any one segment.
    int answeredCount(const QByteArray &method, const QString &route) const;
    // Waits until `count` answers of a route have left, and what the client made of them has
    // been handled: a late answer that should change nothing is waited for, then the screen
    // is checked, instead of sleeping for its delay. A delayed answer closes its connection
    // and counts once the client closed its end (it has read the whole answer then).
    [[nodiscard]] bool
    waitForAnswers(const QByteArray &method, const QString &route, int count, int timeoutMs = 5000);
    // The same for every request of the route received so far.
    [[nodiscard]] bool
    waitUntilAnswered(const QByteArray &method, const QString &route, int timeoutMs = 5000);
    // Connections from clients that are still open (a client that aborts a request closes its).
    int openConnections() const;
    // Connections closed and hanging requests given up, so tests end cleanly.
    void closeAllConnections();

signals:
    void requestReceived(const RecordedRequest &request);
    // An answer has left for `request`; `delivered` is false when the client had already
    // closed the connection, so nothing of it can reach the client.
    void answered(const RecordedRequest &request, bool delivered);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QStringList pattern;
        Handler handler;
        QList<FakeReply> queued;
    };

    Route *findRoute(const QByteArray &method, const QString &route);
    Route &routeFor(const QByteArray &method, const QString &route);
    static bool matches(const QStringList &pattern, const QStringList &segments);
    void answer(QTcpSocket *socket, const RecordedRequest &request, const FakeReply &reply);
    void noteAnswered(const RecordedRequest &request, bool delivered);
    static void write(QTcpSocket *socket, const FakeReply &reply, bool closing);

    quint16 m_port = 0;
    QList<Route> m_routes;
    Handler m_fallback;
    QList<RecordedRequest> m_requests;
    QList<QPair<QByteArray, QStringList>> m_answered; // method and route segments, in order
    QHash<QByteArray, std::optional<FakeReply>> m_idempotentAnswers; // method route key → answer
};
