#pragma once

#include "core/theme/postheme.h"

#include <QObject>
#include <QPalette>
#include <QString>

#include <memory>
#include <optional>

class PosColorSchemeSource;

// Whether the system asks for light or dark windows. The toolkit has no such query here, so:
//   - an override (setOverride, or LUNETH_COLOR_SCHEME=dark|light in the environment) wins;
//   - then the platform's own setting (PosColorSchemeSource: the desktop portal on Linux, the
//     user's AppsUseLightTheme on Windows), followed while it changes;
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
    // Where the platform's setting is read; the platform's own source unless a test gives one.
    void setSource(std::unique_ptr<PosColorSchemeSource> source);

    // Starts the platform's source: cheap reads at once, the rest without blocking.
    void start();

    // "dark" or "light", any case, surrounding spaces ignored; anything else is no override.
    static std::optional<PosTheme::Mode> parseOverride(const QString &value);
    // AppsUseLightTheme: 0 dark, any other number light; missing says nothing.
    static std::optional<PosTheme::Mode> parseAppsUseLightTheme(const QVariant &value);
    static PosTheme::Mode modeOfPalette(const QPalette &palette);

signals:
    void changed();

private:
    void update();

    std::optional<PosTheme::Mode> m_override;
    PosTheme::Mode m_fallback = PosTheme::Mode::light;
    PosTheme::Mode m_mode = PosTheme::Mode::light;
    std::unique_ptr<PosColorSchemeSource> m_source;
    bool m_started = false;
};
