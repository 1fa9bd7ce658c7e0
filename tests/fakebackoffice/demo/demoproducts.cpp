#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <memory>

namespace {

// A product as the search filters it, with its row already written: a search that matches tens
// of thousands of products is answered by joining bytes, so the server's own time stays small
// beside the client's.
struct Listed
{
    QString name;
    QString barcode;
    QByteArray json;
};

QList<Listed> listed(const QJsonArray &products)
{
    QList<Listed> list;
    list.reserve(products.size());
    for (const QJsonValue &value : products) {
        const QJsonObject product = value.toObject();
        list.append({product.value(QLatin1String("trade_name")).toString(),
                     product.value(QLatin1String("barcode")).toString(),
                     QJsonDocument(product).toJson(QJsonDocument::Compact)});
    }
    return list;
}

constexpr int generatedPageSize = 50;

} // namespace

QJsonArray DemoBackOffice::generatedProducts(int count)
{
    const QJsonArray shapes
        = fixture(QStringLiteral("products.json")).value(QLatin1String("items")).toArray();
    QJsonArray products;
    for (int i = 0; i < count && !shapes.isEmpty(); ++i) {
        QJsonObject product = shapes.at(i % shapes.size()).toObject();
        const qint64 id = 100001 + i;
        product.insert(QStringLiteral("id"), id);
        const QString name = product.value(QLatin1String("trade_name")).toString()
                             + QStringLiteral(" رقم ") + QString::number(i + 1);
        const QString barcode
            = QStringLiteral("629") + QStringLiteral("%1").arg(id, 10, 10, QLatin1Char('0'));
        product.insert(QStringLiteral("trade_name"), name);
        product.insert(QStringLiteral("barcode"), barcode);
        products.append(product);
    }
    return products;
}

// The store's catalogue: page 1 of its products, the product search by name and barcode and the
// dashboard's best sellers. The rows cover every shape of sale unit the checkout knows: storage
// only, with strips, with cartons, both, no cost, no barcode, no image and an image that fails.
// With a generated catalogue the rows are those shapes again and again, paged by 50.
void DemoBackOffice::installProducts()
{
    const QJsonObject catalogue = fixture(QStringLiteral("products.json"));
    const bool generated = m_products > 0;
    const QJsonArray products = generated ? generatedProducts(m_products)
                                          : catalogue.value(QLatin1String("items")).toArray();
    const int pageSize = generated ? generatedPageSize : std::max(1, int(products.size()));

    m_server.on(
        "GET", QStringLiteral("inventory"), [products, pageSize](const RecordedRequest &request) {
            const int last = std::max(1, int((products.size() + pageSize - 1) / pageSize));
            const int asked = std::max(1, request.queryValue(QStringLiteral("page")).toInt());
            QJsonArray items;
            for (int i = (asked - 1) * pageSize;
                 asked <= last && i < std::min(int(products.size()), asked * pageSize);
                 ++i)
                items.append(products.at(i));
            const QJsonObject meta{{QStringLiteral("current_page"), std::min(asked, last + 1)},
                                   {QStringLiteral("last_page"), last},
                                   {QStringLiteral("total"), products.size()}};
            return FakeReply::ok(
                QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("meta"), meta}});
        });

    // The search also finds what page 1 of the branch does not hold (a best seller of the
    // store kept in another branch).
    QJsonArray findable = products;
    if (!generated) {
        for (const QJsonValue &row : catalogue.value(QLatin1String("other_branch_items")).toArray())
            findable.append(row);
    }
    const auto searchable = std::make_shared<const QList<Listed>>(listed(findable));
    m_server.on(
        "GET", QStringLiteral("inventory/search"), [searchable](const RecordedRequest &request) {
            const QString query = request.queryValue(QStringLiteral("q")).trimmed();
            QByteArray body = R"({"status":true,"data":{"items":[)";
            bool first = true;
            for (const Listed &product : *searchable) {
                if (query.isEmpty()
                    || !(product.barcode.startsWith(query)
                         || product.name.contains(query, Qt::CaseInsensitive)))
                    continue;
                if (!first)
                    body += ',';
                body += product.json;
                first = false;
            }
            body += "]}}";
            return FakeReply::raw(200, "application/json", body);
        });

    const QJsonArray sellers = catalogue.value(QLatin1String("best_sellers")).toArray();
    m_server.on("GET", QStringLiteral("dashboard"), [sellers](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{QStringLiteral("best_sellers"), sellers},
                                         {QStringLiteral("today_sales"), 1845000},
                                         {QStringLiteral("today_invoices"), 37}});
    });
}
