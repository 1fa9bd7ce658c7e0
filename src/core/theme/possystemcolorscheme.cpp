/*
 * Settles one light or dark mode from an override, a platform source and a fallback. Each setter
 * stores its input and runs update(), which emits changed() when the result differs, so the inputs
 * may arrive in any order.
 */
#include "core/theme/possystemcolorscheme.h"

#include "core/theme/poscolorschemesource.h"

#include <QVariant>

PosSystemColorScheme::PosSystemColorScheme(QObject *parent)
    : QObject(parent)
    , m_override(parseOverride(qEnvironmentVariable("LUNETH_COLOR_SCHEME")))
{
    update();
}

// Defined here because the unique_ptr needs the complete PosColorSchemeSource to delete it.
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

void PosSystemColorScheme::setSource(std::unique_ptr<PosColorSchemeSource> source)
{
    m_source = std::move(source);
    // A null source is accepted: the mode then rests on the override and the fallback until
    // start() makes the default one.
    if (m_source)
        connect(
            m_source.get(), &PosColorSchemeSource::changed, this, &PosSystemColorScheme::update);
    update();
}

void PosSystemColorScheme::start()
{
    if (m_started)
        return;
    m_started = true;
    // Made here, not at construction: the portal's bus connection must not hold up the first
    // frame.
    if (!m_source)
        setSource(PosColorSchemeSource::createDefault());
    m_source->start();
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

std::optional<PosTheme::Mode> PosSystemColorScheme::parseAppsUseLightTheme(const QVariant &value)
{
    bool ok = false;
    const int light = value.toInt(&ok);
    // A missing or non-numeric value gives nullopt, so it cannot pass for 0, which means dark.
    if (!value.isValid() || !ok)
        return std::nullopt;
    return light == 0 ? PosTheme::Mode::dark : PosTheme::Mode::light;
}

PosTheme::Mode PosSystemColorScheme::modeOfPalette(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // Equal lightness counts as light.
    return window.lightness() < text.lightness() ? PosTheme::Mode::dark : PosTheme::Mode::light;
}

void PosSystemColorScheme::update()
{
    const std::optional<PosTheme::Mode> system = m_source ? m_source->mode() : std::nullopt;
    // With no override, a source saying dark and a light fallback, the inner value_or gives dark
    // and the outer keeps it.
    const PosTheme::Mode next = m_override.value_or(system.value_or(m_fallback));
    if (next == m_mode)
        return;
    m_mode = next;
    emit changed();
}
