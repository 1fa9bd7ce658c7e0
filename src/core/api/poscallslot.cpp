#include "core/api/poscallslot.h"

QObject *PosCallSlot::startStep()
{
    drop();
    m_context = std::make_unique<QObject>();
    return m_context.get();
}

void PosCallSlot::drop()
{
    // The context goes first, with every handler bound to it: an aborted read finishes no
    // handler, and neither does a write left to run on. Deleting it from inside one of its own
    // handlers (a step that starts the next) is safe: Qt keeps the running handler alive.
    m_context.reset();
    if (PosRequest *request = m_request.data()) {
        m_request.clear();
        request->abandon();
    }
}

bool PosCallSlot::isBusy() const
{
    return m_request && !m_request->isFinished();
}
