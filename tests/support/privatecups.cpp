/*
 * Runs a private cupsd in a temporary folder and turns printed jobs into files. start() must
 * succeed before the queue methods are of use: it writes the configuration and the backend script,
 * sets CUPS_SERVER and waits until the scheduler answers. A job then goes through the scheduler to
 * the script, which writes into the output folder; jobs() finds it there by file name, and the
 * waiting methods poll that same folder. The queue methods go through run(), which aims the
 * command-line tools at the private socket.
 */
#include "privatecups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include <unistd.h>

namespace {

// Writes each job into the folder of its device URI ("capture:/folder"), as
// QUEUE-JOB.pdf, with its title beside it; the rename makes a file appear only once whole.
const char captureBackend[] = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Capture to PDF files"'; exit 0; }
dir=${DEVICE_URI#capture:}
out="$dir/$PRINTER-$1"
printf '%s' "$3" > "$out.title"
if [ -n "$6" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out.pdf"
)";

bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0)
        return false;
    file.close();
    return file.setPermissions(permissions);
}

constexpr QFile::Permissions readable
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
// Adds execute for everyone to the 0644 above, giving 0755: a folder others can enter, and also
// the mode that makes the backend script executable.
constexpr QFile::Permissions openFolder
    = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

} // namespace

PrivateCups::PrivateCups()
    : m_dir(QDir::tempPath() + QStringLiteral("/cups-XXXXXX"))
{}

PrivateCups::~PrivateCups()
{
    // Asks first, then kills after three seconds. This stands in the destructor body because the
    // members go afterwards, m_dir among them: the scheduler has to be gone before its folder is.
    if (m_cupsd && m_cupsd->state() != QProcess::NotRunning) {
        m_cupsd->terminate();
        if (!m_cupsd->waitForFinished(3000)) {
            m_cupsd->kill();
            m_cupsd->waitForFinished(3000);
        }
    }
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_previousServer);
    else
        qunsetenv("CUPS_SERVER");
}

QString PrivateCups::socketPath() const
{
    return m_dir.filePath(QStringLiteral("cups.sock"));
}

QString PrivateCups::outputFolder() const
{
    return m_dir.filePath(QStringLiteral("out"));
}

bool PrivateCups::writeConfiguration()
{
    const QDir root(m_dir.path());
    for (const char *folder : {"spool", "cache", "state", "log", "tmp", "ppd", "bin/backend"}) {
        if (!root.mkpath(QLatin1String(folder)))
            return false;
    }
    // The scheduler drops to "lp" for jobs: it must reach the folder and write the output.
    QFile::setPermissions(m_dir.path(), openFolder);
    root.mkpath(QStringLiteral("out"));
    QFile::setPermissions(outputFolder(), openFolder | QFile::WriteGroup | QFile::WriteOther);
    QFile::setPermissions(root.filePath(QStringLiteral("bin")), openFolder);
    QFile::setPermissions(root.filePath(QStringLiteral("bin/backend")), openFolder);

    // Filters and helpers of the installed CUPS, with our own backend folder.
    for (const char *folder : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"}) {
        // Folders that this installation lacks are passed over. "backend" is not in the list, so
        // the scheduler finds only the capture script there.
        const QString installed = QStringLiteral("/usr/lib/cups/") + QLatin1String(folder);
        if (QFileInfo::exists(installed))
            QFile::link(installed, root.filePath(QStringLiteral("bin/") + QLatin1String(folder)));
    }
    if (!writeFile(
            root.filePath(QStringLiteral("bin/backend/capture")), captureBackend, openFolder))
        return false;

    const QByteArray path = m_dir.path().toUtf8();
    const QByteArray cupsd = "Listen " + socketPath().toUtf8()
                             + "\n"
                               "LogLevel warn\n"
                               "WebInterface No\n"
                               "Browsing No\n"
                               "DefaultAuthType None\n"
                               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                               "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                               "  </Limit>\n</Policy>\n";
    const QByteArray files = "ServerRoot " + path
                             + "\n"
                               "ServerBin "
                             + path
                             + "/bin\n"
                               "RequestRoot "
                             + path
                             + "/spool\n"
                               "CacheDir "
                             + path
                             + "/cache\n"
                               "StateDir "
                             + path
                             + "/state\n"
                               "TempDir "
                             + path
                             + "/tmp\n"
                               "ErrorLog "
                             + path
                             + "/log/error_log\n"
                               "AccessLog "
                             + path
                             + "/log/access_log\n"
                               "PageLog "
                             + path
                             + "/log/page_log\n"
                               "Sandboxing relaxed\n";
    // Only a scheduler started as root can change accounts, so only then is it given one;
    // otherwise it runs as the user of the test.
    const QByteArray user
        = geteuid() == 0 ? QByteArrayLiteral("User lp\nGroup lp\n") : QByteArray();
    return writeFile(root.filePath(QStringLiteral("cupsd.conf")), cupsd, readable)
           && writeFile(root.filePath(QStringLiteral("cups-files.conf")), files + user, readable);
}

bool PrivateCups::start()
{
    const QString program = QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd"))
                                ? QStringLiteral("/usr/sbin/cupsd")
                                : QStandardPaths::findExecutable(QStringLiteral("cupsd"));
    if (program.isEmpty()) {
        m_why = QStringLiteral("cupsd is not installed (scripts/setup installs cups-daemon)");
        return false;
    }
    // A socket address on Linux holds 108 bytes with its closing zero, so a long temporary path is
    // refused here, counted in UTF-8 bytes. The checks run left to right: no configuration is
    // written unless the folder exists and the path fits.
    if (!m_dir.isValid() || socketPath().toUtf8().size() >= 100 || !writeConfiguration()) {
        m_why = QStringLiteral("could not prepare a scheduler folder under ") + QDir::tempPath();
        return false;
    }
    // Saved before it is overwritten. The flag keeps an unset variable apart from an empty one, so
    // the destructor knows whether to put a value back or remove it.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socketPath().toUtf8());

    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground. Without it the scheduler would detach, and m_cupsd would
    // no longer stand for the process that has to be stopped.
    m_cupsd->start(program,
                   {QStringLiteral("-f"),
                    QStringLiteral("-c"),
                    m_dir.filePath(QStringLiteral("cupsd.conf")),
                    QStringLiteral("-s"),
                    m_dir.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd->waitForStarted(5000) || !waitUntilUp(10000)) {
        QFile log(m_dir.filePath(QStringLiteral("log/error_log")));
        log.open(QIODevice::ReadOnly);
        m_why = QStringLiteral("cupsd did not start: ")
                + QString::fromUtf8(m_cupsd->readAll() + log.readAll()).trimmed();
        return false;
    }
    return true;
}

// Polls until a client gets an answer: lpstat is worth starting only once the socket file exists,
// and its reply decides. "scheduler is not running" does not contain "is running", so it counts as
// a no.
bool PrivateCups::waitUntilUp(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_cupsd->state() == QProcess::NotRunning)
            return false;
        QString output;
        if (QFileInfo::exists(socketPath())
            && run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &output)
            && output.contains(QStringLiteral("is running")))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// The output is filled for a failing tool too, errors included, but stays untouched after a
// time-out. A program that cannot be started gives false the same way, as waitForFinished() fails
// for it.
bool PrivateCups::run(const QString &program, const QStringList &arguments, QString *output) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PrivateCups::addCaptureQueue(const QString &name)
{
    m_queues.append(name);
    // The URI scheme picks the backend script, which cuts off "capture:" to get the folder. -E has
    // to follow -p, where it enables the queue and accepts jobs; ahead of it, lpadmin takes it as
    // a wish for encryption.
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"),
                name,
                QStringLiteral("-v"),
                QStringLiteral("capture:") + outputFolder(),
                QStringLiteral("-E")});
}

// cupsreject comes second because creating the queue switches acceptance on.
bool PrivateCups::addRejectingQueue(const QString &name)
{
    return addCaptureQueue(name) && run(QStringLiteral("cupsreject"), {name});
}

bool PrivateCups::addStoppedQueue(const QString &name)
{
    return addCaptureQueue(name) && run(QStringLiteral("cupsdisable"), {name});
}

bool PrivateCups::removeQueue(const QString &name)
{
    m_queues.removeAll(name);
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

void PrivateCups::removeAllQueues()
{
    // A copy, since removeQueue() takes names out of m_queues during the loop.
    const QStringList queues = m_queues;
    for (const QString &queue : queues)
        removeQueue(queue);
    // Removing a queue leaves its files, and jobs() would report them for a later queue of the
    // same name.
    QDir out(outputFolder());
    for (const QString &file : out.entryList(QDir::Files))
        out.remove(file);
}

QList<PrivateCups::Job> PrivateCups::jobs(const QString &queue) const
{
    QList<Job> found;
    const QDir out(outputFolder());
    const QStringList files = out.entryList({queue + QStringLiteral("-*.pdf")}, QDir::Files);
    for (const QString &file : files) {
        Job job;
        job.queue = queue;
        // For queue "bar", "bar-7.pdf" loses its last four characters to become "bar-7", and
        // mid(4) leaves "7".
        const QString stem = file.chopped(4);
        bool ok = false;
        job.id = stem.mid(queue.size() + 1).toInt(&ok);
        if (!ok)
            continue; // another queue whose name starts with this one
        QFile pdf(out.filePath(file));
        QFile title(out.filePath(stem + QStringLiteral(".title")));
        if (pdf.open(QIODevice::ReadOnly))
            job.pdf = pdf.readAll();
        if (title.open(QIODevice::ReadOnly))
            job.title = QString::fromUtf8(title.readAll());
        found.append(job);
    }
    // The folder lists by name, which puts bar-10 before bar-9; the numbers give the order of
    // submission.
    std::sort(found.begin(), found.end(), [](const Job &a, const Job &b) { return a.id < b.id; });
    return found;
}

std::optional<QList<PrivateCups::Job>> PrivateCups::jobsSentBefore(const QString &queue,
                                                                   int timeoutMs) const
{
    const QString probe = m_dir.filePath(QStringLiteral("probe"));
    QString output;
    if (!writeFile(probe, "probe", readable)
        || !run(QStringLiteral("lp"),
                {QStringLiteral("-d"),
                 queue,
                 QStringLiteral("-t"),
                 QStringLiteral("probe"),
                 QStringLiteral("-o"),
                 QStringLiteral("raw"),
                 probe},
                &output))
        return std::nullopt;
    // "request id is QUEUE-7 (1 file(s))"
    const QRegularExpressionMatch id
        = QRegularExpression(QStringLiteral("request id is ") + QRegularExpression::escape(queue)
                             + QStringLiteral("-(\\d+) "))
              .match(output);
    // For queue "bar", "request id is bar-7 (1 file(s))" gives 7, and the stem ends in bar-7, the
    // name the backend builds from the queue and the job number.
    if (!id.hasMatch())
        return std::nullopt;
    const QString stem = QDir(outputFolder()).filePath(queue + QLatin1Char('-') + id.captured(1));
    const QDeadlineTimer deadline(timeoutMs);
    // The backend renames to .pdf as its last step, so this name alone shows that the probe is
    // whole. It is looked for before the deadline is checked, so even a limit of 0 gets one look.
    while (!QFileInfo::exists(stem + QStringLiteral(".pdf"))) {
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(20);
    }
    // The probe must be gone before jobs() reads the folder, or it would be returned as one of the
    // test's jobs.
    QFile::remove(stem + QStringLiteral(".pdf"));
    QFile::remove(stem + QStringLiteral(".title"));
    return jobs(queue);
}

// Returns what is there when time runs out, so the list may be shorter than `count`, or longer if
// further jobs arrived: callers have to check its size.
QList<PrivateCups::Job>
PrivateCups::waitForJobs(const QString &queue, int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QList<Job> found = jobs(queue);
    while (found.size() < count && !deadline.hasExpired()) {
        QThread::msleep(20);
        found = jobs(queue);
    }
    return found;
}
