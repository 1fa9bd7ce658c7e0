/*
 * Lets one process signal another that works on the same data folder, over a local socket. Both
 * sides derive the socket's name from the folder through channelName(), so they meet without any
 * other arrangement, and the connection itself is the whole message.
 */
#include "app/posinstancebell.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

PosInstanceBell::PosInstanceBell(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_name(channelName(dataFolder))
    , m_server(new QLocalServer(this))
{
    // Only this user's processes may ring.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting sockets, so the queue is drained
        // and each connection gives its own rung().
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            socket->disconnectFromServer();
            socket->deleteLater();
            emit rung();
        }
    });
}

PosInstanceBell::~PosInstanceBell() = default;

bool PosInstanceBell::listen()
{
    // The folder's lock is held: a channel of that name left behind is a dead holder's.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

bool PosInstanceBell::ring(const QString &dataFolder, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(channelName(dataFolder));
    const bool answered = socket.waitForConnected(timeoutMs);
    socket.abort();
    return answered;
}

QString PosInstanceBell::channelName(const QString &dataFolder)
{
    // Made absolute and cleaned before hashing, so "data" and "./data/" from one working directory
    // give the same name.
    const QByteArray folder = QDir::cleanPath(QDir(dataFolder).absolutePath()).toUtf8();
    return QStringLiteral("luneth-pos-")
           + QString::fromLatin1(
               QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24));
}
