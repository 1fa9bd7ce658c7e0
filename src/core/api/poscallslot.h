#pragma once

#include "core/api/poscall.h"
#include "core/api/posrequest.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

// A member of its owner that holds the owner's current call of one kind: the load of a list,
// the search being typed. Starting a new call abandons the one before, so only the latest
// answer is ever heard:
//
//     m_load.start(m_api->inventory(page, query))
//         .then(PosAccept::asIs(),
//               [this](const QJsonObject &answer) { show(answer); },
//               [this](const PosApiError &error) { showFailure(PosErrorText::of(error)); });
//
// An abandoned call's handlers never run. A read still under way is aborted as well (its
// connection closed, its memory freed); anything else goes on, since the server may already
// act on it, and only its answer is dropped. Destroying the slot abandons its call the same
// way: a call ends with its owner.
//
// The handlers are bound to a context the slot owns, made anew for each call: `then` takes
// what PosCall::then takes after its context. A step that is not a request (waiting for a
// shared object to load) is bound to `startStep()`, so a newer start drops it too.
class PosCallSlot
{
public:
    template<typename T>
    class Started
    {
    public:
        template<typename... Handlers>
        void then(Handlers &&...handlers) const
        {
            m_call.then(m_context, std::forward<Handlers>(handlers)...);
        }

    private:
        friend class PosCallSlot;
        Started(const PosCall<T> &call, QObject *context)
            : m_call(call)
            , m_context(context)
        {}

        PosCall<T> m_call;
        QObject *m_context;
    };

    PosCallSlot() = default;
    ~PosCallSlot() { drop(); }
    Q_DISABLE_COPY_MOVE(PosCallSlot)

    // Abandons the current call and holds `call` instead.
    template<typename T>
    Started<T> start(const PosCall<T> &call)
    {
        QObject *context = startStep();
        m_request = call.m_request;
        return Started<T>(call, context);
    }

    // Abandons the current call and hands back the context of a new step that is no request:
    // whatever is bound to it is dropped by the next start, like a call's handlers.
    QObject *startStep();

    // Abandons the current call, if any.
    void drop();

    // Whether the latest call started here is still waiting for its answer.
    bool isBusy() const;

private:
    std::unique_ptr<QObject> m_context;
    QPointer<PosRequest> m_request;
};
