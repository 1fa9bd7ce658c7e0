/*
 * Builds the replies that the server sends or acts out. The envelope makers ok() and error() go
 * through json(), while dropped() and hang() only set a mode and carry no answer.
 */
#include "fakereply.h"

#include <QJsonDocument>

FakeReply FakeReply::json(const QJsonObject &object, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

// Only an undefined value leaves "data" out. The default argument is a null value, so ok() sends
// {"data":null,"status":true}.
FakeReply FakeReply::ok(const QJsonValue &data, const QString &message)
{
    QJsonObject envelope{{QStringLiteral("status"), true}};
    if (!message.isEmpty())
        envelope.insert(QStringLiteral("message"), message);
    if (!data.isUndefined())
        envelope.insert(QStringLiteral("data"), data);
    return json(envelope);
}

FakeReply FakeReply::error(int status, const QString &message, const QJsonObject &errors)
{
    QJsonObject envelope{{QStringLiteral("status"), false}, {QStringLiteral("message"), message}};
    if (!errors.isEmpty())
        envelope.insert(QStringLiteral("errors"), errors);
    return json(envelope, status);
}

FakeReply FakeReply::raw(int status, const QByteArray &contentType, const QByteArray &body)
{
    FakeReply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

FakeReply FakeReply::redirect(int status, const QByteArray &location)
{
    // The empty content type makes the server leave that header out.
    FakeReply reply = raw(status, QByteArray(), QByteArray());
    reply.headers.append({"Location", location});
    return reply;
}

FakeReply FakeReply::dropped(int afterMs)
{
    FakeReply reply;
    reply.mode = Mode::drop;
    reply.delayMs = afterMs;
    return reply;
}

FakeReply FakeReply::hang()
{
    FakeReply reply;
    reply.mode = Mode::hang;
    return reply;
}

// Works on a copy, so a reply can be defined once and used both with and without a delay.
FakeReply FakeReply::delayed(int ms) const
{
    FakeReply copy = *this;
    copy.delayMs = ms;
    return copy;
}
