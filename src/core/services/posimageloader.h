#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Why an image did not come.
enum class PosImageFailure {
    none,
    refusedAddress, // not an http or https address
    tooLarge,       // more than the byte limit
    timedOut,       // slower than the overall deadline
    network,        // no connection, an error status, a refused certificate
    notAnImage,     // the bytes do not decode
};

struct PosImageResult
{
    QUrl url;
    QImage image; // null on failure
    PosImageFailure failure = PosImageFailure::none;

    bool ok() const { return failure == PosImageFailure::none; }
};

// The one loader of pictures shown from an address (the store logo, product thumbnails).
// One connection pool for the whole application, apart from the server client's, so the
// sign-in token never goes with a picture; only http and https addresses; every answer
// bounded in size and in time; decoded images kept in memory by address.
//
//     images->load(url, this, [this](const PosImageResult &result) {
//         if (result.url == m_url) { m_image = result.image; update(); }
//     });
//
// The handler runs once, always later from the event loop (also for a cached image or a
// refused address), and only while `context` lives. Requests for an address already on its
// way share its one download.
class PosImageLoader : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const PosImageResult &result)>;

    struct Limits
    {
        qint64 maxBytes = 5 * 1024 * 1024;
        std::chrono::milliseconds deadline{30'000}; // the whole download
        std::chrono::milliseconds inactivity{15'000};
        qint64 cacheBytes = 64 * 1024 * 1024; // decoded images kept
    };

    explicit PosImageLoader(QObject *parent = nullptr);
    PosImageLoader(const Limits &limits, QObject *parent = nullptr);
    ~PosImageLoader() override;

    Limits limits() const { return m_limits; }

    void load(const QUrl &url, QObject *context, Handler handler);
    // The decoded image when it is in memory, at once.
    std::optional<QImage> cached(const QUrl &url) const;

    static bool isLoadable(const QUrl &url);

private:
    struct Waiter
    {
        QPointer<QObject> context;
        Handler handler;
    };
    struct Download;

    void start(const QUrl &url);
    void finish(const QUrl &url, const PosImageResult &result);
    static void deliver(QObject *context, Handler handler, const PosImageResult &result);

    Limits m_limits;
    QNetworkAccessManager *m_network;
    QCache<QUrl, QImage> m_cache;
    QHash<QUrl, Download *> m_downloads;
};
