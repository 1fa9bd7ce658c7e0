#include "core/theme/possystemcolorscheme.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QSettings>

namespace {

const char portalPath[] = "/org/freedesktop/portal/desktop";
const char settingsInterface[] = "org.freedesktop.portal.Settings";
const char appearanceGroup[] = "org.freedesktop.appearance";
const char colorSchemeKey[] = "color-scheme";

QVariant unwrapped(QVariant value)
{
    // The portal's Read wraps the value twice, ReadOne and SettingChanged once.
    for (int depth = 0; depth < 8 && value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

PosSystemColorScheme::PosSystemColorScheme(QObject *parent)
    : QObject(parent)
    , m_override(parseOverride(qEnvironmentVariable("LUNETH_COLOR_SCHEME")))
    , m_service(QStringLiteral("org.freedesktop.portal.Desktop"))
{
    update();
}

PosSystemColorScheme::~PosSystemColorScheme() = default;

PosTheme::Mode PosSystemColorScheme::mode() const
{
    return m_mode;
}

void PosSystemColorScheme::setOverride(std::optional<PosTheme::Mode> mode)
{
    m_override = mode;
    update();
}

void PosSystemColorScheme::setFallbackPalette(const QPalette &palette)
{
    m_fallback = modeOfPalette(palette);
    update();
}

void PosSystemColorScheme::setPortal(const QDBusConnection &bus, const QString &service)
{
    m_bus = bus;
    m_service = service;
}

void PosSystemColorScheme::start()
{
    if (m_started)
        return;
    m_started = true;
#ifdef Q_OS_WIN
    readWindowsSetting();
    // Windows announces a changed setting as a theme change of the application.
    QCoreApplication::instance()->installEventFilter(this);
#else
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected())
        return;
    m_bus->connect(m_service,
                   QString::fromLatin1(portalPath),
                   QString::fromLatin1(settingsInterface),
                   QStringLiteral("SettingChanged"),
                   this,
                   SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    queryPortal(QStringLiteral("ReadOne"));
#endif
}

std::optional<PosTheme::Mode> PosSystemColorScheme::parseOverride(const QString &value)
{
    const QString name = value.trimmed().toLower();
    if (name == QLatin1String("dark"))
        return PosTheme::Mode::dark;
    if (name == QLatin1String("light"))
        return PosTheme::Mode::light;
    return std::nullopt;
}

std::optional<PosTheme::Mode> PosSystemColorScheme::parsePortalValue(const QVariant &value)
{
    const QVariant inner = unwrapped(value);
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    if (!ok || inner.metaType().id() == QMetaType::QString)
        return std::nullopt;
    if (scheme == 1)
        return PosTheme::Mode::dark;
    if (scheme == 2)
        return PosTheme::Mode::light;
    return std::nullopt;
}

std::optional<PosTheme::Mode> PosSystemColorScheme::parseAppsUseLightTheme(const QVariant &value)
{
    bool ok = false;
    const int light = value.toInt(&ok);
    if (!value.isValid() || !ok)
        return std::nullopt;
    return light == 0 ? PosTheme::Mode::dark : PosTheme::Mode::light;
}

PosTheme::Mode PosSystemColorScheme::modeOfPalette(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    return window.lightness() < text.lightness() ? PosTheme::Mode::dark : PosTheme::Mode::light;
}

bool PosSystemColorScheme::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ThemeChange)
        readWindowsSetting();
    return QObject::eventFilter(watched, event);
}

void PosSystemColorScheme::portalSettingChanged(const QString &group,
                                                const QString &key,
                                                const QDBusVariant &value)
{
    if (group != QLatin1String(appearanceGroup) || key != QLatin1String(colorSchemeKey))
        return;
    m_system = parsePortalValue(QVariant::fromValue(value));
    update();
}

void PosSystemColorScheme::queryPortal(const QString &method)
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

void PosSystemColorScheme::portalAnswered(QDBusPendingCallWatcher *call, const QString &method)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        // Portals before version 2 only know Read; no portal at all leaves the fallback.
        if (method == QLatin1String("ReadOne"))
            queryPortal(QStringLiteral("Read"));
        return;
    }
    m_system = parsePortalValue(QVariant::fromValue(reply.argumentAt<0>()));
    update();
}

void PosSystemColorScheme::readWindowsSetting()
{
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                       "Themes\\Personalize"),
        QSettings::NativeFormat);
    m_system = parseAppsUseLightTheme(personalize.value(QStringLiteral("AppsUseLightTheme")));
    update();
#endif
}

void PosSystemColorScheme::update()
{
    const PosTheme::Mode next = m_override.value_or(m_system.value_or(m_fallback));
    if (next == m_mode)
        return;
    m_mode = next;
    emit changed();
}
