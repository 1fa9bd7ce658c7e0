#pragma once

#include "core/api/posform.h"
#include "core/api/posjson.h"
#include "core/api/posquery.h"

#include <QByteArray>
#include <QString>

#include <variant>

// What an operation expects back.
enum class PosAnswerKind {
    object,  // a JSON object; anything else is a type error
    bytes,   // the raw body
    text,    // the body as UTF-8 text, malformed bytes replaced
    nothing, // the answer is not examined
};

// One request as an operation describes it, before it is sent.
struct PosApiRequest
{
    QByteArray method = "GET";
    QString path; // below the client base, no leading "/", segments already encoded
    PosQuery query;
    std::variant<std::monostate, PosJsonObject, PosForm> body; // monostate: no body
    PosAnswerKind answer = PosAnswerKind::object;
    bool longWait = false; // the product import: the long receive time-out
    QString refusal;       // when set, nothing is sent and the request fails with this text
    // Sent as "Idempotency-Key" when not empty: a server that knows the header records a
    // request sent again under the same key only once.
    QByteArray idempotencyKey;
    // A list answer of which the caller uses at most this many rows of data.items (0: all):
    // the others are dropped where the answer is decoded, so a search that matches a whole
    // catalogue never brings it onto the event loop.
    int keepRows = 0;
    // Texts of a JSON answer longer than this many characters are cut where it is decoded, off
    // the event loop (0: none are): a text of megabytes in an answer that is kept and shown
    // (the employee record, the server status) would take the event loop a quarter of a second
    // just to be read once.
    qsizetype maxTextChars = 0;
};
