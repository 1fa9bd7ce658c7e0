// Printing figures.
// 1. Building a receipt of 30 lines and a label of 5 items as PDF bytes, fonts already loaded.
// 2. From the after-sale printing's start (the cashier closing the celebration dialog) to the
//    private CUPS scheduler accepting the receipt job on its PDF queue (the service posts the
//    success log right after the scheduler's answer), and the longest event-loop hold while
//    it runs, sampled by a 1 ms timer.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/printing/bench_printing [runs]
#include "../api/threadedbackoffice.h"
#include "app/posregistry.h"
#include "benchfigure.h"
#include "benchloop.h"
#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"
#include "core/services/posprinterservice.h"
#include "core/services/posprintlayouts.h"
#include "features/pos/printaftersaleflow.h"
#include "privatecups.h"
#include "testenvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <functional>

// The PDF build figures come first and need no print system. The scheduler is then started for the
// print runs, and the program ends with status 1 if it fails to start or if one of those runs does
// not finish.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestEnvironment::prepare(QStringLiteral("bench_printing"));
    // At least 5 runs, 50 without an argument: "3" gives 5, and so does a word, since toInt()
    // returns 0 for it. "200" stays 200 for the builds, but the print runs further down stop at
    // 30.
    const int runs = argc > 1 ? std::max(5, QString::fromLatin1(argv[1]).toInt()) : 50;
    QTextStream out(stdout);

    // The back-office serves from its own thread, so its work is not the client's hold.
    QElapsedTimer clock;
    // Started before the server exists, because the print-logs handler reads this clock from the
    // server's thread. Start and end stamps come from the same clock, so they can be subtracted
    // directly.
    clock.start();
    // -1 means that no print log has arrived since the last reset. It is atomic because the
    // server's thread writes it while the main thread reads it.
    std::atomic<qint64> loggedAt{-1};
    ThreadedBackOffice server([&](FakeBackOffice &office) {
        office.on("GET", QStringLiteral("settings"), FakeReply::ok(QJsonObject()));
        office.on("POST", QStringLiteral("print-logs"), [&](const RecordedRequest &) {
            qint64 none = -1;
            // Stores the time only while loggedAt is still -1, so the first log of a run counts
            // and a later one leaves the stamp alone. A failed exchange overwrites `none`, which
            // is why it is set afresh in each call.
            loggedAt.compare_exchange_strong(none, clock.nsecsElapsed());
            return FakeReply::ok(QJsonObject());
        });
    });
    // Set before the registry is built, so that nothing the registry creates can start out with
    // another host in force.
    TessalApiConfig::setHostOverride(server.origin());
    PosRegistry registry;
    PosPrinterService *printer = registry.printer();
    printer->ensureFonts();

    ReceiptJob receipt;
    receipt.invoiceNumber = QStringLiteral("INV-1207");
    // %1 is the place marker and ".0" is plain text, so the quantities read x1.0 for i = 0 up to
    // x30.0 for i = 29. The lines differ from one another by that number alone.
    for (int i = 0; i < 30; ++i)
        receipt.lines << QStringLiteral("Panadol Extra 500mg (باكيت) x%1.0").arg(i + 1);
    receipt.total = 1234567.5;
    receipt.pharmacyName = QStringLiteral("صيدلية النور");
    receipt.phone = QStringLiteral("0770 123 4567");
    receipt.date = QStringLiteral("16/12/2026");
    receipt.customerName = QStringLiteral("سارة محمود");

    MedicationInstructionJob label;
    label.pharmacyName = receipt.pharmacyName;
    label.phone = receipt.phone;
    label.invoiceNumber = receipt.invoiceNumber;
    label.date = receipt.date;
    label.patientName = receipt.customerName;
    for (int i = 0; i < 5; ++i)
        label.items << MedicationInstructionItem{QStringLiteral("Amoxil %1 mg").arg(250 * (i + 1)),
                                                 QStringLiteral("حبة واحدة"),
                                                 QStringLiteral("3 مرات يومياً"),
                                                 QStringLiteral("بعد الأكل"),
                                                 QStringLiteral("7 أيام"),
                                                 QStringLiteral("يحفظ في مكان بارد")};

    // Times `runs` builds after one that is not counted. If a build gives no bytes, the samples
    // gathered so far are dropped and an empty figure is returned, so a failed build cannot pass
    // for a fast one.
    const auto time = [&](const std::function<QByteArray()> &build) {
        BenchFigure ms;
        build(); // warm caches (glyphs, shaping)
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            const QByteArray pdf = build();
            // Read before the emptiness check, so the sample covers the build alone.
            ms.add(timer);
            if (pdf.isEmpty())
                return BenchFigure{};
        }
        return ms;
    };
    time([&] {
        return printer->buildPdf(
            [&](const PosPdfTheme &theme) { return PosPrintLayouts::receipt(theme, receipt); },
            receipt.invoiceNumber);
    }).print(out, QStringLiteral("receipt of 30 lines"));
    time([&] {
        return printer->buildPdf(
            [&](const PosPdfTheme &theme) {
                return PosPrintLayouts::medicationLabel(theme, label, label.items);
            },
            label.invoiceNumber);
    }).print(out, QStringLiteral("label of 5 items"));

    PrivateCups cups;
    // The queue's name must stay the same in the send call and in the job count at the end, which
    // both look for POS-80.
    if (!cups.start() || !cups.addCaptureQueue(QStringLiteral("POS-80"))) {
        out << "no private CUPS scheduler: " << cups.why() << '\n';
        return 1;
    }
    // Serves as the parent handed to the printing calls and as the context of the samplers'
    // connections, so it has to outlive the loops below.
    QWidget checkout;
    checkout.resize(900, 700);
    checkout.show();
    const QJsonObject answer
        = QJsonDocument::fromJson(R"({"data": {"id": 7, "invoice_number": "INV-7",
        "pharmacy": {"name": "صيدلية النور"}, "medication_instruction_items": []}})")
              .object();
    QList<PosSoldLine> lines;
    for (int i = 0; i < 30; ++i)
        lines << PosSoldLine{QStringLiteral("Panadol Extra 500mg"),
                             QStringLiteral("storage"),
                             QStringLiteral("شريط"),
                             QStringLiteral("باكيت"),
                             QStringLiteral("كارتون"),
                             double(i + 1)};
    // The sold lines are passed beside the answer because the answer holds just the invoice, the
    // pharmacy and an empty list of medication items.
    const PosAcceptedSale sale = PosAcceptedSale::fromAnswer(answer, lines, std::nullopt, 12500);

    // The same sampler over an idle loop: what the machine itself costs (scheduling, timers).
    BenchFigure idle;
    for (int i = 0; i < 10; ++i) {
        qint64 last = clock.nsecsElapsed();
        qint64 longest = 0;
        QTimer sampler;
        sampler.setInterval(1);
        sampler.setTimerType(Qt::PreciseTimer);
        QObject::connect(&sampler, &QTimer::timeout, &checkout, [&] {
            const qint64 now = clock.nsecsElapsed();
            // The gap includes the timer's own interval: ticks at 1, 2 and 9 ms give gaps of 1 and
            // 7, so 7 is kept. An undisturbed loop therefore reads about 1 ms, not 0.
            longest = std::max(longest, now - last);
            last = now;
        });
        sampler.start();
        // The condition never holds, so the loop simply runs for the whole 100 ms while the
        // sampler ticks.
        BenchLoop::waitFor([] { return false; }, 100);
        idle.add(longest / 1e6);
    }

    BenchFigure accepted;
    BenchFigure holds;
    int sent = 0;
    for (int i = 0; i < std::min(runs, 30); ++i) {
        // Without this reset the handler's exchange would fail from the second run on, and the
        // stamp of the first run would be used again.
        loggedAt = -1;
        // The longest gap between ticks of a 1 ms timer is the longest hold of the loop.
        qint64 lastTick = 0;
        qint64 longest = 0;
        QTimer sampler;
        sampler.setInterval(1);
        sampler.setTimerType(Qt::PreciseTimer);
        QObject::connect(&sampler, &QTimer::timeout, &checkout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        bool done = false;
        const qint64 start = clock.nsecsElapsed();
        // The first gap is counted from the start itself. Work that printAfterSale does before it
        // returns delays the first tick, and so shows up as a hold.
        lastTick = start;
        sampler.start();
        printAfterSale(&checkout, &registry, sale, &checkout, [&] { done = true; });
        const bool finished = BenchLoop::waitFor([&] { return done; });
        // Stopped before the settling wait below, so that gaps in that pause do not count towards
        // this run's longest hold.
        sampler.stop();
        // Both signs are needed: the flow has to report its end, and the log has to have reached
        // the server, or there is no stamp to subtract from.
        if (!finished || loggedAt < 0) {
            out << "run " << i << " did not finish\n";
            return 1;
        }
        // Nanoseconds to milliseconds: a start at 5,000,000,000 and a log at 5,042,000,000 give 42
        // ms.
        accepted.add((loggedAt - start) / 1e6);
        ++sent;
        BenchLoop::waitFor([] { return false; }, 50); // let the queue's backend settle between runs
        holds.add(longest / 1e6);
    }
    // Setting the variable to any value, even an empty one, adds these figures, which split the
    // flow into its parts.
    if (qEnvironmentVariableIsSet("BENCH_PRINT_PARTS")) {
        // Built once, outside the measurement, so that the send figure below holds no layout work.
        const PosPrintDocument document = printer->buildDocument(
            [&](const PosPdfTheme &theme) { return PosPrintLayouts::receipt(theme, receipt); },
            receipt.invoiceNumber);
        // Runs `start` ten times and collects the longest gap of each. `start` receives a callback
        // that it must call when its work has ended, since that is what ends the wait.
        const auto holdOf = [&](const std::function<void(std::function<void()>)> &start) {
            BenchFigure h;
            for (int i = 0; i < 10; ++i) {
                qint64 last = clock.nsecsElapsed();
                qint64 longest = 0;
                QTimer sampler;
                sampler.setInterval(1);
                QObject::connect(&sampler, &QTimer::timeout, &checkout, [&] {
                    const qint64 now = clock.nsecsElapsed();
                    longest = std::max(longest, now - last);
                    last = now;
                });
                bool done = false;
                sampler.start();
                start([&] { done = true; });
                BenchLoop::waitFor([&] { return done; });
                h.add(longest / 1e6);
            }
            return h;
        };
        // The result callback captures `done` by value, because it can run after this lambda has
        // returned. The copy still sets the flag inside holdOf, which stays alive during the wait.
        holdOf([&](auto done) {
            printer->send(document,
                          QStringLiteral("POS-80"),
                          QStringLiteral("invoice"),
                          std::nullopt,
                          &checkout,
                          [done](const PrintResult &) { done(); });
        }).print(out, QStringLiteral("hold: send of a built PDF"));
        holdOf([&](auto done) {
            printer->printSaleReceipt(receipt, &checkout, [done](const PrintResult &) { done(); });
        }).print(out, QStringLiteral("hold: printSaleReceipt"));
        {
            BenchFigure sync;
            for (int i = 0; i < 10; ++i) {
                bool done = false;
                QElapsedTimer t;
                t.start();
                printer->printSaleReceipt(
                    receipt, &checkout, [&](const PrintResult &) { done = true; });
                // Taken as soon as the call returns, so this is the time the caller is blocked,
                // not the time to the printer's answer. The wait after it keeps one job from
                // running into the next sample.
                sync.add(t);
                BenchLoop::waitFor([&] { return done; });
            }
            sync.print(out, QStringLiteral("call of printSaleReceipt itself"));
        }
        holdOf([&](auto done) {
            printer->listPrinters(false, &checkout, [done](const PosPrinterList &) { done(); });
        }).print(out, QStringLiteral("hold: list printers"));
        holdOf([&](auto done) {
            registry.api()->settings().then(
                &checkout, PosAccept::asIs(), [done](const QJsonObject &) { done(); });
        }).print(out, QStringLiteral("hold: settings request"));
    }
    accepted.print(out, QStringLiteral("after-sale start to receipt accepted by CUPS"));
    holds.print(out, QStringLiteral("longest event-loop hold meanwhile"));
    idle.print(out, QStringLiteral("longest gap of the same sampler over 100 ms of idle loop"));
    // `sent` counts the finished runs of the after-sale loop, so the two numbers can be compared
    // to see whether the accepted jobs were also written.
    out << "jobs written by the PDF queue: "
        << cups.waitForJobs(QStringLiteral("POS-80"), sent).size() << " of " << sent << '\n';
    return 0;
}
