/*
 * Runs the Qt event loop in bounded ways, so that a benchmark can wait for asynchronous work
 * without leaving its own function.
 */
#include "benchloop.h"

#include "state/authprovider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace BenchLoop {

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // Tested once more, since the last pass may have met the condition just as the time ran out.
    return condition();
}

bool signIn(AuthProvider *auth, const QString &pin, const QString &role)
{
    if (!waitFor([auth] { return auth->ready(); }))
        return false;
    auth->loginWithPinRole(pin, role);
    return waitFor([auth] { return auth->isSignedIn(); });
}

void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void drain(int passes)
{
    for (int i = 0; i < passes; ++i)
        QCoreApplication::processEvents();
}

bool readHttpAnswer(QTcpSocket &socket, int ms)
{
    QByteArray answer;
    return waitFor(
        [&socket, &answer] {
            // Data may arrive in pieces, so each check adds to the bytes gathered so far.
            answer += socket.readAll();
            const qsizetype headEnd = answer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return false;
            const QByteArray head = answer.left(headEnd).toLower();
            const qsizetype at = head.indexOf("content-length:");
            // Without a length header, the answer counts as read once its head is complete.
            if (at < 0)
                return true;
            const qsizetype lineEnd = head.indexOf('\r', at);
            // 15 is the length of "content-length:". When it is the last header no '\r' follows,
            // and -1 takes the rest.
            const qint64 length
                = head.mid(at + 15, lineEnd < 0 ? -1 : lineEnd - at - 15).trimmed().toLongLong();
            // The 4 covers the blank line's bytes: a head of 100 and a body of 20 need 124.
            return answer.size() >= headEnd + 4 + length;
        },
        ms);
}

} // namespace BenchLoop
