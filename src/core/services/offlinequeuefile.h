#pragma once

#include "core/services/offlinequeueitem.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <functional>

class QFile;

Q_DECLARE_LOGGING_CATEGORY(lcOfflineQueue)

// The durable copy of the offline queue, so a sale the cashier was told is "saved locally"
// survives a crash or a power cut: a JSON snapshot, replaced atomically, and beside it a log
// of the changes since ("<file>.log", one JSON line a change, flushed to the disk before the
// change is reported written). A change costs one short append however long the queue has
// grown; the snapshot is written again (and the log emptied) when the log grows long, when
// the queue empties, and after a failed write. Each payload is stored as the text of its body,
// so it reads back byte for byte.
class OfflineQueueFile
{
public:
    struct Loaded
    {
        QList<OfflineQueueItem> items; // the sound items, oldest first; ids not yet assigned
        bool damaged = false;          // the file could not be read whole
        QString setAsidePath;          // where a damaged file was moved; empty when it was not
        bool keysAdded = false;        // items of an older file were given idempotency keys
        int logLines = 0;              // changes read from the log
    };

    // Writes all of `bytes` into `file` and flushes them to the disk; false when any of it
    // failed. Replaceable, so a test can stand for a disk that fails or reports success falsely.
    using Writer = std::function<bool(QFile &file, const QByteArray &bytes)>;
    static bool writeAndFlush(QFile &file, const QByteArray &bytes);

    explicit OfflineQueueFile(const QString &path);

    // "offline-sales.json" in the application's data folder.
    static QString defaultPath();

    QString path() const { return m_path; }

    // Reads the file; a missing file is an empty queue. A damaged file (unreadable, truncated,
    // not ours) is logged, moved aside under a time-stamped name and never deleted; whatever
    // items of it are sound are returned, also the whole ones before the cut of a truncated
    // file. When it cannot be moved aside, later saves are
    // refused rather than overwrite it.
    Loaded load();

    // Replaces the file with `items`: written beside it, flushed, read back and checked, and
    // only then renamed over it, so a full disk or a failing write leaves the previous file as
    // it was; the log is emptied after it. False, with `error` set, when it could not be written.
    bool save(const QList<OfflineQueueItem> &items, QString *error = nullptr);

    // One change appended to the log: an item added at the end of the queue, or the item of a
    // key taken out. Written, flushed and read back; a write that fails is cut off again, so
    // the log holds the changes before it. False, with `error` set, when it could not be
    // written: the caller then saves the whole queue.
    bool appendAdded(const OfflineQueueItem &item, QString *error = nullptr);
    bool appendRemoved(const QString &idempotencyKey, QString *error = nullptr);
    QString logPath() const { return m_path + QLatin1String(".log"); }
    // Changes in the log since the last snapshot.
    int logLines() const { return m_logLines; }

    void setWriter(Writer writer) { m_writer = std::move(writer); }

private:
    QString setAside(const QString &path);
    void readLog(Loaded &loaded, QString &problem);
    bool append(const QByteArray &line, QString *error);
    // Whether a write may go ahead: no damaged file in the way, and the folder there.
    bool writable(QString *error) const;

    QString m_path;
    int m_logLines = 0;
    Writer m_writer = &OfflineQueueFile::writeAndFlush;
    bool m_writeRefused = false;
};
