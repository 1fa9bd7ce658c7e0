/*
 * Builds JSON answers that are no usable record and feeds them to a data-driven test; serve()
 * makes the fake server return one of them.
 */
#include "refusedreads.h"

#include "fakebackoffice/fakebackoffice.h"

#include <QTest>

namespace RefusedReads {

QString message()
{
    return QStringLiteral("غير متاح");
}

// `data` is pasted in as it stands, so it must be JSON text: "{}" gives {"data":{}} in the second
// shape.
QList<Shape> shapes(const QByteArray &data)
{
    return {
        {"status false", R"({"status":false,"message":")" + message().toUtf8() + R"("})"},
        {"status missing", R"({"data":)" + data + '}'},
        {"data null", R"({"status":true,"data":null})"},
        // Rows where one record was due: a reader of lists must not take it either.
        {"data a list", R"({"status":true,"data":[{"id":1}]})"},
    };
}

void addRows(const QByteArray &data)
{
    QTest::addColumn<QByteArray>("answer");
    for (const Shape &shape : shapes(data))
        QTest::addRow("%s", shape.name) << shape.answer;
}

void serve(FakeBackOffice &server,
           const QByteArray &method,
           const QString &route,
           const QByteArray &answer)
{
    server.on(method, route, FakeReply::raw(200, "application/json", answer));
}

} // namespace RefusedReads
