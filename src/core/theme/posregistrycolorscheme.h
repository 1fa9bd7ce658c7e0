#pragma once

#include "core/theme/poscolorschemesource.h"

#include <QString>

class QWinEventNotifier;

// The user's AppsUseLightTheme under HKEY_CURRENT_USER, read at start and again whenever the
// key changes: the registry signals an event that the event loop waits on, so nothing polls and
// nothing blocks. Windows only.
class PosRegistryColorScheme : public PosColorSchemeSource
{
    Q_OBJECT

public:
    // `key` below HKEY_CURRENT_USER; a test gives a key of its own.
    explicit PosRegistryColorScheme(const QString &key = defaultKey(), QObject *parent = nullptr);
    ~PosRegistryColorScheme() override;

    void start() override;

    static QString defaultKey()
    {
        return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
    }

private:
    void read();
    // Asks the registry to signal the next change of the key; false when it cannot.
    bool watch();

    QString m_key;
    void *m_handle = nullptr; // HKEY
    void *m_event = nullptr;  // HANDLE
    QWinEventNotifier *m_notifier = nullptr;
};
