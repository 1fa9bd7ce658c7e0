#pragma once

#include <QString>

// Which store failed, and how.
enum class PosStorageErrorKind {
    preferencesAccess,      // the preferences could not be read from or written to disk
    preferencesFormat,      // the preferences file exists but cannot be parsed
    credentialsUnavailable, // no protected credential store on this machine
    credentialsDenied,      // the credential store refused access
    credentialsFailed,      // the credential store answered with another error
};

// A failure of the preferences store or of the protected credential store, handed to the
// caller as a value. It never carries a stored secret.
class PosStorageError
{
public:
    PosStorageError() = default;
    PosStorageError(PosStorageErrorKind kind, const QString &description)
        : m_kind(kind)
        , m_description(description)
    {}

    PosStorageErrorKind kind() const { return m_kind; }
    bool isCredentialStore() const
    {
        return m_kind != PosStorageErrorKind::preferencesAccess
               && m_kind != PosStorageErrorKind::preferencesFormat;
    }
    // What the platform said, for diagnostics.
    QString description() const { return m_description; }
    // One Arabic line for the user.
    QString message() const;

private:
    PosStorageErrorKind m_kind = PosStorageErrorKind::preferencesAccess;
    QString m_description;
};
