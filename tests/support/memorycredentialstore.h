#pragma once

#include "core/storage/poscredentialstore.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// A credential store in memory, for logic tests. Stores made on the same vault see the same
// secrets, as sessions on the platform's store do. Setting `failure` makes every operation
// fail with it, as an unreachable or refusing store would.
class MemoryCredentialStore : public PosCredentialStore
{
public:
    struct Vault
    {
        QHash<QString, QString> secrets;
        std::optional<PosStorageError> failure;
    };

    explicit MemoryCredentialStore(std::shared_ptr<Vault> vault = sharedVault());

    // The process-wide vault that TestEnvironment gives every default-constructed PosSession.
    static std::shared_ptr<Vault> sharedVault();

    PosStorageCall<std::optional<QString>> read(const QString &key) override;
    PosStorageCall<void> write(const QString &key, const QString &secret) override;
    PosStorageCall<void> remove(const QString &key) override;

private:
    std::shared_ptr<Vault> m_vault;
};
