/*
 * Appends a line of JSON to a file for each request the server signals. The constructor opens the
 * file and connects to the signal, and from then on write() runs by itself until the log is
 * destroyed.
 */
#include "requestlog.h"

#include "fakebackoffice.h"
#include "recordedrequest.h"

#include <QJsonDocument>
#include <QJsonObject>

RequestLog::RequestLog(FakeBackOffice &server, const QString &path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Connected only with an open file, so write() needs no check. The connection ends with the
    // log, which may therefore go before the server.
    connect(&server, &FakeBackOffice::requestReceived, this, &RequestLog::write);
}

// Compact JSON escapes line breaks inside the body, so one request never spreads over two lines.
QByteArray RequestLog::line(const RecordedRequest &request)
{
    return QJsonDocument(QJsonObject{
                             {QStringLiteral("method"), QString::fromLatin1(request.method)},
                             {QStringLiteral("path"), request.path},
                             {QStringLiteral("route"), request.route},
                             {QStringLiteral("query"), QString::fromLatin1(request.rawQuery)},
                             {QStringLiteral("body"), QString::fromUtf8(request.body)},
                             {QStringLiteral("idempotency_key"),
                              QString::fromLatin1(request.header("Idempotency-Key"))},
                             {QStringLiteral("repeated_key"), request.repeatedKey},
                         })
        .toJson(QJsonDocument::Compact);
}

void RequestLog::write(const RecordedRequest &request)
{
    m_file.write(line(request) + '\n');
    m_file.flush();
}
