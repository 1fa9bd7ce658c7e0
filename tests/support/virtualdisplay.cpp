/*
 * Starts Xvfb, and on request openbox on it, as child processes that live as long as the object.
 * The constructor does the work: the server reports its display number through a pipe, that number
 * becomes m_name, and the window manager is started with it. A failed start leaves a text in
 * m_error. Code that wants Qt on this display calls exportToEnvironment() before it creates the
 * application.
 */
#include "virtualdisplay.h"

#include <QByteArray>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr auto serverStartLimit = 10s;
constexpr auto windowManagerStartLimit = 10s;
constexpr auto stopLimit = 2s;

// Starts `argv` with its output discarded. The child gets SIGTERM when this process dies, so
// a crashed or killed test leaves no X server behind. `keepFd` stays open in the child.
pid_t spawn(const std::vector<std::string> &argv, const QByteArray &display, int keepFd = -1)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died between fork() and prctl(), in which case no signal would come; the
    // changed parent id shows it.
    if (getppid() != parent)
        _exit(127);
    // The pipe was opened close-on-exec; clearing the flags lets this one end survive execvp().
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    if (!display.isEmpty())
        setenv("DISPLAY", display.constData(), 1);
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args.front(), args.data());
    // Reached only when execvp() fails. _exit() skips the exit handlers and buffers copied from
    // the parent, which just sees a child that ended.
    _exit(127);
}

// A true answer also reaps the child, after which its id may be given to another process: do not
// signal it again.
bool exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Runs `argv` to its end and returns what it printed; empty when it could not run.
QByteArray output(const std::vector<std::string> &argv, const QByteArray &display)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        setenv("DISPLAY", display.constData(), 1);
        std::vector<char *> args;
        for (const std::string &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args.front(), args.data());
        _exit(127);
    }
    // The parent's copy of the writing end must be closed, or read() would never see the end of
    // the output.
    close(fds[1]);
    QByteArray text;
    char buffer[512];
    ssize_t got = 0;
    while (pid > 0 && (got = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, got);
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return text;
}

} // namespace

VirtualDisplay::VirtualDisplay()
    : VirtualDisplay(Options())
{}

VirtualDisplay::VirtualDisplay(const Options &options)
{
    if (startServer(options.size) && options.windowManager)
        startWindowManager();
}

VirtualDisplay::~VirtualDisplay()
{
    // The window manager is a client of the server, so it goes first.
    stop(m_windowManager);
    stop(m_server);
}

void VirtualDisplay::exportToEnvironment() const
{
    qputenv("DISPLAY", m_name.toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
}

bool VirtualDisplay::startServer(const QSize &size)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe for Xvfb");
        return false;
    }
    const std::string screen
        = std::to_string(size.width()) + 'x' + std::to_string(size.height()) + "x24";
    // -displayfd: the server takes the first free display number and writes it to the pipe.
    m_server = spawn({"Xvfb",
                      "-displayfd",
                      std::to_string(fds[1]),
                      "-screen",
                      "0",
                      screen,
                      "-nolisten",
                      "tcp",
                      "-noreset"},
                     {},
                     fds[1]);
    // With this copy closed, a server that dies closes the pipe: poll() wakes, read() returns 0
    // and the wait ends early instead of running to the limit.
    close(fds[1]);
    QByteArray number;
    const auto deadline = std::chrono::steady_clock::now() + serverStartLimit;
    pollfd wanted{fds[0], POLLIN, 0};
    while (m_server > 0 && !number.endsWith('\n') && std::chrono::steady_clock::now() < deadline) {
        // Waits at most 100 ms at a time so that the deadline is looked at again.
        if (poll(&wanted, 1, 100) <= 0)
            continue;
        char c = 0;
        if (read(fds[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    close(fds[0]);
    if (m_server <= 0 || !number.endsWith('\n')) {
        m_error = QStringLiteral("Xvfb did not start (is it installed? scripts/setup)");
        stop(m_server);
        return false;
    }
    // The bytes "99\n" become ":99".
    m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

bool VirtualDisplay::startWindowManager()
{
    const QByteArray display = m_name.toLatin1();
    m_windowManager = spawn({"openbox", "--sm-disable"}, display);
    // Ready once it has announced itself on the root window.
    const auto deadline = std::chrono::steady_clock::now() + windowManagerStartLimit;
    while (m_windowManager > 0 && std::chrono::steady_clock::now() < deadline) {
        // Already reaped here, so the id is cleared and the stop() below has nothing to signal.
        if (exited(m_windowManager)) {
            m_windowManager = 0;
            break;
        }
        if (output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, display).contains("window id"))
            return true;
        std::this_thread::sleep_for(50ms);
    }
    stop(m_windowManager);
    m_error = QStringLiteral("openbox did not start on %1 (is it installed? scripts/setup)")
                  .arg(m_name);
    return false;
}

// Passes over 0 and -1, the ids of a process not started, because kill() would take them as a
// whole group or every process. SIGTERM gets two seconds, then SIGKILL follows. The id is set to
// 0, so a second call does nothing.
void VirtualDisplay::stop(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + stopLimit;
    while (!exited(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    pid = 0;
}
