/*
 * Follows the desktop's light or dark preference over D-Bus. start() subscribes to the portal's
 * change signal and then asks for the current value without waiting; both answers pass through
 * parsePortalValue() into setMode(), which emits changed() only when the mode differs. Until an
 * answer arrives, or when there is no bus, the mode stays empty.
 */
#include "core/theme/posportalcolorscheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const char portalPath[] = "/org/freedesktop/portal/desktop";
const char settingsInterface[] = "org.freedesktop.portal.Settings";
const char appearanceGroup[] = "org.freedesktop.appearance";
const char colorSchemeKey[] = "color-scheme";

// Unwraps until a plain value remains, at most eight levels deep, so a badly nested value cannot
// keep the loop running. A Read answer of variant(variant(1)) takes two rounds and gives 1.
QVariant unwrapped(QVariant value)
{
    // The portal's Read wraps the value twice, ReadOne and SettingChanged once.
    for (int depth = 0; depth < 8 && value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

std::unique_ptr<PosColorSchemeSource> PosColorSchemeSource::createDefault()
{
    return std::make_unique<PosPortalColorScheme>();
}

PosPortalColorScheme::PosPortalColorScheme(std::optional<QDBusConnection> bus,
                                           const QString &service,
                                           QObject *parent)
    : PosColorSchemeSource(parent)
    , m_bus(std::move(bus))
    , m_service(service)
{}

void PosPortalColorScheme::start()
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    // Without a session bus there is nothing to ask, and the mode stays unknown.
    if (!m_bus->isConnected())
        return;
    // Subscribed before the query is sent, so a change made while the answer is under way is not
    // missed.
    m_bus->connect(m_service,
                   QString::fromLatin1(portalPath),
                   QString::fromLatin1(settingsInterface),
                   QStringLiteral("SettingChanged"),
                   this,
                   SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    queryPortal(QStringLiteral("ReadOne"));
}

std::optional<PosTheme::Mode> PosPortalColorScheme::parsePortalValue(const QVariant &value)
{
    const QVariant inner = unwrapped(value);
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    // toUInt() would also accept the text "1", so strings are refused by type. An empty variant
    // already fails the conversion.
    if (!ok || inner.metaType().id() == QMetaType::QString)
        return std::nullopt;
    if (scheme == 1)
        return PosTheme::Mode::dark;
    if (scheme == 2)
        return PosTheme::Mode::light;
    return std::nullopt;
}

void PosPortalColorScheme::portalSettingChanged(const QString &group,
                                                const QString &key,
                                                const QDBusVariant &value)
{
    // The signal reports every setting the portal publishes, so other groups and keys are dropped
    // here.
    if (group != QLatin1String(appearanceGroup) || key != QLatin1String(colorSchemeKey))
        return;
    setMode(parsePortalValue(QVariant::fromValue(value)));
}

// Needs m_bus to be set, which start() ensures. The watcher is a child of this object, so an
// answer arriving after its destruction reaches no one.
void PosPortalColorScheme::queryPortal(const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, QString::fromLatin1(portalPath), QString::fromLatin1(settingsInterface), method);
    message << QString::fromLatin1(appearanceGroup) << QString::fromLatin1(colorSchemeKey);
    auto *call = new QDBusPendingCallWatcher(m_bus->asyncCall(message), this);
    connect(call,
            &QDBusPendingCallWatcher::finished,
            this,
            [this, method](QDBusPendingCallWatcher *w) { portalAnswered(w, method); });
}

void PosPortalColorScheme::portalAnswered(QDBusPendingCallWatcher *call, const QString &method)
{
    // Deleted later because this runs inside the watcher's own finished signal.
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        // Portals before version 2 only know Read; no portal at all leaves the fallback.
        if (method == QLatin1String("ReadOne"))
            queryPortal(QStringLiteral("Read"));
        // A failed Read ends the attempt, so there are at most two queries. The mode keeps its
        // last value.
        return;
    }
    setMode(parsePortalValue(QVariant::fromValue(reply.argumentAt<0>())));
}
