#pragma once

#include "core/storage/posstoragecall.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PosCredentialStore;
class QSettings;

// The terminal's memory between runs: the store it is bound to, the sign-in token, the
// branch chosen per store, and the checkout's pinned products, recently sold products and
// recent searches.
//
// Nothing is held here: every operation asks the stores anew, so any number of sessions
// see the same values. The preferences live in QSettings; the two tokens only ever in the
// protected credential store. Every operation is asynchronous (see PosStorageCall) and
// failures of either store reach the caller.
//
// Preference reads and writes happen at the call itself (QSettings makes a write visible to
// the next read at once) and only their outcome is delivered later, so pushes started in a
// row without waiting each see the one before and no entry is lost. The recent searches and
// recently sold products are the exception to writing at once: pushed at every scan, they
// are held for the whole process (every session reads them) and reach the disk together a
// moment later, off the event loop, and at the latest when a session goes away.
class PosSession : public QObject
{
    Q_OBJECT

public:
    using CredentialStoreFactory = std::function<std::unique_ptr<PosCredentialStore>()>;

    static constexpr int recentSearchLimit = 8;
    static constexpr int recentSoldProductLimit = 24;
    // Shorter searches (after trimming) are not remembered.
    static constexpr int recentSearchMinLength = 2;

    // The platform's stores: QSettings under the application's organisation and name, and the
    // credential store made by credentialStoreFactory().
    explicit PosSession(QObject *parent = nullptr);
    // `credentials` must not be null. An empty `settingsFile` means the platform's
    // preferences store; otherwise an INI file at that path.
    explicit PosSession(std::unique_ptr<PosCredentialStore> credentials,
                        const QString &settingsFile = {},
                        QObject *parent = nullptr);
    ~PosSession() override;

    // What the default constructor uses for the credential store: the QtKeychain store
    // unless a test replaced it.
    static std::unique_ptr<PosCredentialStore> createCredentialStore();

    PosStorageCall<void> saveToken(const QString &token);
    PosStorageCall<std::optional<QString>> readToken();
    // Removes the sign-in token only: the binding, branch choices and lists survive sign-out.
    PosStorageCall<void> clearToken();

    // Writes, each awaited in turn, the store id, the store name and the binding token.
    PosStorageCall<void>
    savePharmacyBind(const QString &bindToken, qint64 pharmacyId, const QString &pharmacyName);
    PosStorageCall<std::optional<QString>> readBindToken();
    PosStorageCall<std::optional<QString>> readPharmacyName();
    PosStorageCall<std::optional<qint64>> readPharmacyId();

    PosStorageCall<void> saveBranchId(qint64 branchId, qint64 pharmacyId);
    PosStorageCall<std::optional<qint64>> readBranchId(qint64 pharmacyId);

    // The three lists are kept per store when a store id is given, under the bare key before
    // any binding.
    PosStorageCall<void> pushRecentSearch(const QString &search, std::optional<qint64> pharmacyId);
    PosStorageCall<QStringList> readRecentSearches(std::optional<qint64> pharmacyId);
    PosStorageCall<void> pushRecentSoldProduct(qint64 productId, std::optional<qint64> pharmacyId);
    PosStorageCall<QList<qint64>> readRecentSoldProductIds(std::optional<qint64> pharmacyId);
    // Stored whole, in the given order; an empty list is stored as empty, not removed.
    PosStorageCall<void> savePinnedProductIds(const QList<qint64> &productIds,
                                              std::optional<qint64> pharmacyId);
    PosStorageCall<QList<qint64>> readPinnedProductIds(std::optional<qint64> pharmacyId);

    // Test seam: the credential store the default constructor makes (tests and the snapshot
    // tool install an in-memory one). An empty factory restores the QtKeychain store.
    static void setCredentialStoreFactoryForTesting(CredentialStoreFactory factory);

private:
    // A fresh view of the preferences store; all views share QSettings' in-memory cache.
    std::unique_ptr<QSettings> openSettings() const;

    std::unique_ptr<PosCredentialStore> m_credentials;
    QString m_settingsFile;
};
