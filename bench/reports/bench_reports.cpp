// Report figures:
//  - the smart reports page switching between two sections whose answers are cached (sales and
//    profit of the demo store): from the chip's choice to the painted body, event-loop time,
//    and the requests sent meanwhile (must be 0);
//  - the classic reports page showing a report of 2,000 invoice rows: from the answer's bytes
//    (decoded here) to the painted list.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/reports/bench_reports [rounds]
#include "app/posregistry.h"
#include "benchapp.h"
#include "benchcallgrind.h"
#include "benchfigure.h"
#include "benchloop.h"
#include "demobench.h"
#include "features/reports/reportmodel.h"
#include "features/reports/reportsscreen.h"
#include "features/smart_reports/smartreportshubscreen.h"
#include "state/branchprovider.h"
#include "state/smartreportsprovider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

using Section = SmartReportSection;

// Makes the bytes of a report answer with `count` rows. The values come from the row's index and
// not from chance, so every run of the benchmark decodes and paints the same list.
QByteArray invoiceAnswer(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        // Every fourth row is a mixed payment. For i = 3 the id is 49997, the time is 10:03 on 4
        // December, the total is 3500 + 23757 = 27257, and the parts are 2000 in cash and 1500 by
        // card. The modulo keeps the day within 1 to 28 and the total within 3500 to 45499.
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
    // The summary's amounts are constants, not sums of the rows: 30,000,000 in cash and 18,750,000
    // by card make 48,750,000. Only sales_count follows `count`.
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
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_reports"));
    // 40 rounds unless the command line says otherwise, and never fewer than 3.
    const int rounds = std::max(3, BenchApp::runs(argc, argv, 40));
    QTextStream out(stdout);

    DemoBench bench;
    DemoSignIn owner;
    owner.permissions = DemoBench::permissions(true);
    owner.role = QStringLiteral("admin");
    // The branches are waited for only after a successful sign-in, since || stops at the first
    // failure.
    if (!bench.signIn(owner) || !bench.waitForBranches()) {
        out << "sign-in failed\n";
        return 1;
    }

    {
        // The page lives in this block alone, so it is gone before the classic report is timed and
        // adds no painting there.
        SmartReportsHubScreen page(bench.registry.get(), bench.registry->smartReports());
        page.resize(1280, 860);
        page.show();
        SmartReportsProvider *state = bench.registry->smartReports();
        // An overview still loading would put its own work and requests into the switches measured
        // below.
        BenchLoop::waitFor([state] {
            return state->isActive() && state->overview() && !state->loadingOverview();
        });
        // Visits both sections once so that their answers are held. The order matters: it ends on
        // profit, so the first timed step, to sales, is a real change, and so is every step after
        // it.
        for (Section section : {Section::sales, Section::profit}) {
            state->setSection(section);
            BenchLoop::waitFor([state, section] {
                return state->sectionData(section) && !state->loadingSection();
            });
        }
        BenchLoop::drain(3);
        const auto sent = [&bench] { return bench.server.requests().size(); };
        // Counted after the loading above has settled, so the difference printed later covers the
        // switches alone.
        const qsizetype before = sent();
        BenchFigure toProfit;
        BenchFigure toSales;
        QElapsedTimer timer;
        // Under `valgrind --tool=callgrind --instr-atstart=no` only the switches are counted.
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < rounds; ++i) {
            for (Section section : {Section::sales, Section::profit}) {
                timer.start();
                state->setSection(section);
                // Widgets repaint from the event loop, so it has to run before the timer is read.
                // The sample then goes to the figure named after the section just reached.
                BenchLoop::drain(3);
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
        // Encoded once, before the rounds, so that making the answer is not part of the figure.
        const QByteArray answer = invoiceAnswer(2000);
        ReportsScreen screen(bench.registry->api(), bench.branches());
        screen.resize(1280, 860);
        screen.show();
        screen.chooseType(QStringLiteral("yearly"));
        BenchLoop::drain(3);
        BenchFigure shown;
        QElapsedTimer timer;
        // Every round starts from the prompt, so each sample fills the list anew instead of
        // replacing one already shown.
        for (int i = 0; i < rounds; ++i) {
            screen.chooseType(QStringLiteral("yearly")); // back to the prompt, untimed
            BenchLoop::drain(3);
            timer.start();
            // The decoding sits inside the timed span, and the object goes straight to the screen,
            // so no request is part of the figure.
            screen.showAnswer(QJsonDocument::fromJson(answer).object());
            BenchLoop::drain(3);
            shown.add(timer);
        }
        shown.print(out, QStringLiteral("classic report, 2000 rows, answer decoded to painted"));
        // Shows whether the list really was filled, without which a short time would mean nothing.
        out << "  rows shown: " << screen.model()->rowCount() << "\n";
    }
    return 0;
}
