#pragma once

#include "core/window/posdisplaylayout.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The two shapes of the one application window: the compact sign-in window of the splash and
// the lock screen, and the maximised workspace of the shell. None of the steps reports a
// failure: a window that is gone, or an icon that cannot be found or written, leaves the
// window as the earlier steps set it.
class PosWindow
{
public:
    static constexpr QSize compactSize{480, 640};
    static constexpr QSize workspaceMinimumSize{1100, 700};
    static constexpr QSize workspaceMaximumSize{10000, 10000};

    // Applied once before the window is first shown: no title bar, out of full screen,
    // maximised or minimised, 480 × 640 centred on the display under the cursor, kept in the
    // task bar, titled. The window stays opaque: it paints the theme's page colour.
    static void applyStartupOptions(QWidget *window);

    // Sets the application icon the first time it succeeds in a run; later calls do nothing.
    static void applyAppIcon(QWidget *window);

    // Frameless, fixed 480 × 640, neither resizable, maximisable nor minimisable, centred on
    // the display under the cursor.
    static void showCompactAuth(QWidget *window);

    // Framed, resizable, at least 1100 × 700, maximised; where nothing maximises it (no window
    // manager), it takes its screen's work area itself.
    static void showWorkspace(QWidget *window);

    // Moves the window so that it sits in the middle of the work area of the display under
    // the cursor, or of the primary display when no display holds the cursor.
    static void centreOnCursorDisplay(QWidget *window);
    // Where such a window of `size` goes; nothing when there is no display at all.
    static std::optional<QPoint> centredOrigin(const QSize &size, const PosDisplayLayout &layout);

    // Where the icon is looked for and where it is written when it is nowhere.
    struct IconPlaces
    {
        QString executableFolder;
        QString workingFolder;
        QString tempFolder;

        static IconPlaces current();
    };
    // The files tried, first match wins.
    static QStringList iconCandidates(const IconPlaces &places);
    // The first candidate that exists, else the packaged icon written to the temporary
    // folder; empty when that write fails.
    static QString locateIcon(const IconPlaces &places);
    static QString tempIconName() { return QStringLiteral("luneth_pos_app_icon.ico"); }

    // Test seam: the displays and the icon places the steps use (empty = the system's), and
    // whether the icon was applied, and forgetting it.
    static void setDisplayLayoutSourceForTesting(std::function<PosDisplayLayout()> source);
    static void setIconPlacesForTesting(std::optional<IconPlaces> places);
    static bool iconAppliedForTesting() { return s_iconApplied; }
    static void forgetAppliedIconForTesting() { s_iconApplied = false; }

private:
    static bool s_iconApplied;
};
