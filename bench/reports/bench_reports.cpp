// Report figures:
//  - the smart reports page switching between two sections whose answers are cached (sales and
//    profit of the demo store): from the chip's choice to the painted body, event-loop time,
//    and the requests sent meanwhile (must be 0);
//  - the classic reports page showing a report of 2,000 invoice rows: from the answer's bytes
//    (decoded here) to the painted list.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/reports/bench_reports [rounds]
#include "app/posregistry.h"
#include "core/storage/possession.h"
#include "core/theme/posfonts.h"
#include "core/theme/postheme.h"
#include "demobench.h"
#include "features/branch/branchprovider.h"
#include "features/reports/reportmodel.h"
#include "features/reports/reportsscreen.h"
#include "features/smart_reports/smartreportshubscreen.h"
#include "features/smart_reports/smartreportsprovider.h"
#include "memorycredentialstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTextStream>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using Section = SmartReportSection;

bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Runs the event loop until the queued notification, layout and painting are done.
void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

struct Figure
{
    std::vector<double> ms;
    void add(const QElapsedTimer &timer) { ms.push_back(timer.nsecsElapsed() / 1e6); }
    void print(QTextStream &out, const QString &name)
    {
        std::sort(ms.begin(), ms.end());
        const auto at
            = [this](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
        out << name << ": median " << at(0.5) << " ms (min " << ms.front() << ", p90 " << at(0.9)
            << ", max " << ms.back() << ", " << ms.size() << " rounds)\n";
        out.flush();
    }
};

QByteArray invoiceAnswer(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        rows.append(
            QJsonObject{{QStringLiteral("id"), 50000 - i},
                        {QStringLiteral("invoice_number"), QStringLiteral("INV-%1").arg(50000 - i)},
                        {QStringLiteral("payment_method"),
                         i % 4 == 3 ? QStringLiteral("mixed") : QStringLiteral("cash")},
                        {QStringLiteral("created_at"),
                         QStringLiteral("2026-12-%1T10:%2:00.000000Z")
                             .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                             .arg(i % 60, 2, 10, QLatin1Char('0'))},
                        {QStringLiteral("total"), 3500 + (i * 7919) % 42000},
                        {QStringLiteral("cash_amount"), i % 4 == 3 ? 2000 : 0},
                        {QStringLiteral("card_amount"), i % 4 == 3 ? 1500 : 0}});
    }
    const QJsonObject data{{QStringLiteral("from"), QStringLiteral("2026-01-01")},
                           {QStringLiteral("to"), QStringLiteral("2026-12-16")},
                           {QStringLiteral("summary"),
                            QJsonObject{{QStringLiteral("sales_total"), 48'750'000},
                                        {QStringLiteral("sales_count"), count},
                                        {QStringLiteral("cash_total"), 30'000'000},
                                        {QStringLiteral("card_total"), 18'750'000}}},
                           {QStringLiteral("rows"), rows}};
    return QJsonDocument(
               QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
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
    PosSession::setCredentialStoreFactory([] { return std::make_unique<MemoryCredentialStore>(); });
    const int rounds = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 40;
    QTextStream out(stdout);

    DemoBench bench;
    DemoSignIn owner;
    owner.permissions = DemoBench::permissions(true);
    owner.role = QStringLiteral("admin");
    if (!bench.signIn(owner) || !bench.waitForBranches()) {
        out << "sign-in failed\n";
        return 1;
    }

    {
        SmartReportsHubScreen page(bench.registry.get());
        page.resize(1280, 860);
        page.show();
        SmartReportsProvider *state = bench.registry->smartReports();
        waitFor([state] {
            return state->isActive() && state->overview() && !state->loadingOverview();
        });
        for (Section section : {Section::sales, Section::profit}) {
            state->setSection(section);
            waitFor([state, section] {
                return state->sectionData(section) && !state->loadingSection();
            });
        }
        drain();
        const auto sent = [&bench] { return bench.server.requests().size(); };
        const qsizetype before = sent();
        Figure toProfit;
        Figure toSales;
        QElapsedTimer timer;
        // Under `valgrind --tool=callgrind --instr-atstart=no` only the switches are counted.
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < rounds; ++i) {
            for (Section section : {Section::sales, Section::profit}) {
                timer.start();
                state->setSection(section);
                drain();
                (section == Section::profit ? toProfit : toSales).add(timer);
            }
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        toProfit.print(out,
                       QStringLiteral("smart reports, cached sales to cached profit, to painted"));
        toSales.print(out,
                      QStringLiteral("smart reports, cached profit to cached sales, to painted"));
        out << "  requests sent while switching: " << (sent() - before) << "\n";
    }

    {
        const QByteArray answer = invoiceAnswer(2000);
        ReportsScreen screen(bench.registry->api(), bench.branches());
        screen.resize(1280, 860);
        screen.show();
        screen.chooseType(QStringLiteral("yearly"));
        drain();
        Figure shown;
        QElapsedTimer timer;
        for (int i = 0; i < rounds; ++i) {
            screen.chooseType(QStringLiteral("yearly")); // back to the prompt, untimed
            drain();
            timer.start();
            screen.showAnswer(QJsonDocument::fromJson(answer).object());
            drain();
            shown.add(timer);
        }
        shown.print(out, QStringLiteral("classic report, 2000 rows, answer decoded to painted"));
        out << "  rows shown: " << screen.model()->rowCount() << "\n";
    }
    return 0;
}
