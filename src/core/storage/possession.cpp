/*
 * Stores and reads back what the terminal remembers. Tokens go straight to the credential store;
 * the store id, its name, the branch and the pinned products are set in QSettings and synced
 * within the call. The two recent lists go through a process-wide ListWriter: a push reads the
 * current list, waiting or stored, changes it and puts it back in memory, and a timer later has a
 * worker thread write the batch. Readers ask the writer before the preferences, so an unwritten
 * value is still seen. The writer's tables have no lock and belong to the main thread; the worker
 * gets a copy.
 */
#include "core/storage/possession.h"

#include "core/storage/poscredentialstore.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>

#include <chrono>

namespace {

// The first two name entries of the credential store, the others preferences. Renaming one leaves
// what earlier runs saved under it unread. The branch key and the three list keys can get a store
// id appended by scoped().
const QString tokenKey = QStringLiteral("pos_token");
const QString bindTokenKey = QStringLiteral("pos_bind_token");
const QString pharmacyIdKey = QStringLiteral("pos_pharmacy_id");
const QString pharmacyNameKey = QStringLiteral("pos_pharmacy_name");
const QString branchIdKey = QStringLiteral("pos_branch_id");
const QString recentSearchesKey = QStringLiteral("pos_recent_searches");
const QString recentSoldKey = QStringLiteral("pos_recent_sold_product_ids");
const QString pinnedKey = QStringLiteral("pos_pinned_product_ids");

PosSession::CredentialStoreFactory &credentialStoreFactory()
{
    static PosSession::CredentialStoreFactory factory;
    return factory;
}

// The key unchanged without a store, else followed by "_" and the store id.
QString scoped(const QString &key, std::optional<qint64> pharmacyId)
{
    if (!pharmacyId)
        return key;
    // The branch key with store 12 gives "pos_branch_id_12".
    return key + QLatin1Char('_') + QString::number(*pharmacyId);
}

std::optional<PosStorageError> failureOf(const QSettings &settings)
{
    switch (settings.status()) {
    case QSettings::NoError:
        return std::nullopt;
    case QSettings::FormatError:
        return PosStorageError(
            PosStorageErrorKind::preferencesFormat,
            QStringLiteral("Cannot parse the preferences in %1").arg(settings.fileName()));
    case QSettings::AccessError:
        // Leaves the switch instead of returning, so this status and one not listed both end in
        // the access failure below.
        break;
    }
    return PosStorageError(
        PosStorageErrorKind::preferencesAccess,
        QStringLiteral("Cannot access the preferences in %1").arg(settings.fileName()));
}

// The whole text must be a number that fits qint64: "42" gives 42, while "4.5", an empty text and
// a number past the 64-bit range give none.
std::optional<qint64> decimal(const QString &text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// A whole number, or none for anything else (absent, a fraction, a text, a list).
std::optional<qint64> storedInteger(const QVariant &value)
{
    // A list is turned away explicitly because QVariant converts a list of one text to that text,
    // so a stored list holding just "12" would pass for the number 12.
    if (!value.isValid() || value.userType() == QMetaType::QStringList)
        return std::nullopt;
    return decimal(value.toString());
}

QList<qint64> parsedIds(const QStringList &entries)
{
    QList<qint64> ids;
    ids.reserve(entries.size());
    for (const QString &entry : entries) {
        // Entries that do not parse are dropped and the rest keep their order: "7", "x", "9" gives
        // 7, 9.
        if (const std::optional<qint64> id = decimal(entry))
            ids.append(*id);
    }
    return ids;
}

QStringList decimalTexts(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return texts;
}

// Reads one value, failing when the store could not be read.
template<typename T, typename Convert>
PosStorageCall<T> readValue(QSettings &settings, const QString &key, Convert convert)
{
    const QVariant value = settings.value(key);
    if (const std::optional<PosStorageError> error = failureOf(settings))
        return PosStoragePromise<T>::failed(*error);
    return PosStoragePromise<T>::resolved(convert(value));
}

// Writes the settings to their file, for this user only: the preferences name the store and
// its branch, and lie in a folder other users may read. (Windows keeps the registry or the
// per-user folder private already.)
void syncPrivately(QSettings &settings)
{
    settings.sync();
#ifdef Q_OS_UNIX
    // Done after the sync, which is what creates the file on a first write; permissions set
    // earlier would have no file to apply to.
    if (settings.status() == QSettings::NoError && QFile::exists(settings.fileName()))
        QFile::setPermissions(settings.fileName(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

// Writes values and flushes them to the platform, so success means they are on disk.
std::optional<PosStorageError>
writeValues(QSettings &settings, std::initializer_list<std::pair<QString, QVariant>> values)
{
    // A store already in error is left as it is, so nothing is set over preferences that could not
    // be parsed. The status is asked again after the sync, as setValue itself returns no outcome.
    if (std::optional<PosStorageError> error = failureOf(settings))
        return error;
    for (const auto &[key, value] : values)
        settings.setValue(key, value);
    syncPrivately(settings);
    return failureOf(settings);
}

PosStorageCall<void> written(const std::optional<PosStorageError> &error)
{
    return error ? PosStoragePromise<void>::failed(*error) : PosStoragePromise<void>::resolved();
}

std::unique_ptr<QSettings> settingsAt(const QString &file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// The checkout's recent searches and recently sold products change at every scan and every
// added product. They are kept here at once, where every session of the process reads them,
// and written to the preferences a little later, all of them in one write on a worker thread:
// a scan never waits for the disk, and a burst of scans costs one write. Whatever is still
// waiting is written before the process ends (and when a session goes away).
class ListWriter : public QObject
{
public:
    static constexpr std::chrono::milliseconds delay{250};

    static ListWriter *instance()
    {
        // The writer is a child of the application, which destroys it and so triggers the last
        // flush; the QPointer then turns null. Without an application there is no writer, and
        // callers use the preferences directly.
        static QPointer<ListWriter> writer;
        if (!writer && QCoreApplication::instance())
            writer = new ListWriter(QCoreApplication::instance());
        return writer;
    }

    ~ListWriter() override
    {
        m_worker.waitForDone();
        const QStringList files = m_pending.keys();
        for (const QString &file : files)
            writeNow(file);
    }

    std::optional<QVariant> pending(const QString &file, const QString &key) const
    {
        const auto values = m_pending.constFind(file);
        if (values == m_pending.cend())
            return std::nullopt;
        const auto entry = values->constFind(key);
        return entry == values->cend() ? std::nullopt : std::optional(entry->value);
    }

    void put(const QString &file, const QString &key, const QVariant &value)
    {
        // The version is one running number over all files and keys, so an entry put again during
        // a write can be told from the one in the batch even when its value is the same.
        m_pending[file][key] = Entry{value, ++m_version};
        // Later puts do not restart a running timer: puts at 0, 100 and 200 ms go out together at
        // about 250 ms, and steady scanning cannot keep pushing the write back. During a write the
        // timer stays off; written() starts it again for what came in meanwhile.
        if (!m_timer.isActive() && !m_writing)
            m_timer.start();
    }

    // Writes what waits for `file` here and now (after any write on its way).
    void writeNow(const QString &file)
    {
        // Without this wait, an older batch still on the worker could land after this write and
        // bring back older values.
        m_worker.waitForDone();
        const auto values = m_pending.find(file);
        if (values == m_pending.end())
            return;
        const std::unique_ptr<QSettings> settings = settingsAt(file);
        for (auto entry = values->cbegin(); entry != values->cend(); ++entry)
            settings->setValue(entry.key(), entry->value);
        syncPrivately(*settings);
        if (settings->status() != QSettings::NoError)
            qWarning("The recent lists could not be written to %s",
                     qPrintable(settings->fileName()));
        m_pending.erase(values);
    }

private:
    struct Entry
    {
        QVariant value;
        quint64 version = 0;
    };
    using Batch = QHash<QString, QHash<QString, Entry>>;

    explicit ListWriter(QObject *parent)
        : QObject(parent)
    {
        m_worker.setMaxThreadCount(1);
        m_timer.setSingleShot(true);
        m_timer.setInterval(delay);
        connect(&m_timer, &QTimer::timeout, this, &ListWriter::writeLater);
    }

    void writeLater()
    {
        if (m_pending.isEmpty() || m_writing)
            return;
        m_writing = true;
        // The values stay in m_pending while the copy is written, so pending() goes on answering
        // with them. The containers are implicitly shared, which makes the copy cheap, and later
        // puts do not change it.
        const Batch batch = m_pending;
        const QPointer<ListWriter> self(this);
        m_worker.start([batch, self] {
            QStringList failed;
            for (auto file = batch.cbegin(); file != batch.cend(); ++file) {
                const std::unique_ptr<QSettings> settings = settingsAt(file.key());
                for (auto entry = file->cbegin(); entry != file->cend(); ++entry)
                    settings->setValue(entry.key(), entry->value);
                syncPrivately(*settings);
                if (settings->status() != QSettings::NoError)
                    failed.append(file.key());
            }
            // The outcome is posted to the application object so that the QPointer is tested and
            // used on the main thread, where the writer lives; a test made on the worker could be
            // outdated by the time of the call.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, batch, failed] {
                    if (self)
                        self->written(batch, failed);
                },
                Qt::QueuedConnection);
        });
    }

    // Back on the main thread: what was written and not changed since waits no longer. A
    // failed write keeps its values here, readable, for the next try.
    void written(const Batch &batch, const QStringList &failed)
    {
        m_writing = false;
        for (auto file = batch.cbegin(); file != batch.cend(); ++file) {
            if (failed.contains(file.key())) {
                qWarning("The recent lists could not be written to %s",
                         qPrintable(settingsAt(file.key())->fileName()));
                continue;
            }
            const auto values = m_pending.find(file.key());
            // writeNow has already written and erased this file's values in the meantime.
            if (values == m_pending.end())
                continue;
            for (auto entry = file->cbegin(); entry != file->cend(); ++entry) {
                const auto now = values->constFind(entry.key());
                // An entry that went into the batch at version 5 and was put again during the
                // write now has a higher version, say 6: it stays here and goes out with the next
                // batch.
                if (now != values->cend() && now->version == entry->version)
                    values->remove(entry.key());
            }
            if (values->isEmpty())
                m_pending.erase(values);
        }
        // After a failure the timer is left off, so a store that cannot be written is not tried
        // again every 250 ms. The next put starts it, and writeNow tries again too.
        if (!m_pending.isEmpty() && failed.isEmpty())
            m_timer.start();
    }

    Batch m_pending;
    quint64 m_version = 0;
    bool m_writing = false;
    QTimer m_timer;
    QThreadPool m_worker;
};

// A list as it reads now: waiting to be written, else from the preferences.
std::optional<PosStorageError> readList(const QString &file, const QString &key, QStringList *list)
{
    if (ListWriter *writer = ListWriter::instance()) {
        if (std::optional<QVariant> value = writer->pending(file, key)) {
            *list = value->toStringList();
            return std::nullopt;
        }
    }
    const std::unique_ptr<QSettings> settings = settingsAt(file);
    *list = settings->value(key).toStringList();
    return failureOf(*settings);
}

std::optional<PosStorageError>
writeList(const QString &file, const QString &key, const QStringList &list)
{
    ListWriter *writer = ListWriter::instance();
    if (!writer) {
        // Without an application object there is no writer to hold the list, so it is written and
        // synced within the call.
        const std::unique_ptr<QSettings> settings = settingsAt(file);
        return writeValues(*settings, {{key, list}});
    }
    // Refused at once where the preferences cannot be written at all; the write itself
    // comes later.
    if (!writer->pending(file, key)) {
        // A key with a value waiting passed this check when its first value was put, so further
        // pushes in a burst do not open the preferences again.
        const std::unique_ptr<QSettings> settings = settingsAt(file);
        if (std::optional<PosStorageError> error = failureOf(*settings))
            return error;
        if (!settings->isWritable())
            return PosStorageError(
                PosStorageErrorKind::preferencesAccess,
                QStringLiteral("Cannot write the preferences in %1").arg(settings->fileName()));
    }
    // Success from here on means that the list is accepted and readable, not that it is on disk; a
    // later write failure shows up as a logged warning.
    writer->put(file, key, list);
    return std::nullopt;
}

} // namespace

PosSession::PosSession(QObject *parent)
    : PosSession(createCredentialStore(), QString(), parent)
{}

PosSession::PosSession(std::unique_ptr<PosCredentialStore> credentials,
                       const QString &settingsFile,
                       QObject *parent)
    : QObject(parent)
    , m_credentials(std::move(credentials))
    , m_settingsFile(settingsFile)
{}

PosSession::~PosSession()
{
    // Flushes whatever waits for this file, including lists pushed by other sessions that use it.
    if (ListWriter *writer = ListWriter::instance())
        writer->writeNow(m_settingsFile);
}

void PosSession::setCredentialStoreFactoryForTesting(CredentialStoreFactory factory)
{
    credentialStoreFactory() = std::move(factory);
}

std::unique_ptr<PosCredentialStore> PosSession::createCredentialStore()
{
    // An empty std::function tests false, which is how installing an empty factory brings the
    // platform's store back.
    if (const CredentialStoreFactory &factory = credentialStoreFactory())
        return factory();
    return PosCredentialStore::createDefault();
}

std::unique_ptr<QSettings> PosSession::openSettings() const
{
    return settingsAt(m_settingsFile);
}

PosStorageCall<void> PosSession::saveToken(const QString &token)
{
    return m_credentials->write(tokenKey, token);
}

PosStorageCall<std::optional<QString>> PosSession::readToken()
{
    return m_credentials->read(tokenKey);
}

PosStorageCall<void> PosSession::clearToken()
{
    return m_credentials->remove(tokenKey);
}

PosStorageCall<void> PosSession::savePharmacyBind(const QString &bindToken,
                                                  qint64 pharmacyId,
                                                  const QString &pharmacyName)
{
    const std::unique_ptr<QSettings> settings = openSettings();
    if (const std::optional<PosStorageError> error
        = writeValues(*settings, {{pharmacyIdKey, pharmacyId}, {pharmacyNameKey, pharmacyName}}))
        return PosStoragePromise<void>::failed(*error);
    // Only once the id and name are written, so a failed binding leaves no token behind.
    return m_credentials->write(bindTokenKey, bindToken);
}

PosStorageCall<std::optional<QString>> PosSession::readBindToken()
{
    return m_credentials->read(bindTokenKey);
}

PosStorageCall<std::optional<QString>> PosSession::readPharmacyName()
{
    const std::unique_ptr<QSettings> settings = openSettings();
    return readValue<std::optional<QString>>(*settings, pharmacyNameKey, [](const QVariant &value) {
        // An absent name and a stored empty one are told apart: the first gives none, the second
        // an empty text.
        return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    });
}

PosStorageCall<std::optional<qint64>> PosSession::readPharmacyId()
{
    const std::unique_ptr<QSettings> settings = openSettings();
    return readValue<std::optional<qint64>>(*settings, pharmacyIdKey, &storedInteger);
}

PosStorageCall<void> PosSession::saveBranchId(qint64 branchId, qint64 pharmacyId)
{
    const std::unique_ptr<QSettings> settings = openSettings();
    return written(writeValues(*settings, {{scoped(branchIdKey, pharmacyId), branchId}}));
}

PosStorageCall<std::optional<qint64>> PosSession::readBranchId(qint64 pharmacyId)
{
    const std::unique_ptr<QSettings> settings = openSettings();
    return readValue<std::optional<qint64>>(
        *settings, scoped(branchIdKey, pharmacyId), &storedInteger);
}

PosStorageCall<void> PosSession::pushRecentSearch(const QString &search,
                                                  std::optional<qint64> pharmacyId)
{
    const QString term = search.trimmed();
    // Counted after trimming: " a " is one character long, so the push succeeds without storing
    // anything.
    if (term.size() < recentSearchMinLength)
        return PosStoragePromise<void>::resolved();

    const QString key = scoped(recentSearchesKey, pharmacyId);
    QStringList searches;
    if (const std::optional<PosStorageError> error = readList(m_settingsFile, key, &searches))
        return PosStoragePromise<void>::failed(*error);

    // Compared without regard to case: with "Aspirin", "gauze" stored, pushing "ASPIRIN" gives
    // "ASPIRIN", "gauze", so the new spelling replaces the old one and moves to the front. When 8
    // other terms are stored, a new one pushes out the last.
    const QString folded = term.toLower();
    searches.removeIf([&folded](const QString &entry) { return entry.toLower() == folded; });
    searches.prepend(term);
    return written(writeList(m_settingsFile, key, searches.mid(0, recentSearchLimit)));
}

PosStorageCall<QStringList> PosSession::readRecentSearches(std::optional<qint64> pharmacyId)
{
    QStringList searches;
    if (const std::optional<PosStorageError> error
        = readList(m_settingsFile, scoped(recentSearchesKey, pharmacyId), &searches))
        return PosStoragePromise<QStringList>::failed(*error);
    return PosStoragePromise<QStringList>::resolved(searches);
}

PosStorageCall<void> PosSession::pushRecentSoldProduct(qint64 productId,
                                                       std::optional<qint64> pharmacyId)
{
    const QString key = scoped(recentSoldKey, pharmacyId);
    QStringList stored;
    if (const std::optional<PosStorageError> error = readList(m_settingsFile, key, &stored))
        return PosStoragePromise<void>::failed(*error);

    QList<qint64> ids = parsedIds(stored);
    // With 5, 7, 9 stored, selling 7 gives 7, 5, 9. Removing one match is enough, as each push
    // keeps its id from appearing twice. Past 24 ids the last one falls off.
    ids.removeOne(productId);
    ids.prepend(productId);
    return written(
        writeList(m_settingsFile, key, decimalTexts(ids.mid(0, recentSoldProductLimit))));
}

PosStorageCall<QList<qint64>> PosSession::readRecentSoldProductIds(std::optional<qint64> pharmacyId)
{
    QStringList stored;
    if (const std::optional<PosStorageError> error
        = readList(m_settingsFile, scoped(recentSoldKey, pharmacyId), &stored))
        return PosStoragePromise<QList<qint64>>::failed(*error);
    return PosStoragePromise<QList<qint64>>::resolved(parsedIds(stored));
}

PosStorageCall<void> PosSession::savePinnedProductIds(const QList<qint64> &productIds,
                                                      std::optional<qint64> pharmacyId)
{
    const std::unique_ptr<QSettings> settings = openSettings();
    return written(
        writeValues(*settings, {{scoped(pinnedKey, pharmacyId), decimalTexts(productIds)}}));
}

PosStorageCall<QList<qint64>> PosSession::readPinnedProductIds(std::optional<qint64> pharmacyId)
{
    const std::unique_ptr<QSettings> settings = openSettings();
    return readValue<QList<qint64>>(
        *settings, scoped(pinnedKey, pharmacyId), [](const QVariant &value) {
            // An absent key gives an invalid value, which converts to an empty list, so a store
            // that has not pinned anything reads as having no pins. A lone id can come back from
            // an INI file as plain text; toStringList makes it a list of one again.
            return parsedIds(value.toStringList());
        });
}
