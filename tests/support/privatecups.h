#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A CUPS scheduler of the test's own: configuration, spool, logs and its socket in a
// temporary folder, reached through CUPS_SERVER, so no system service is touched. Its
// "capture" queues write every job they get as a PDF file into the folder, where the test
// reads it back. Queues are raw: the bytes printed are the bytes sent.
class PrivateCups
{
public:
    PrivateCups();
    ~PrivateCups();

    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // Starts the scheduler and points this process at it. False (with why()) when cupsd is
    // missing or will not start; tests skip then.
    bool start();
    QString why() const { return m_why; }
    QString socketPath() const;

    // A queue that prints into files, one that rejects jobs, one that is stopped (it takes
    // jobs but holds them).
    bool addCaptureQueue(const QString &name);
    bool addRejectingQueue(const QString &name);
    bool addStoppedQueue(const QString &name);
    bool removeQueue(const QString &name);
    void removeAllQueues();

    // One printed job: its PDF bytes and its title as the scheduler got it.
    struct Job
    {
        QString queue;
        int id = 0;
        QString title;
        QByteArray pdf;
    };
    // Waits (bounded) until `count` jobs have been written for `queue` since it was added.
    QList<Job> waitForJobs(const QString &queue, int count, int timeoutMs = 10000) const;
    // The jobs written for `queue` before now, once all of them are: a job of its own is sent
    // and waited for (bounded), then removed; the queue prints one job at a time, in the
    // order they came, so every job sent before it has been written. Nothing when it could
    // not be sent or did not come out in time.
    std::optional<QList<Job>> jobsSentBefore(const QString &queue, int timeoutMs = 10000) const;
    QList<Job> jobs(const QString &queue) const;
    // Files written, for the demo: the folder the capture queues write into.
    QString outputFolder() const;

    // Runs an lpadmin-like tool against this scheduler; false on failure or time-out.
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr) const;

private:
    bool writeConfiguration();
    bool waitUntilUp(int timeoutMs);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_cupsd;
    QStringList m_queues;
    QString m_why;
    QByteArray m_previousServer;
    bool m_hadServer = false;
};
