// What printing needs of the demo store: its printer settings, the print log, stored sales
// (with the store and the medication instructions a sale answer carries) for the sale detail
// sheet, and the returns report. Posting a sale belongs to the checkout's routes.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QHash>
#include <QJsonArray>

#include <memory>

namespace {

struct PrintingState
{
    QJsonObject settings;
    QHash<qint64, QJsonObject> sales;
};

} // namespace

void DemoBackOffice::installPrinting()
{
    const QJsonObject seed = fixture(QStringLiteral("printing.json"));
    auto state = std::make_shared<PrintingState>();
    state->settings = seed.value(QStringLiteral("settings")).toObject();
    for (const QJsonValue &sale : seed.value(QStringLiteral("sales")).toArray())
        state->sales.insert(sale[QStringLiteral("id")].toInteger(), sale.toObject());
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
    m_server.on("GET", QStringLiteral("reports"), [returns](const RecordedRequest &request) {
        if (request.queryValue(QStringLiteral("type")) == QLatin1String("returns"))
            return FakeReply::ok(returns);
        return FakeReply::ok(QJsonObject());
    });
}
