// The branches page loaded with 1,000 branches.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/lists/bench_list_page [rounds]
#include "app/posregistry.h"
#include "core/storage/possession.h"
#include "core/theme/posfonts.h"
#include "core/theme/postheme.h"
#include "demobench.h"
#include "features/auth/authprovider.h"
#include "features/branch/brancheshubscreen.h"
#include "memorycredentialstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QJsonArray branches(int count)
{
    QJsonArray items;
    for (int i = 1; i <= count; ++i) {
        items.append(QJsonObject{{QStringLiteral("id"), i},
                                 {QStringLiteral("name"), QStringLiteral("فرع رقم %1").arg(i)},
                                 {QStringLiteral("code"), QStringLiteral("B%1").arg(i)},
                                 {QStringLiteral("is_main"), i == 1},
                                 {QStringLiteral("is_active"), i % 3 != 0}});
    }
    return items;
}

struct Figure
{
    std::vector<double> ms;
    void print(QTextStream &out, const QString &name)
    {
        std::sort(ms.begin(), ms.end());
        const auto at = [this](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
        out << name << ": median " << at(0.5) << " ms, min " << ms.front() << ", p90 " << at(0.9)
            << ", max " << ms.back() << " (" << ms.size() << " rounds)\n";
    }
};

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("luneth-bench"));
    app.setLayoutDirection(Qt::RightToLeft);
    PosFonts::load();
    PosTheme::apply(app, PosTheme::Mode::light);
    PosSession::setCredentialStoreFactory([] { return std::make_unique<MemoryCredentialStore>(); });
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    QTextStream out(stdout);

    DemoBench bench;
    AuthProvider *auth = bench.auth();
    if (!waitFor([auth] { return auth->ready(); }))
        return 1;
    auth->loginWithPinRole(QStringLiteral("0852"), QStringLiteral("admin"));
    if (!waitFor([auth] { return auth->isSignedIn(); }))
        return 1;
    bench.server.on("GET", QStringLiteral("branches"),
                    FakeReply::ok(QJsonObject{{QStringLiteral("items"), branches(1000)},
                                              {QStringLiteral("multi_branch_enabled"), true}}));

    BranchesHubScreen page(bench.registry.get());
    page.resize(1100, 800);
    page.show();
    if (!waitFor([&page] { return !page.isLoading() && page.branches().size() == 1000; }))
        return 1;
    drain();

    Figure render, refresh;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        emit auth->changed(); // the page draws its rows again from the records it holds
        drain();
        render.ms.push_back(timer.nsecsElapsed() / 1e6);

        timer.start();
        page.load();
        if (!waitFor([&page] { return !page.isLoading(); }))
            return 1;
        drain();
        refresh.ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    render.print(out, QStringLiteral("branches page, 1000 rows, records to painted"));
    refresh.print(out, QStringLiteral("branches page, 1000 rows, refresh (request included)"));
    return 0;
}
