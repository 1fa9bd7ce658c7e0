#include "app/posinstancelock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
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
PosInstanceLock::Outcome PosInstanceLock::acquire()
{
    if (m_descriptor >= 0)
        return Outcome::acquired;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_problem = QStringLiteral("cannot create the folder");
        return Outcome::unusable;
    }
    const int descriptor
        = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        m_problem = QString::fromLocal8Bit(::strerror(errno));
        return Outcome::unusable;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(descriptor);
        if (why == EWOULDBLOCK)
            return Outcome::heldElsewhere;
        m_problem = QString::fromLocal8Bit(::strerror(why));
        return Outcome::unusable;
    }
    // The queue is written beside the lock: a folder that takes no new file keeps no sale.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        m_problem = QString::fromLocal8Bit(::strerror(errno));
        ::close(descriptor);
        return Outcome::unusable;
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
    return Outcome::acquired;
}

#else

PosInstanceLock::Outcome PosInstanceLock::acquire()
{
    if (m_lock && m_lock->isLocked())
        return Outcome::acquired;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_problem = QStringLiteral("cannot create the folder");
        return Outcome::unusable;
    }
    m_lock = std::make_unique<QLockFile>(m_path);
    // Held for as long as the application runs: only a lock whose process is gone is stale,
    // never one that is merely old.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Outcome::acquired;
    if (m_lock->error() == QLockFile::LockFailedError)
        return Outcome::heldElsewhere;
    m_problem = QStringLiteral("the lock file cannot be written");
    return Outcome::unusable;
}

#endif
