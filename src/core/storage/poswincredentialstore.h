#pragma once

#include "core/storage/poscredentialstore.h"

#include <QString>

// The Windows Credential Manager: each secret a generic credential of the signed-in Windows
// user, named "<service>/<key>", kept on this machine only and protected by Windows for that
// user. The calls are short and local, so they run at once; their answers still come through
// the event loop, in the order they were asked for.
class PosWinCredentialStore : public PosCredentialStore
{
public:
    explicit PosWinCredentialStore(const QString &service = defaultService());

    // The application's organisation and name, as for its preferences, so a test program or a
    // second installation never meets the entries of the real one.
    static QString defaultService();

    QString service() const { return m_service; }
    // The credential's name in the Credential Manager.
    QString targetName(const QString &key) const;

    PosStorageCall<std::optional<QString>> read(const QString &key) override;
    PosStorageCall<void> write(const QString &key, const QString &secret) override;
    PosStorageCall<void> remove(const QString &key) override;

private:
    QString m_service;
};
