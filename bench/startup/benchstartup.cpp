// Runs the application and the empty baseline alternately and reports the median time from
// process start to the first frame of each, and their ratio.
//   bench-startup [runs]      (default 15; use a Release build, under X or xvfb-run)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

double timeToFirstFrame(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUNETH_BENCH_FIRST_FRAME"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // Reading until the line arrives; this is a benchmark driver, not product code.
    while (process.waitForReadyRead(10000)) {
        if (process.readAllStandardOutput().contains("first-frame")) {
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            process.waitForFinished(5000);
            return ms;
        }
    }
    process.kill();
    process.waitForFinished();
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    // An unused loopback port: start-up must not wait for the server.
    const QStringList appArguments{QStringLiteral("--api-host=http://127.0.0.1:9")};
    std::vector<double> appTimes;
    std::vector<double> emptyTimes;
    QTextStream out(stdout);
    // One warm-up run each, so the first measured run does not pay for a cold file cache.
    timeToFirstFrame(QStringLiteral(LUNETH_EMPTY_PATH), {});
    timeToFirstFrame(QStringLiteral(LUNETH_APP_PATH), appArguments);
    for (int i = 0; i < runs; ++i) {
        emptyTimes.push_back(timeToFirstFrame(QStringLiteral(LUNETH_EMPTY_PATH), {}));
        appTimes.push_back(timeToFirstFrame(QStringLiteral(LUNETH_APP_PATH), appArguments));
        if (appTimes.back() < 0 || emptyTimes.back() < 0) {
            out << "a run did not report its first frame\n";
            return 1;
        }
    }
    const double appMedian = median(appTimes);
    const double emptyMedian = median(emptyTimes);
    out << "runs: " << runs << '\n'
        << "empty window, median ms: " << emptyMedian << '\n'
        << "luneth-pos, median ms:   " << appMedian << '\n'
        << "ratio: " << appMedian / emptyMedian << '\n';
    return 0;
}
