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
#include "app/shell/posshell.h"
#include "benchapp.h"
#include "benchfigure.h"
#include "benchloop.h"
#include "core/api/tessalapiconfig.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/systemstatusprovider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <QJsonObject>

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_shell_rebuild"));
    const int rounds = BenchApp::runs(argc, argv, 500);
    QTextStream out(stdout);

    FakeBackOffice server;
    DemoBackOffice demo(server);
    server.start();
    TessalApiConfig::setHostOverride(server.origin());

    PosRegistry registry;
    AuthProvider *auth = registry.auth();
    if (!BenchLoop::signIn(auth, QStringLiteral("0852"), QStringLiteral("admin")))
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
    if (!BenchLoop::waitFor([scope] { return scope->loaded() && !scope->loading(); }))
        return 1;
    // Lets the first poll and every entrance animation end.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    int pagesMade = 0;
    QObject::connect(&shell, &PosShell::pageCreated, &shell, [&pagesMade] { ++pagesMade; });
    QWidget *page = shell.currentPage();

    BenchFigure unchanged;
    for (int i = 0; i < rounds; ++i) {
        emit status->changed();
        BenchLoop::drain();
        unchanged.add(sinceNotified);
    }

    BenchFigure changed;
    for (int i = 0; i < rounds; ++i) {
        server.on("GET", QStringLiteral("system/status"), FakeReply::ok(statusAnswer(i)));
        bool polled = false;
        status->refresh([&polled] { polled = true; });
        if (!BenchLoop::waitFor([&polled] { return polled; }))
            return 1;
        // The last notification of the poll is the one with the new status.
        BenchLoop::drain();
        changed.add(sinceNotified);
    }

    out << "entries: " << shell.items().size() << "\n"
        << "rounds: " << rounds << " of each\n";
    unchanged.print(out, QStringLiteral("unchanged status"));
    changed.print(out, QStringLiteral("changed status"));
    out << "pages made: " << pagesMade
        << " (same page: " << (shell.currentPage() == page ? "yes" : "no") << ")\n";
    return pagesMade == 0 && shell.currentPage() == page ? 0 : 2;
}
