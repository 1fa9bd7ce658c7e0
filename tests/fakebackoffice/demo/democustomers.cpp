// Customers of the demo store at the counter: a few with telephones and balances, searched by
// name or telephone, and created from the checkout.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QJsonArray>

#include <memory>

namespace {

// An empty telephone leaves the key out instead of sending an empty text, as for customer 43.
QJsonObject customer(qint64 id, const QString &name, const QString &phone, double balance)
{
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("balance"), balance}};
    if (!phone.isEmpty())
        row.insert(QStringLiteral("phone"), phone);
    return row;
}

} // namespace

void DemoBackOffice::installCustomers()
{
    // Both handlers hold this pointer, so a customer created by the POST is found by the next
    // search.
    auto customers = std::make_shared<QJsonArray>(QJsonArray{
        customer(41, QStringLiteral("أحمد كريم"), QStringLiteral("07701234567"), 12500.4),
        customer(42, QStringLiteral("زينب علي"), QStringLiteral("07809876543"), 0),
        customer(43, QStringLiteral("مصطفى حسن"), QString(), 3250),
        customer(44, QStringLiteral("صيدلية الرحمة"), QStringLiteral("07501112233"), 87000),
    });
    // Must start above the highest seeded id, 44; the first customer created gets 45.
    auto nextId = std::make_shared<qint64>(45);

    m_server.on("GET", QStringLiteral("customers"), [customers](const RecordedRequest &request) {
        const QString search = request.queryValue(QStringLiteral("search"));
        QJsonArray items;
        for (const QJsonValue &value : *customers) {
            const QJsonObject row = value.toObject();
            // Matches any part of the name or telephone, case included: "0770" finds customer 41
            // only. A missing telephone reads as empty text and matches no search term.
            if (search.isEmpty() || row.value(QStringLiteral("name")).toString().contains(search)
                || row.value(QStringLiteral("phone")).toString().contains(search))
                items.append(row);
        }
        return FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
    });
    m_server.on(
        "POST", QStringLiteral("customers"), [customers, nextId](const RecordedRequest &request) {
            const QJsonObject body = request.jsonBody();
            const QString name = body.value(QStringLiteral("name")).toString().trimmed();
            if (name.isEmpty())
                return FakeReply::error(422, QStringLiteral("اسم العميل مطلوب"));
            // The id is taken after the name check, so a refused request uses none up. New
            // customers start with a balance of 0.
            QJsonObject row
                = customer((*nextId)++, name, body.value(QStringLiteral("phone")).toString(), 0);
            // An address that was not sent is an undefined value, which QJsonObject does not
            // store, so the key stays absent.
            row.insert(QStringLiteral("address"), body.value(QStringLiteral("address")));
            // Newest first, ahead of the seeded customers.
            customers->prepend(row);
            return FakeReply::ok(row, QStringLiteral("تم إنشاء العميل"));
        });
}
