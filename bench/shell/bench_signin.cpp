// From Enter in the PIN dialog to a still dashboard, in the real window: the application on a
// virtual display of its own (1600 × 1000, with a window manager), the owner's PIN typed
// through the X server against the demo back-office on loopback. Each run signs in, waits for
// the dashboard to settle, and signs out again; it measures from the moment the Return key
// reaches the application:
// - still: the last frame before 250 ms without one, once the change from the lock screen to
//   the workspace has ended (goal under 450 ms);
// - cross-fade: the frames painted while that change runs, as frames per second from the
//   median gap between two of them (goal 50 or more), and the longest gap;
// - longest pass: the longest single event-loop pass on the way.
//
//     build-release/bench/shell/bench_signin [runs]
#include "app/authgate.h"
#include "app/miravelposapp.h"
#include "app/shell/posshell.h"
#include "benchfigure.h"
#include "benchframes.h"
#include "demobench.h"
#include "features/auth/lockscreen.h"
#include "features/auth/pindialog.h"
#include "features/auth/rolebutton.h"
#include "features/dashboard/dashboardscreen.h"
#include "posfind.h"
#include "state/authprovider.h"
#include "testenvironment.h"
#include "virtualdisplay.h"
#include "xtestinput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTextStream>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int quietMs = 250;

// Starts the clock when the Return key reaches the application.
class ReturnClock : public QObject
{
public:
    QElapsedTimer clock;
    bool armed = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (armed && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
            clock.start();
            armed = false;
        }
        return false;
    }
};

bool waitFor(const std::function<bool()> &condition, int ms = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

} // namespace

int main(int argc, char **argv)
{
    VirtualDisplay display;
    if (!display.started()) {
        std::fprintf(stderr, "bench_signin: %s\n", qPrintable(display.error()));
        return 1;
    }
    display.exportToEnvironment();
    // So that a screen recorder can be pointed at it.
    std::fprintf(stderr, "bench_signin: display %s\n", qPrintable(display.name()));
    QApplication app(argc, argv);
    TestEnvironment::prepare(QStringLiteral("bench_signin"));
    QLocale::setDefault(QLocale(QLocale::Arabic));
    const int runs = argc > 1 && QString::fromLocal8Bit(argv[1]).toInt() > 0
                         ? QString::fromLocal8Bit(argv[1]).toInt()
                         : 10;
    QTextStream out(stdout);

    DemoBench bench;
    if (!bench.started())
        return 1;
    MiravelPosApp root(bench.registry.get());
    root.start();
    QWidget *window = root.window();
    auto *gate = window->findChild<AuthGate *>();
    if (!gate)
        return 1;
    ReturnClock returnKey;
    app.installEventFilter(&returnKey);
    BenchFrames frames(window);

    BenchFigure still;
    BenchFigure fadeFps;
    BenchFigure fadeGap;
    BenchFigure longestPass;
    for (int run = 0; run < runs; ++run) {
        if (!waitFor([gate, window] {
                return gate->page() == AuthGate::Page::lock && !gate->isSwitching()
                       && window->windowHandle() && window->windowHandle()->isExposed();
            }))
            return 2;
        auto *lock = qobject_cast<LockScreen *>(gate->currentPage());
        QElapsedTimer clicking;
        clicking.start();
        while (lock && !lock->pinDialog() && clicking.elapsed() < 8000) {
            XTestInput::click(PosFind::child<RoleButton>(lock, "ownerButton"));
            waitFor([lock] { return lock->pinDialog() != nullptr; }, 400);
        }
        PinDialog *dialog = lock ? lock->pinDialog() : nullptr;
        if (!dialog || !waitFor([dialog] {
                return PosFind::child<QLineEdit>(dialog, "pinField")->hasFocus();
            }))
            return 3;
        XTestInput::type(QStringLiteral("0852"));
        if (!waitFor([dialog] {
                return PosFind::child<QLineEdit>(dialog, "pinField")->text()
                       == QStringLiteral("0852");
            }))
            return 4;
        // Lets the dialog settle, so its own frames are not counted.
        waitFor([] { return false; }, 300);

        returnKey.armed = true;
        XTestInput::key(QStringLiteral("Return"));
        if (!waitFor([&returnKey] { return !returnKey.armed; }))
            return 5;
        frames.restart(&returnKey.clock);

        // Pass by pass until the change has ended and the window is still.
        double longest = 0;
        double switchStart = -1;
        double switchEnd = -1;
        QElapsedTimer pass;
        while (returnKey.clock.elapsed() < 8000) {
            pass.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
            const double now = double(returnKey.clock.nsecsElapsed()) / 1e6;
            if (gate->isSwitching() && switchStart < 0)
                switchStart = now;
            if (switchStart >= 0 && !gate->isSwitching() && switchEnd < 0)
                switchEnd = now;
            auto *shell = qobject_cast<PosShell *>(gate->currentPage());
            const bool onDashboard = shell && qobject_cast<DashboardScreen *>(shell->currentPage());
            if (switchEnd >= 0 && onDashboard && now - std::max(0.0, frames.lastMs()) > quietMs)
                break;
        }
        still.add(frames.lastMs());
        longestPass.add(longest);
        std::vector<double> gaps;
        double previous = -1;
        for (const BenchFrames::Frame &frame : frames.frames()) {
            if (frame.ms < switchStart || frame.ms > switchEnd)
                continue;
            if (previous >= 0)
                gaps.push_back(frame.ms - previous);
            previous = frame.ms;
        }
        if (!gaps.empty()) {
            std::sort(gaps.begin(), gaps.end());
            fadeFps.add(1000.0 / gaps[gaps.size() / 2]);
            fadeGap.add(gaps.back());
        }

        auto *shell = qobject_cast<PosShell *>(gate->currentPage());
        if (!shell)
            return 6;
        shell->signOut();
    }

    out << "runs: " << runs << "\n";
    still.print(out, QStringLiteral("Enter to a still dashboard"), QStringLiteral("450 ms"));
    out << "cross-fade frames per second (from the median gap; a figure, not ms): ";
    fadeFps.print(out, QStringLiteral("fps"), QStringLiteral("50 or more"));
    fadeGap.print(out, QStringLiteral("cross-fade, longest gap between frames"));
    longestPass.print(out, QStringLiteral("longest event-loop pass on the way"));
    return 0;
}
