// A back-office that misbehaves on purpose, on loopback: it answers the sign-in (and, for
// some modes, the status poll) with an answer no real server sends, and everything else with
// an empty success. Run by bench_hostile as a separate process, so it can write as fast as
// the connection takes while the application's event loop is busy.
//
//   luneth-hostile-backoffice MODE [PORT]
//   MODE: endless       the sign-in answer is a chunked body that never ends
//         endless-tiny  the same in chunks of one byte each
//         huge-head     the sign-in answer's head carries a header of 1 MB
//         huge-token    a successful sign-in with a 10 MB token and a 10 MB employee name
//         huge-texts    a successful sign-in with a 10 MB employee name (and a real token),
//                       and status answers with a 10 MB database_status
//         offline       a plain successful sign-in, and a heartbeat that always fails
// Prints "port N" on its first line once it listens.

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr qsizetype tenMegabytes = 10 * 1024 * 1024;

QByteArray answer(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject employee(const QString &name)
{
    return QJsonObject{
        {QStringLiteral("id"), 1},
        {QStringLiteral("name"), name},
        {QStringLiteral("role_label"), QStringLiteral("مدير")},
        {QStringLiteral("permissions"), QJsonObject{{QStringLiteral("is_admin"), true}}},
        {QStringLiteral("pharmacy"),
         QJsonObject{{QStringLiteral("id"), 1},
                     {QStringLiteral("name"), QStringLiteral("صيدلية")}}}};
}

class HostileServer : public QObject
{
public:
    explicit HostileServer(const QString &mode)
        : m_mode(mode)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            qsizetype length = 0;
            const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (buffer.size() < headEnd + 4 + length)
                return;
            const QByteArray path = lines.constFirst().split(' ').value(1);
            buffer.remove(0, headEnd + 4 + length);
            respond(socket, path);
        }
    }

    void respond(QTcpSocket *socket, const QByteArray &path)
    {
        if (path.endsWith("auth/login-pin"))
            return signIn(socket);
        if (m_mode == QLatin1String("offline") && path.endsWith("system/heartbeat")) {
            socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        if (m_mode == QLatin1String("huge-texts") && path.endsWith("system/status")) {
            socket->write(answer(
                json({{QStringLiteral("status"), true},
                      {QStringLiteral("data"),
                       QJsonObject{
                           {QStringLiteral("database_status"), QString(tenMegabytes, u'x')},
                           {QStringLiteral("synchronization_status"), QStringLiteral("ok")}}}})));
            return;
        }
        socket->write(answer(
            json({{QStringLiteral("status"), true}, {QStringLiteral("data"), QJsonObject()}})));
    }

    void signIn(QTcpSocket *socket)
    {
        if (m_mode.startsWith(QLatin1String("endless"))) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n");
            // Many chunks to a write; one byte each in the tiny mode.
            const qsizetype size = m_mode == QLatin1String("endless-tiny") ? 1 : 16 * 1024;
            const QByteArray chunk
                = QByteArray::number(size, 16) + "\r\n" + QByteArray(size, ' ') + "\r\n";
            const QByteArray block = chunk.repeated(qMax<qsizetype>(1, 64 * 1024 / chunk.size()));
            const QPointer<QTcpSocket> target(socket);
            auto more = [target, block] {
                while (target && target->bytesToWrite() < 4 * 1024 * 1024)
                    target->write(block);
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
        }
        if (m_mode == QLatin1String("huge-head")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Padding: "
                          + QByteArray(1024 * 1024, 'a') + "\r\nContent-Length: 2\r\n\r\n{}");
            return;
        }
        const bool hugeToken = m_mode == QLatin1String("huge-token");
        const QString token = hugeToken ? QString(tenMegabytes, u't')
                                        : QStringLiteral("a-real-token-of-forty-characters-0123");
        // Line after line of it, as a name that would fill the top bar.
        const QString name = m_mode == QLatin1String("offline")
                                 ? QStringLiteral("مدير الفرع")
                                 : QStringLiteral("مدير الفرع\n").repeated(tenMegabytes / 11);
        socket->write(answer(json({{QStringLiteral("status"), true},
                                   {QStringLiteral("data"),
                                    QJsonObject{{QStringLiteral("token"), token},
                                                {QStringLiteral("employee"), employee(name)}}}})));
    }

    QString m_mode;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: luneth-hostile-backoffice MODE [PORT]\n");
        return 2;
    }
    HostileServer server(arguments.at(1));
    if (!server.listen(quint16(arguments.value(2).toUInt()))) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    std::printf("port %u\n", unsigned(server.port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
