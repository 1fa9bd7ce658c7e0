/*
 * Runs the demo back-office as a child process and learns what it received only from the request
 * log on disk. start() reads the port from the program's printed announcement into m_port, which
 * origin() and the next start() use, so origin() holds port 0 until a start has succeeded. The log
 * is read afresh on each look, so requests can still be examined after stop().
 */
#include "demoserverprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

#ifndef LUNETH_DEMO_BACKOFFICE
#error "LUNETH_DEMO_BACKOFFICE must name the demo back-office executable"
#endif

DemoServerProcess::DemoServerProcess(const QString &logPath)
    : m_logPath(logPath)
{}

DemoServerProcess::~DemoServerProcess()
{
    stop();
}

bool DemoServerProcess::start()
{
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Gone with the test, even when the test is killed.
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The first start passes port 0; if the program then announces 41873, each later start passes
    // 41873.
    m_process->start(QStringLiteral(LUNETH_DEMO_BACKOFFICE),
                     {QStringLiteral("--port"),
                      QString::number(m_port),
                      QStringLiteral("--request-log"),
                      m_logPath});
    QByteArray said;
    const QDeadlineTimer deadline(20000);
    const QRegularExpression announced(QStringLiteral("Demo back-office at http://[^:]+:(\\d+)"));
    // A program that exits early ends the wait at once instead of using up the 20 seconds.
    while (!deadline.hasExpired() && m_process->state() != QProcess::NotRunning) {
        m_process->waitForReadyRead(100);
        said += m_process->readAll();
        const QRegularExpressionMatch match = announced.match(QString::fromUtf8(said));
        if (match.hasMatch()) {
            m_port = match.captured(1).toUShort();
            return true;
        }
    }
    // After a time-out the process may still be running; the next start() or the destructor stops
    // it.
    m_why = QStringLiteral("the demo back-office did not start: ") + QString::fromUtf8(said);
    return false;
}

void DemoServerProcess::stop()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    // Blocks for up to 7 seconds: 5 for a polite end, then 2 after the kill.
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

bool DemoServerProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString DemoServerProcess::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QList<QJsonObject> DemoServerProcess::requests() const
{
    QFile file(m_logPath);
    QList<QJsonObject> found;
    if (!file.open(QIODevice::ReadOnly))
        return found;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // A line still being written has no end yet, and is read on the next look.
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        // An unfinished line, or the empty piece after the last newline, parses to an empty object
        // and is dropped here.
        if (!request.isEmpty())
            found.append(request);
    }
    return found;
}

QList<QJsonObject> DemoServerProcess::requests(const Match &match) const
{
    QList<QJsonObject> found = requests();
    found.removeIf([&match](const QJsonObject &request) { return !match(request); });
    return found;
}

// Requests logged before the call count too, so an old match returns at once. The log is searched
// before the deadline is checked, so even a time-out of 0 looks once.
std::optional<QJsonObject> DemoServerProcess::waitFor(const Match &match, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QList<QJsonObject> found = requests(match);
        if (!found.isEmpty())
            return found.constFirst();
        if (deadline.hasExpired())
            return std::nullopt;
        QTest::qWait(50);
    }
}

DemoServerProcess::Match DemoServerProcess::route(const QString &method, const QString &route)
{
    // Captured by value, since the matcher outlives this call's arguments.
    return [method, route](const QJsonObject &request) {
        return request.value(QStringLiteral("method")).toString() == method
               && request.value(QStringLiteral("route")).toString() == route;
    };
}

QJsonObject DemoServerProcess::body(const QJsonObject &request)
{
    // The log holds the body as a string of JSON, hence a second parse; a body that is no JSON
    // object gives an empty one.
    return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8())
        .object();
}
