#pragma once

#include "core/storage/posstoragecall.h"

#include <QString>

#include <memory>
#include <optional>

// The platform's protected credential store, reduced to what the terminal needs: one text
// secret per key. Implementations finish operations in the order they were started, and
// never fall back to an unprotected store: when they cannot reach theirs, they fail.
class PosCredentialStore
{
public:
    virtual ~PosCredentialStore() = default;

    // None when nothing is stored under the key.
    virtual PosStorageCall<std::optional<QString>> read(const QString &key) = 0;
    virtual PosStorageCall<void> write(const QString &key, const QString &secret) = 0;
    // Succeeds when nothing was stored under the key.
    virtual PosStorageCall<void> remove(const QString &key) = 0;

    // The platform's store: the Secret Service through QtKeychain on Linux, the Credential
    // Manager on Windows. Each platform's store defines it, so a build without one fails to link.
    static std::unique_ptr<PosCredentialStore> createDefault();
};
