/*
 * Keeps secrets in a hash behind the asynchronous storage interface, answering each call with an
 * already settled promise. The vault is shared by pointer, so state set through one store, a
 * failure included, shows in the others on it until it is reset.
 */
#include "memorycredentialstore.h"

MemoryCredentialStore::MemoryCredentialStore(std::shared_ptr<Vault> vault)
    : m_vault(std::move(vault))
{}

std::shared_ptr<MemoryCredentialStore::Vault> MemoryCredentialStore::sharedVault()
{
    static const std::shared_ptr<Vault> vault = std::make_shared<Vault>();
    return vault;
}

PosStorageCall<std::optional<QString>> MemoryCredentialStore::read(const QString &key)
{
    using Promise = PosStoragePromise<std::optional<QString>>;
    if (m_vault->failure)
        return Promise::failed(*m_vault->failure);
    // A missing key is a successful read of nullopt, distinct from a failure and from a stored
    // empty string.
    const auto found = m_vault->secrets.constFind(key);
    if (found == m_vault->secrets.cend())
        return Promise::resolved(std::nullopt);
    return Promise::resolved(*found);
}

PosStorageCall<void> MemoryCredentialStore::write(const QString &key, const QString &secret)
{
    if (m_vault->failure)
        return PosStoragePromise<void>::failed(*m_vault->failure);
    m_vault->secrets.insert(key, secret);
    return PosStoragePromise<void>::resolved();
}

PosStorageCall<void> MemoryCredentialStore::remove(const QString &key)
{
    if (m_vault->failure)
        return PosStoragePromise<void>::failed(*m_vault->failure);
    m_vault->secrets.remove(key);
    return PosStoragePromise<void>::resolved();
}
