#pragma once

#include "core/api/posjson.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One sale whose posting failed, waiting in the offline queue.
struct OfflineQueueItem
{
    // Local sequence number, unique within the queue file; identifies the item while it is
    // being sent, since later items may be skipped or appended meanwhile.
    qint64 id = 0;
    // The kind of operation; "sale" is the only one.
    QString kind;
    // The request body exactly as the checkout built it. Kept in its encoded form, so the
    // replay and the queue file carry the same bytes the checkout first posted.
    PosJsonObject payload;
    // The store the terminal was bound to when the sale was rung up; none when it was not
    // known. A sale is only replayed while the terminal is bound to its store.
    std::optional<qint64> storeId;
    QDateTime queuedAt;
    // Made when the sale's body was built and sent with every attempt, so a server that took
    // the sale but whose answer was lost records it once however often it is replayed.
    QString idempotencyKey;
    // Why the server set the sale aside (refused sales only): the answer's HTTP status and
    // its words, so someone can mend the cause and send it again.
    int refusedStatus = 0;
    QString refusedMessage;
    QDateTime refusedAt;
    // The checkout's own post of this sale is under way (memory only): the replay leaves it
    // alone until that post has its answer, so the sale never goes out twice at once.
    bool inFlight = false;
};
