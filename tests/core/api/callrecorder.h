/*
 * Lets a test poll a callback-style call as plain data. record() hooks both handlers of a call,
 * and each writes into one CallResult that the handlers and the test share through a shared_ptr,
 * so a late answer still has a live object to write to.
 */
#pragma once

#include "core/api/poscall.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>
#include <type_traits>

// Keeps what one call finished with, for tests that wait on it with QTRY_VERIFY.
template<typename T>
struct CallResult
{
    bool finished = false;
    bool ok = false;
    // void cannot be a member, so a call without a value keeps a bool here that record() leaves
    // untouched.
    std::conditional_t<std::is_void_v<T>, bool, T> value{};
    PosApiError error;
};

template<typename T>
std::shared_ptr<CallResult<T>> record(const PosCall<T> &call, QObject *context)
{
    auto result = std::make_shared<CallResult<T>>();
    auto onFailure = [result](const PosApiError &error) {
        result->finished = true;
        result->error = error;
    };
    if constexpr (std::is_void_v<T>) {
        call.then(
            context,
            [result] {
                result->finished = true;
                result->ok = true;
            },
            onFailure);
    } else {
        const auto onSuccess = [result](const T &value) {
            result->finished = true;
            result->ok = true;
            result->value = value;
        };
        // asIs() hands over even {"status":false} as a success, so for these calls ok means
        // decoded, not accepted.
        if constexpr (std::is_same_v<T, QJsonObject>)
            call.then(context, PosAccept::asIs(), onSuccess, onFailure);
        else
            call.then(context, onSuccess, onFailure);
    }
    return result;
}
