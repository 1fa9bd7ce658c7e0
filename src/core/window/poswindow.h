#pragma once

class QWidget;

// The two modes of the one application window: the compact sign-in window and the workspace.
class PosWindow
{
public:
    // The options applied once before the window is first shown.
    static void applyStartupOptions(QWidget *window);
    static void applyAppIcon(QWidget *window);
    // Frameless, fixed 480 × 640, centred on the display under the cursor.
    static void showCompactAuth(QWidget *window);
    // Framed, resizable, at least 1100 × 700, maximised.
    static void showWorkspace(QWidget *window);
};
