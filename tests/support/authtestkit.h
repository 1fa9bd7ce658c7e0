#pragma once

// What the sign-in tests share: a clean terminal (no stored preferences or credentials), a way
// to store a binding and a token as an earlier run would have, and the toast on screen.

#include "memorycredentialstore.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/postoast.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QWidget>

namespace AuthTestKit {

inline void forgetEverything()
{
    QSettings settings;
    settings.clear();
    settings.sync();
    MemoryCredentialStore::sharedVault()->secrets.clear();
    MemoryCredentialStore::sharedVault()->failure.reset();
}

inline void storeBinding(qint64 pharmacyId, const QString &name, const QString &bindToken)
{
    QSettings settings;
    settings.setValue(QStringLiteral("pos_pharmacy_id"), pharmacyId);
    settings.setValue(QStringLiteral("pos_pharmacy_name"), name);
    settings.sync();
    MemoryCredentialStore::sharedVault()->secrets.insert(QStringLiteral("pos_bind_token"),
                                                         bindToken);
}

inline void storeToken(const QString &token)
{
    MemoryCredentialStore::sharedVault()->secrets.insert(QStringLiteral("pos_token"), token);
}

inline std::optional<QString> storedToken()
{
    const auto &secrets = MemoryCredentialStore::sharedVault()->secrets;
    const auto it = secrets.constFind(QStringLiteral("pos_token"));
    return it == secrets.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

inline QJsonObject employee(const QString &name, const QJsonObject &permissions = {})
{
    QJsonObject record{{QStringLiteral("id"), 7}, {QStringLiteral("permissions"), permissions}};
    if (!name.isEmpty())
        record.insert(QStringLiteral("name"), name);
    return record;
}

// The text of the toast shown over `window`; empty when there is none.
inline QString toastText(QWidget *window)
{
    const PosToast *toast = PosFeedback::currentToast(window);
    return toast ? toast->message() : QString();
}

} // namespace AuthTestKit
