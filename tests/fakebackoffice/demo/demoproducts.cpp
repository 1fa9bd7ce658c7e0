#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QJsonArray>

// The store's catalogue: page 1 of its products, the product search by name and barcode and the
// dashboard's best sellers. The rows cover every shape of sale unit the checkout knows: storage
// only, with strips, with cartons, both, no cost, no barcode, no image and an image that fails.
void DemoBackOffice::installProducts()
{
    const QJsonObject catalogue = fixture(QStringLiteral("products.json"));
    const QJsonArray products = catalogue.value(QLatin1String("items")).toArray();

    m_server.on("GET", QStringLiteral("inventory"), [products](const RecordedRequest &request) {
        const bool firstPage = request.queryValue(QStringLiteral("page")).toInt() <= 1;
        const QJsonObject meta{{QStringLiteral("current_page"), firstPage ? 1 : 2},
                               {QStringLiteral("last_page"), 1},
                               {QStringLiteral("total"), products.size()}};
        return FakeReply::ok(
            QJsonObject{{QStringLiteral("items"), firstPage ? products : QJsonArray()},
                        {QStringLiteral("meta"), meta}});
    });

    m_server.on(
        "GET", QStringLiteral("inventory/search"), [products](const RecordedRequest &request) {
            const QString query = request.queryValue(QStringLiteral("q")).trimmed();
            QJsonArray found;
            for (const QJsonValue &value : products) {
                const QJsonObject product = value.toObject();
                const QString name = product.value(QLatin1String("trade_name")).toString();
                const QString barcode = product.value(QLatin1String("barcode")).toString();
                if (!query.isEmpty()
                    && (name.contains(query, Qt::CaseInsensitive) || barcode.startsWith(query)))
                    found.append(product);
            }
            return FakeReply::ok(QJsonObject{{QStringLiteral("items"), found}});
        });

    const QJsonArray sellers = catalogue.value(QLatin1String("best_sellers")).toArray();
    m_server.on("GET", QStringLiteral("dashboard"), [sellers](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{QStringLiteral("best_sellers"), sellers},
                                         {QStringLiteral("today_sales"), 1845000},
                                         {QStringLiteral("today_invoices"), 37}});
    });
}
