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

    enum class Outcome {
        acquired,      // this process holds the folder now
        heldElsewhere, // another copy runs on this folder
        unusable,      // the folder cannot be made, opened or written (read-only, no rights)
    };
    Outcome acquire();
    // True when this process holds the folder now.
    bool tryAcquire() { return acquire() == Outcome::acquired; }
    // Why the folder is unusable, as the system said it; empty otherwise.
    QString problem() const { return m_problem; }
    QString path() const { return m_path; }

private:
    QString m_path;
    QString m_problem;
#ifdef Q_OS_WIN
    void *m_handle = nullptr; // HANDLE of the file, opened for this process alone
#else
    int m_descriptor = -1;
#endif
};
