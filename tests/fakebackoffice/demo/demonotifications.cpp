// The demo store's notifications: the rows of fixtures/notifications.json, with "read_at"
// set once a row has been marked as read.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

// Both routes capture the same shared array, so a row marked by the POST comes back marked in the
// next GET. The POST looks for the row by comparing the id segment of its path, as text, with each
// row's numeric id, and answers 404 when none matches.
void DemoBackOffice::installNotifications()
{
    auto rows = std::make_shared<QJsonArray>(
        fixture(QStringLiteral("notifications.json")).value(QStringLiteral("items")).toArray());

    m_server.on("GET", QStringLiteral("notifications"), [rows](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{QStringLiteral("items"), *rows}});
    });

    m_server.on(
        "POST", QStringLiteral("notifications/*/read"), [rows](const RecordedRequest &request) {
            const QString id = request.segments().value(1);
            for (qsizetype i = 0; i < rows->size(); ++i) {
                QJsonObject row = rows->at(i).toObject();
                if (QString::number(row.value(QStringLiteral("id")).toInteger()) != id)
                    continue;
                // A missing "read_at" counts as unread just like a null one. A row already read
                // keeps its first timestamp, so repeating the request changes nothing.
                if (row.value(QStringLiteral("read_at")).isNull()
                    || row.value(QStringLiteral("read_at")).isUndefined()) {
                    row.insert(QStringLiteral("read_at"),
                               QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
                    // `row` is a copy, so the array changes only through this write.
                    rows->replace(i, row);
                }
                return FakeReply::ok(row, QStringLiteral("تم تعيين الإشعار كمقروء"));
            }
            return FakeReply::error(404, QStringLiteral("الإشعار غير موجود."));
        });
}
