// The side bar's page changes as a person sees them. On a virtual display of its own, the shell
// (an administrator of a multi-branch store, 1440 × 900, the demo back-office on a thread of its
// own) stands beside a plain window of the same size: a column of eighteen entries and a
// QStackedWidget of eighteen pages (a label on a filled background), swapped at once on a click.
// Each entry of each window is clicked through the X server (the pointer moved there and the
// button pressed first, each left to settle), from a page at rest, the two windows in turn and
// their order changing every round. From the moment the button's release reaches the application:
// - first changed frame: the first changed pixels of the clicked window on the root window, as
//   a probe on an X connection of the benchmark's own sees them; the shell's beside the plain
//   swap's, and their ratio pair by pair (goal within 1.2);
// - the shell's first frame showing the new page (the page, or its picture on the change's
//   layer; goal within 2 frames of the first), in ms and as the frame's number counted from
//   the first frame after the click (0: that frame itself).
//
//     build-release/bench/shell/bench_page_screen [rounds] [label]
// Pin it (taskset -c 2,3) and, for a probe that does not take the application's cores,
// LUNETH_BENCH_PROBE_CPU=4.
#include "../api/threadedbackoffice.h"
#include "app/posregistry.h"
#include "app/shell/posshell.h"
#include "app/shell/sidebar.h"
#include "app/shell/sidebarentry.h"
#include "benchapp.h"
#include "benchfigure.h"
#include "benchframes.h"
#include "benchloop.h"
#include "benchxprobe.h"
#include "core/api/tessalapiconfig.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "posfind.h"
#include "shared/widgets/pospagetransition.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "virtualdisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int quietMs = 200;
constexpr QSize windowSize{1440, 900};

// Starts the clock when a left button's release reaches the application.
class ReleaseClock : public QObject
{
public:
    QElapsedTimer clock;
    std::int64_t releaseNs = -1;
    bool armed = false;
    // Called at once: the frames that follow may come within the same pass.
    std::function<void()> onRelease;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed && event->type() == QEvent::MouseButtonRelease && watched->isWindowType()) {
            clock.start();
            releaseNs = BenchXProbe::nowNs();
            armed = false;
            if (onRelease)
                onRelease();
        }
        return false;
    }
};

// One entry of the plain window's column: its label, and a fill while it is the current one.
class PlainEntry : public QAbstractButton
{
public:
    explicit PlainEntry(const QString &label)
    {
        setText(label);
        setCheckable(true);
        setAutoExclusive(true);
        setFixedHeight(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), isChecked() ? palette().highlight() : palette().base());
        painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter, text());
    }
};

// The floor: eighteen entries and a stack whose page is swapped at once on a click.
class PlainWindow : public QWidget
{
public:
    explicit PlainWindow(const QStringList &labels)
    {
        setLayoutDirection(Qt::RightToLeft);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *pages = new QStackedWidget;
        m_pages = pages;
        for (int i = 0; i < labels.size(); ++i) {
            auto *entry = new PlainEntry(labels.at(i));
            column->addWidget(entry);
            m_entries.append(entry);
            auto *page = new QLabel(labels.at(i));
            page->setAlignment(Qt::AlignCenter);
            page->setAutoFillBackground(true);
            page->setBackgroundRole(i % 2 == 0 ? QPalette::Base : QPalette::AlternateBase);
            pages->addWidget(page);
            connect(
                entry, &QAbstractButton::clicked, pages, [pages, i] { pages->setCurrentIndex(i); });
        }
        column->addStretch(1);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *side = new QWidget;
        side->setFixedWidth(260);
        side->setLayout(column);
        row->addWidget(side);
        row->addWidget(pages, 1);
        m_entries.first()->setChecked(true);
    }

    QWidget *entry(int i) const { return m_entries.at(i); }
    QWidget *pages() const { return m_pages; }

private:
    QList<QAbstractButton *> m_entries;
    QWidget *m_pages = nullptr;
};

bool xdotool(const QStringList &arguments)
{
    // Run without blocking the loop: the application reads its events meanwhile, as it would.
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    BenchLoop::waitFor([&process] { return process.state() == QProcess::NotRunning; }, 5000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void moveTo(const QWidget *widget)
{
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    xdotool(
        {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
}

// Runs the loop until `done` holds and no frame came for `quietMs` (or `capMs`).
void runUntilStill(const QElapsedTimer &clock,
                   const std::function<double()> &lastFrameMs,
                   const std::function<bool()> &done,
                   int capMs)
{
    while (clock.elapsed() < capMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (done() && now - std::max(0.0, lastFrameMs()) > quietMs)
            break;
    }
}

struct PageFigures
{
    BenchFigure shellChange;
    BenchFigure plainChange;
    BenchFigure ratio;
    BenchFigure shellFirstFrame;
    BenchFigure shellPage;
    BenchFigure shellPageFrame;
};

} // namespace

int main(int argc, char **argv)
{
    VirtualDisplay display(VirtualDisplay::Options{QSize(2 * windowSize.width() + 40, 960), false});
    if (!display.started()) {
        std::fprintf(stderr, "bench_page_screen: %s\n", qPrintable(display.error()));
        return 1;
    }
    display.exportToEnvironment();
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_page_screen"));
    const int rounds = BenchApp::runs(argc, argv, 3);
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTextStream out(stdout);
    BenchXProbe probe;
    if (!probe.isOpen()) {
        out << "no X connection for the probe\n";
        return 1;
    }

    std::unique_ptr<DemoBackOffice> demo;
    ThreadedBackOffice server(
        [&demo](FakeBackOffice &office) { demo = std::make_unique<DemoBackOffice>(office); });
    TessalApiConfig::setHostOverride(server.origin());

    PosRegistry registry;
    AuthProvider *auth = registry.auth();
    if (!BenchLoop::signIn(auth, QStringLiteral("0852"), QStringLiteral("admin")))
        return 1;

    PosShell shell(&registry, PosShellOptions{0});
    shell.setGeometry(QRect(QPoint(0, 0), windowSize));
    shell.show();
    BranchProvider *scope = registry.branches();
    if (!BenchLoop::waitFor([scope] { return scope->loaded() && !scope->loading(); }))
        return 1;
    QStringList labels;
    for (const NavItem &item : shell.items())
        labels.append(item.label);
    if (labels.size() != 18) {
        out << "expected 18 entries, got " << labels.size() << "\n";
        return 1;
    }
    PlainWindow plain(labels);
    plain.setGeometry(QRect(QPoint(windowSize.width() + 40, 0), windowSize));
    plain.show();
    if (!BenchLoop::waitFor(
            [&] { return shell.windowHandle()->isExposed() && plain.windowHandle()->isExposed(); }))
        return 1;
    BenchLoop::waitFor([] { return false; }, 800);

    auto *pages = shell.findChild<PosPageTransition *>();
    BenchFrames frames(&shell);
    frames.setStandIn(QStringLiteral("pageTransitionLayer"));
    frames.setMarker(QStringLiteral("pageTransitionLayer"));
    QObject::connect(&shell, &PosShell::pageCreated, &shell, [&frames](QWidget *page) {
        frames.setWatched(page);
    });
    BenchFrames plainFrames(&plain);
    ReleaseClock release;
    app.installEventFilter(&release);
    const auto shellEntry = [&shell](int i) -> QWidget * {
        return PosFind::child<Sidebar>(shell, "shellSidebar")->entries().at(i);
    };

    // Clicks entry `i` of `window` through the X server and runs the loop until the window is
    // still; returns the first changed pixels on screen after the release, in ms, or -1.
    const auto pageArea
        = [](const QWidget *area) { return QRect(area->mapToGlobal(QPoint(0, 0)), area->size()); };
    const auto clickAndWait = [&](QWidget *window, QWidget *entry, BenchFrames &watch) -> double {
        // The side bar scrolls: the entry is brought into view first.
        for (QWidget *up = entry->parentWidget(); up; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(up))
                scroll->ensureWidgetVisible(entry, 0, 0);
        }
        moveTo(entry);
        BenchLoop::waitFor([] { return false; }, 150);
        // The press's own frame (the entry's pressed look) is left to come and go first.
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        BenchLoop::waitFor([] { return false; }, 100);
        probe.start(pageArea(window == &shell ? static_cast<QWidget *>(pages) : plain.pages()));
        release.onRelease = [&watch, &release] { watch.restart(&release.clock); };
        release.armed = true;
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (!BenchLoop::waitFor([&release] { return !release.armed; }, 3000))
            return -1;
        runUntilStill(
            release.clock,
            [&watch] { return watch.lastMs(); },
            [&] { return window != &shell || !pages->isTransitioning(); },
            6000);
        probe.stop();
        const std::int64_t seen = probe.firstChangeAfter(release.releaseNs);
        return seen < 0 ? -1 : double(seen - release.releaseNs) / 1e6;
    };

    std::map<int, PageFigures> figures;
    BenchFigure allRatios;
    BenchFigure allShell;
    BenchFigure allPlain;
    BenchFigure allPageFrames;
    BenchFigure grabs;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < labels.size(); ++i) {
            if (!only.isEmpty() && labels.at(i) != only)
                continue;
            const int rest = i == labels.size() - 1 ? 8 : labels.size() - 1;
            PageFigures &figure = figures[i];
            double shellMs = -1;
            double plainMs = -1;
            const auto shellRun = [&] {
                clickAndWait(&shell, shellEntry(rest), frames);
                frames.setWatched(nullptr);
                shellMs = clickAndWait(&shell, shellEntry(i), frames);
                grabs.add(double(probe.grabNs()) / 1e6);
                const double change = frames.firstMarkedMs();
                const double page = frames.firstWatchedMs();
                figure.shellFirstFrame.add(change < 0 ? 9999 : change);
                figure.shellPage.add(page < 0 ? 9999 : page);
                // Counted in frames of the change (those that paint its layer): a frame that
                // paints only the side bar, or nothing, shows no more of the page.
                int number = -1;
                int changeFrames = 0;
                for (const BenchFrames::Frame &frame : frames.frames()) {
                    changeFrames += frame.markerPainted ? 1 : 0;
                    if (frame.watchedPainted) {
                        number = changeFrames - 1;
                        break;
                    }
                }
                figure.shellPageFrame.add(number < 0 ? 99 : number);
                allPageFrames.add(number < 0 ? 99 : number);
            };
            const auto plainRun = [&] {
                clickAndWait(&plain, plain.entry(rest), plainFrames);
                plainMs = clickAndWait(&plain, plain.entry(i), plainFrames);
            };
            if ((round + i) % 2 == 0) {
                shellRun();
                plainRun();
            } else {
                plainRun();
                shellRun();
            }
            if (shellMs < 0 || plainMs < 0) {
                out << labels.at(i) << ": no change seen on screen\n";
                return 2;
            }
            figure.shellChange.add(shellMs);
            figure.plainChange.add(plainMs);
            figure.ratio.add(shellMs / plainMs);
            allShell.add(shellMs);
            allPlain.add(plainMs);
            allRatios.add(shellMs / plainMs);
        }
    }

    out << "rounds: " << rounds << "; one grab of the probe: median " << grabs.median() << " ms\n";
    for (const auto &[i, figure] : figures) {
        out << "== " << labels.at(i) << "\n";
        figure.shellChange.print(out, QStringLiteral("  shell: first changed frame on screen"));
        figure.plainChange.print(out,
                                 QStringLiteral("  plain swap: first changed frame on screen"));
        figure.ratio.print(out,
                           QStringLiteral("  shell / plain swap, pair by pair (a ratio, not ms)"),
                           QStringLiteral("1.2"));
        figure.shellFirstFrame.print(out,
                                     QStringLiteral("  shell: first frame of the change's layer"));
        figure.shellPage.print(out, QStringLiteral("  shell: first frame showing the page"));
        figure.shellPageFrame.print(
            out,
            QStringLiteral(
                "  shell: number of that frame from the change's first (a count, not ms)"),
            QStringLiteral("2"));
    }
    out << "== all pages\n";
    allShell.print(out, QStringLiteral("  shell: first changed frame on screen"));
    allPlain.print(out, QStringLiteral("  plain swap: first changed frame on screen"));
    allRatios.print(out,
                    QStringLiteral("  shell / plain swap, pair by pair (a ratio, not ms)"),
                    QStringLiteral("1.2"));
    allPageFrames.print(
        out,
        QStringLiteral("  shell: number of the first frame showing the page (a count, not ms)"),
        QStringLiteral("2"));
    return 0;
}
