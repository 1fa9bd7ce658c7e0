#pragma once

#include "core/services/offlinequeuefile.h"
#include "core/services/offlinequeueitem.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class PosJsonObject;

// The terminal's view of its connection, as the status poll and the checkout last saw it.
enum class SyncState {
    onlineSynced, // the server answered and nothing of this store waits; the start value
    offline,      // the last poll or the last sale failed; queued sales wait for the server
    syncing,      // a replay of the queue is running
    syncFailed,   // the last replay stopped at a sale that was not sent; it is still queued
};

// The queue of sales whose posting failed, replayed when the server answers again.
//
// The queue is kept on disk (OfflineQueueFile) as well as in memory: every change is written
// before the call that made it returns, and a queue found non-empty at start begins in the
// state `offline`, so the first successful poll replays it.
//
// Each sale remembers the store the terminal was bound to when it was queued, and is replayed
// only while the terminal is bound to that same store, so a terminal re-bound to another store
// never posts the first store's sales into it. The signed-in state tells the service the bound
// store through setBoundStoreId(). A sale queued while no store was known is replayed to
// whichever store is bound then: the server files it under the signed-in employee's store.
class OfflineSyncService : public QObject
{
    Q_OBJECT

public:
    // How the server took one replayed sale.
    enum class SendOutcome {
        sent,         // the server kept it
        refused,      // the server will not keep it as it is: its content was refused
        failed,       // not sent, no answer, or not now (busy, restarting): try again later
        signInNeeded, // the server wants a new sign-in (401, 403, 419): nothing goes until then
    };
    // Sends one queued item and calls `done` with the outcome, and with a refusal the answer's
    // status and words. `done` may be called at once or later, and only the first call counts.
    class SendDone
    {
    public:
        using Function = std::function<void(SendOutcome, int status, const QString &message)>;
        SendDone() = default;
        explicit SendDone(Function function)
            : m_function(std::move(function))
        {}
        explicit operator bool() const { return bool(m_function); }
        void operator()(SendOutcome outcome) const { m_function(outcome, 0, QString()); }
        void operator()(SendOutcome outcome, int status, const QString &message) const
        {
            m_function(outcome, status, message);
        }

    private:
        Function m_function;
    };
    using Sender = std::function<void(const OfflineQueueItem &item, SendDone done)>;

    // Changes the queue file's log holds, beyond the queue's length, before the next change
    // saves the whole queue instead.
    static constexpr int compactAfter = 2000;

    // The queue file in the application's data folder.
    explicit OfflineSyncService(QObject *parent = nullptr);
    // `queueFile` and, beside it, the file of refused sales.
    OfflineSyncService(const QString &queueFile, QObject *parent = nullptr);
    ~OfflineSyncService() override;

    SyncState state() const { return m_state; }
    // Oldest first, including sales held for another store.
    QList<OfflineQueueItem> queue() const { return m_queue; }
    bool isReplaying() const { return m_replaying; }

    // The store the terminal is bound to now; none while it is not known. Binding to a store
    // whose sales are waiting marks the connection offline, so the next successful poll
    // replays them.
    void setBoundStoreId(std::optional<qint64> storeId);
    std::optional<qint64> boundStoreId() const { return m_boundStoreId; }

    // Appends the sale, stamped with the bound store and its idempotency key (the one it was
    // first posted with; a new one when none is given), and writes the queue to disk before
    // returning. The state is unchanged: the caller marks the connection offline itself.
    // Returns false when the sale could not be written to disk; it is still queued in memory
    // and replayed while the application runs, and storageFailing() tells the UI.
    bool enqueueSale(const PosJsonObject &sale, const QString &idempotencyKey = QString());
    // Takes a sale back out of the queue by its idempotency key, for a caller that tells the
    // cashier the sale was not kept: a sale said to be lost must not be posted later behind
    // the cashier's back. False when no such sale is queued.
    bool withdrawSale(const QString &idempotencyKey);

    // Write-ahead for the checkout: the sale is queued (and on disk) before it is posted, held
    // back from the replay while its own post runs. settleSale() ends that: `delivered` (a
    // definite answer: taken or refused) takes it out; otherwise it stays queued for the
    // replay, key and all. A process that dies meanwhile finds it queued at the next start.
    bool journalSale(const PosJsonObject &sale, const QString &idempotencyKey);
    void settleSale(const QString &idempotencyKey, bool delivered);
    // Whether the checkout's post of a journaled sale is still waiting for its answer.
    bool hasSaleInFlight() const;
    void markOffline();
    void markOnline();
    // Someone signed in, or the server took a sale: a replay held back for a sign-in may run.
    void confirmSignedIn();
    // The last replay stopped because the server asked for a new sign-in.
    bool waitingForSignIn() const { return m_waitingForSignIn; }

    // Replays the queue, oldest first, through `sender`; `onFinished` runs when the replay has
    // ended (it never fails: the state tells the outcome). Sales queued during the replay are
    // sent by it too. A call while a replay is running starts no second one, so no sale is
    // posted twice: it waits for the running replay and finishes with it. The first failure
    // ends the replay; after failures one after another, the calls that come next are
    // let pass without sending (1, 3, 7, then 15 of them), so a struggling server is not
    // hammered; a replay held for a sign-in sends nothing until confirmSignedIn().
    void synchronize(Sender sender, std::function<void()> onFinished = {});

    QString queueFilePath() const { return m_file.path(); }
    // How the queue and refused-sales files are written to the disk (tests stand for a full
    // or failing disk with it).
    void setWriter(const OfflineQueueFile::Writer &writer);
    // Where a damaged queue file found at start was moved; empty when there was none.
    QString setAsideFile() const { return m_setAsideFile; }
    // Whether the queue file found at start was damaged (moved aside, or left in place when
    // even that failed); its sound sales were kept.
    bool loadedDamagedFile() const { return m_loadedDamagedFile; }
    // Whether queued sales are in memory only: the last write of the queue file failed while
    // sales were waiting. With nothing queued nothing can be lost, whatever the disk did; each
    // change of the connection state tries the write again while it fails.
    bool storageFailing() const { return m_storageFailing && !m_queue.isEmpty(); }

    // Sales the server refused during a replay, kept unchanged beside the queue
    // ("refused-sales.json") for someone to look at; never sent again by themselves.
    int refusedCount() const { return int(m_refused.size()); }
    QList<OfflineQueueItem> refused() const { return m_refused; }
    QString refusedFilePath() const { return m_refusedFile.path(); }
    // Puts every refused sale back at the end of the queue, with its key, for the next
    // replay (its cause mended). False when the files could not be written; nothing moves then.
    bool resendRefused();

signals:
    void changed();

private:
    bool isForBoundStore(const OfflineQueueItem &item) const;
    bool hasSaleForBoundStore() const;
    void sendNext();
    void itemSent(qint64 id);
    void itemRefused(qint64 id, int status, const QString &message);
    void replayFailed(bool signInNeeded);
    void removeItem(qint64 id);
    void finishReplay(SyncState endState);
    bool persist();
    // Writes one change to the queue file's log (the whole queue when that is due instead).
    bool record(const std::function<bool(QString *)> &append);
    void recordRemoval(const QString &key);
    void retryFailedWrite();

    OfflineQueueFile m_file;
    QList<OfflineQueueItem> m_queue;
    OfflineQueueFile m_refusedFile;
    QList<OfflineQueueItem> m_refused;
    qint64 m_nextId = 1;
    SyncState m_state = SyncState::onlineSynced;
    std::optional<qint64> m_boundStoreId;

    bool m_replaying = false;
    Sender m_sender;
    QList<std::function<void()>> m_replayWaiters;

    QString m_setAsideFile;
    bool m_loadedDamagedFile = false;
    bool m_storageFailing = false;
    bool m_waitingForSignIn = false;
    int m_failedReplays = 0; // one after another
    int m_replaysToSkip = 0; // calls of synchronize let pass before the next replay
};
