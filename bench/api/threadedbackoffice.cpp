/*
 * Builds a FakeBackOffice on the caller's thread, hands it to a worker thread and from then on
 * reaches it through blocking queued calls. Those calls need the worker's event loop running, and
 * making one from the worker itself would deadlock.
 */
#include "threadedbackoffice.h"

#include <QMetaObject>

ThreadedBackOffice::ThreadedBackOffice(const std::function<void(FakeBackOffice &)> &setup)
{
    m_server = new FakeBackOffice;
    setup(*m_server);
    m_server->moveToThread(&m_thread);
    m_thread.start();
    // Blocking makes sure the origin and port are filled in before the constructor returns, so the
    // getters can read them without a lock.
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            m_server->start();
            m_origin = m_server->origin();
            m_port = m_server->port();
        },
        Qt::BlockingQueuedConnection);
}

ThreadedBackOffice::~ThreadedBackOffice()
{
    // The server is deleted on the thread it lives on, while that event loop still runs; quitting
    // first would leave this call waiting for good.
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            m_server->closeAllConnections();
            delete m_server;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void ThreadedBackOffice::call(const std::function<void(FakeBackOffice &)> &fn)
{
    QMetaObject::invokeMethod(
        m_server, [this, &fn] { fn(*m_server); }, Qt::BlockingQueuedConnection);
}
