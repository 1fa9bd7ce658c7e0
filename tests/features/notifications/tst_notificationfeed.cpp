/*
 * Checks how NotificationFeed turns JSON into notification items, without a server or widgets. A
 * snapshot of counts and lists becomes derived alerts, server rows become items of their own,
 * entries() puts the derived ones in front, and filtered() picks from the result by a filter key.
 * Reading an answer's rows and showing a time are checked on their own. The time tests depend on
 * the zone that initTestCase() sets before them.
 */
#include "features/notifications/notificationfeed.h"

#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text that does not parse, or is not an object, gives an empty object without a message. A typing
// error in a test's JSON therefore looks like empty input.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Wraps the number in the Unicode left-to-right isolate and its closing mark, which keep it apart
// from the Arabic text around it. They are invisible but part of the string, so an expected text
// without them would not match.
QString isolated(const QString &number)
{
    return QChar(0x2066) + number + QChar(0x2069);
}

// Keeps the order of the items, so comparing the result checks the sorting as well as the
// selection.
QStringList kinds(const QList<NotificationItem> &items)
{
    QStringList result;
    for (const NotificationItem &item : items)
        result.append(item.kind);
    return result;
}

// Three server rows as the top bar's center receives them, one of them a sync failure.
const QList<QJsonObject> threeRows{
    object(R"({"id": 1, "type": "sync_error", "title": "فشل المزامنة", "read_at": null})"),
    object(R"({"id": 2, "type": "backup", "title": "نسخة احتياطية"})"),
    object(R"({"id": 3, "title": "تحديث", "read_at": "2024-05-01T09:00:00Z"})"),
};

// Each of the four keys gives one alert. Two are lists and two are counts, one of these written as
// a string.
const QJsonObject everyAlert = object(R"({"pending_receiving": 2, "low_stock_list": [{}, {}],
    "expired_products": "3", "near_expiry_list": [{}]})");

} // namespace

class TestNotificationFeed : public QObject
{
    Q_OBJECT

private slots:
    // In a POSIX TZ value the sign is reversed: AST-3 means three hours ahead of UTC. It is set
    // here, before the first conversion to local time, so timeText() gives the same result on any
    // machine.
    void initTestCase()
    {
        TestEnvironment::prepare(QStringLiteral("tst_notificationfeed"));
        // A fixed zone east of UTC, so the local hour differs from the server's.
        qputenv("TZ", "AST-3");
    }

    void filters()
    {
        QStringList keys;
        QStringList labels;
        for (const NotificationFeed::Filter &filter : NotificationFeed::filters()) {
            keys.append(filter.key);
            labels.append(filter.label);
        }
        // The order is part of the check, with the full list first and sync last.
        QCOMPARE(keys,
                 QStringList({u"all"_s,
                              u"receiving"_s,
                              u"low_stock"_s,
                              u"near_expiry"_s,
                              u"system"_s,
                              u"sync"_s}));
        QCOMPARE(labels.first(), QStringLiteral("الكل"));
        QCOMPARE(labels.last(), QStringLiteral("مزامنة"));
    }

    void filtering_data()
    {
        QTest::addColumn<QJsonObject>("snapshot");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");

        // The kinds of threeRows in order: sync_error becomes sync, while backup and the row
        // without a type both become system.
        const QStringList servers{u"sync"_s, u"system"_s, u"system"_s};
        QTest::addRow("no snapshot, all") << QJsonObject() << u"all"_s << servers;
        QTest::addRow("no snapshot, sync") << QJsonObject() << u"sync"_s << QStringList{u"sync"_s};
        QTest::addRow("no snapshot, system takes sync too")
            << QJsonObject() << u"system"_s << servers;
        QTest::addRow("no snapshot, stock is empty")
            << QJsonObject() << u"low_stock"_s << QStringList();
        // The derived alerts have a fixed order of their own, which differs from the order of the
        // keys in everyAlert.
        QTest::addRow("snapshot, all: derived first")
            << everyAlert << u"all"_s
            << QStringList{u"receiving"_s, u"low_stock"_s, u"expired"_s, u"near_expiry"_s}
                   + servers;
        QTest::addRow("snapshot, receiving")
            << everyAlert << u"receiving"_s << QStringList{u"receiving"_s};
        // The expired kind has no filter key of its own. It shows in the full list but not here,
        // although both are about expiry dates.
        QTest::addRow("snapshot, expiry leaves expired out")
            << everyAlert << u"near_expiry"_s << QStringList{u"near_expiry"_s};
        QTest::addRow("snapshot, system has no derived") << everyAlert << u"system"_s << servers;
    }

    void filtering()
    {
        QFETCH(QJsonObject, snapshot);
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        // Both steps run together, so a row covers the merge order and the filter at once.
        const auto items = NotificationFeed::entries(snapshot, threeRows);
        QCOMPARE(kinds(NotificationFeed::filtered(items, filter)), shown);
    }

    void derivedAlerts()
    {
        // A number and a numeric string both count. The two absent keys add nothing, so there are
        // exactly two items, receiving before expired.
        const auto items = NotificationFeed::derivedAlerts(
            object(R"({"pending_receiving": 2, "expired_products": "3"})"));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].title, QStringLiteral("فواتير استلام معلّقة"));
        QCOMPARE(items[0].body,
                 QStringLiteral("يوجد ") + isolated(u"2"_s)
                     + QStringLiteral(" فاتورة بانتظار الاستلام"));
        QCOMPARE(items[1].body, isolated(u"3"_s) + QStringLiteral(" منتج منتهٍ — راجع المخزون"));
        // Derived alerts are unread but have no server id, so there is nothing to mark as read on
        // the server.
        for (const NotificationItem &item : items) {
            QVERIFY(item.unread);
            QVERIFY(!item.id);
            QVERIFY(!item.createdAt);
            QVERIFY(!item.canMarkRead());
            QCOMPARE(item.color, QColor(0xFF, 0x6B, 0x00));
        }

        // Zero counts, nulls and values that are not lists say nothing.
        QVERIFY(NotificationFeed::derivedAlerts(object(R"({"pending_receiving": "0",
            "low_stock_list": {"a": 1}, "expired_products": null, "near_expiry_list": "5"})"))
                    .isEmpty());
    }

    void serverRows()
    {
        // An empty row is still shown, with default kind, title and colour. It is unread, but
        // without an id it cannot be marked.
        const NotificationItem bare = NotificationFeed::fromServerRow(QJsonObject());
        QCOMPARE(bare.kind, QStringLiteral("system"));
        QCOMPARE(bare.title, QStringLiteral("رسالة نظام"));
        QCOMPARE(bare.body, QString());
        QVERIFY(bare.unread);
        QVERIFY(!bare.id);
        QVERIFY(!bare.canMarkRead());
        QCOMPARE(bare.color, QColor(0x0B, 0x6E, 0x4F));

        // Has an id and a null read_at, the two conditions for marking.
        const NotificationItem sync = NotificationFeed::fromServerRow(threeRows[0]);
        QCOMPARE(sync.kind, QStringLiteral("sync"));
        QCOMPARE(sync.color, QColor(0x24, 0x71, 0xA3));
        QVERIFY(sync.canMarkRead());

        // Has an id too, but its read_at is set, so it is no longer unread and cannot be marked.
        const NotificationItem read = NotificationFeed::fromServerRow(threeRows[2]);
        QVERIFY(!read.unread);
        QVERIFY(!read.canMarkRead());

        // A fraction is refused rather than cut to 7, which could be the id of another
        // notification. The string "12" is accepted as 12, while "x12" gives no id.
        QVERIFY(!NotificationFeed::fromServerRow(object(R"({"id": 7.9})")).id);
        QCOMPARE(NotificationFeed::fromServerRow(object(R"({"id": "12"})")).id, 12);
        QVERIFY(!NotificationFeed::fromServerRow(object(R"({"id": "x12"})")).id);
    }

    void rowsOfAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("rows");
        // The empty object counts as a row, so the answer has two.
        QTest::addRow("items") << QByteArray(R"({"data": {"items": [{"id": 1}, {}]}})") << 2;
        QTest::addRow("no data") << QByteArray(R"({"status": true})") << 0;
        QTest::addRow("null items") << QByteArray(R"({"data": {"items": null}})") << 0;
        QTest::addRow("data is a list") << QByteArray(R"({"data": [{"id": 1}]})") << 0;
        // One bad element makes the result 0, not 1: an answer is taken whole or not at all.
        QTest::addRow("a row is not an object")
            << QByteArray(R"({"data": {"items": [{"id": 1}, 5]}})") << 0;
    }

    void rowsOfAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, rows);
        QCOMPARE(NotificationFeed::rowsOf(object(answer.constData())).size(), rows);
    }

    void timeText_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("shown");
        // 10:30 UTC plus the three hours of the test zone is 13:30.
        QTest::addRow("UTC to local") << u"2024-05-01T10:30:00.000000Z"_s << u"13:30"_s;
        // 10:30 at +01:00 is 09:30 UTC, and three hours more make 12:30.
        QTest::addRow("with offset") << u"2024-05-01T10:30:00+01:00"_s << u"12:30"_s;
        // Without a zone the time is taken as local, so the hour stays as it is.
        QTest::addRow("local, space separated") << u"2024-05-01 08:05:00"_s << u"08:05"_s;
        // Text that is not a date comes back unchanged instead of being dropped.
        QTest::addRow("not a date") << u"منذ 5 دقائق"_s << u"منذ 5 دقائق"_s;
    }

    void timeText()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, shown);
        QCOMPARE(NotificationFeed::timeText(createdAt), shown);
    }
};

// Runs with a QCoreApplication and needs no display; QColor is a plain value that works without a
// GUI application.
QTEST_GUILESS_MAIN(TestNotificationFeed)
#include "tst_notificationfeed.moc"
