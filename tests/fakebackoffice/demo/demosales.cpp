// Sales at the demo counter. Every sale is accepted with the next invoice number, the store
// and the usage instructions of the medicines it holds, unless its notes ask for a failure,
// so the run command can show each path of the checkout:
//   "#رفض"  → 422 with a message (a refusal);
//   "#مهلة" → no answer at all (the client's time-out);
//   "#لا"   → an answer with "status" false and a message.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <memory>

namespace {

// The medicines of the demo catalogue, with how they are taken.
QHash<qint64, QJsonObject> demoInstructions()
{
    // The texts are Arabic, so the bytes are decoded as UTF-8; Latin-1 would garble them. The
    // notes are set to an explicit null, so the key is present in each entry although it holds
    // nothing.
    const auto entry
        = [](const char *dose, const char *frequency, const char *meal, const char *duration) {
              return QJsonObject{{QStringLiteral("dose_label"), QString::fromUtf8(dose)},
                                 {QStringLiteral("frequency_label"), QString::fromUtf8(frequency)},
                                 {QStringLiteral("meal_timing_label"), QString::fromUtf8(meal)},
                                 {QStringLiteral("duration_label"), QString::fromUtf8(duration)},
                                 {QStringLiteral("notes"), QJsonValue()}};
          };
    return {
        {101, entry("قرص واحد", "كل 8 ساعات", "بعد الأكل", "3 أيام")},
        {102, entry("كبسولة واحدة", "كل 12 ساعة", "قبل الأكل", "7 أيام")},
        {104, entry("كبسولة واحدة", "مرة يومياً", "قبل الفطور", "14 يوماً")},
        {108, entry("قرص واحد", "عند الحاجة", "بعد الأكل", "لا تتجاوز 3 أيام")},
        {112, entry("قرص واحد", "مرة يومياً", "قبل النوم", "5 أيام")},
    };
}

} // namespace

// Reads the catalogue once and registers one handler. The handler runs long after this method has
// returned, so it captures its own copies of both tables and a share of the counter, and no
// reference to a local.
void DemoBackOffice::installSales()
{
    // A lambda that isn't mutable can't change a counter captured by value, and copies of it would
    // count apart. Through the shared pointer they all advance one number, which lives as long as
    // the handler does.
    auto nextId = std::make_shared<qint64>(9000);
    const QJsonObject catalogue = fixture(QStringLiteral("products.json"));
    QHash<qint64, QString> names;
    for (const QJsonValue &row : catalogue.value(QStringLiteral("items")).toArray()) {
        const QJsonObject product = row.toObject();
        names.insert(product.value(QStringLiteral("id")).toInteger(),
                     product.value(QStringLiteral("trade_name")).toString());
    }
    const QHash<qint64, QJsonObject> instructions = demoInstructions();

    m_server.on(
        "POST",
        QStringLiteral("sales"),
        [nextId, names, instructions](const RecordedRequest &request) {
            const QJsonObject body = request.jsonBody();
            const QString notes = body.value(QStringLiteral("customer_notes")).toString();
            // The markers are tested before the items, so a marked sale gets its failure even when
            // it is empty. They may stand anywhere in the notes, and if several are present the
            // first test that matches decides.
            if (notes.contains(QStringLiteral("#رفض")))
                return FakeReply::error(422,
                                        QStringLiteral("الكمية المطلوبة غير متوفرة في المخزون."));
            if (notes.contains(QStringLiteral("#مهلة")))
                return FakeReply::hang();
            if (notes.contains(QStringLiteral("#لا"))) {
                return FakeReply::json(
                    {{QStringLiteral("status"), false},
                     {QStringLiteral("message"), QStringLiteral("تعذر تسجيل البيع الآن.")}});
            }
            const QJsonArray items = body.value(QStringLiteral("items")).toArray();
            // A body whose items are missing or not an array reads as an empty array and is
            // refused here too. The check comes before the counter moves, so a refused sale uses
            // up no invoice number.
            if (items.isEmpty())
                return FakeReply::error(422, QStringLiteral("الفاتورة فارغة."));

            // The increment comes first: the counter starts at 9000, so the first accepted sale
            // has id 9001 and invoice number INV-9001, the next 9002.
            const qint64 id = ++*nextId;
            QJsonArray medication;
            for (const QJsonValue &item : items) {
                const qint64 product
                    = item.toObject().value(QStringLiteral("pos_product_id")).toInteger();
                // A product without instructions is left out of this list only; the sale is still
                // accepted. A line without a product id reads as 0, which the table doesn't hold,
                // so it is passed over as well. A product sold on two lines is listed twice.
                if (!instructions.contains(product))
                    continue;
                medication.append(QJsonObject{
                    {QStringLiteral("trade_name"), names.value(product)},
                    {QStringLiteral("usage_instructions"), instructions.value(product)},
                });
            }
            // Payment method, discount and amount paid are echoed from the request unchecked. A
            // field the request left out reads as undefined, and QJsonObject drops undefined
            // values, so its key is absent from the answer rather than null.
            QJsonObject sale{
                {QStringLiteral("id"), double(id)},
                {QStringLiteral("invoice_number"), QStringLiteral("INV-%1").arg(id)},
                {QStringLiteral("created_at"), QDateTime::currentDateTime().toString(Qt::ISODate)},
                {QStringLiteral("payment_method"), body.value(QStringLiteral("payment_method"))},
                {QStringLiteral("discount"), body.value(QStringLiteral("discount"))},
                {QStringLiteral("amount_paid"), body.value(QStringLiteral("amount_paid"))},
                {QStringLiteral("pharmacy"),
                 QJsonObject{{QStringLiteral("id"), 12},
                             {QStringLiteral("name"), QStringLiteral("صيدلية النور")}}},
                {QStringLiteral("medication_instruction_items"), medication},
            };
            return FakeReply::ok(sale, QStringLiteral("تم تسجيل البيع"));
        });
}
