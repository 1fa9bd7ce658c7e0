#pragma once

#include "demoserverprocess.h"
#include "posprocess.h"
#include "testtime.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// One road through the application from the outside: the demo back-office and the real
// application on the test's X display, signed in by a click and a PIN typed through the X
// server. Places to click come from the X server (where the window is) and the workspace's
// layout at 1600 × 1000, never from the application's widgets.
class AcceptanceRun
{
public:
    enum class Role { cashier, owner };

    // Why the road `function` is left out here, when LUNETH_ROADS_SKIP says so: one line a
    // road, "function: reason" (scripts/windows-test names those Wine cannot run).
    static std::optional<QString> skipReason(const char *function);

    // Time-outs, generous: the suite runs beside a hundred other tests.
    static constexpr int startLimitMs = TestTime::limit(60000);
    static constexpr int stepLimitMs = TestTime::limit(15000);

    explicit AcceptanceRun(const QString &colorScheme = QStringLiteral("light"));

    // Starts the back-office and the application and waits for the lock screen's window.
    bool start();
    // Stops the application as a crash or a power cut would and starts it again with what it
    // stored (tokens, preferences, queue); waits until its window shows the workspace, as it
    // does when the stored sign-in holds.
    bool restartSignedIn();
    // Opens the role's PIN dialog with a click, types the PIN by keys, presses Return, and
    // waits for the workspace window to be shown and settled.
    bool signIn(Role role);
    QString why() const { return m_why; }

    DemoServerProcess &server() { return m_server; }
    // The application started a second time on the same data folder (PosProcess).
    std::unique_ptr<QProcess> startSecondCopy();
    PosProcess &app() { return m_app; }

    // The application's main window on screen (its client area, without a frame), as the X
    // server has it now.
    QRect window();
    // The page area of the workspace: between the branch banner and the status bar, beside
    // the side bar.
    QRect pageArea();
    // The checkout's cart table: between the search row and the quick products, beside the
    // invoice summary.
    QRect cartArea();
    // Whether a grab of the cart table shows a line: its "+" stepper and its total are in the
    // accent colour, and the empty cart shows none of it.
    static bool showsACartLine(const QImage &cart);
    // The window of the application's title that has the keyboard, as the X server has it now
    // (the main window, or a notice of a second copy); empty when the keyboard is elsewhere.
    QRect keyboardWindow();
    // The middle of side-bar entry `index` (0: the first of the eighteen pages), with the side
    // bar turned by the wheel so the entry is in view. The owner sees all eighteen.
    QPoint sideBarEntry(int index);
    // The display's middle, where the compact sign-in window is centred.
    static QPoint screenCentre();

    // A point given in the layout of a 1600-wide window at its top-left, placed on screen:
    // from the window's left (x >= 0) or right edge (x < 0), and from its top (y >= 0) or
    // bottom edge (y < 0).
    QPoint at(int x, int y);

private:
    bool fail(const QString &why);
    bool startApp();

    QTemporaryDir m_dir;
    QString m_colorScheme;
    DemoServerProcess m_server;
    PosProcess m_app;
    QString m_why;
    bool m_sideBarAtBottom = false;
};
