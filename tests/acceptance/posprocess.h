#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The real `luneth-pos` executable, started as a cashier's desktop starts it: on the given X
// display, against the given back-office, with a throwaway Secret Service keyring for its
// tokens and a home of this object's own for its preferences and offline queue, kept from one
// start to the next. It runs in a process group of its own, so stopping it stops the keyring
// and the session bus it came with.
//
// LUNETH_POS_COMMAND, when set, is the command line that starts the application instead of
// the executable built here (a program and its first arguments, split at spaces, e.g. a
// launcher and the path of another build); "--api-host=..." is added after it. It runs with
// the same display, home and environment.
class PosProcess
{
public:
    struct Options
    {
        QString display;     // ":N"
        QString origin;      // the back-office, "http://127.0.0.1:PORT"
        QString colorScheme; // "light" or "dark"
    };

    PosProcess();
    ~PosProcess();

    PosProcess(const PosProcess &) = delete;
    PosProcess &operator=(const PosProcess &) = delete;

    bool start(const Options &options);
    // Whether the application still runs (false once it crashed or quit).
    bool isRunning() const;
    // What it wrote to its standard output and error so far, for failure messages.
    QString output();
    void stop();
    // A second copy on the same home and data folder as the running one, as a cashier who
    // starts the application again would: it is refused and shows why. Its process, started.
    std::unique_ptr<QProcess> startSecondCopy(const Options &options);

private:
    static QStringList command();

    QTemporaryDir m_scratch;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
};
