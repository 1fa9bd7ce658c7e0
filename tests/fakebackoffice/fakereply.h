#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// One scripted answer of the fake back-office.
struct FakeReply
{
    enum class Mode {
        respond, // write the answer (after delayMs)
        drop,    // close the connection without an answer (after delayMs)
        hang,    // accept the request and never answer
    };

    Mode mode = Mode::respond;
    int status = 200;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;

    // A JSON object as the whole body.
    static FakeReply json(const QJsonObject &object, int status = 200);
    // The success envelope: {"status": true, "message": ..., "data": ...}.
    static FakeReply ok(const QJsonValue &data = QJsonValue(), const QString &message = QString());
    // An error envelope: {"status": false, "message": ..., "errors": ...} under `status`.
    static FakeReply error(int status, const QString &message, const QJsonObject &errors = {});
    static FakeReply raw(int status, const QByteArray &contentType, const QByteArray &body);
    static FakeReply redirect(int status, const QByteArray &location);
    static FakeReply dropped(int afterMs = 0);
    static FakeReply hang();

    FakeReply delayed(int ms) const;
};
