#pragma once

#include <QString>

// Keeps a second copy of the application away from the same data folder: two copies would
// each load the offline queue, overwrite each other's sales and post the same ones twice.
// Held for the life of the process; a copy that died without letting go (a crash, a kill)
// leaves a lock the next start takes over.
class PosInstanceLock
{
public:
    explicit PosInstanceLock(const QString &dataFolder);
    ~PosInstanceLock();
    PosInstanceLock(const PosInstanceLock &) = delete;
    PosInstanceLock &operator=(const PosInstanceLock &) = delete;

    // The application's data folder, where the offline queue lives.
    static QString defaultFolder();

    // True when this process holds the folder now.
    bool tryAcquire();
    QString path() const { return m_path; }

private:
    QString m_path;
#ifdef Q_OS_WIN
    void *m_handle = nullptr; // HANDLE of the file, opened for this process alone
#else
    int m_descriptor = -1;
#endif
};
