#include "snapshotcatalog.h"

#include "app/miravelposapp.h"
#include "app/posregistry.h"
#include "core/api/tessalapiconfig.h"
#include "core/storage/possession.h"
#include "core/theme/posfonts.h"
#include "core/theme/postheme.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "memorycredentialstore.h"
#include "virtualdisplay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Where each snapshot window is placed: clear of the screen's edges and of the window
// manager's title bar.
const QPoint windowOrigin(40, 60);

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool settleUntil(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Shows the window and waits until X exposes it. Now and then, on a virtual display, a window
// mapped while the previous one goes away is never exposed; showing it again brings it.
bool showOnScreen(QWidget *widget)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            widget->hide();
        widget->show();
        widget->raise();
        widget->activateWindow();
        if (settleUntil([widget] { return widget->windowHandle()->isExposed(); }, 3000))
            return true;
    }
    return false;
}

// What X shows inside the window's client area: a grab of the root window, so everything the
// server composes there (or fails to) is in the picture, not what the widgets would paint.
QPixmap grabScreen(QWidget *window)
{
    QScreen *screen = window->screen();
    const QRect area = window->geometry().intersected(screen->geometry());
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

// The xcb platform reports what a virtual display lacks (no input method, no session, missing
// cursor themes) on every window; those are not faults of the screens being captured.
void quietPlatform()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false\nqt.accessibility.*=false"));
}

} // namespace

int main(int argc, char *argv[])
{
    // The screens are captured from an X server: the user's when there is one, else our own.
    std::optional<VirtualDisplay> display;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        // Room for the widest entries (1920 px) beside the window origin.
        display.emplace(VirtualDisplay::Options{QSize(2000, 1200), true});
        if (!display->started()) {
            QTextStream(stderr) << "luneth-snapshot: " << display->error() << '\n';
            return 1;
        }
        display->exportToEnvironment();
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    quietPlatform();
    // A private runtime folder where the session provides none, as a desktop session would.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    MiravelPosApp::prepareApplication(app);
    // The application registers its other faces after its first frame; every entry needs them.
    PosFonts::load();
    QCoreApplication::setOrganizationName(QStringLiteral("LunethSnapshots"));
    // Snapshots never touch the platform's keychain: demo sign-ins keep their token in memory.
    PosSession::setCredentialStoreFactoryForTesting(
        [] { return std::make_unique<MemoryCredentialStore>(); });

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("outdir"),
                                 QStringLiteral("Folder for the PNG files."));
    const QCommandLineOption only(
        QStringLiteral("only"), QStringLiteral("Entries matching REGEX."), QStringLiteral("regex"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the entries."));
    parser.addOptions({only, list});
    parser.process(app);

    QList<SnapshotEntry> entries = SnapshotCatalog::entries();
    std::sort(entries.begin(), entries.end(), [](const SnapshotEntry &a, const SnapshotEntry &b) {
        return a.name < b.name;
    });
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(list)) {
        for (const SnapshotEntry &entry : std::as_const(entries))
            out << entry.name << '\n';
        return 0;
    }
    if (parser.positionalArguments().isEmpty()) {
        parser.showHelp(1);
    }
    const QDir outDir(parser.positionalArguments().constFirst());
    QDir().mkpath(outDir.absolutePath());
    const QRegularExpression filter(parser.value(only));

    int written = 0;
    int failed = 0;
    for (const SnapshotEntry &entry : std::as_const(entries)) {
        if (parser.isSet(only) && !filter.match(entry.name).hasMatch())
            continue;
        for (const bool dark : {false, true}) {
            const QString file = outDir.filePath(
                entry.name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
            FakeBackOffice server;
            DemoBackOffice demo(server);
            server.start();
            TessalApiConfig::setHostOverride(server.origin());
            PosTheme::apply(app, dark ? PosTheme::Mode::dark : PosTheme::Mode::light);

            auto registry = std::make_unique<PosRegistry>();
            SnapshotContext context{registry.get(), &server, dark, {}};
            QWidget *widget = entry.build(context);
            // The application's own window places and sizes itself; the others are set out
            // like any top-level window.
            if (!context.owner) {
                widget->setLayoutDirection(Qt::RightToLeft);
                widget->resize(entry.size);
                widget->move(windowOrigin);
            }
            // The window goes before the registry it was built on.
            auto discard = [&context, &registry, widget] {
                if (context.owner)
                    context.owner.reset();
                else
                    delete widget;
                registry.reset();
                settle(20);
            };
            if (!showOnScreen(widget)) {
                err << file << ": the window never came on screen\n";
                ++failed;
                discard();
                continue;
            }
            settle(entry.settleMs);

            QWidget *window = widget->window();
            // A state reached through several steps may take longer on a busy machine.
            if (entry.check)
                settleUntil([&entry, window] { return entry.check(window).isEmpty(); }, 10000);
            const QString wrong = entry.check ? entry.check(window) : QString();
            if (!wrong.isEmpty()) {
                err << file << ": " << wrong << '\n';
                ++failed;
            } else if (!grabScreen(window).save(file)) {
                err << "cannot write " << file << '\n';
                return 1;
            } else {
                out << file << '\n';
                ++written;
            }
            discard();
        }
    }
    out << written << " snapshots written\n";
    if (failed > 0)
        err << failed << " snapshots not in the state they show\n";
    return written > 0 && failed == 0 ? 0 : 1;
}
