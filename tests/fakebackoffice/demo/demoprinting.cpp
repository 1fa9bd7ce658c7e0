// What printing needs of the demo store: its printer settings, the print log, stored sales
// for the sale detail sheet, the sale answer with its medication instructions, and the
// returns report.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <memory>

namespace {

struct PrintingState
{
    QJsonObject settings;
    QHash<qint64, QJsonObject> sales;
    qint64 nextSale = 1200;
};

} // namespace

void DemoBackOffice::installPrinting()
{
    const QJsonObject seed = fixture(QStringLiteral("printing.json"));
    auto state = std::make_shared<PrintingState>();
    state->settings = seed.value(QStringLiteral("settings")).toObject();
    for (const QJsonValue &sale : seed.value(QStringLiteral("sales")).toArray())
        state->sales.insert(sale[QStringLiteral("id")].toInteger(), sale.toObject());
    const QJsonObject pharmacy = seed.value(QStringLiteral("pharmacy")).toObject();
    const QJsonObject instructions = seed.value(QStringLiteral("instructions")).toObject();
    const QJsonObject returns = seed.value(QStringLiteral("returns")).toObject();

    m_server.on("GET", QStringLiteral("settings"), [state](const RecordedRequest &) {
        return FakeReply::ok(state->settings);
    });
    m_server.on("PUT", QStringLiteral("settings"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        for (auto it = body.begin(); it != body.end(); ++it)
            state->settings.insert(it.key(), it.value());
        return FakeReply::ok(state->settings, QStringLiteral("تم حفظ الإعدادات"));
    });
    m_server.on("POST", QStringLiteral("print-logs"), [](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject());
    });
    m_server.on("GET", QStringLiteral("sales/*"), [state](const RecordedRequest &request) {
        const qint64 id = request.route.section(QLatin1Char('/'), 1, 1).toLongLong();
        if (!state->sales.contains(id))
            return FakeReply::error(404, QStringLiteral("الفاتورة غير موجودة"));
        return FakeReply::ok(state->sales.value(id));
    });
    // A posted sale is answered as the server does: with the store and the usage instructions
    // of the medicines sold, and kept for the sale detail sheet.
    m_server.on(
        "POST",
        QStringLiteral("sales"),
        [state, pharmacy, instructions](const RecordedRequest &request) {
            const QJsonObject body = request.jsonBody();
            const qint64 id = ++state->nextSale;
            QJsonArray items;
            QJsonArray usage;
            for (const QJsonValue &line : body.value(QStringLiteral("items")).toArray()) {
                QJsonObject item = line.toObject();
                items.append(item);
                const QString product
                    = QString::number(item.value(QStringLiteral("product_id")).toInteger());
                usage.append(QJsonObject{
                    {QStringLiteral("trade_name"), item.value(QStringLiteral("trade_name"))},
                    {QStringLiteral("usage_instructions"), instructions.value(product)},
                });
            }
            QJsonObject sale{
                {QStringLiteral("id"), id},
                {QStringLiteral("invoice_number"), QStringLiteral("INV-%1").arg(id)},
                {QStringLiteral("total"), body.value(QStringLiteral("total"))},
                {QStringLiteral("created_at"), QDateTime::currentDateTime().toString(Qt::ISODate)},
                {QStringLiteral("pharmacy"), pharmacy},
                {QStringLiteral("items"), items},
                {QStringLiteral("medication_instruction_items"), usage},
            };
            state->sales.insert(id, sale);
            return FakeReply::ok(sale, QStringLiteral("تم حفظ الفاتورة"));
        });
    m_server.on("GET", QStringLiteral("reports"), [returns](const RecordedRequest &request) {
        if (request.queryValue(QStringLiteral("type")) == QLatin1String("returns"))
            return FakeReply::ok(returns);
        return FakeReply::ok(QJsonObject());
    });
}
