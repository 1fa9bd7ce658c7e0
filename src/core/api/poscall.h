#pragma once

#include "core/api/posaccept.h"
#include "core/api/posanswer.h"
#include "core/api/posapierror.h"
#include "core/api/posrequest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>

// The handle of one started operation. The request is already under way; attach the
// handlers right away (before returning to the event loop). An operation that answers with
// the JSON envelope names how its answer is judged (see PosAccept), so a refusal arrives on
// the failure path:
//
//     api->customers(query).then(this, PosAccept::only(PosAnswer::Data::rows, loadFailed),
//                                [this](const QList<QJsonObject> &rows) { show(rows); },
//                                [this](const PosApiError &error) {
//                                    showFailure(PosErrorText::of(error));
//                                });
//
// The success handler takes the answer (const QJsonObject &), its envelope
// (const PosAnswer &, which keeps a refusal's `errors` in the order the server wrote them) or
// its rows (const QList<QJsonObject> &, empty when it has none).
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

// Whether a success handler takes the answer, its envelope or its rows.
template<typename Handler>
struct PosTakesAnswer : std::disjunction<std::is_invocable<Handler, QJsonObject>,
                                         std::is_invocable<Handler, PosAnswer>,
                                         std::is_invocable<Handler, QList<QJsonObject>>>
{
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

    // An answer that is not the envelope (bytes, text, none).
    void then(QObject *context, Success onSuccess, Failure onFailure = {}) const
        requires(!std::is_same_v<T, QJsonObject>)
    {
        attach(context,
               std::move(onFailure),
               [onSuccess = std::move(onSuccess)](const PosRequestOutcome &outcome) {
                   if (!onSuccess)
                       return;
                   if constexpr (std::is_void_v<T>)
                       onSuccess();
                   else if constexpr (std::is_same_v<T, QByteArray>)
                       onSuccess(outcome.bytes);
                   else
                       onSuccess(outcome.text);
               });
    }

    // The envelope, judged by `accept` before `onSuccess` sees it.
    template<typename Handler>
    void then(QObject *context,
              const PosAccept &accept,
              Handler onSuccess,
              Failure onFailure = {}) const requires std::is_same_v<T, QJsonObject>
    {
        static_assert(PosTakesAnswer<Handler>::value,
                      "the success handler takes const QJsonObject &, const PosAnswer & or "
                      "const QList<QJsonObject> &");
        attach(context,
               onFailure,
               [accept, onSuccess = std::move(onSuccess), onFailure](
                   const PosRequestOutcome &outcome) {
                   const PosAnswer answer(outcome.object, outcome.errorsOrder);
                   if (const std::optional<PosApiError> refusal = accept.refusalOf(answer)) {
                       if (onFailure)
                           onFailure(*refusal);
                       return;
                   }
                   if constexpr (std::is_invocable_v<Handler, QJsonObject>) {
                       onSuccess(outcome.object);
                   } else if constexpr (std::is_invocable_v<Handler, PosAnswer>) {
                       onSuccess(answer);
                   } else {
                       onSuccess(answer.rows().value_or(QList<QJsonObject>()));
                   }
               });
    }

private:
    template<typename Deliver>
    void attach(QObject *context, Failure onFailure, Deliver deliver) const
    {
        if (!m_request || !context)
            return;
        QObject::connect(
            m_request,
            &PosRequest::finished,
            context,
            [onFailure = std::move(onFailure),
             deliver = std::move(deliver)](const PosRequestOutcome &outcome) {
                if (!outcome.ok) {
                    if (onFailure)
                        onFailure(outcome.error);
                    return;
                }
                deliver(outcome);
            },
            Qt::SingleShotConnection);
    }

    friend class PosCallSlot;

    QPointer<PosRequest> m_request;
};
