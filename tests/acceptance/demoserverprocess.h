#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The demo back-office as its own program, the way the application meets it when run by hand,
// writing every request it receives to a log file that outlives it. Stopping it and starting
// it again keeps its port and carries the same log on, as a server that was down for a while.
class DemoServerProcess
{
public:
    using Match = std::function<bool(const QJsonObject &request)>;

    explicit DemoServerProcess(const QString &logPath);
    ~DemoServerProcess();

    DemoServerProcess(const DemoServerProcess &) = delete;
    DemoServerProcess &operator=(const DemoServerProcess &) = delete;

    // Starts it on a free port the first time, on the same port afterwards; false (with why())
    // when it does not announce itself.
    bool start();
    void stop();
    bool isRunning() const;
    QString why() const { return m_why; }
    // "http://127.0.0.1:PORT".
    QString origin() const;

    // Every request received so far, in order: {method, path, route, query, body,
    // idempotency_key, repeated_key}.
    QList<QJsonObject> requests() const;
    QList<QJsonObject> requests(const Match &match) const;
    // The first request matching, once it has arrived (bounded); nothing after the time-out.
    std::optional<QJsonObject> waitFor(const Match &match, int timeoutMs) const;

    static Match route(const QString &method, const QString &route);
    // The body of a request, parsed.
    static QJsonObject body(const QJsonObject &request);

private:
    QString m_logPath;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_why;
};
