#pragma once

#include "fakebackoffice/fakebackoffice.h"

#include <QThread>

#include <functional>

#include <memory>

// The fake back-office on a thread of its own, so that serving answers does not count as
// the client's time on the main event loop.
class ThreadedBackOffice
{
public:
    // `setup` adds the routes before the server starts.
    explicit ThreadedBackOffice(const std::function<void(FakeBackOffice &)> &setup);
    ~ThreadedBackOffice();

    QString origin() const { return m_origin; }
    quint16 port() const { return m_port; }
    // Runs `fn` on the server's thread and waits for it: routes added, requests read.
    void call(const std::function<void(FakeBackOffice &)> &fn);

private:
    QThread m_thread;
    FakeBackOffice *m_server = nullptr;
    QString m_origin;
    quint16 m_port = 0;
};
