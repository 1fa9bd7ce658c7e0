#pragma once

#include "core/theme/postheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>

class QDBusPendingCallWatcher;

// Whether the system asks for light or dark windows. The toolkit has no such query here, so:
//   - an override (setOverride, or LUNETH_COLOR_SCHEME=dark|light in the environment) wins;
//   - on Windows, the user's AppsUseLightTheme setting, read again on every theme change;
//   - elsewhere, the desktop portal's org.freedesktop.appearance color-scheme, read without
//     blocking and followed through the portal's SettingChanged signal;
//   - failing those, the lightness of the desktop's window colour.
class PosSystemColorScheme : public QObject
{
    Q_OBJECT

public:
    explicit PosSystemColorScheme(QObject *parent = nullptr);
    ~PosSystemColorScheme() override;

    PosTheme::Mode mode() const;

    void setOverride(std::optional<PosTheme::Mode> mode);
    // The desktop's own palette, taken before the application replaces it.
    void setFallbackPalette(const QPalette &palette);
    // Where the portal is asked; the session bus and the desktop portal unless a test points
    // it at a bus of its own.
    void setPortal(const QDBusConnection &bus, const QString &service);

    // Reads what is cheap at once and starts the portal query and the change watch.
    void start();

    // "dark" or "light", any case, surrounding spaces ignored; anything else is no override.
    static std::optional<PosTheme::Mode> parseOverride(const QString &value);
    // The portal's color-scheme value, through any number of variant wrappings: 1 prefers
    // dark, 2 prefers light, 0 (no preference) and anything else say nothing.
    static std::optional<PosTheme::Mode> parsePortalValue(const QVariant &value);
    // AppsUseLightTheme: 0 dark, any other number light; missing says nothing.
    static std::optional<PosTheme::Mode> parseAppsUseLightTheme(const QVariant &value);
    static PosTheme::Mode modeOfPalette(const QPalette &palette);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Connected by name: the bus only connects signals to slots given as signatures.
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void queryPortal(const QString &method);
    void portalAnswered(QDBusPendingCallWatcher *call, const QString &method);
    void readWindowsSetting();
    void update();

    std::optional<PosTheme::Mode> m_override;
    std::optional<PosTheme::Mode> m_system;
    PosTheme::Mode m_fallback = PosTheme::Mode::light;
    PosTheme::Mode m_mode = PosTheme::Mode::light;
    // The session bus is only connected to by start(): without one, libdbus may fork a bus
    // launcher, which must not hold up the first frame.
    std::optional<QDBusConnection> m_bus;
    QString m_service;
    bool m_started = false;
};
