// Opening each of the shell's eighteen pages by a click on its side-bar entry: an administrator
// of a multi-branch store, the shell at 1440 × 900 against the demo back-office on loopback.
// Each round opens every page once, each from a page at rest (the about page, or the returns
// page for the about page itself), and measures from the click:
// - click: how long the click itself holds the event loop;
// - first frame: the first frame after the click (it may show only the entry's press), the
//   first that paints the change's layer (goal within 16 ms), and the first that shows the
//   new page (itself, or its picture on the change's layer);
// - frames: the frames that show the new page while the 280 ms change runs (they must be
//   there; a page that simply appears at the end shows none), and the longest gap between two
//   of them;
// - longest pass: the longest single event-loop pass from the click until the page is still
//   (goal under 16 ms);
// - still: the last frame before 200 ms without one (the page arrived and settled).
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/shell/bench_shell_pages [rounds] [label]
#include "app/posregistry.h"
#include "app/shell/posshell.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebarentry.h"
#include "benchapp.h"
#include "benchfigure.h"
#include "benchframes.h"
#include "benchloop.h"
#include "core/api/tessalapiconfig.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "posfind.h"
#include "shared/widgets/pospagetransition.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextStream>

#include <map>

namespace {

struct PageFigures
{
    BenchFigure click;
    BenchFigure firstFrame;
    BenchFigure changeFrame;
    BenchFigure firstPageFrame;
    BenchFigure frames;
    BenchFigure longestGap;
    BenchFigure longestPass;
    BenchFigure still;
};

constexpr int quietMs = 200;

// Runs the loop pass by pass until `done` holds and no frame came for `quietMs`, or `capMs`;
// returns the longest pass.
double runUntilStill(const QElapsedTimer &clock,
                     const BenchFrames &frames,
                     const std::function<bool()> &done,
                     int capMs)
{
    double longest = 0;
    QElapsedTimer pass;
    while (clock.elapsed() < capMs) {
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (done() && now - std::max(0.0, frames.lastMs()) > quietMs)
            break;
    }
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_shell_pages"));
    const int rounds = BenchApp::runs(argc, argv, 5);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTextStream out(stdout);

    FakeBackOffice server;
    DemoBackOffice demo(server);
    server.start();
    TessalApiConfig::setHostOverride(server.origin());

    PosRegistry registry;
    AuthProvider *auth = registry.auth();
    if (!BenchLoop::signIn(auth, QStringLiteral("0852"), QStringLiteral("admin")))
        return 1;

    PosShell shell(&registry, PosShellOptions{0});
    shell.resize(1440, 900);
    shell.show();
    BranchProvider *scope = registry.branches();
    if (!BenchLoop::waitFor([scope] { return scope->loaded() && !scope->loading(); }))
        return 1;
    BenchLoop::waitFor([] { return false; }, 800);
    const QStringList labels = [&shell] {
        QStringList all;
        for (const NavItem &item : shell.items())
            all.append(item.label);
        return all;
    }();
    if (labels.size() != 18) {
        out << "expected 18 entries, got " << labels.size() << "\n";
        return 1;
    }

    auto *pages = shell.findChild<PosPageTransition *>();
    QWidget *newPage = nullptr;
    BenchFrames frames(&shell);
    // While the change runs, its layer shows the arriving page as a picture.
    frames.setStandIn(QStringLiteral("pageTransitionLayer"));
    frames.setMarker(QStringLiteral("pageTransitionLayer"));
    // The page may be made inside the click or after the change's first frame.
    QObject::connect(&shell, &PosShell::pageCreated, &shell, [&newPage, &frames](QWidget *page) {
        newPage = page;
        frames.setWatched(page);
    });
    QElapsedTimer clock;
    const auto click = [&shell](int position) {
        SidebarEntry *entry
            = PosFind::child<Sidebar>(shell, "shellSidebar")->entries().at(position);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    };
    const auto settle = [&] {
        clock.start();
        frames.restart(&clock);
        runUntilStill(
            clock, frames, [pages] { return !pages->isTransitioning(); }, 4000);
    };

    std::map<int, PageFigures> figures;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < labels.size(); ++i) {
            if (!only.isEmpty() && labels.at(i) != only)
                continue;
            const int rest = i == labels.size() - 1 ? 8 : labels.size() - 1;
            click(rest);
            settle();

            PageFigures &figure = figures[i];
            newPage = nullptr;
            clock.start();
            frames.restart(&clock);
            click(i);
            const double clickMs = double(clock.nsecsElapsed()) / 1e6;
            figure.click.add(clickMs);
            const double longest = runUntilStill(
                clock, frames, [pages] { return !pages->isTransitioning(); }, 6000);
            figure.longestPass.add(std::max(longest, clickMs));
            const double first = frames.firstWatchedMs();
            figure.firstFrame.add(frames.frames().empty() ? 9999 : frames.frames().front().ms);
            const double change = frames.firstMarkedMs();
            figure.changeFrame.add(change < 0 ? 9999 : change);
            figure.firstPageFrame.add(first < 0 ? 9999 : first);
            const double changeEnds = std::max(0.0, first) + PosPageTransition::durationMs;
            figure.frames.add(frames.watchedFrames(0, changeEnds));
            figure.longestGap.add(frames.longestWatchedGap(0, changeEnds));
            figure.still.add(frames.lastMs());
        }
    }

    out << "rounds: " << rounds << "\n";
    for (const auto &[i, figure] : figures) {
        out << "== " << labels.at(i) << "\n";
        figure.click.print(out, QStringLiteral("  click"));
        figure.firstFrame.print(out, QStringLiteral("  first frame"), QStringLiteral("16 ms"));
        figure.changeFrame.print(
            out, QStringLiteral("  first frame of the change's layer"), QStringLiteral("16 ms"));
        figure.firstPageFrame.print(out, QStringLiteral("  first frame showing the page"));
        out << "  frames during the change: median " << figure.frames.median() << " (min "
            << figure.frames.quantile(0) << ", max " << figure.frames.quantile(1) << ")\n";
        figure.longestGap.print(out, QStringLiteral("  longest gap between frames"));
        figure.longestPass.print(out, QStringLiteral("  longest pass"), QStringLiteral("16 ms"));
        figure.still.print(out, QStringLiteral("  still"));
    }
    return 0;
}
