/*
 * Reads the light or dark app preference from a key of the current user's registry and follows its
 * changes. The registry signals an event, a QWinEventNotifier carries that into the Qt event loop,
 * and the handler reads the value again and renews the watch. setMode() then tells listeners only
 * about real changes.
 */
#include "core/theme/posregistrycolorscheme.h"

#include "core/theme/possystemcolorscheme.h"

#include <QVariant>
#include <QWinEventNotifier>

#include <windows.h>

std::unique_ptr<PosColorSchemeSource> PosColorSchemeSource::createDefault()
{
    return std::make_unique<PosRegistryColorScheme>();
}

PosRegistryColorScheme::PosRegistryColorScheme(const QString &key, QObject *parent)
    : PosColorSchemeSource(parent)
    , m_key(key)
{}

PosRegistryColorScheme::~PosRegistryColorScheme()
{
    // The notifier goes first, since it must not wait on a closed handle. The event outlives the
    // key because closing a watched key signals it.
    delete m_notifier;
    if (m_handle)
        RegCloseKey(static_cast<HKEY>(m_handle));
    if (m_event)
        CloseHandle(static_cast<HANDLE>(m_event));
}

void PosRegistryColorScheme::start()
{
    if (m_notifier)
        return;
    // A profile without the key has never chosen: the desktop's palette decides.
    HKEY key = nullptr;
    const std::wstring path = m_key.toStdWString();
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_NOTIFY, &key)
        != ERROR_SUCCESS) {
        // The notifier stays null here, so a later call of start() tries to open the key again.
        setMode(std::nullopt);
        return;
    }
    m_handle = key;
    // An auto-reset event, initially unsignalled: it clears itself once a wait has been released.
    m_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Read before the event is checked, so the current mode is known even when changes cannot be
    // followed.
    read();
    if (!m_event)
        return;
    m_notifier = new QWinEventNotifier(static_cast<HANDLE>(m_event), this);
    connect(m_notifier, &QWinEventNotifier::activated, this, [this] {
        read();
        watch();
    });
    watch();
}

void PosRegistryColorScheme::read()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The type filter makes a value that is not a DWORD fail like a missing one; both reach the
    // parser as an empty variant.
    const LSTATUS status = RegGetValueW(static_cast<HKEY>(m_handle),
                                        nullptr,
                                        L"AppsUseLightTheme",
                                        RRF_RT_REG_DWORD,
                                        nullptr,
                                        &value,
                                        &size);
    setMode(PosSystemColorScheme::parseAppsUseLightTheme(
        status == ERROR_SUCCESS ? QVariant(int(value)) : QVariant()));
}

bool PosRegistryColorScheme::watch()
{
    // One notification per call, so it is asked for again after each change.
    return RegNotifyChangeKeyValue(static_cast<HKEY>(m_handle),
                                   FALSE,
                                   REG_NOTIFY_CHANGE_LAST_SET,
                                   static_cast<HANDLE>(m_event),
                                   TRUE)
           == ERROR_SUCCESS;
}
