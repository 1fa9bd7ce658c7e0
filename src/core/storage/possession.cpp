#include "core/storage/possession.h"

#include "core/storage/poscredentialstore.h"
#include "core/storage/poskeychainstore.h"

#include <QSettings>
#include <QVariant>

namespace {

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
        break;
    }
    return PosStorageError(
        PosStorageErrorKind::preferencesAccess,
        QStringLiteral("Cannot access the preferences in %1").arg(settings.fileName()));
}

std::optional<qint64> decimal(const QString &text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// A whole number, or none for anything else (absent, a fraction, a text, a list).
std::optional<qint64> storedInteger(const QVariant &value)
{
    if (!value.isValid() || value.userType() == QMetaType::QStringList)
        return std::nullopt;
    return decimal(value.toString());
}

QList<qint64> parsedIds(const QStringList &entries)
{
    QList<qint64> ids;
    ids.reserve(entries.size());
    for (const QString &entry : entries) {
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

// Writes values and flushes them to the platform, so success means they are on disk.
std::optional<PosStorageError>
writeValues(QSettings &settings, std::initializer_list<std::pair<QString, QVariant>> values)
{
    if (std::optional<PosStorageError> error = failureOf(settings))
        return error;
    for (const auto &[key, value] : values)
        settings.setValue(key, value);
    settings.sync();
    return failureOf(settings);
}

PosStorageCall<void> written(const std::optional<PosStorageError> &error)
{
    return error ? PosStoragePromise<void>::failed(*error) : PosStoragePromise<void>::resolved();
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

PosSession::~PosSession() = default;

void PosSession::setCredentialStoreFactory(CredentialStoreFactory factory)
{
    credentialStoreFactory() = std::move(factory);
}

std::unique_ptr<PosCredentialStore> PosSession::createCredentialStore()
{
    if (const CredentialStoreFactory &factory = credentialStoreFactory())
        return factory();
    return std::make_unique<PosKeychainStore>();
}

std::unique_ptr<QSettings> PosSession::openSettings() const
{
    if (m_settingsFile.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(m_settingsFile, QSettings::IniFormat);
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
    if (term.size() < recentSearchMinLength)
        return PosStoragePromise<void>::resolved();

    const QString key = scoped(recentSearchesKey, pharmacyId);
    const std::unique_ptr<QSettings> settings = openSettings();
    QStringList searches = settings->value(key).toStringList();
    if (const std::optional<PosStorageError> error = failureOf(*settings))
        return PosStoragePromise<void>::failed(*error);

    const QString folded = term.toLower();
    searches.removeIf([&folded](const QString &entry) { return entry.toLower() == folded; });
    searches.prepend(term);
    return written(writeValues(*settings, {{key, searches.mid(0, recentSearchLimit)}}));
}

PosStorageCall<QStringList> PosSession::readRecentSearches(std::optional<qint64> pharmacyId)
{
    const std::unique_ptr<QSettings> settings = openSettings();
    return readValue<QStringList>(*settings,
                                  scoped(recentSearchesKey, pharmacyId),
                                  [](const QVariant &value) { return value.toStringList(); });
}

PosStorageCall<void> PosSession::pushRecentSoldProduct(qint64 productId,
                                                       std::optional<qint64> pharmacyId)
{
    const QString key = scoped(recentSoldKey, pharmacyId);
    const std::unique_ptr<QSettings> settings = openSettings();
    QList<qint64> ids = parsedIds(settings->value(key).toStringList());
    if (const std::optional<PosStorageError> error = failureOf(*settings))
        return PosStoragePromise<void>::failed(*error);

    ids.removeOne(productId);
    ids.prepend(productId);
    return written(
        writeValues(*settings, {{key, decimalTexts(ids.mid(0, recentSoldProductLimit))}}));
}

PosStorageCall<QList<qint64>> PosSession::readRecentSoldProductIds(std::optional<qint64> pharmacyId)
{
    const std::unique_ptr<QSettings> settings = openSettings();
    return readValue<QList<qint64>>(
        *settings, scoped(recentSoldKey, pharmacyId), [](const QVariant &value) {
            return parsedIds(value.toStringList());
        });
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
            return parsedIds(value.toStringList());
        });
}
