// Held invoices of the demo store: one waiting from the morning, holding more, listing them
// newest first, and resuming one (which takes it off the list).
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QJsonArray>

#include <memory>

namespace {

// Shared by the three held-invoice handlers. Entries are kept newest first, and `nextId` starts
// just above the seeded invoice 501.
struct DemoHeld
{
    QJsonArray entries;
    qint64 nextId = 502;

    // Gives a position for takeAt(), or -1 when the invoice is unknown or already resumed.
    int indexOf(qint64 id) const
    {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).toObject().value(QStringLiteral("id")).toInteger() == id)
                return i;
        }
        return -1;
    }
};

// The cart as the checkout would have sent it: items, discount and notes. It comes back unchanged
// on resume, so its one line carries the names, units, prices and barcode itself instead of
// relying on a product lookup.
QJsonObject morningInvoice()
{
    const QJsonObject line{
        {QStringLiteral("pos_product_id"), 101},
        {QStringLiteral("name"), QStringLiteral("باراسيتامول 500 ملغ")},
        {QStringLiteral("quantity"), 2.0},
        {QStringLiteral("unit_price"), 1500.0},
        {QStringLiteral("sale_unit"), QStringLiteral("storage")},
        {QStringLiteral("units_per_storage"), 2.0},
        {QStringLiteral("packs_per_carton"), 20.0},
        {QStringLiteral("storage_unit"), QStringLiteral("علبة")},
        {QStringLiteral("base_unit"), QStringLiteral("شريط")},
        {QStringLiteral("carton_unit"), QStringLiteral("كارتون")},
        {QStringLiteral("unit_cost"), 500.0},
        {QStringLiteral("discount"), 0.0},
        {QStringLiteral("image"), QJsonValue()},
        {QStringLiteral("barcode"), QStringLiteral("6281001234567")},
    };
    return {{QStringLiteral("items"), QJsonArray{line}},
            {QStringLiteral("discount"), 0.0},
            {QStringLiteral("notes"), QStringLiteral("يعود بعد الظهر")}};
}

} // namespace

void DemoBackOffice::installHeld()
{
    // Seeds the list before the routes are installed, so the first listing already shows one
    // invoice.
    auto held = std::make_shared<DemoHeld>();
    held->entries.append(QJsonObject{{QStringLiteral("id"), 501},
                                     {QStringLiteral("label"), QStringLiteral("معلقة 9:40")},
                                     {QStringLiteral("cart_payload"), morningInvoice()}});

    m_server.on("POST", QStringLiteral("sales/hold"), [held](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        const QJsonValue payload = body.value(QStringLiteral("cart_payload"));
        // Only the outer shape is checked; what the cart holds is stored as it came. Refusing
        // before `nextId` is touched means a bad request uses no id.
        if (!payload.isObject())
            return FakeReply::error(422, QStringLiteral("الفاتورة المعلقة غير صالحة"));
        const QJsonObject entry{{QStringLiteral("id"), held->nextId++},
                                {QStringLiteral("label"), body.value(QStringLiteral("label"))},
                                {QStringLiteral("cart_payload"), payload}};
        // Prepending is what makes the listing newest first, as nothing sorts it later.
        held->entries.prepend(entry);
        return FakeReply::ok(QJsonObject{{QStringLiteral("id"), entry.value(QStringLiteral("id"))}},
                             QStringLiteral("تم تعليق الفاتورة"));
    });
    m_server.on("GET", QStringLiteral("sales/held"), [held](const RecordedRequest &) {
        QJsonArray items;
        for (const QJsonValue &entry : held->entries) {
            const QJsonObject object = entry.toObject();
            // The listing gives only id and label; the cart itself is handed out by the resume
            // route.
            items.append(
                QJsonObject{{QStringLiteral("id"), object.value(QStringLiteral("id"))},
                            {QStringLiteral("label"), object.value(QStringLiteral("label"))}});
        }
        return FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
    });
    m_server.on(
        "POST", QStringLiteral("sales/held/*/resume"), [held](const RecordedRequest &request) {
            // The third segment is the id, as in "sales/held/502/resume". Text that is not a
            // number becomes 0, which no entry has, so it ends in the 404 below.
            const int at = held->indexOf(request.segments().value(2).toLongLong());
            if (at < 0)
                return FakeReply::error(404, QStringLiteral("الفاتورة المعلقة غير موجودة"));
            // takeAt() removes the entry and returns it in one step, so an invoice can be resumed
            // once; a second try with the same id gets the 404.
            const QJsonObject entry = held->entries.takeAt(at).toObject();
            return FakeReply::ok(QJsonObject{
                {QStringLiteral("cart_payload"), entry.value(QStringLiteral("cart_payload"))}});
        });
}
