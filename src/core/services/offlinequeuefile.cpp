#include "core/services/offlinequeuefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcOfflineQueue, "luneth.offlinequeue")

namespace {

constexpr int formatVersion = 1;

const QString formatKey = QStringLiteral("format");
const QString itemsKey = QStringLiteral("items");
const QString kindKey = QStringLiteral("kind");
const QString storeKey = QStringLiteral("store_id");
const QString queuedAtKey = QStringLiteral("queued_at");
const QString payloadKey = QStringLiteral("payload");

std::optional<OfflineQueueItem> readItem(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    if (object.value(kindKey).toString() != QLatin1String("sale"))
        return std::nullopt;
    const QJsonValue payloadText = object.value(payloadKey);
    if (!payloadText.isString())
        return std::nullopt;
    std::optional<PosJsonObject> payload
        = PosJsonObject::fromEncoded(payloadText.toString().toUtf8());
    if (!payload)
        return std::nullopt;

    OfflineQueueItem item;
    item.kind = QStringLiteral("sale");
    item.payload = std::move(*payload);
    const QJsonValue store = object.value(storeKey);
    if (store.isDouble())
        item.storeId = store.toInteger();
    else if (!store.isNull() && !store.isUndefined())
        return std::nullopt;
    item.queuedAt = QDateTime::fromString(object.value(queuedAtKey).toString(), Qt::ISODateWithMs);
    return item;
}

// The rename of the new file is only durable once its folder is flushed too.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder)
#endif
}

} // namespace

OfflineQueueFile::OfflineQueueFile(const QString &path)
    : m_path(path)
{}

QString OfflineQueueFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QLatin1String("/offline-sales.json");
}

OfflineQueueFile::Loaded OfflineQueueFile::load()
{
    Loaded loaded;
    QFile file(m_path);
    if (!file.exists())
        return loaded;

    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        const QJsonObject root = document.object();
        if (parseError.error != QJsonParseError::NoError)
            problem = QStringLiteral("not JSON (%1)").arg(parseError.errorString());
        else if (!document.isObject() || root.value(formatKey).toInt() != formatVersion
                 || !root.value(itemsKey).isArray())
            problem = QStringLiteral("not a queue file of format %1").arg(formatVersion);

        if (problem.isEmpty()) {
            const QJsonArray items = root.value(itemsKey).toArray();
            int unreadable = 0;
            for (const QJsonValue &value : items) {
                if (std::optional<OfflineQueueItem> item = readItem(value))
                    loaded.items.append(std::move(*item));
                else
                    ++unreadable;
            }
            if (unreadable > 0)
                problem = QStringLiteral("%1 of %2 queued sales unreadable")
                              .arg(unreadable)
                              .arg(items.size());
        }
    }

    if (problem.isEmpty())
        return loaded;

    loaded.damaged = true;
    loaded.setAsidePath = setAside();
    if (loaded.setAsidePath.isEmpty()) {
        m_writeRefused = true;
        qCWarning(lcOfflineQueue).noquote()
            << "Offline sale queue" << m_path << "is damaged:" << problem
            << "- it could not be moved aside, so it is left untouched and new sales are kept"
               " in memory only";
    } else {
        qCWarning(lcOfflineQueue).noquote()
            << "Offline sale queue" << m_path << "is damaged:" << problem << "- moved to"
            << loaded.setAsidePath << "and" << loaded.items.size() << "sound sales kept";
    }
    return loaded;
}

QString OfflineQueueFile::setAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QLatin1String(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target
            = m_path + QLatin1String(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(m_path, target))
        return {};
    syncFolder(QFileInfo(m_path).absolutePath());
    return target;
}

bool OfflineQueueFile::save(const QList<OfflineQueueItem> &items, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_writeRefused)
        return fail(
            QStringLiteral("a damaged queue file that could not be moved aside is in the way"));

    QJsonArray list;
    for (const OfflineQueueItem &item : items) {
        QJsonObject object;
        object.insert(kindKey, item.kind);
        object.insert(storeKey, item.storeId ? QJsonValue(*item.storeId) : QJsonValue());
        object.insert(queuedAtKey, item.queuedAt.toUTC().toString(Qt::ISODateWithMs));
        object.insert(payloadKey, QString::fromUtf8(item.payload.toJson()));
        list.append(object);
    }
    const QJsonObject root{{formatKey, formatVersion}, {itemsKey, list}};

    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create %1").arg(folder));
    // QSaveFile writes a temporary file, flushes it to disk and renames it over the old one,
    // so a reader sees the old queue or the new one, never half of either.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    syncFolder(folder);
    return true;
}
