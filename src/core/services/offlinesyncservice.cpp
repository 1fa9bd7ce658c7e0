#include "core/services/offlinesyncservice.h"

#include "core/api/posapi.h"
#include "core/api/posjson.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <memory>

OfflineSyncService::OfflineSyncService(QObject *parent)
    : OfflineSyncService(OfflineQueueFile::defaultPath(), parent)
{}

OfflineSyncService::OfflineSyncService(const QString &queueFile, QObject *parent)
    : QObject(parent)
    , m_file(queueFile)
    , m_refusedFile(QFileInfo(queueFile).dir().filePath(QStringLiteral("refused-sales.json")))
{
    OfflineQueueFile::Loaded loaded = m_file.load();
    m_queue = std::move(loaded.items);
    for (OfflineQueueItem &item : m_queue)
        item.id = m_nextId++;
    m_loadedDamagedFile = loaded.damaged;
    m_setAsideFile = loaded.setAsidePath;
    // The damaged file is kept aside; what was sound in it gets a sound file again. Sales of
    // an older file keep the keys they were just given.
    // A long log is folded into the snapshot once, here, rather than at a sale.
    if (!m_setAsideFile.isEmpty() || loaded.keysAdded || loaded.damaged
        || loaded.logLines > compactAfter + m_queue.size())
        persist();

    OfflineQueueFile::Loaded refused = m_refusedFile.load();
    m_refused = std::move(refused.items);
    m_loadedDamagedFile = m_loadedDamagedFile || refused.damaged;
    if (!refused.setAsidePath.isEmpty() || refused.keysAdded)
        m_refusedFile.save(m_refused);
    // Sales left from an earlier run wait for the server like any failed sale.
    if (!m_queue.isEmpty())
        m_state = SyncState::offline;
}

OfflineSyncService::~OfflineSyncService() = default;

void OfflineSyncService::setWriter(const OfflineQueueFile::Writer &writer)
{
    m_file.setWriter(writer);
    m_refusedFile.setWriter(writer);
}

void OfflineSyncService::setBoundStoreId(std::optional<qint64> storeId)
{
    if (m_boundStoreId == storeId)
        return;
    m_boundStoreId = storeId;
    // A running replay looks at the binding before each sale, so it needs no nudge.
    if (!m_replaying && m_state != SyncState::offline && hasSaleForBoundStore()) {
        m_state = SyncState::offline;
        emit changed();
    }
}

bool OfflineSyncService::enqueueSale(const PosJsonObject &sale, const QString &idempotencyKey)
{
    OfflineQueueItem item;
    item.id = m_nextId++;
    item.kind = QStringLiteral("sale");
    // The encoded form, so memory, disk and the replay all hold the bytes first posted.
    item.payload = PosJsonObject::fromEncoded(sale.toJson()).value_or(sale);
    item.storeId = m_boundStoreId;
    item.queuedAt = QDateTime::currentDateTimeUtc();
    item.idempotencyKey = idempotencyKey.isEmpty() ? PosApi::newIdempotencyKey() : idempotencyKey;
    // The same sale queued again (a retried post) stays one sale.
    const bool known = std::any_of(m_queue.cbegin(), m_queue.cend(), [&item](const auto &queued) {
        return queued.idempotencyKey == item.idempotencyKey;
    });
    bool stored = true;
    if (!known) {
        m_queue.append(item);
        stored = record([this, &item](QString *error) { return m_file.appendAdded(item, error); });
    } else if (m_storageFailing) {
        stored = persist();
    }
    emit changed();
    return stored;
}

bool OfflineSyncService::withdrawSale(const QString &idempotencyKey)
{
    const qsizetype removed = m_queue.removeIf([&idempotencyKey](const OfflineQueueItem &item) {
        return item.idempotencyKey == idempotencyKey;
    });
    if (removed == 0)
        return false;
    recordRemoval(idempotencyKey);
    emit changed();
    return true;
}

bool OfflineSyncService::journalSale(const PosJsonObject &sale, const QString &idempotencyKey)
{
    const bool stored = enqueueSale(sale, idempotencyKey);
    for (OfflineQueueItem &item : m_queue) {
        if (item.idempotencyKey == idempotencyKey)
            item.inFlight = true;
    }
    return stored;
}

void OfflineSyncService::settleSale(const QString &idempotencyKey, bool delivered)
{
    if (delivered) {
        withdrawSale(idempotencyKey);
        return;
    }
    for (OfflineQueueItem &item : m_queue) {
        if (item.idempotencyKey == idempotencyKey)
            item.inFlight = false;
    }
    emit changed();
}

bool OfflineSyncService::hasSaleInFlight() const
{
    return std::any_of(
        m_queue.cbegin(), m_queue.cend(), [](const auto &item) { return item.inFlight; });
}

void OfflineSyncService::confirmSignedIn()
{
    if (!m_waitingForSignIn && m_replaysToSkip == 0)
        return;
    m_waitingForSignIn = false;
    m_failedReplays = 0;
    m_replaysToSkip = 0;
    emit changed();
}

bool OfflineSyncService::resendRefused()
{
    if (m_refused.isEmpty())
        return true;
    const QList<OfflineQueueItem> refused = m_refused;
    const qsizetype queued = m_queue.size();
    for (OfflineQueueItem item : refused) {
        item.id = m_nextId++;
        item.refusedStatus = 0;
        item.refusedMessage.clear();
        item.refusedAt = {};
        item.inFlight = false;
        m_queue.append(item);
    }
    // Queued first, then taken out of the refused file: a failure between the two leaves a
    // sale in both, never in neither, and its key keeps it one sale on the server.
    if (!persist()) {
        m_queue.resize(queued);
        return false;
    }
    m_refused.clear();
    if (!m_refusedFile.save(m_refused)) {
        qCWarning(lcOfflineQueue).noquote() << "Refused sales were queued again but"
                                            << m_refusedFile.path() << "could not be emptied";
    }
    m_failedReplays = 0;
    m_replaysToSkip = 0;
    if (!m_replaying)
        m_state = SyncState::offline;
    emit changed();
    return true;
}

void OfflineSyncService::markOffline()
{
    m_state = SyncState::offline;
    retryFailedWrite();
    emit changed();
}

void OfflineSyncService::markOnline()
{
    m_state = SyncState::onlineSynced;
    retryFailedWrite();
    emit changed();
}

void OfflineSyncService::retryFailedWrite()
{
    // The disk may have room again: the file then holds what the queue holds, and a sale
    // sent meanwhile is not found there at the next start.
    if (m_storageFailing)
        persist();
}

void OfflineSyncService::synchronize(Sender sender, std::function<void()> onFinished)
{
    if (m_replaying) {
        if (onFinished)
            m_replayWaiters.append(std::move(onFinished));
        return;
    }
    if (!hasSaleForBoundStore()) {
        markOnline();
        if (onFinished)
            onFinished();
        return;
    }
    // Held back: the server answers, so the connection is up, but the queue waits.
    if (m_waitingForSignIn || m_replaysToSkip > 0) {
        if (!m_waitingForSignIn)
            --m_replaysToSkip;
        m_state = SyncState::syncFailed;
        emit changed();
        if (onFinished)
            onFinished();
        return;
    }
    m_replaying = true;
    m_sender = std::move(sender);
    if (onFinished)
        m_replayWaiters.append(std::move(onFinished));
    m_state = SyncState::syncing;
    emit changed();
    sendNext();
}

bool OfflineSyncService::isForBoundStore(const OfflineQueueItem &item) const
{
    return !item.inFlight && (!item.storeId || item.storeId == m_boundStoreId);
}

bool OfflineSyncService::hasSaleForBoundStore() const
{
    for (const OfflineQueueItem &item : m_queue) {
        if (isForBoundStore(item))
            return true;
    }
    return false;
}

void OfflineSyncService::sendNext()
{
    const OfflineQueueItem *next = nullptr;
    for (const OfflineQueueItem &item : std::as_const(m_queue)) {
        if (isForBoundStore(item)) {
            next = &item;
            break;
        }
    }
    if (!next) {
        finishReplay(SyncState::onlineSynced);
        return;
    }

    const qint64 id = next->id;
    auto answered = std::make_shared<bool>(false);
    QPointer<OfflineSyncService> self(this);
    m_sender(
        *next,
        SendDone([self, answered, id](SendOutcome outcome, int status, const QString &message) {
            if (*answered || !self)
                return;
            *answered = true;
            // Carry on after the frame, so a sender that answers at once does not recurse.
            QMetaObject::invokeMethod(
                self.data(),
                [service = self.data(), id, outcome, status, message] {
                    switch (outcome) {
                    case SendOutcome::sent:
                        service->itemSent(id);
                        return;
                    case SendOutcome::refused:
                        service->itemRefused(id, status, message);
                        return;
                    case SendOutcome::failed:
                    case SendOutcome::signInNeeded:
                        service->replayFailed(outcome == SendOutcome::signInNeeded);
                        return;
                    }
                },
                Qt::QueuedConnection);
        }));
}

void OfflineSyncService::removeItem(qint64 id)
{
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).id == id) {
            const QString key = m_queue.at(i).idempotencyKey;
            m_queue.removeAt(i);
            recordRemoval(key);
            return;
        }
    }
}

bool OfflineSyncService::record(const std::function<bool(QString *)> &append)
{
    // After a failed write (the file may lag behind memory), with a long log, or with nothing
    // left to keep, the whole queue is saved instead of one change.
    const int logLines = m_file.logLines();
    if (m_storageFailing || m_queue.isEmpty() || logLines < 0
        || logLines >= compactAfter + m_queue.size())
        return persist();
    QString error;
    if (append(&error))
        return true;
    return persist();
}

void OfflineSyncService::recordRemoval(const QString &key)
{
    record([this, &key](QString *error) { return m_file.appendRemoved(key, error); });
}

void OfflineSyncService::replayFailed(bool signInNeeded)
{
    if (signInNeeded) {
        m_waitingForSignIn = true;
    } else {
        // 1, 3, 7, then 15 calls (about five minutes of polls) let pass before the next try.
        m_failedReplays = std::min(m_failedReplays + 1, 5);
        m_replaysToSkip = (1 << (m_failedReplays - 1)) - 1;
        m_replaysToSkip = std::min(m_replaysToSkip, 15);
    }
    finishReplay(SyncState::syncFailed);
}

void OfflineSyncService::itemSent(qint64 id)
{
    m_failedReplays = 0;
    removeItem(id);
    sendNext();
}

void OfflineSyncService::itemRefused(qint64 id, int status, const QString &message)
{
    const auto at = std::find_if(
        m_queue.cbegin(), m_queue.cend(), [id](const auto &item) { return item.id == id; });
    if (at == m_queue.cend()) {
        sendNext();
        return;
    }
    // Kept, unchanged, where someone can look at it; it leaves the queue only once that file
    // holds it, so the later sales are no longer held up behind it.
    OfflineQueueItem refused = *at;
    refused.refusedStatus = status;
    refused.refusedMessage = message;
    refused.refusedAt = QDateTime::currentDateTimeUtc();
    m_refused.append(refused);
    QString error;
    if (!m_refusedFile.save(m_refused, &error)) {
        m_refused.removeLast();
        qCWarning(lcOfflineQueue).noquote()
            << "A refused sale could not be set aside in" << m_refusedFile.path() << ":" << error
            << "- it stays at the head of the queue";
        m_storageFailing = true;
        finishReplay(SyncState::syncFailed);
        return;
    }
    qCWarning(lcOfflineQueue).noquote()
        << "The server refused a queued sale; it was moved to" << m_refusedFile.path();
    m_failedReplays = 0;
    removeItem(id);
    emit changed();
    sendNext();
}

void OfflineSyncService::finishReplay(SyncState endState)
{
    m_state = endState;
    m_replaying = false;
    m_sender = {};
    const QList<std::function<void()>> waiters = std::exchange(m_replayWaiters, {});
    emit changed();
    for (const auto &waiter : waiters)
        waiter();
}

bool OfflineSyncService::persist()
{
    QString error;
    const bool stored = m_file.save(m_queue, &error);
    if (!stored && !m_storageFailing) {
        qCWarning(lcOfflineQueue).noquote()
            << "Offline sale queue" << m_file.path() << "could not be written:" << error
            << "- queued sales are kept in memory only until it can";
    }
    m_storageFailing = !stored;
    return stored;
}
