#include "app/posinstancelock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

PosInstanceLock::PosInstanceLock(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(QStringLiteral("instance.lock")))
{}

PosInstanceLock::~PosInstanceLock() = default;

QString PosInstanceLock::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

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
    return m_lock->tryLock(0);
}
