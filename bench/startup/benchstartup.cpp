// Runs the application and the two baselines (the empty window, bare and with one Arabic label
// in the bundled Cairo) in turn and reports, for each, the median time from process start to the
// first frame with its spread, and the application's ratio against each baseline: the median of
// the ratios of runs made side by side, with their spread. Two first frames are timed:
// - reported: the program's own line after its first paint event and one loop turn;
// - on screen: the first changed pixels of the root window, as a probe on an X connection of
//   the benchmark's own sees them (each program then stays until the probe has seen it, and
//   the next starts once the screen is as before).
//   bench-startup [runs] [--also PATH] [--settle MS]
//     runs: default 15; use a Release build, under X or xvfb-run
//     --also PATH: another build of the application (an earlier commit's, say), run in the same
//     rounds and compared with this one
//     --settle MS: a pause before each run (default none), for starts on a quiet machine
// A start pays for what the run before it left for the display server and the kernel to finish:
// in a fixed order the application always ran just after the label window and paid for it,
// while the label did not. So every round runs the programs in a new order, and the label window
// runs twice a round: the second run against the first is the spread of the method itself.
#include "benchxprobe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

struct Start
{
    double reported = -1; // ms, the program's own line
    double onScreen = -1; // ms, the probe's first changed pixels; -1 without a probe
};

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < ms)
        QThread::usleep(500);
    return condition();
}

Start timeToFirstFrame(BenchXProbe *probe, const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUNETH_BENCH_FIRST_FRAME"),
                       probe ? QStringLiteral("stay") : QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    if (probe)
        probe->start();
    Start start;
    const std::int64_t startedNs = BenchXProbe::nowNs();
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // Reading until the line arrives; this is a benchmark driver, not product code.
    while (process.waitForReadyRead(10000)) {
        if (process.readAllStandardOutput().contains("first-frame")) {
            start.reported = double(timer.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (probe && start.reported >= 0) {
        waitUntil([probe, startedNs] { return probe->firstChangeAfter(startedNs) >= 0; }, 3000);
        const std::int64_t seen = probe->firstChangeAfter(startedNs);
        start.onScreen = seen < 0 ? -1 : double(seen - startedNs) / 1e6;
        process.kill();
        process.waitForFinished();
        // The next program starts on the screen as it was before this one.
        waitUntil([probe] { return probe->looksAsAtStart(); }, 2000);
        probe->stop();
        return start;
    }
    if (start.reported >= 0 && process.waitForFinished(5000))
        return start;
    process.kill();
    process.waitForFinished();
    if (probe)
        probe->stop();
    return start;
}

struct Summary
{
    double median;
    double low;  // first quartile
    double high; // third quartile
};

Summary summarize(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&values](double q) { return values[size_t(q * double(values.size() - 1))]; };
    return {at(0.5), at(0.25), at(0.75)};
}

QString shown(const Summary &summary, int precision)
{
    return QStringLiteral("%1 (quartiles %2 to %3)")
        .arg(summary.median, 0, 'f', precision)
        .arg(summary.low, 0, 'f', precision)
        .arg(summary.high, 0, 'f', precision);
}

struct Program
{
    const char *name;
    QString path;
    QStringList arguments;
    std::vector<double> times;
    std::vector<double> screenTimes = {};
};

// Run by run, the first program's time over the second's (the two ran in the same round).
std::vector<double> ratios(const std::vector<double> &first, const std::vector<double> &second)
{
    std::vector<double> result;
    for (size_t i = 0; i < first.size(); ++i)
        result.push_back(first[i] / second[i]);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const int also = int(arguments.indexOf(QStringLiteral("--also")));
    const QString otherBuild = also >= 0 ? arguments.value(also + 1) : QString();
    const int runs = std::max(1, arguments.value(0).toInt() > 0 ? arguments.value(0).toInt() : 15);
    const int settle = int(arguments.indexOf(QStringLiteral("--settle")));
    const int settleMs = settle >= 0 ? std::max(0, arguments.value(settle + 1).toInt()) : 0;
    // An unused loopback port: start-up must not wait for the server.
    Program application{"luneth-pos",
                        QStringLiteral(LUNETH_APP_PATH),
                        {QStringLiteral("--api-host=http://127.0.0.1:9")},
                        {}};
    Program empty{"empty window", QStringLiteral(LUNETH_EMPTY_PATH), {}, {}};
    Program label{"empty window with an Arabic label",
                  QStringLiteral(LUNETH_EMPTY_PATH),
                  {QStringLiteral("--arabic-label")},
                  {}};
    Program labelAgain{"empty window with an Arabic label, again", label.path, label.arguments, {}};
    Program other{"the other build", otherBuild, application.arguments, {}};
    BenchXProbe display;
    BenchXProbe *probe = display.isOpen() ? &display : nullptr;
    std::vector<Program *> programs = {&empty, &label, &application, &labelAgain};
    if (!otherBuild.isEmpty())
        programs.push_back(&other);
    QTextStream out(stdout);
    // One warm-up run each, so the first measured run does not pay for a cold file cache.
    for (Program *program : programs)
        timeToFirstFrame(probe, program->path, program->arguments);
    // The same shuffles every time the benchmark runs.
    std::mt19937 shuffler(20261217);
    std::vector<Program *> order = programs;
    for (int i = 0; i < runs; ++i) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (Program *program : order) {
            QThread::msleep(settleMs);
            const Start start = timeToFirstFrame(probe, program->path, program->arguments);
            if (start.reported < 0 || (probe && start.onScreen < 0)) {
                out << program->name << ": a run did not show its first frame\n";
                return 1;
            }
            program->times.push_back(start.reported);
            program->screenTimes.push_back(start.onScreen);
        }
    }
    out << "runs: " << runs << ", pause before each: " << settleMs << " ms\n";
    const auto report = [&](const char *what, std::vector<double> Program::*times) {
        out << "-- first frame, " << what << "\n";
        for (const Program *program : programs)
            out << program->name << ", ms: " << shown(summarize(program->*times), 1) << '\n';
        for (const Program *baseline : {&label, &empty})
            out << "ratio against the " << baseline->name << ": "
                << shown(summarize(ratios(application.*times, baseline->*times)), 2) << '\n';
        out << "control, the label window against itself: "
            << shown(summarize(ratios(labelAgain.*times, label.*times)), 2) << '\n';
        if (!otherBuild.isEmpty())
            out << "ratio against the other build: "
                << shown(summarize(ratios(application.*times, other.*times)), 2) << '\n';
    };
    report("reported by the program (paint event and one loop turn)", &Program::times);
    if (probe)
        report("on screen (first changed pixels of the root window)", &Program::screenTimes);
    else
        out << "no X display for the probe: the on-screen first frame is not measured\n";
    return 0;
}
