#pragma once

#include "core/services/offlinequeueitem.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcOfflineQueue)

// The durable copy of the offline queue: one JSON file, replaced atomically and flushed to
// disk on every change, so a sale the cashier was told is "saved locally" survives a crash
// or a power cut. Each payload is stored as the text of its body, so it reads back byte for
// byte.
class OfflineQueueFile
{
public:
    struct Loaded
    {
        QList<OfflineQueueItem> items; // the sound items, oldest first; ids not yet assigned
        bool damaged = false;          // the file could not be read whole
        QString setAsidePath;          // where a damaged file was moved; empty when it was not
    };

    explicit OfflineQueueFile(const QString &path);

    // "offline-sales.json" in the application's data folder.
    static QString defaultPath();

    QString path() const { return m_path; }

    // Reads the file; a missing file is an empty queue. A damaged file (unreadable, truncated,
    // not ours) is logged, moved aside under a time-stamped name and never deleted; whatever
    // items of it are sound are returned. When it cannot be moved aside, later saves are
    // refused rather than overwrite it.
    Loaded load();

    // Replaces the file with `items`. False, with `error` set, when it could not be written.
    bool save(const QList<OfflineQueueItem> &items, QString *error = nullptr);

private:
    QString setAside();

    QString m_path;
    bool m_writeRefused = false;
};
