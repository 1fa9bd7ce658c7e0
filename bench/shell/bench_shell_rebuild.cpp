// Event-loop cost of one shell rebuild caused by a status-poll notification: an administrator
// of a multi-branch store (all eighteen entries), the shell shown at 1440 × 900 with the status
// bar. Each round sends the poll's change notification and runs the event loop until nothing is
// left (layout and painting included), timing the whole. It also counts pages made meanwhile,
// which must stay zero.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/shell/bench_shell_rebuild [rounds]
#include "app/posregistry.h"
#include "core/api/tessalapiconfig.h"
#include "core/storage/possession.h"
#include "core/theme/posfonts.h"
#include "core/theme/postheme.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/auth/authprovider.h"
#include "features/branch/branchprovider.h"
#include "features/shell/posshell.h"
#include "features/system/systemstatusprovider.h"
#include "memorycredentialstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

bool waitFor(const std::function<bool()> &condition, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

void drain()
{
    // Twice: painting may post the next update request.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("luneth-bench"));
    app.setLayoutDirection(Qt::RightToLeft);
    PosFonts::load();
    PosTheme::apply(app, PosTheme::Mode::light);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    QTextStream out(stdout);

    FakeBackOffice server;
    DemoBackOffice demo(server);
    server.start();
    TessalApiConfig::setHostOverride(server.origin());
    PosSession::setCredentialStoreFactory([] { return std::make_unique<MemoryCredentialStore>(); });

    PosRegistry registry;
    AuthProvider *auth = registry.auth();
    if (!waitFor([auth] { return auth->ready(); }))
        return 1;
    auth->loginWithPinRole(QStringLiteral("0852"), QStringLiteral("admin"));
    if (!waitFor([auth] { return auth->isSignedIn(); }))
        return 1;

    PosShell shell(&registry, PosShellOptions{0});
    shell.resize(1440, 900);
    shell.show();
    BranchProvider *scope = registry.branches();
    if (!waitFor([scope] { return scope->loaded() && !scope->loading(); }))
        return 1;
    // Lets the first poll and every entrance animation end.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    int pagesMade = 0;
    QObject::connect(&shell, &PosShell::pageCreated, &shell, [&pagesMade] { ++pagesMade; });
    QWidget *page = shell.currentPage();
    SystemStatusProvider *status = registry.systemStatus();

    std::vector<double> costs;
    costs.reserve(rounds);
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        emit status->changed();
        drain();
        costs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(costs.begin(), costs.end());
    const auto at = [&costs](double q) { return costs[std::min(costs.size() - 1, size_t(q * costs.size()))]; };
    out << "entries: " << shell.items().size() << "\n"
        << "rounds: " << rounds << "\n"
        << "median ms: " << at(0.5) << "\n"
        << "p95 ms: " << at(0.95) << "\n"
        << "max ms: " << costs.back() << "\n"
        << "pages made: " << pagesMade << " (same page: " << (shell.currentPage() == page ? "yes" : "no") << ")\n";
    return pagesMade == 0 && shell.currentPage() == page ? 0 : 2;
}
