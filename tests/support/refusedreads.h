#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class FakeBackOffice;

// The answers, each sent with HTTP 200, of a read that the server refused or sent in the wrong
// shape. A form that reads a record and writes it back must take none of them as the record:
// it shows the failure and sends no write.
namespace RefusedReads {

struct Shape
{
    const char *name;
    QByteArray answer;
};

// Status false with a message; status missing over `data` (a body that would be read as the
// record but for its status); data null; data a list of records.
QList<Shape> shapes(const QByteArray &data = "{}");

// The column "answer" (QByteArray) and one row per shape, for a test that has no other
// column.
void addRows(const QByteArray &data = "{}");

// Answers every `method` request on `route` with `answer`, with status 200.
void serve(FakeBackOffice &server,
           const QByteArray &method,
           const QString &route,
           const QByteArray &answer);

// The message of the status false shape.
QString message();

} // namespace RefusedReads
