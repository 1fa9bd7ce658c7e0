// A POST body on loopback by the sizes around 16 KB, from the request handed over to the whole
// answer read: through QNetworkAccessManager with the body as bytes and as a device (the way
// the transport hands a body that must go out once), and, as the floor, over a socket of the
// benchmark's own that writes the request in one piece with Nagle's rule off. The back-office
// runs on a thread of its own and answers every POST at once.
//
//     build-release/bench/api/bench_post_pieces [rounds]
//
// Run it under `strace -f -tt -e trace=write,setsockopt` to see how the network layer writes a
// body: the head and the first 16 KB in one write, the rest in pieces of 16 KB after it, and no
// TCP_NODELAY on its sockets.

#include "threadedbackoffice.h"

#include "benchfigure.h"
#include "benchloop.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTextStream>
#include <QUrl>

#include <functional>

namespace {

// One POST by the network layer; milliseconds to the answer read whole, or -1.
double
managerPost(QNetworkAccessManager &manager, const QUrl &url, const QByteArray &body, bool asDevice)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = nullptr;
    if (asDevice) {
        auto *device = new QBuffer;
        device->setData(body);
        device->open(QIODevice::ReadOnly);
        reply = manager.post(request, device);
        device->setParent(reply);
    } else {
        reply = manager.post(request, body);
    }
    const bool finished = BenchLoop::waitFor([reply] { return reply->isFinished(); });
    const double ms = timer.nsecsElapsed() / 1e6;
    const bool ok = finished && reply->error() == QNetworkReply::NoError;
    reply->readAll();
    reply->deleteLater();
    return ok ? ms : -1;
}

// One POST written in one piece over a kept connection, Nagle's rule off; -1 on failure.
double oneWritePost(QTcpSocket &socket, const QUrl &url, const QByteArray &body)
{
    if (socket.state() != QAbstractSocket::ConnectedState) {
        socket.connectToHost(url.host(), quint16(url.port()));
        if (!BenchLoop::waitFor(
                [&socket] { return socket.state() == QAbstractSocket::ConnectedState; }))
            return -1;
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    const QByteArray request = "POST " + url.path(QUrl::FullyEncoded).toLatin1()
                               + " HTTP/1.1\r\nHost: " + url.authority().toLatin1()
                               + "\r\nContent-Type: application/json\r\nContent-Length: "
                               + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    QElapsedTimer timer;
    timer.start();
    socket.write(request);
    const bool whole = BenchLoop::readHttpAnswer(socket);
    const double ms = timer.nsecsElapsed() / 1e6;
    return whole ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 && QString::fromLocal8Bit(argv[1]).toInt() > 0
                           ? QString::fromLocal8Bit(argv[1]).toInt()
                           : 15;
    QTextStream out(stdout);

    ThreadedBackOffice server([](FakeBackOffice &office) {
        office.on(
            "POST", QStringLiteral("sales"), FakeReply::ok(QJsonObject{{QStringLiteral("id"), 1}}));
    });
    const QUrl url(server.origin() + QStringLiteral("/api/v1/pos/sales"));

    QNetworkAccessManager manager;
    QTcpSocket socket;
    for (const int size : {8000, 16000, 17000, 32000, 64000, 128000, 400000}) {
        // A JSON-looking body of the size: what matters is its length.
        QByteArray body = "{\"items\":\"" + QByteArray(size - 12, 'x') + "\"}";
        BenchFigure bytes;
        BenchFigure device;
        BenchFigure floor;
        // One untimed round opens the connections.
        managerPost(manager, url, body, false);
        oneWritePost(socket, url, body);
        for (int round = 0; round < rounds; ++round) {
            const double a = managerPost(manager, url, body, false);
            const double b = managerPost(manager, url, body, true);
            const double c = oneWritePost(socket, url, body);
            if (a < 0 || b < 0 || c < 0)
                return 1;
            bytes.add(a);
            device.add(b);
            floor.add(c);
        }
        const QString name = QStringLiteral("%1 bytes").arg(body.size());
        bytes.print(out, name + QStringLiteral(", QNetworkAccessManager, body as bytes"));
        device.print(out, name + QStringLiteral(", QNetworkAccessManager, body as a device"));
        floor.print(out, name + QStringLiteral(", one write with Nagle's rule off (floor)"));
    }
    return 0;
}
