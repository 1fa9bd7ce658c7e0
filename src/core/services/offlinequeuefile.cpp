#include "core/services/offlinequeuefile.h"

#include "core/api/posapi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

Q_LOGGING_CATEGORY(lcOfflineQueue, "luneth.offlinequeue")

namespace {

constexpr int formatVersion = 1;

// Every write reports why it failed the same way, when the caller asked.
bool failed(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

const QString formatKey = QStringLiteral("format");
const QString itemsKey = QStringLiteral("items");
const QString kindKey = QStringLiteral("kind");
const QString storeKey = QStringLiteral("store_id");
const QString queuedAtKey = QStringLiteral("queued_at");
const QString payloadKey = QStringLiteral("payload");
const QString keyKey = QStringLiteral("idempotency_key");
const QString refusedStatusKey = QStringLiteral("refused_status");
const QString refusedMessageKey = QStringLiteral("refused_message");
const QString refusedAtKey = QStringLiteral("refused_at");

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
    // Files written before keys were kept have none; the item gets one now.
    item.idempotencyKey = object.value(keyKey).toString();
    item.refusedStatus = object.value(refusedStatusKey).toInt();
    item.refusedMessage = object.value(refusedMessageKey).toString();
    item.refusedAt
        = QDateTime::fromString(object.value(refusedAtKey).toString(), Qt::ISODateWithMs);
    return item;
}

QJsonObject itemObject(const OfflineQueueItem &item)
{
    QJsonObject object;
    object.insert(kindKey, item.kind);
    object.insert(storeKey, item.storeId ? QJsonValue(*item.storeId) : QJsonValue());
    object.insert(queuedAtKey, item.queuedAt.toUTC().toString(Qt::ISODateWithMs));
    object.insert(payloadKey, QString::fromUtf8(item.payload.toJson()));
    object.insert(keyKey, item.idempotencyKey);
    if (item.refusedAt.isValid()) {
        object.insert(refusedStatusKey, item.refusedStatus);
        object.insert(refusedMessageKey, item.refusedMessage);
        object.insert(refusedAtKey, item.refusedAt.toUTC().toString(Qt::ISODateWithMs));
    }
    return object;
}

// The queue, the refused sales and whatever else is kept beside them hold whole sale bodies:
// for this user only. (The per-user data folder of Windows is private already.)
void keepPrivate(QFile &file)
{
#ifdef Q_OS_UNIX
    ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
#else
    Q_UNUSED(file)
#endif
}

// The whole objects of the "items" list of a file cut short or otherwise broken, in order;
// what follows the first object that is not closed is lost.
QList<QByteArray> wholeItemTexts(const QByteArray &bytes)
{
    QList<QByteArray> found;
    const qsizetype list = bytes.indexOf("\"items\":[");
    if (list < 0)
        return found;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    qsizetype start = -1;
    for (qsizetype i = list + 9; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{') {
            if (depth++ == 0)
                start = i;
        } else if (c == '}') {
            if (--depth < 0)
                break;
            if (depth == 0)
                found.append(bytes.mid(start, i - start + 1));
        } else if (c == ']' && depth == 0) {
            break;
        }
    }
    return found;
}

bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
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
    // This machine's own folder: a roaming Windows profile must not carry the terminal's
    // unsent sales to another machine (on Linux the two locations are one).
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
           + QLatin1String("/offline-sales.json");
}

OfflineQueueFile::Loaded OfflineQueueFile::load()
{
    Loaded loaded;
    QFile file(m_path);
    QString problem;
    if (!file.exists()) {
        // No snapshot yet: the log, if any, holds the whole queue.
    } else if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        const QJsonObject root = document.object();
        if (parseError.error != QJsonParseError::NoError) {
            problem = QStringLiteral("not JSON (%1)").arg(parseError.errorString());
            for (const QByteArray &text : wholeItemTexts(bytes)) {
                if (std::optional<OfflineQueueItem> item
                    = readItem(QJsonDocument::fromJson(text).object()))
                    loaded.items.append(std::move(*item));
            }
        } else if (!document.isObject() || root.value(formatKey).toInt() != formatVersion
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

    // A damaged snapshot is set aside alone; the log's changes still apply to what was sound.
    QString logProblem;
    readLog(loaded, logProblem);

    for (OfflineQueueItem &item : loaded.items) {
        if (item.idempotencyKey.isEmpty()) {
            item.idempotencyKey = PosApi::newIdempotencyKey();
            loaded.keysAdded = true;
        }
    }
    if (!logProblem.isEmpty()) {
        loaded.damaged = true;
        const QString aside = setAside(logPath());
        qCWarning(lcOfflineQueue).noquote() << "Offline sale log" << logPath()
                                            << "is damaged:" << logProblem << "- moved to" << aside;
        m_logLines = 0;
        if (aside.isEmpty())
            m_writeRefused = true;
    }
    if (problem.isEmpty())
        return loaded;

    loaded.damaged = true;
    loaded.setAsidePath = setAside(m_path);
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

QString OfflineQueueFile::setAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QLatin1String(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QLatin1String(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        return {};
    syncFolder(QFileInfo(path).absolutePath());
    return target;
}

bool OfflineQueueFile::writable(QString *error) const
{
    if (m_writeRefused) {
        return failed(
            error,
            QStringLiteral("a damaged queue file that could not be moved aside is in the way"));
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(error, QStringLiteral("cannot create %1").arg(folder));
    return true;
}

bool OfflineQueueFile::save(const QList<OfflineQueueItem> &items, QString *error)
{
    if (!writable(error))
        return false;

    QJsonArray list;
    for (const OfflineQueueItem &item : items)
        list.append(itemObject(item));
    const QJsonObject root{{formatKey, formatVersion}, {itemsKey, list}};
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);

    // Written beside the queue and renamed over it only once it is known to be whole on the
    // disk: a reader sees the old queue or the new one, and a full disk costs the new sale,
    // never the sales already kept.
    const QString staging = m_path + QLatin1String(".new");
    QFile file(staging);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failed(error, file.errorString());
    keepPrivate(file);
    bool written = m_writer(file, bytes);
    QString why = file.errorString();
    file.close();
    if (written && file.error() != QFileDevice::NoError) {
        written = false;
        why = file.errorString();
    }
    if (written) {
        QFile check(staging);
        QByteArray back;
        if (check.open(QIODevice::ReadOnly))
            back = check.readAll();
        QJsonParseError parseError;
        QJsonDocument::fromJson(back, &parseError);
        written = back == bytes && parseError.error == QJsonParseError::NoError;
        if (!written)
            why = QStringLiteral("the written file does not read back whole");
    }
    if (!written) {
        QFile::remove(staging);
        return failed(error, why);
    }
    if (!replaceFile(staging, m_path)) {
        QFile::remove(staging);
        return failed(error, QStringLiteral("cannot replace %1").arg(m_path));
    }
    // The snapshot holds every change of the log now. Should the log outlive it (a crash
    // right here), its changes are read again over the snapshot, which they leave as it is.
    QFile::remove(logPath());
    m_logLines = 0;
    syncFolder(QFileInfo(m_path).absolutePath());
    return true;
}

bool OfflineQueueFile::appendAdded(const OfflineQueueItem &item, QString *error)
{
    const QJsonObject line{{QStringLiteral("add"), itemObject(item)}};
    return append(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n', error);
}

bool OfflineQueueFile::appendRemoved(const QString &idempotencyKey, QString *error)
{
    const QJsonObject line{{QStringLiteral("remove"), idempotencyKey}};
    return append(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n', error);
}

bool OfflineQueueFile::append(const QByteArray &line, QString *error)
{
    if (!writable(error))
        return false;

    QFile file(logPath());
    const bool created = !file.exists();
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return failed(error, file.errorString());
    if (created)
        keepPrivate(file);
    const qint64 before = file.size();
    bool written = m_writer(file, line);
    QString why = file.errorString();
    if (written) {
        // Read back: a disk that took part of it and said it took all is caught here.
        written = file.seek(before) && file.read(line.size() + 1) == line;
        if (!written)
            why = QStringLiteral("the appended change does not read back whole");
    }
    if (!written) {
        // Cut back to the changes before it, so the next one starts on a line of its own; when
        // even that fails the next save replaces the whole log.
        if (!file.resize(before))
            m_logLines = -1;
        return failed(error, why);
    }
    file.close();
    if (created)
        syncFolder(QFileInfo(m_path).absolutePath());
    if (m_logLines >= 0)
        ++m_logLines;
    return true;
}

void OfflineQueueFile::readLog(Loaded &loaded, QString &problem)
{
    QFile file(logPath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadWrite)) {
        problem = QStringLiteral("log unreadable (%1)").arg(file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    qsizetype start = 0;
    int unreadable = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        // A last line without its end was being written when the process stopped: it was never
        // reported written, and is cut off so the next change starts on a line of its own.
        if (end < 0) {
            file.resize(start);
            break;
        }
        const QJsonObject change = QJsonDocument::fromJson(bytes.mid(start, end - start)).object();
        start = end + 1;
        ++loaded.logLines;
        if (change.contains(QLatin1String("add"))) {
            std::optional<OfflineQueueItem> item = readItem(change.value(QLatin1String("add")));
            if (!item) {
                ++unreadable;
                continue;
            }
            const bool known = std::any_of(
                loaded.items.cbegin(), loaded.items.cend(), [&item](const OfflineQueueItem &had) {
                    return had.idempotencyKey == item->idempotencyKey;
                });
            if (!known)
                loaded.items.append(std::move(*item));
        } else if (change.value(QLatin1String("remove")).isString()) {
            const QString key = change.value(QLatin1String("remove")).toString();
            loaded.items.removeIf(
                [&key](const OfflineQueueItem &item) { return item.idempotencyKey == key; });
        } else {
            ++unreadable;
        }
    }
    file.close();
    m_logLines = loaded.logLines;
    if (unreadable > 0 && problem.isEmpty())
        problem = QStringLiteral("%1 changes of the log unreadable").arg(unreadable);
}

bool OfflineQueueFile::writeAndFlush(QFile &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    // A full disk may only show when the data reaches it.
    if (::fsync(file.handle()) != 0)
        return false;
#elif defined(Q_OS_WIN)
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))))
        return false;
#endif
    return true;
}
