#pragma once

#include "core/theme/poscolorschemesource.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;

// The desktop portal's org.freedesktop.appearance color-scheme, read without blocking and
// followed through the portal's SettingChanged signal. Linux only.
class PosPortalColorScheme : public PosColorSchemeSource
{
    Q_OBJECT

public:
    // The session bus and the desktop portal unless a test points it at a bus of its own.
    explicit PosPortalColorScheme(std::optional<QDBusConnection> bus = std::nullopt,
                                  const QString &service
                                  = QStringLiteral("org.freedesktop.portal.Desktop"),
                                  QObject *parent = nullptr);

    void start() override;

    // The portal's color-scheme value, through any number of variant wrappings: 1 prefers
    // dark, 2 prefers light, 0 (no preference) and anything else say nothing.
    static std::optional<PosTheme::Mode> parsePortalValue(const QVariant &value);

private slots:
    // Connected by name: the bus only connects signals to slots given as signatures.
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void queryPortal(const QString &method);
    void portalAnswered(QDBusPendingCallWatcher *call, const QString &method);

    // The session bus is only connected to by start(): without one, libdbus may fork a bus
    // launcher, which must not hold up the first frame.
    std::optional<QDBusConnection> m_bus;
    QString m_service;
};
