#pragma once

#include "core/theme/postheme.h"

#include <QObject>

#include <memory>
#include <optional>

// Where the desktop says whether it prefers light or dark windows: the desktop portal on Linux,
// the user's registry on Windows. Each platform's file defines createDefault(), so a build
// without its platform's source fails to link rather than running without one.
class PosColorSchemeSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // What the desktop prefers; none while unknown or when it says nothing.
    std::optional<PosTheme::Mode> mode() const { return m_mode; }

    // Reads what is cheap at once and starts following changes; never blocks for long.
    virtual void start() = 0;

    static std::unique_ptr<PosColorSchemeSource> createDefault();

signals:
    void changed();

protected:
    void setMode(std::optional<PosTheme::Mode> mode)
    {
        if (mode == m_mode)
            return;
        m_mode = mode;
        emit changed();
    }

private:
    std::optional<PosTheme::Mode> m_mode;
};
