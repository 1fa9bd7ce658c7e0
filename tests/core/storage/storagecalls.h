#pragma once

// Waiting for PosStorageCall outcomes in tests.

#include "core/storage/posstoragecall.h"

#include <QObject>
#include <QTest>

#include <optional>
#include <variant>

template<typename T>
using StorageOutcome = std::variant<typename PosStorageCall<T>::Value, PosStorageError>;

// The call's value or error, once delivered (a test failure when it never is).
template<typename T>
StorageOutcome<T> outcomeOf(const PosStorageCall<T> &call, int timeoutMs = 10000)
{
    QObject context;
    std::optional<StorageOutcome<T>> outcome;
    auto onFailure = [&](const PosStorageError &error) { outcome = error; };
    if constexpr (std::is_void_v<T>)
        call.then(
            &context, [&] { outcome = std::monostate(); }, onFailure);
    else
        call.then(
            &context, [&](const T &value) { outcome = value; }, onFailure);
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, timeoutMs)) {
        QTest::qFail("the storage call never finished", __FILE__, __LINE__);
        return PosStorageError(PosStorageErrorKind::credentialsFailed, QStringLiteral("timed out"));
    }
    return *outcome;
}

// The call's value; a failure of the call fails the running test.
template<typename T>
typename PosStorageCall<T>::Value valueOf(const PosStorageCall<T> &call)
{
    const StorageOutcome<T> outcome = outcomeOf(call);
    if (const auto *error = std::get_if<PosStorageError>(&outcome)) {
        QTest::qFail(qPrintable(QStringLiteral("storage call failed: ") + error->description()),
                     __FILE__,
                     __LINE__);
        return {};
    }
    return std::get<0>(outcome);
}

// Whether a write succeeded; a failure of the call fails the running test.
inline bool succeeded(const PosStorageCall<void> &call)
{
    const StorageOutcome<void> outcome = outcomeOf(call);
    if (const auto *error = std::get_if<PosStorageError>(&outcome)) {
        QTest::qFail(qPrintable(QStringLiteral("storage call failed: ") + error->description()),
                     __FILE__,
                     __LINE__);
        return false;
    }
    return true;
}

// The kind of error the call failed with; none when it succeeded.
template<typename T>
std::optional<PosStorageErrorKind> failureOf(const PosStorageCall<T> &call)
{
    const StorageOutcome<T> outcome = outcomeOf(call);
    if (const auto *error = std::get_if<PosStorageError>(&outcome))
        return error->kind();
    return std::nullopt;
}
