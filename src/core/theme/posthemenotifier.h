#pragma once

#include "core/theme/postheme.h"

#include <QObject>

// Tells the application that the theme's mode changed: the palette, the style sheet and
// PosTheme::colors() already hold the new look when changed() is emitted. Widgets that keep
// a colour of the theme (an icon tinted once, a colour handed to a child) take it again here;
// everything painted from PosTheme::colors() at paint time needs nothing.
class PosThemeNotifier : public QObject
{
    Q_OBJECT

public:
    static PosThemeNotifier *instance();

signals:
    void changed(PosTheme::Mode mode);

private:
    PosThemeNotifier() = default;
    friend class PosTheme;
};
