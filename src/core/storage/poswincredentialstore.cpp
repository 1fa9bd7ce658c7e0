/*
 * Keeps secrets as generic credentials in the Windows store, and reports failures as
 * PosStorageError values. Reading, writing and removing all build the same target name from
 * service and key, so an entry is found again only while both stay the same. Each operation runs
 * synchronously and returns a call that is already settled, whose handlers still run later from
 * the event loop.
 */
#include "core/storage/poswincredentialstore.h"

#include <QCoreApplication>

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

#include <string>

namespace {

// Codes not listed fall through to credentialsFailed. The text keeps the API name and number for
// diagnostics: code 5 from CredReadW gives credentialsDenied and "CredReadW failed with Windows
// error 5".
PosStorageError storageError(DWORD code, const char *call)
{
    PosStorageErrorKind kind = PosStorageErrorKind::credentialsFailed;
    switch (code) {
    case ERROR_NO_SUCH_LOGON_SESSION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
        kind = PosStorageErrorKind::credentialsUnavailable;
        break;
    case ERROR_ACCESS_DENIED:
        kind = PosStorageErrorKind::credentialsDenied;
        break;
    default:
        break;
    }
    return PosStorageError(
        kind, QStringLiteral("%1 failed with Windows error %2").arg(QLatin1String(call)).arg(code));
}

} // namespace

std::unique_ptr<PosCredentialStore> PosCredentialStore::createDefault()
{
    return std::make_unique<PosWinCredentialStore>();
}

PosWinCredentialStore::PosWinCredentialStore(const QString &service)
    : m_service(service)
{}

// Organisation "Org" and application "Pos" give "Org/Pos", so the key "token" is stored as
// "Org/Pos/token". Changing either name makes entries written earlier unreachable.
QString PosWinCredentialStore::defaultService()
{
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    if (organisation.isEmpty())
        return application.isEmpty() ? QStringLiteral("luneth-pos") : application;
    return organisation + QLatin1Char('/') + application;
}

QString PosWinCredentialStore::targetName(const QString &key) const
{
    return m_service + QLatin1Char('/') + key;
}

// An absent entry is a success holding nullopt, so callers can tell "nothing stored" from a store
// that failed.
PosStorageCall<std::optional<QString>> PosWinCredentialStore::read(const QString &key)
{
    const std::wstring target = targetName(key).toStdWString();
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        // Taken straight after the failed call, because a later Windows call may overwrite the
        // thread's last error.
        const DWORD code = GetLastError();
        if (code == ERROR_NOT_FOUND)
            return PosStoragePromise<std::optional<QString>>::resolved(std::nullopt);
        return PosStoragePromise<std::optional<QString>>::failed(storageError(code, "CredReadW"));
    }
    // The blob has no terminating null, so its length must come from CredentialBlobSize. fromUtf8
    // copies the bytes, which is why the credential can be freed right after.
    const QString secret
        = QString::fromUtf8(reinterpret_cast<const char *>(credential->CredentialBlob),
                            qsizetype(credential->CredentialBlobSize));
    CredFree(credential);
    return PosStoragePromise<std::optional<QString>>::resolved(secret);
}

// Replaces an existing entry of the same name. The structure only borrows its pointers, so target,
// user and blob must stay alive until CredWriteW returns.
PosStorageCall<void> PosWinCredentialStore::write(const QString &key, const QString &secret)
{
    const std::wstring target = targetName(key).toStdWString();
    const std::wstring user = QCoreApplication::applicationName().toStdWString();
    QByteArray blob = secret.toUtf8();
    CREDENTIALW credential = {};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t *>(target.c_str());
    credential.UserName = const_cast<wchar_t *>(user.c_str());
    // A size in bytes, not characters: three Arabic letters make six bytes of UTF-8.
    credential.CredentialBlobSize = DWORD(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    // This machine only: a roaming profile does not carry the terminal's sign-in elsewhere.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const bool written = CredWriteW(&credential, 0);
    const DWORD code = written ? 0 : GetLastError();
    // The secret's bytes do not outlive the call.
    blob.fill('\0');
    if (!written)
        return PosStoragePromise<void>::failed(storageError(code, "CredWriteW"));
    return PosStoragePromise<void>::resolved();
}

PosStorageCall<void> PosWinCredentialStore::remove(const QString &key)
{
    const std::wstring target = targetName(key).toStdWString();
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
        const DWORD code = GetLastError();
        // Removing what is not there leaves the store as asked.
        if (code != ERROR_NOT_FOUND)
            return PosStoragePromise<void>::failed(storageError(code, "CredDeleteW"));
    }
    return PosStoragePromise<void>::resolved();
}
