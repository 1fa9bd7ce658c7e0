#pragma once

#include "fakebackoffice/fakebackoffice.h"

#include <QThread>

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

private:
    QThread m_thread;
    FakeBackOffice *m_server = nullptr;
    QString m_origin;
};
