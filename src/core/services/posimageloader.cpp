#include "core/services/posimageloader.h"

#include <QBuffer>
#include <QImageReader>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <utility>

// One download in flight and everyone waiting for it.
struct PosImageLoader::Download
{
    QNetworkReply *reply = nullptr;
    QTimer *deadline = nullptr;
    QByteArray body;
    QList<Waiter> waiters;
    std::optional<PosImageFailure> failure; // set when the loader stopped the download
};

PosImageLoader::PosImageLoader(QObject *parent)
    : PosImageLoader(Limits(), parent)
{}

PosImageLoader::PosImageLoader(const Limits &limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_network(new QNetworkAccessManager(this))
    , m_cache(qMax<qint64>(1, limits.cacheBytes / 1024))
{
    // Nothing of the server client's (token, cookies) is shared with this pool.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

PosImageLoader::~PosImageLoader()
{
    for (Download *download : std::as_const(m_downloads)) {
        download->reply->disconnect(this);
        download->reply->abort();
        download->reply->deleteLater();
        delete download;
    }
}

bool PosImageLoader::isLoadable(const QUrl &url)
{
    // The address comes from the server: it must not reach local files or other schemes.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::optional<QImage> PosImageLoader::cached(const QUrl &url) const
{
    if (const QImage *image = m_cache.object(url))
        return *image;
    return std::nullopt;
}

void PosImageLoader::load(const QUrl &url, QObject *context, Handler handler)
{
    if (!context || !handler)
        return;
    if (!isLoadable(url)) {
        deliver(context, std::move(handler), {url, QImage(), PosImageFailure::refusedAddress});
        return;
    }
    if (const QImage *image = m_cache.object(url)) {
        deliver(context, std::move(handler), {url, *image, PosImageFailure::none});
        return;
    }
    if (!m_downloads.contains(url))
        start(url);
    m_downloads.value(url)->waiters.append({context, std::move(handler)});
}

void PosImageLoader::start(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_limits.inactivity.count()));
    request.setMaximumRedirectsAllowed(5);

    auto *download = new Download;
    download->reply = m_network->get(request);
    // The network layer would otherwise read the whole answer into memory on its own thread,
    // whatever it holds, before this object sees a byte of it.
    download->reply->setReadBufferSize(qMin<qint64>(m_limits.maxBytes + 1, 256 * 1024));
    download->deadline = new QTimer(download->reply);
    download->deadline->setSingleShot(true);
    m_downloads.insert(url, download);

    QNetworkReply *reply = download->reply;
    const auto stop = [download](PosImageFailure failure) {
        if (!download->failure) {
            download->failure = failure;
            download->reply->abort(); // finishes the reply, through `finished`
        }
    };
    connect(
        download->deadline, &QTimer::timeout, this, [stop] { stop(PosImageFailure::timedOut); });
    download->deadline->start(m_limits.deadline);

    const qint64 maxBytes = m_limits.maxBytes;
    // A declared length over the limit is refused before its body comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, maxBytes, stop] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            stop(PosImageFailure::tooLarge);
    });
    // The body is counted as it arrives, whatever the length said (or when it said nothing).
    connect(reply, &QNetworkReply::readyRead, this, [download, maxBytes, stop] {
        if (download->failure)
            return;
        const QByteArray piece = download->reply->readAll();
        if (download->body.size() + piece.size() > maxBytes) {
            download->body.clear();
            stop(PosImageFailure::tooLarge);
            return;
        }
        download->body += piece;
    });
    connect(reply, &QNetworkReply::finished, this, [this, url, download] {
        PosImageResult result{url, QImage(), PosImageFailure::none};
        if (download->failure) {
            result.failure = *download->failure;
        } else if (download->reply->error() != QNetworkReply::NoError) {
            result.failure = PosImageFailure::network;
        } else {
            download->body += download->reply->readAll();
            if (download->body.size() > m_limits.maxBytes) {
                result.failure = PosImageFailure::tooLarge;
            } else {
                QBuffer buffer(&download->body);
                buffer.open(QIODevice::ReadOnly);
                // The reader refuses images whose decoded size passes its allocation limit.
                QImageReader reader(&buffer);
                result.image = reader.read();
                if (result.image.isNull())
                    result.failure = PosImageFailure::notAnImage;
            }
        }
        finish(url, result);
    });
}

void PosImageLoader::finish(const QUrl &url, const PosImageResult &result)
{
    Download *download = m_downloads.take(url);
    if (!download)
        return;
    download->deadline->stop();
    download->reply->deleteLater();
    if (result.ok()) {
        const qint64 cost = qMax<qint64>(1, result.image.sizeInBytes() / 1024);
        m_cache.insert(url, new QImage(result.image), cost);
    }
    // Failures are not kept: the next request for the address tries again.
    const QList<Waiter> waiters = std::move(download->waiters);
    delete download;
    for (const Waiter &waiter : waiters) {
        if (waiter.context)
            deliver(waiter.context, waiter.handler, result);
    }
}

void PosImageLoader::deliver(QObject *context, Handler handler, const PosImageResult &result)
{
    // Always from the event loop, so the caller has returned before its handler runs.
    QMetaObject::invokeMethod(
        context, [handler = std::move(handler), result] { handler(result); }, Qt::QueuedConnection);
}
