// A broad search at the checkout in a large catalogue. The demo back-office runs as a process of
// its own with a generated catalogue (every barcode starts with "629", so searching "629"
// matches every product); the checkout is shown at 1440 × 900, signed in as the cashier.
//   memory   fifteen searches in a row, each typed and sent with Enter, shown, then the field
//            emptied: the resident memory before each search, with its results shown, and once
//            the field is empty again;
//   time     from the Enter key to the product grid painted with the results, and the longest
//            hold of the main event loop on the way (CPU time of the main thread between two
//            ticks of a 1 ms timer); side by side, pair by pair, with the floor measured in the
//            same process: the transfer of the same answer, a raw QNetworkAccessManager GET
//            of the same address whose body is read as it comes and dropped.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/pos/bench_search [runs] [products ...]
//
// Without a size it measures 1,000, 10,000 and 80,000 products, each in a fresh process.
#include "app/posregistry.h"
#include "benchapp.h"
#include "benchfigure.h"
#include "benchholdprobe.h"
#include "benchloop.h"
#include "benchpaintclock.h"
#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"
#include "features/pos/posscreen.h"
#include "features/pos/posscreenstate.h"
#include "features/pos/productbrowser.h"
#include "features/pos/productgrid.h"
#include "features/pos/topactions.h"
#include "posfind.h"
#include "state/authprovider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

namespace {

const QString query = QStringLiteral("629");

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0
                             : 0;
}

void key(QWidget *target, int code, const QString &text, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent down(QEvent::KeyPress, code, modifiers, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, code, modifiers, text);
    QCoreApplication::sendEvent(target, &up);
}

// Runs the event loop, blocking while idle, until `done` holds or 20 s have passed.
bool runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

void idle(int ms)
{
    QElapsedTimer quiet;
    quiet.start();
    runUntil([&quiet, ms] { return quiet.elapsed() >= ms; });
}

int runAll(const QString &self, int runs, const QList<int> &sizes)
{
    for (const int size : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(self, {QString::number(runs), QString::number(size)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 10;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_search"));
    const int runs = BenchApp::runs(argc, argv, 15);
    QList<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.size() != 1)
        return runAll(QCoreApplication::applicationFilePath(),
                      runs,
                      sizes.isEmpty() ? QList<int>{1000, 10000, 80000} : sizes);
    const int products = sizes.first();
    QTextStream out(stdout);

    QProcess backOffice;
    backOffice.start(QStringLiteral(LUNETH_DEMO_BACKOFFICE),
                     {QStringLiteral("--port"),
                      QStringLiteral("0"),
                      QStringLiteral("--products"),
                      QString::number(products)});
    QString origin;
    while (origin.isEmpty() && backOffice.waitForReadyRead(30000)) {
        const QString line = QString::fromUtf8(backOffice.readLine()).trimmed();
        if (line.startsWith(QLatin1String("Demo back-office at ")))
            origin = line.mid(20);
    }
    if (origin.isEmpty())
        return 1;
    TessalApiConfig::setHostOverride(origin);

    PosRegistry registry;
    AuthProvider *auth = registry.auth();
    if (!BenchLoop::signIn(auth, QStringLiteral("1234"), QStringLiteral("cashier")))
        return 2;

    PosScreen screen(&registry, registry.offlineSync());
    screen.resize(1440, 900);
    screen.show();
    PosScreenState *state = screen.state();
    // The grid is made in a later pass than the page's frame.
    if (!BenchLoop::waitFor([&screen, state] {
            return !state->quickProducts().isEmpty() && screen.findChild<ProductGrid *>();
        }))
        return 3;
    screen.activateWindow();
    QLineEdit *field = PosFind::child<TopActions>(screen, "posTopActions")->searchEdit();
    field->setFocus();
    if (!BenchLoop::waitFor([field] { return field->hasFocus(); }))
        return 3;

    ProductGrid *grid = PosFind::child<ProductGrid>(
        PosFind::child<ProductBrowser>(screen, "posProductBrowser"), "productGrid");
    auto *clock = new BenchPaintClock(&screen);
    grid->installEventFilter(clock);
    bool finished = false;
    QElapsedTimer timer;
    QObject::connect(&screen, &PosScreen::searchFinished, &screen, [&] {
        finished = true;
        clock->timer = &timer; // the grid's next paint shows the results
    });
    BenchHoldProbe probe;

    // Empties the field as the cashier does, then waits out the scanner's pause.
    const auto clear = [&] {
        field->selectAll();
        key(field, Qt::Key_Backspace, QString());
        idle(120);
    };
    // Types the query and presses Enter; true once the grid has painted the results.
    const auto search = [&](double *ms, double *holdCpu, double *holdWall) {
        for (const QChar c : query)
            key(field, Qt::Key_0 + c.digitValue(), QString(c));
        finished = false;
        clock->lastMs = -1;
        clock->timer = nullptr;
        probe.start();
        timer.start();
        key(field, Qt::Key_Return, QStringLiteral("\r"));
        const bool shown = runUntil([&] { return finished && clock->lastMs >= 0; });
        probe.stop();
        if (ms)
            *ms = clock->lastMs;
        if (holdCpu)
            *holdCpu = probe.longestCpuMs();
        if (holdWall)
            *holdWall = probe.longestWallMs();
        return shown && grid->cardCount() == std::min(products, ProductGrid::maxCards);
    };

    // 1. Memory over fifteen searches.
    clear();
    idle(500);
    const double before = residentMb();
    BenchFigure shownGrowth;
    BenchFigure clearedGrowth;
    double last = before;
    for (int i = 0; i < 15; ++i) {
        const double start = residentMb();
        if (!search(nullptr, nullptr, nullptr))
            return 4;
        shownGrowth.add(residentMb() - start);
        clear();
        last = residentMb();
        clearedGrowth.add(last - start);
    }
    idle(2000);
    const double settled = residentMb();

    // 2. Time, the floor and the checkout in turn.
    QNetworkAccessManager raw;
    QNetworkRequest rawRequest(QUrl(registry.api()->clientBase().toString()
                                    + QStringLiteral("inventory/search?q=") + query));
    rawRequest.setRawHeader("Accept", "application/json");
    BenchFigure floors, searches, ratios, holds, wallHolds, floorHolds;
    qsizetype answerBytes = 0;
    // With `count`, the body is kept and its rows counted (the warm-up: every product found).
    const auto measureFloor = [&](bool count = false) -> double {
        probe.start();
        QElapsedTimer elapsed;
        elapsed.start();
        QNetworkReply *reply = raw.get(rawRequest);
        // Each piece read as it comes and dropped: the floor is the transfer alone.
        qsizetype received = 0;
        QByteArray kept;
        const auto read = [reply, &received, &kept, count] {
            const QByteArray piece = reply->readAll();
            received += piece.size();
            if (count)
                kept += piece;
        };
        QObject::connect(reply, &QNetworkReply::readyRead, reply, read);
        runUntil([reply] { return reply->isFinished(); });
        read();
        const bool whole = reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        const double ms = double(elapsed.nsecsElapsed()) / 1e6;
        probe.stop();
        floorHolds.add(probe.longestCpuMs());
        answerBytes = received;
        if (count
            && QJsonDocument::fromJson(kept)
                       .object()
                       .value(QLatin1String("data"))
                       .toObject()
                       .value(QLatin1String("items"))
                       .toArray()
                       .size()
                   != products)
            return -1;
        return whole && received > 0 ? ms : -1;
    };
    if (measureFloor(true) < 0) // the connection up and warm
        return 6;
    for (int run = 0; run < runs; ++run) {
        double checkout = 0, hold = 0, wallHold = 0, base = 0;
        if (run % 2 == 0)
            base = measureFloor();
        clear();
        if (!search(&checkout, &hold, &wallHold))
            return 5;
        clear();
        if (run % 2 == 1)
            base = measureFloor();
        if (base < 0)
            return 6;
        floors.add(base);
        searches.add(checkout);
        ratios.add(checkout / base);
        holds.add(hold);
        wallHolds.add(wallHold);
    }

    const auto mb = [](double value) { return QString::number(value, 'f', 1); };
    out << "\n== " << products << " products, answer " << mb(double(answerBytes) / 1048576.0)
        << " MB, every product found ==\n";
    out << "resident memory before the searches: " << mb(before) << " MB; after 15 searches, "
        << "the field emptied: " << mb(last) << " MB; 2 s later: " << mb(settled) << " MB\n";
    shownGrowth.print(
        out, QStringLiteral("MB gained by one search, its results shown (not ms)"), QString());
    clearedGrowth.print(out,
                        QStringLiteral("MB gained by one search, the field emptied again (not ms)"),
                        QStringLiteral("< 30 MB"));
    floors.print(out, QStringLiteral("floor: the answer's transfer, a raw GET read and dropped"));
    searches.print(out, QStringLiteral("checkout: Enter to the grid painted"));
    ratios.print(out, QStringLiteral("checkout / floor, pair by pair (a ratio, not ms)"));
    holds.print(out,
                QStringLiteral("checkout: longest main-loop hold, thread CPU"),
                QStringLiteral("< 16 ms"));
    wallHolds.print(out, QStringLiteral("checkout: longest main-loop hold, wall"));
    floorHolds.print(out, QStringLiteral("floor: longest main-loop hold, thread CPU"));
    backOffice.kill();
    backOffice.waitForFinished();
    return 0;
}
