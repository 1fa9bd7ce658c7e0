/*
 * Runs credential reads, writes and removals as QtKeychain jobs, one after another. Each request
 * pairs a function that makes its job with one that settles a promise from the finished job, and
 * joins a queue; the caller gets the promise's call back without waiting. The end of one job
 * starts the next, until the queue is empty and the store goes idle. QtKeychain's error codes are
 * reduced to three kinds on the way out.
 */
#include "core/storage/poskeychainstore.h"

#include <QCoreApplication>

#include <qt6keychain/keychain.h>

namespace {

PosStorageError storageError(const QKeychain::Job *job)
{
    PosStorageErrorKind kind = PosStorageErrorKind::credentialsFailed;
    switch (job->error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        kind = PosStorageErrorKind::credentialsUnavailable;
        break;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        kind = PosStorageErrorKind::credentialsDenied;
        break;
    // Codes not listed keep credentialsFailed, with the job's own text as the detail. Read and
    // remove handle EntryNotFound as an answer before coming here.
    default:
        break;
    }
    return PosStorageError(kind, job->errorString());
}

// Hands back the concrete job type, which write needs for setTextData. With auto-delete on, a job
// must not be touched once its finished signal has been handled.
template<typename Job>
Job *prepared(Job *job, const QString &key)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

std::unique_ptr<PosCredentialStore> PosCredentialStore::createDefault()
{
    return std::make_unique<PosKeychainStore>();
}

PosKeychainStore::PosKeychainStore(const QString &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{}

// Running jobs delete themselves; their results are dropped with the connections to us.
PosKeychainStore::~PosKeychainStore() = default;

QString PosKeychainStore::defaultService()
{
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // Organisation "org" and application "pos" give "org/pos"; without an organisation, "pos"
    // stands alone. Both names must be set before a store is constructed with the default service,
    // or its entries land under another name.
    if (organisation.isEmpty())
        return application.isEmpty() ? QStringLiteral("luneth-pos") : application;
    return organisation + QLatin1Char('/') + application;
}

PosStorageCall<std::optional<QString>> PosKeychainStore::read(const QString &key)
{
    PosStoragePromise<std::optional<QString>> promise;
    enqueue({[this, key] { return prepared(new QKeychain::ReadPasswordJob(m_service), key); },
             [promise](QKeychain::Job *job) {
                 if (job->error() == QKeychain::NoError)
                     promise.resolve(static_cast<QKeychain::ReadPasswordJob *>(job)->textData());
                 else if (job->error() == QKeychain::EntryNotFound)
                     promise.resolve(std::nullopt);
                 else
                     promise.fail(storageError(job));
             }});
    return promise.call();
}

PosStorageCall<void> PosKeychainStore::write(const QString &key, const QString &secret)
{
    PosStoragePromise<void> promise;
    enqueue({[this, key, secret] {
                 auto *job = prepared(new QKeychain::WritePasswordJob(m_service), key);
                 job->setTextData(secret);
                 return static_cast<QKeychain::Job *>(job);
             },
             [promise](QKeychain::Job *job) {
                 if (job->error() == QKeychain::NoError)
                     promise.resolve();
                 else
                     promise.fail(storageError(job));
             }});
    return promise.call();
}

PosStorageCall<void> PosKeychainStore::remove(const QString &key)
{
    PosStoragePromise<void> promise;
    enqueue({[this, key] {
                 return static_cast<QKeychain::Job *>(
                     prepared(new QKeychain::DeletePasswordJob(m_service), key));
             },
             [promise](QKeychain::Job *job) {
                 // Removing what is not there leaves the store as asked.
                 if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
                     promise.resolve();
                 else
                     promise.fail(storageError(job));
             }});
    return promise.call();
}

void PosKeychainStore::enqueue(Operation operation)
{
    m_queue.push_back(std::move(operation));
    // While a job runs, the new operation just waits: the end of that job calls startNext.
    if (!m_running)
        startNext();
}

void PosKeychainStore::startNext()
{
    if (m_queue.empty()) {
        m_running = false;
        return;
    }
    m_running = true;
    Operation operation = std::move(m_queue.front());
    m_queue.pop_front();
    QKeychain::Job *job = operation.makeJob();
    connect(
        job,
        &QKeychain::Job::finished,
        this,
        [this, finish = std::move(operation.finish)](QKeychain::Job *finished) {
            // The result goes out while m_running is still true, so a request made from within it
            // is queued instead of starting a second job alongside.
            finish(finished);
            startNext();
        },
        Qt::SingleShotConnection);
    job->start();
}
