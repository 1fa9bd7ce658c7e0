#include "app/posinstancelock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QCoreApplication>
#include <QLockFile>
#endif

PosInstanceLock::PosInstanceLock(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(QStringLiteral("instance.lock")))
{}

PosInstanceLock::~PosInstanceLock()
{
#ifdef Q_OS_UNIX
    // Closing lets go; the file stays. Removed, a copy that had opened it a moment before could
    // still lock it while the next copy makes and locks a new one: two holders.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
#endif
}

QString PosInstanceLock::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

#ifdef Q_OS_UNIX

// The kernel's lock on the open file: it goes with the process however that ends, so there is
// no stale lock to judge, and nothing is written to disk and flushed before the window shows.
// Qt's lock file held the same kind of lock, so an older copy still holding one keeps this
// one out.
bool PosInstanceLock::tryAcquire()
{
    if (m_descriptor >= 0)
        return true;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    const int descriptor
        = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    // Who holds it, for a person looking into the folder; the lock does not depend on it.
    // Written over the last holder's number and cut to its own length: emptying the file first
    // gave its block back to the disk and took a new one, before the first frame.
    const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n';
    const ssize_t written = ::pwrite(descriptor, holder.constData(), size_t(holder.size()), 0);
    if (written == ssize_t(holder.size())) {
        [[maybe_unused]] const int cut = ::ftruncate(descriptor, off_t(holder.size()));
    }
    m_descriptor = descriptor;
    return true;
}

#else

bool PosInstanceLock::tryAcquire()
{
    if (m_lock && m_lock->isLocked())
        return true;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    m_lock = std::make_unique<QLockFile>(m_path);
    // Held for as long as the application runs: only a lock whose process is gone is stale,
    // never one that is merely old.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    // A lock that names this very process was left by a copy that died under the same number
    // (numbers come back; Wine gives a new session the same ones): nobody holds it.
    qint64 holder = 0;
    if (m_lock->error() != QLockFile::LockFailedError
        || !m_lock->getLockInfo(&holder, nullptr, nullptr)
        || holder != QCoreApplication::applicationPid())
        return false;
    return m_lock->removeStaleLockFile() && m_lock->tryLock(0);
}

#endif
