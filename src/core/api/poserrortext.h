#pragma once

#include "core/api/posapierror.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

class PosAnswer;

// The one translation of a failed server operation into the line a screen shows:
//
//     [this](const PosApiError &error) { showError(PosErrorText::of(error)); }
//
// Fixed sentences by status (401, 403, 404, 422, 500) and for an unreachable server, else the
// server's own words (its `message`, else the first entry of its `errors`), else a general
// sentence. Whatever the server wrote is cut to maxServerText characters and never shown as
// raw JSON. Mappers of their own (the sign-in's) are built from the pieces below.
class PosErrorText
{
public:
    // Longer server texts are cut and end with an ellipsis: a message of megabytes must not
    // reach a label's text layout.
    static constexpr qsizetype maxServerText = 300;

    // The line for a failed request, or for an error raised outside the network layer (its
    // own description).
    static QString of(const PosApiError &error);
    // The line for an answer whose `status` is not true: its `message`, else the first
    // `errors` entry, else `fallback`.
    static QString ofRefusal(const PosAnswer &answer, const QString &fallback);

    // The pieces.
    // The first entry of the body's `errors` map: a non-empty list gives its first element.
    // Only texts and numbers count; none otherwise. "First" is in the order the server wrote
    // the map when `order` gives it (see errorsOrder), else in the decoded map's order.
    static std::optional<QString> fieldError(const QJsonValue &body, const QStringList &order = {});
    static std::optional<QString> fieldError(const PosApiError &error);
    // The keys of the top-level `errors` map of a JSON body, in the order they were written
    // (a decoded QJsonObject sorts them). Empty when there is no such map.
    static QStringList errorsOrder(const QByteArray &json);
    // The line of a screen whose failures show the server's own `message` first, whatever
    // the status, and otherwise the line of `of`.
    static QString ofMessageFirst(const PosApiError &error);
    // The body's non-empty `message`, when it is a text or a number.
    static std::optional<QString> serverMessage(const QJsonValue &body);
    // No connection, or a time-out: the server could not be reached.
    static bool isUnreachable(const PosApiError &error);
    // The server answered with success, but not with something that can be read (not JSON,
    // not UTF-8, not an object). The one test of it, for the kind the transport is to raise
    // for such answers as well.
    static bool isUnreadableAnswer(const PosApiError &error);
    // The fixed sentence of a kind of failure that has one, none for the others. Every kind
    // the transport can raise is listed here (kinds added to PosErrorKind land here too).
    static std::optional<QString> kindText(PosErrorKind kind);
    // `text` cut to maxServerText characters (never inside a surrogate pair), with "…".
    static QString capped(const QString &text);

    static QString unreachableText();      // "تعذر الاتصال بالخادم."
    static QString unreadableAnswerText(); // "تعذر قراءة رد الخادم."
    static QString answerTooLargeText();   // "رد الخادم أكبر من المسموح به."
    // The request may have reached the server: a sale must not simply be sent again.
    static QString resetAfterSendText();
    static QString unexpectedText(); // "حدث خطأ غير متوقع."
    static QString noAccessText(); // "ليس لديك صلاحية للوصول إلى هذا الفرع."
};
