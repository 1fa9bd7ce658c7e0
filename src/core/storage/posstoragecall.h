#pragma once

#include "core/storage/posstorageerror.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

template<typename T>
class PosStoragePromise;

template<typename T>
struct PosStorageSuccess
{
    using Handler = std::function<void(const T &)>;
};

template<>
struct PosStorageSuccess<void>
{
    using Handler = std::function<void()>;
};

// The handle of one started read or write of the stored preferences or credentials, used
// like PosCall:
//
//     session->readToken().then(this, [this](const std::optional<QString> &token) { ... },
//                                     [this](const PosStorageError &error) { ... });
//
// Exactly one of the handlers runs, only while `context` lives, and always later from the
// event loop, never inside the call that started the operation, even when the store
// answered at once. T is void for writes.
template<typename T>
class PosStorageCall
{
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Success = typename PosStorageSuccess<T>::Handler;
    using Failure = std::function<void(const PosStorageError &)>;

    void then(QObject *context, Success onSuccess, Failure onFailure = {}) const
    {
        if (!context)
            return;
        Waiter waiter{context, std::move(onSuccess), std::move(onFailure)};
        if (m_state->outcome)
            deliver(waiter, *m_state->outcome);
        else
            m_state->waiters.push_back(std::move(waiter));
    }

private:
    friend class PosStoragePromise<T>;
    using Outcome = std::variant<Value, PosStorageError>;

    struct Waiter
    {
        QPointer<QObject> context;
        Success onSuccess;
        Failure onFailure;
    };

    struct State
    {
        std::optional<Outcome> outcome;
        std::vector<Waiter> waiters;
    };

    PosStorageCall()
        : m_state(std::make_shared<State>())
    {}

    void settle(Outcome outcome) const
    {
        if (m_state->outcome)
            return;
        m_state->outcome = std::move(outcome);
        const std::vector<Waiter> waiters = std::exchange(m_state->waiters, {});
        for (const Waiter &waiter : waiters)
            deliver(waiter, *m_state->outcome);
    }

    static void deliver(const Waiter &waiter, const Outcome &outcome)
    {
        if (!waiter.context)
            return;
        // Queued to the context: dropped by Qt when the context is destroyed first.
        QMetaObject::invokeMethod(
            waiter.context.data(),
            [waiter, outcome] {
                if (const auto *error = std::get_if<PosStorageError>(&outcome)) {
                    if (waiter.onFailure)
                        waiter.onFailure(*error);
                    return;
                }
                if (!waiter.onSuccess)
                    return;
                if constexpr (std::is_void_v<T>)
                    waiter.onSuccess();
                else
                    waiter.onSuccess(std::get<Value>(outcome));
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};

// The producer's half of a PosStorageCall: hand out call(), then settle it once with
// resolve() or fail(); later settlements are ignored.
template<typename T>
class PosStoragePromise
{
public:
    using Value = typename PosStorageCall<T>::Value;

    PosStorageCall<T> call() const { return m_call; }

    void resolve(Value value = {}) const { m_call.settle(std::move(value)); }
    void fail(const PosStorageError &error) const { m_call.settle(error); }

    static PosStorageCall<T> resolved(Value value = {})
    {
        PosStoragePromise promise;
        promise.resolve(std::move(value));
        return promise.call();
    }

    static PosStorageCall<T> failed(const PosStorageError &error)
    {
        PosStoragePromise promise;
        promise.fail(error);
        return promise.call();
    }

private:
    PosStorageCall<T> m_call;
};
