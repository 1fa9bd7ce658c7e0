#include "core/services/offlinesyncservice.h"

#include "core/api/posjson.h"

#include <QPointer>

#include <memory>

OfflineSyncService::OfflineSyncService(QObject *parent)
    : OfflineSyncService(OfflineQueueFile::defaultPath(), parent)
{}

OfflineSyncService::OfflineSyncService(const QString &queueFile, QObject *parent)
    : QObject(parent)
    , m_file(queueFile)
{
    OfflineQueueFile::Loaded loaded = m_file.load();
    m_queue = std::move(loaded.items);
    for (OfflineQueueItem &item : m_queue)
        item.id = m_nextId++;
    m_loadedDamagedFile = loaded.damaged;
    m_setAsideFile = loaded.setAsidePath;
    // The damaged file is kept aside; what was sound in it gets a sound file again.
    if (!m_setAsideFile.isEmpty())
        persist();
    // Sales left from an earlier run wait for the server like any failed sale.
    if (!m_queue.isEmpty())
        m_state = SyncState::offline;
}

OfflineSyncService::~OfflineSyncService() = default;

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

bool OfflineSyncService::enqueueSale(const PosJsonObject &sale)
{
    OfflineQueueItem item;
    item.id = m_nextId++;
    item.kind = QStringLiteral("sale");
    // The encoded form, so memory, disk and the replay all hold the bytes first posted.
    item.payload = PosJsonObject::fromEncoded(sale.toJson()).value_or(sale);
    item.storeId = m_boundStoreId;
    item.queuedAt = QDateTime::currentDateTimeUtc();
    m_queue.append(item);
    const bool stored = persist();
    emit changed();
    return stored;
}

void OfflineSyncService::markOffline()
{
    m_state = SyncState::offline;
    emit changed();
}

void OfflineSyncService::markOnline()
{
    m_state = SyncState::onlineSynced;
    emit changed();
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
    return !item.storeId || item.storeId == m_boundStoreId;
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
    m_sender(*next, [self, answered, id](bool sent) {
        if (*answered || !self)
            return;
        *answered = true;
        // Carry on after the frame, so a sender that answers at once does not recurse.
        QMetaObject::invokeMethod(
            self.data(),
            [service = self.data(), id, sent] {
                if (sent)
                    service->itemSent(id);
                else
                    service->finishReplay(SyncState::syncFailed);
            },
            Qt::QueuedConnection);
    });
}

void OfflineSyncService::itemSent(qint64 id)
{
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).id == id) {
            m_queue.removeAt(i);
            break;
        }
    }
    persist();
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
