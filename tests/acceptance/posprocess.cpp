#include "posprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#ifndef LUNETH_POS_EXECUTABLE
#error "LUNETH_POS_EXECUTABLE must name the application's executable"
#endif
#ifndef LUNETH_WITH_SECRET_SERVICE
#error "LUNETH_WITH_SECRET_SERVICE must name the script that starts a throwaway keyring"
#endif

PosProcess::PosProcess() = default;

PosProcess::~PosProcess()
{
    stop();
}

QStringList PosProcess::command()
{
    const QString configured = qEnvironmentVariable("LUNETH_POS_COMMAND").trimmed();
    if (configured.isEmpty())
        return {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral(LUNETH_POS_EXECUTABLE)};
    return QProcess::splitCommand(configured);
}

bool PosProcess::start(const Options &options)
{
    stop();
    m_output.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The keyring script keeps its home here, removed with this object: a start after a stop
    // finds the tokens, preferences and queue the one before left.
    environment.insert(QStringLiteral("TMPDIR"), m_scratch.path());
    environment.insert(QStringLiteral("WITH_SECRET_SERVICE_HOME"),
                       m_scratch.filePath(QStringLiteral("home")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("LUNETH_COLOR_SCHEME"), options.colorScheme);
    m_process->setProcessEnvironment(environment);
    // A test killed half-way takes the keyring script with it (the application then loses its
    // display, whose server goes the same way).
    m_process->setChildProcessModifier([] {
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    // The script clears DISPLAY for its daemons; the application is given it back.
    m_process->start(
        QStringLiteral(LUNETH_WITH_SECRET_SERVICE),
        QStringList{QStringLiteral("env"), QStringLiteral("DISPLAY=") + options.display} + command()
            + QStringList{QStringLiteral("--api-host=") + options.origin});
    return m_process->waitForStarted(10000);
}

std::unique_ptr<QProcess> PosProcess::startSecondCopy(const Options &options)
{
    // The running copy's home, kept in our scratch folder (start()).
    const QString home = m_scratch.filePath(QStringLiteral("home"));
    if (!QFileInfo(home).isDir())
        return nullptr;
    auto second = std::make_unique<QProcess>();
    second->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), m_scratch.path());
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("DISPLAY"), options.display);
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("LUNETH_COLOR_SCHEME"), options.colorScheme);
    second->setProcessEnvironment(environment);
    second->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The same command as the running copy's (another build's, under Wine, when configured).
    second->start(QStringLiteral("env"),
                  command() + QStringList{QStringLiteral("--api-host=") + options.origin});
    if (!second->waitForStarted(10000))
        return nullptr;
    return second;
}

bool PosProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString PosProcess::output()
{
    if (m_process)
        m_output += m_process->readAll();
    return QString::fromUtf8(m_output.right(4000));
}

void PosProcess::stop()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    const qint64 group = m_process->processId();
    if (group > 0)
        ::kill(-pid_t(group), SIGTERM);
    if (!m_process->waitForFinished(5000) && group > 0) {
        ::kill(-pid_t(group), SIGKILL);
        m_process->waitForFinished(2000);
    }
    m_output += m_process->readAll();
}
