#pragma once

#include "core/api/posanswer.h"
#include "core/api/posapierror.h"
#include "core/api/posrequest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>

// The handle of one started operation. The request is already under way; attach the
// handlers right away (before returning to the event loop):
//
//     api->systemStatus().then(this, [this](const QJsonObject &answer) { ... },
//                                    [this](const PosApiError &error) { ... });
//
// Exactly one handler runs, and only while `context` lives, so a screen that is gone never
// hears of its requests. T is QJsonObject, QByteArray, QString, or void (sign-out).
template<typename T>
struct PosSuccessHandler
{
    using type = std::function<void(const T &)>;
};

template<>
struct PosSuccessHandler<void>
{
    using type = std::function<void()>;
};

template<typename T>
class PosCall
{
public:
    using Success = typename PosSuccessHandler<T>::type;
    using Failure = std::function<void(const PosApiError &)>;

    explicit PosCall(PosRequest *request)
        : m_request(request)
    {}

    void then(QObject *context, Success onSuccess, Failure onFailure = {}) const
    {
        if (!m_request || !context)
            return;
        QObject::connect(
            m_request,
            &PosRequest::finished,
            context,
            [onSuccess = std::move(onSuccess),
             onFailure = std::move(onFailure)](const PosRequestOutcome &outcome) {
                if (!outcome.ok) {
                    if (onFailure)
                        onFailure(outcome.error);
                    return;
                }
                if (!onSuccess)
                    return;
                if constexpr (std::is_void_v<T>) {
                    onSuccess();
                } else if constexpr (std::is_same_v<T, QJsonObject>) {
                    // The handler's envelope reads a refusal's errors in the server's order.
                    const PosAnswer::Delivery delivery(outcome.object, outcome.errorsOrder);
                    onSuccess(outcome.object);
                } else if constexpr (std::is_same_v<T, QByteArray>) {
                    onSuccess(outcome.bytes);
                } else {
                    onSuccess(outcome.text);
                }
            },
            Qt::SingleShotConnection);
    }

private:
    friend class PosCallSlot;

    QPointer<PosRequest> m_request;
};
