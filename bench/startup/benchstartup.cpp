// Runs the application and the two baselines (the empty window, bare and with one Arabic label
// in the bundled Cairo) in turn and reports, for each, the median time from process start to the
// first frame with its spread, and the application's ratio against each baseline: the median of
// the ratios of runs made side by side, with their spread.
//   bench-startup [runs] [--also PATH]
//     runs: default 15; use a Release build, under X or xvfb-run
//     --also PATH: another build of the application (an earlier commit's, say), run in the same
//     rounds and compared with this one
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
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
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const int also = int(arguments.indexOf(QStringLiteral("--also")));
    const QString otherBuild = also >= 0 ? arguments.value(also + 1) : QString();
    const int runs = std::max(1, arguments.value(0).toInt() > 0 ? arguments.value(0).toInt() : 15);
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
    Program other{"the other build", otherBuild, application.arguments, {}};
    std::vector<Program *> programs = {&empty, &label, &application};
    if (!otherBuild.isEmpty())
        programs.push_back(&other);
    QTextStream out(stdout);
    // One warm-up run each, so the first measured run does not pay for a cold file cache.
    for (Program *program : programs)
        timeToFirstFrame(program->path, program->arguments);
    for (int i = 0; i < runs; ++i) {
        for (Program *program : programs) {
            program->times.push_back(timeToFirstFrame(program->path, program->arguments));
            if (program->times.back() < 0) {
                out << program->name << ": a run did not report its first frame\n";
                return 1;
            }
        }
    }
    out << "runs: " << runs << '\n';
    for (const Program *program : programs)
        out << program->name << ", ms: " << shown(summarize(program->times), 1) << '\n';
    for (const Program *baseline : {&label, &empty}) {
        std::vector<double> ratios;
        for (int i = 0; i < runs; ++i)
            ratios.push_back(application.times[i] / baseline->times[i]);
        out << "ratio against the " << baseline->name << ": " << shown(summarize(ratios), 2)
            << '\n';
    }
    if (!otherBuild.isEmpty()) {
        std::vector<double> ratios;
        for (int i = 0; i < runs; ++i)
            ratios.push_back(application.times[i] / other.times[i]);
        out << "ratio against the other build: " << shown(summarize(ratios), 2) << '\n';
    }
    return 0;
}
