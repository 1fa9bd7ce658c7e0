#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// What went wrong with a server operation. Two families reach callers:
// - a request error: no answer, a time-out, a refused certificate or an error status;
// - a type error: the server answered with success, but not with a JSON object (an empty
//   body, a list, an HTML page).
enum class PosErrorKind {
    connectTimeout,
    sendTimeout, // never raised: no send time-out is set
    receiveTimeout,
    certificateRefused,
    errorStatus, // the answer's status is outside 200..299
    cancelled,   // never raised: requests are not cancelled
    connectionFailure,
    unknown,
    // Raised by this client beyond the protocol's own kinds:
    answerTooLarge,   // the answer grew past the client's cap and was abandoned
    unreadableAnswer, // a type error: a success answer that is not JSON (or not UTF-8)
    droppedAfterSend, // the connection broke after a non-idempotent request went out; the
                      // server may have acted on it, and it is never sent again by itself
    refused,          // the server answered, but its envelope refused (see PosAccept)
};

class PosApiError
{
public:
    PosApiError() = default;

    static PosApiError requestError(PosErrorKind kind,
                                    int statusCode,
                                    const QJsonValue &body,
                                    const QString &description)
    {
        PosApiError error;
        error.m_kind = kind;
        error.m_statusCode = statusCode;
        error.m_body = body;
        error.m_description = description;
        return error;
    }

    // `kind` is unknown for an answer of the wrong shape (a list, an empty object where a map
    // was due), unreadableAnswer for one that is not JSON at all.
    static PosApiError
    typeError(int statusCode, const QString &description, PosErrorKind kind = PosErrorKind::unknown)
    {
        PosApiError error;
        error.m_typeError = true;
        error.m_kind = kind;
        error.m_statusCode = statusCode;
        error.m_description = description;
        return error;
    }

    // An answer that came with success but that the call's PosAccept word refuses: `status`
    // false, or not the data asked for. The body is the answer, the description the text to
    // show when the answer says nothing itself.
    static PosApiError
    refusal(const QJsonObject &answer, const QStringList &errorsOrder, const QString &fallback)
    {
        PosApiError error;
        error.m_kind = PosErrorKind::refused;
        error.m_body = answer;
        error.m_description = fallback;
        error.m_errorsOrder = errorsOrder;
        return error;
    }

    bool isTypeError() const { return m_typeError; }
    bool isRequestError() const { return !m_typeError; }
    bool isRefusal() const { return m_kind == PosErrorKind::refused; }

    // Meaningful for request errors; for type errors, unknown or unreadableAnswer.
    PosErrorKind kind() const { return m_kind; }
    // The answer's HTTP status; 0 when no answer came.
    int statusCode() const { return m_statusCode; }
    bool hasAnswer() const { return m_statusCode != 0; }
    // The answer body, decoded as for a success (an object when the server sent one).
    QJsonValue body() const { return m_body; }
    QJsonObject bodyObject() const { return m_body.toObject(); }
    QString description() const { return m_description; }
    // The keys of the body's `errors` map in the order the server wrote them (the decoded
    // body sorts them); empty when the body had none.
    QStringList errorsOrder() const { return m_errorsOrder; }
    void setErrorsOrder(const QStringList &keys) { m_errorsOrder = keys; }

private:
    bool m_typeError = false;
    PosErrorKind m_kind = PosErrorKind::unknown;
    int m_statusCode = 0;
    QJsonValue m_body;
    QString m_description;
    QStringList m_errorsOrder;
};
