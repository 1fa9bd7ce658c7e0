// Event-loop cost of one shell rebuild caused by a status-poll notification: an administrator
// of a multi-branch store (all eighteen entries), the shell shown at 1440 × 900 with the status
// bar. Two kinds of round, each timed from the notification until the event loop has nothing
// left (layout and painting included):
// - unchanged: the poll's change notification with the same status;
// - changed: a real poll whose answer differs from the last one (the server alternates two
//   statuses), timed from the notification that carries it, so the network is not counted.
// It also counts pages made meanwhile, which must stay zero.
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

#include <QJsonObject>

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

// Two statuses that differ in every field the status bar shows.
QJsonObject statusAnswer(int round)
{
    const bool even = round % 2 == 0;
    return {
        {QStringLiteral("server_connection"), QStringLiteral("online")},
        {QStringLiteral("database_status"), even ? QStringLiteral("OK") : QStringLiteral("ERROR")},
        {QStringLiteral("synchronization_status"),
         even ? QStringLiteral("synced") : QStringLiteral("pending")},
        {QStringLiteral("backup_status"), even ? QStringLiteral("ok") : QStringLiteral("failed")},
        {QStringLiteral("last_sync_at"),
         even ? QStringLiteral("2026-03-01T09:15:00") : QStringLiteral("2026-03-01T11:40:00")},
    };
}

void report(QTextStream &out, const char *name, std::vector<double> costs)
{
    std::sort(costs.begin(), costs.end());
    const auto at = [&costs](double q) {
        return costs[std::min(costs.size() - 1, size_t(q * costs.size()))];
    };
    out << name << ": median ms " << at(0.5) << ", p95 ms " << at(0.95) << ", max ms "
        << costs.back() << "\n";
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

    // Connected before the shell's own handler, so it marks each notification as it goes out.
    SystemStatusProvider *status = registry.systemStatus();
    QElapsedTimer sinceNotified;
    QObject::connect(status, &SystemStatusProvider::changed, status, [&sinceNotified] {
        sinceNotified.start();
    });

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

    std::vector<double> unchanged;
    unchanged.reserve(rounds);
    for (int i = 0; i < rounds; ++i) {
        emit status->changed();
        drain();
        unchanged.push_back(sinceNotified.nsecsElapsed() / 1e6);
    }

    std::vector<double> changed;
    changed.reserve(rounds);
    for (int i = 0; i < rounds; ++i) {
        server.on("GET", QStringLiteral("system/status"), FakeReply::ok(statusAnswer(i)));
        bool polled = false;
        status->refresh([&polled] { polled = true; });
        if (!waitFor([&polled] { return polled; }))
            return 1;
        // The last notification of the poll is the one with the new status.
        drain();
        changed.push_back(sinceNotified.nsecsElapsed() / 1e6);
    }

    out << "entries: " << shell.items().size() << "\n"
        << "rounds: " << rounds << " of each\n";
    report(out, "unchanged status", unchanged);
    report(out, "changed status", changed);
    out << "pages made: " << pagesMade
        << " (same page: " << (shell.currentPage() == page ? "yes" : "no") << ")\n";
    return pagesMade == 0 && shell.currentPage() == page ? 0 : 2;
}
