// The application through answers no real server sends, from a back-office that misbehaves
// on purpose in a process of its own (luneth-hostile-backoffice, next to this program): the
// real root (MiravelPosApp) signs in at its lock screen as a cashier would, and the figures are
// this process's resident memory (idle at the lock screen, peak, and settled 5 s after the
// answer), the longest hold of the event loop while the answer arrives, and, for the offline
// banner, the CPU used per 10 s by the main thread and by the whole process.
//
//   QT_QPA_PLATFORM=offscreen bench_hostile MODE
//   MODE: endless, endless-tiny, huge-head, huge-token, huge-texts (see the back-office), or
//         offline (the status poll fails; the offline banner is shown and pulses).
// Run it again with LD_LIBRARY_PATH pointing at an earlier build's libluneth.so for the
// figures before a change: this program links the library, it does not contain it.

#include "app/miravelposapp.h"
#include "app/posregistry.h"
#include "benchapp.h"
#include "benchloop.h"
#include "core/api/tessalapiconfig.h"
#include "shared/widgets/pospulse.h"
#include "state/authprovider.h"
#include "state/systemstatusprovider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>

namespace {

// Resident and peak resident memory of this process, in MB.
qint64 statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return 0;
}

qint64 residentMb()
{
    return statusMb("VmRSS:");
}

// From here on the peak counts anew.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The longest time between two turns of the event loop, from a timer that asks for a turn
// every millisecond.
class LoopWatch : public QObject
{
public:
    LoopWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 hold = m_clock.restart();
            if (hold > m_longest) {
                m_longest = hold;
                m_longestEnd = m_since.elapsed();
            }
            m_peakMb = std::max(m_peakMb, residentMb());
        });
    }
    void start()
    {
        m_longest = 0;
        m_peakMb = residentMb();
        m_clock.start();
        m_since.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    qint64 longestMs() const { return m_longest; }
    // When the longest hold ended, from start().
    qint64 longestEndMs() const { return m_longestEnd; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    qint64 m_longestEnd = 0;
    qint64 m_peakMb = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_hostile"));
    QTextStream out(stdout);
    const QString mode = QCoreApplication::arguments().value(1, QStringLiteral("endless"));
    const bool offline = mode == QLatin1String("offline");

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QDir(QCoreApplication::applicationDirPath())
                     .filePath(QStringLiteral("luneth-hostile-backoffice")),
                 {mode});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000)) {
        out << "the hostile back-office did not start\n";
        return 1;
    }
    const QByteArray port = server.readLine().trimmed().mid(5);
    TessalApiConfig::setHostOverride(QStringLiteral("http://127.0.0.1:")
                                     + QString::fromLatin1(port));

    MiravelPosApp root;
    root.start();
    QWidget *window = root.window();
    window->resize(1440, 900);
    auto *owner = static_cast<QAbstractButton *>(nullptr);
    BenchLoop::waitFor(
        [&] {
            owner = window->findChild<QAbstractButton *>(QStringLiteral("ownerButton"));
            return owner && owner->isVisible() && owner->isEnabled();
        },
        20000);
    if (!owner) {
        out << "no lock screen\n";
        return 1;
    }
    QTest::qWait(2000);
    const qint64 idleMb = residentMb();
    AuthProvider *auth = root.registry()->auth();

    const auto signIn = [&] {
        owner->click();
        QLineEdit *pin = nullptr;
        BenchLoop::waitFor([&] {
            pin = window->findChild<QLineEdit *>(QStringLiteral("pinField"));
            return pin && pin->isVisible();
        });
        QTest::keyClicks(pin, QStringLiteral("1234"));
        QTest::keyClick(pin, Qt::Key_Return);
    };

    if (offline) {
        signIn();
        window->show();
        PosPulse *pulse = nullptr;
        BenchLoop::waitFor(
            [&] {
                pulse = window->findChild<PosPulse *>();
                return pulse && pulse->isVisible() && pulse->isPulsing();
            },
            30000);
        if (!pulse || !pulse->isPulsing()) {
            out << "offline: no pulsing banner\n";
            return 1;
        }
        QTest::qWait(1000);
        for (int round = 0; round < 3; ++round) {
            const double mainBefore = cpuSeconds(RUSAGE_THREAD);
            const double allBefore = cpuSeconds(RUSAGE_SELF);
            BenchLoop::idle(10000);
            out << "offline banner shown, round " << round + 1 << ": main thread "
                << QString::number(cpuSeconds(RUSAGE_THREAD) - mainBefore, 'f', 3)
                << " s of CPU per 10 s, whole process "
                << QString::number(cpuSeconds(RUSAGE_SELF) - allBefore, 'f', 3)
                << " s (goal: main thread under 0.3 s)\n";
        }
        server.kill();
        server.waitForFinished();
        return 0;
    }

    LoopWatch watch;
    resetPeak();
    watch.start();
    QElapsedTimer clock;
    clock.start();
    signIn();
    BenchLoop::waitFor([&] { return auth->busy(); }, 5000);
    BenchLoop::waitFor([&] { return !auth->busy(); }, 60000);
    const qint64 answeredMs = clock.elapsed();
    // Whatever follows the answer (the shell and its first poll when signed in). Not qWait: it
    // sleeps 10 ms at a time, and a sleep would count as part of a hold.
    BenchLoop::idle(5000);
    watch.stop();
    const qint64 peakMb = statusMb("VmHWM:");
    const qint64 settledMb = residentMb();

    out << "mode " << mode << ": signed in " << (auth->isSignedIn() ? "yes" : "no") << ", after "
        << answeredMs << " ms";
    if (!auth->errorMessage().isEmpty())
        out << " with \"" << auth->errorMessage().left(80).replace(QLatin1Char('\n'), u' ') << '"';
    out << "\n  resident memory: idle at the lock screen " << idleMb << " MB, peak " << peakMb
        << " MB, settled " << settledMb << " MB (" << (settledMb - idleMb)
        << " MB above idle; goal: within 50)\n"
        << "  longest event-loop hold from the sign-in to 5 s after the answer: "
        << watch.longestMs() << " ms, ending " << watch.longestEndMs()
        << " ms after the sign-in was asked (goal: under 50)\n";
    if (auth->isSignedIn()) {
        const QString banner = root.registry()->systemStatus()->banner();
        out << "  banner: \"" << banner.left(80) << "\"\n";
    }
    server.kill();
    server.waitForFinished();
    return 0;
}
