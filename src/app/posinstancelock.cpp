#include "app/posinstancelock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QCoreApplication>

#include <windows.h>
#else
#include <QFile>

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

// The same on Windows: the file opened with no sharing, which nobody else can open while this
// process lives and which Windows closes however the process ends.
bool PosInstanceLock::tryAcquire()
{
    if (m_handle)
        return true;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    const std::wstring path = QDir::toNativeSeparators(m_path).toStdWString();
    HANDLE file = CreateFileW(path.c_str(),
                              GENERIC_READ | GENERIC_WRITE,
                              0,
                              nullptr,
                              OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Who holds it, for a person looking into the folder; the lock does not depend on it.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    DWORD written = 0;
    if (WriteFile(file, holder.constData(), DWORD(holder.size()), &written, nullptr)
        && written == DWORD(holder.size()))
        SetEndOfFile(file);
    m_handle = file;
    return true;
}

#endif
