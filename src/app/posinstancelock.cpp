#include "app/posinstancelock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QCoreApplication>

#include <windows.h>
#else
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

PosInstanceLock::PosInstanceLock(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(QStringLiteral("instance.lock")))
{}

PosInstanceLock::~PosInstanceLock()
{
#ifdef Q_OS_WIN
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
#else
    // Closing lets go; the file stays. Removed, a copy that had opened it a moment before could
    // still lock it while the next copy makes and locks a new one: two holders.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
#endif
}

QString PosInstanceLock::defaultFolder()
{
    // Where the offline queue lives (OfflineQueueFile::defaultPath).
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

#ifndef Q_OS_WIN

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

// The same on Windows: the file opened with no sharing, which nobody else can open while this
// process lives and which Windows closes however the process ends.
PosInstanceLock::Outcome PosInstanceLock::acquire()
{
    if (m_handle)
        return Outcome::acquired;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_problem = QStringLiteral("cannot create the folder");
        return Outcome::unusable;
    }
    const std::wstring path = QDir::toNativeSeparators(m_path).toStdWString();
    HANDLE file = CreateFileW(path.c_str(),
                              GENERIC_READ | GENERIC_WRITE,
                              0,
                              nullptr,
                              OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (why == ERROR_SHARING_VIOLATION || why == ERROR_LOCK_VIOLATION)
            return Outcome::heldElsewhere;
        m_problem = QStringLiteral("Windows error %1").arg(why);
        return Outcome::unusable;
    }
    // Who holds it, for a person looking into the folder; the lock does not depend on it.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    DWORD written = 0;
    if (!WriteFile(file, holder.constData(), DWORD(holder.size()), &written, nullptr)
        || written != DWORD(holder.size())) {
        // The queue is written beside the lock: a folder that takes no write keeps no sale.
        m_problem = QStringLiteral("Windows error %1").arg(GetLastError());
        CloseHandle(file);
        return Outcome::unusable;
    }
    SetEndOfFile(file);
    m_handle = file;
    return Outcome::acquired;
}

#endif
