/*
 * Answers the product routes from one in-memory `Inventory` that the handlers share. build()
 * generates the catalogue of the current business type and copies part of it into store records
 * with their own ids; the GET route lays those records over the catalogue products and pages the
 * result. The write routes change the store records and the links to them, never the catalogue
 * products, so edits show up in the next read. Changing the business type rebuilds all of this and
 * drops earlier edits. Pictures are stored as "demo:" references and become full addresses only
 * when a row is sent.
 */
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSet>

#include <memory>

// The store's product catalogue as the back-office pages it: the catalogue of the store's
// business type (over two thousand products for the pharmacy, fewer for the others), which
// the store switches on product by product into its own products, plus products the store
// made itself. Rows come in every shape the page knows: switched on or not, with and without
// storage units, out of stock and low, with an image that loads, one that fails and none.
// Also the product form's create, update, image and delete, the business type, the import
// template and an import with its counts.
namespace {

// Rows per catalogue page, and also the most rows the product form's lookup returns.
constexpr int pageSize = 50;
// Store ids start well below the catalogue ids, which begin at 10000, so the two kinds are easy to
// tell apart in a request.
constexpr qint64 firstLocalId = 5001;

struct TypeInfo
{
    const char *key;
    QString label;
};

// Built on first use and kept, so references into it stay valid. The order matters: a type's
// position sets the range of its catalogue ids and serves as the fallback, the first entry, for an
// unknown type.
const QList<TypeInfo> &businessTypes()
{
    static const QList<TypeInfo> types{
        {"pharmacy", QStringLiteral("صيدلية ومستلزمات طبية")},
        {"food", QStringLiteral("مواد غذائية وبقالة")},
        {"cosmetics", QStringLiteral("تجميل وعناية شخصية")},
        {"mens-clothing", QStringLiteral("ملابس رجالية")},
        {"womens-clothing", QStringLiteral("ملابس نسائية")},
        {"shoes", QStringLiteral("أحذية")},
    };
    return types;
}

// The raw material of one type's catalogue. build() makes one product for each combination of
// base, size and form, so the pharmacy gets 40 x 7 x 8 = 2240 products and food 10 x 4 x 3 = 120.
struct Names
{
    QList<std::pair<QString, QString>> bases; // Arabic trade name, Latin generic name
    QStringList sizes;
    QStringList forms;
    QString storageUnit;
    QString baseUnit;
    double basePrice;
};

Names namesOf(const QString &type)
{
    if (type == QLatin1String("pharmacy")) {
        return {{{QStringLiteral("باراسيتامول"), QStringLiteral("Paracetamol")},
                 {QStringLiteral("أموكسيسيلين"), QStringLiteral("Amoxicillin")},
                 {QStringLiteral("أوميبرازول"), QStringLiteral("Omeprazole")},
                 {QStringLiteral("إيبوبروفين"), QStringLiteral("Ibuprofen")},
                 {QStringLiteral("ميتفورمين"), QStringLiteral("Metformin")},
                 {QStringLiteral("أملوديبين"), QStringLiteral("Amlodipine")},
                 {QStringLiteral("أتورفاستاتين"), QStringLiteral("Atorvastatin")},
                 {QStringLiteral("لوراتادين"), QStringLiteral("Loratadine")},
                 {QStringLiteral("سيتريزين"), QStringLiteral("Cetirizine")},
                 {QStringLiteral("أزيثرومايسين"), QStringLiteral("Azithromycin")},
                 {QStringLiteral("سيبروفلوكساسين"), QStringLiteral("Ciprofloxacin")},
                 {QStringLiteral("ديكلوفيناك"), QStringLiteral("Diclofenac")},
                 {QStringLiteral("رانيتيدين"), QStringLiteral("Ranitidine")},
                 {QStringLiteral("فيتامين سي"), QStringLiteral("Ascorbic acid")},
                 {QStringLiteral("فيتامين د"), QStringLiteral("Cholecalciferol")},
                 {QStringLiteral("حديد"), QStringLiteral("Ferrous sulfate")},
                 {QStringLiteral("كالسيوم"), QStringLiteral("Calcium carbonate")},
                 {QStringLiteral("لوسارتان"), QStringLiteral("Losartan")},
                 {QStringLiteral("بيسوبرولول"), QStringLiteral("Bisoprolol")},
                 {QStringLiteral("كلاريثرومايسين"), QStringLiteral("Clarithromycin")},
                 {QStringLiteral("دومبيريدون"), QStringLiteral("Domperidone")},
                 {QStringLiteral("ميترونيدازول"), QStringLiteral("Metronidazole")},
                 {QStringLiteral("بانتوبرازول"), QStringLiteral("Pantoprazole")},
                 {QStringLiteral("سالبوتامول"), QStringLiteral("Salbutamol")},
                 {QStringLiteral("مونتيلوكاست"), QStringLiteral("Montelukast")},
                 {QStringLiteral("جليكلازيد"), QStringLiteral("Gliclazide")},
                 {QStringLiteral("كلوبيدوجريل"), QStringLiteral("Clopidogrel")},
                 {QStringLiteral("أسبرين"), QStringLiteral("Acetylsalicylic acid")},
                 {QStringLiteral("فلوكونازول"), QStringLiteral("Fluconazole")},
                 {QStringLiteral("أسيكلوفير"), QStringLiteral("Aciclovir")},
                 {QStringLiteral("بريدنيزولون"), QStringLiteral("Prednisolone")},
                 {QStringLiteral("ديكساميثازون"), QStringLiteral("Dexamethasone")},
                 {QStringLiteral("هيوسين"), QStringLiteral("Hyoscine")},
                 {QStringLiteral("لوبيراميد"), QStringLiteral("Loperamide")},
                 {QStringLiteral("سيفيكسيم"), QStringLiteral("Cefixime")},
                 {QStringLiteral("سيفالكسين"), QStringLiteral("Cefalexin")},
                 {QStringLiteral("نابروكسين"), QStringLiteral("Naproxen")},
                 {QStringLiteral("ترامادول"), QStringLiteral("Tramadol")},
                 {QStringLiteral("فاموتيدين"), QStringLiteral("Famotidine")},
                 {QStringLiteral("إنالابريل"), QStringLiteral("Enalapril")}},
                {QStringLiteral("5 ملغ"),
                 QStringLiteral("10 ملغ"),
                 QStringLiteral("20 ملغ"),
                 QStringLiteral("100 ملغ"),
                 QStringLiteral("250 ملغ"),
                 QStringLiteral("500 ملغ"),
                 QStringLiteral("1000 ملغ")},
                {QStringLiteral("أقراص"),
                 QStringLiteral("كبسول"),
                 QStringLiteral("شراب"),
                 QStringLiteral("أقراص فوارة"),
                 QStringLiteral("أقراص ممتدة المفعول"),
                 QStringLiteral("معلق"),
                 QStringLiteral("حقن"),
                 QStringLiteral("مرهم")},
                QStringLiteral("علبة"),
                QStringLiteral("شريط"),
                1500};
    }
    if (type == QLatin1String("food")) {
        return {{{QStringLiteral("أرز بسمتي"), QStringLiteral("Basmati rice")},
                 {QStringLiteral("سكر أبيض"), QStringLiteral("White sugar")},
                 {QStringLiteral("زيت دوار الشمس"), QStringLiteral("Sunflower oil")},
                 {QStringLiteral("معكرونة"), QStringLiteral("Pasta")},
                 {QStringLiteral("شاي أسود"), QStringLiteral("Black tea")},
                 {QStringLiteral("حليب مجفف"), QStringLiteral("Milk powder")},
                 {QStringLiteral("عدس أحمر"), QStringLiteral("Red lentils")},
                 {QStringLiteral("معجون طماطم"), QStringLiteral("Tomato paste")},
                 {QStringLiteral("تمر"), QStringLiteral("Dates")},
                 {QStringLiteral("جبن أبيض"), QStringLiteral("White cheese")}},
                {QStringLiteral("250 غ"),
                 QStringLiteral("500 غ"),
                 QStringLiteral("1 كغ"),
                 QStringLiteral("5 كغ")},
                {QStringLiteral("عادي"), QStringLiteral("ممتاز"), QStringLiteral("عضوي")},
                QStringLiteral("كيس"),
                QStringLiteral("قطعة"),
                2500};
    }
    if (type == QLatin1String("cosmetics")) {
        return {{{QStringLiteral("كريم مرطب"), QStringLiteral("Moisturizer")},
                 {QStringLiteral("واقي شمس"), QStringLiteral("Sunscreen")},
                 {QStringLiteral("شامبو"), QStringLiteral("Shampoo")},
                 {QStringLiteral("غسول وجه"), QStringLiteral("Face wash")},
                 {QStringLiteral("معجون أسنان"), QStringLiteral("Toothpaste")}},
                {QStringLiteral("50 مل"),
                 QStringLiteral("100 مل"),
                 QStringLiteral("250 مل"),
                 QStringLiteral("400 مل")},
                {QStringLiteral("للبشرة الجافة"),
                 QStringLiteral("للبشرة الدهنية"),
                 QStringLiteral("للأطفال")},
                QStringLiteral("عبوة"),
                QStringLiteral("قطعة"),
                6000};
    }
    // The clothing and shoe types share this set, as does any key not matched above. The empty
    // storage unit makes build() leave the storage fields out of these products.
    return {{{QStringLiteral("قميص قطني"), QStringLiteral("Cotton shirt")},
             {QStringLiteral("بنطال جينز"), QStringLiteral("Jeans")},
             {QStringLiteral("حذاء رياضي"), QStringLiteral("Sneakers")},
             {QStringLiteral("سترة شتوية"), QStringLiteral("Winter jacket")}},
            {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL")},
            {QStringLiteral("أسود"), QStringLiteral("أزرق"), QStringLiteral("رمادي")},
            QString(),
            QStringLiteral("قطعة"),
            25000};
}

// Rules the handlers keep: each id in `localOfProduct` and `ownOnly` has a record in `local`, and
// each id in `available` has an entry in `localOfProduct`. The reverse does not hold: a product
// can have a store record, with stock, and still be switched off.
struct Inventory
{
    QString type = QStringLiteral("pharmacy");
    QList<QJsonObject> catalogue;         // catalogue products of the type, in order
    QHash<qint64, QJsonObject> local;     // store products by their id
    QHash<qint64, qint64> localOfProduct; // catalogue id → store product id
    QSet<qint64> available;               // catalogue ids switched on
    QList<qint64> ownOnly;                // store products without a catalogue product
    QHash<QString, QByteArray> uploads;   // images the form sent, by name
    qint64 nextLocalId = firstLocalId;
    int uploadSerial = 0;

    void build();
    QJsonObject localFrom(const QJsonObject &product, qint64 id, double stock) const;
    QJsonObject row(const QJsonObject &product, const QString &host) const;
    QJsonObject ownRow(const QJsonObject &record, const QString &host) const;
    QString label() const;
};

// Turns a stored "demo:" reference into an address on this server; mid(5) drops the prefix, so
// "demo:product-3.png" ends in "demo-images/product-3.png". Anything else is returned as it is,
// including the address that is meant to fail.
QString imageUrl(const QString &image, const QString &host)
{
    if (image.startsWith(QLatin1String("demo:")))
        return QStringLiteral("http://") + host + QStringLiteral("/api/v1/pos/demo-images/")
               + image.mid(5);
    return image;
}

// The order of the tests decides the text: a product that is switched off is reported so whatever
// its stock, and zero counts as out of stock before it could count as low. The limit itself is
// low: stock 5 with a minimum of 5.
QString statusOf(bool available, double stock, double minStock)
{
    if (!available)
        return QStringLiteral("غير مضاف");
    if (stock <= 0)
        return QStringLiteral("نفد المخزون");
    if (stock <= minStock)
        return QStringLiteral("مخزون منخفض");
    return QStringLiteral("متوفر");
}

// Starts the store afresh for `type`. Store ids begin again at 5001, so after a change of type the
// same id means another product. `uploads` and `uploadSerial` are left alone, which keeps picture
// names unique across rebuilds.
void Inventory::build()
{
    catalogue.clear();
    local.clear();
    localOfProduct.clear();
    available.clear();
    ownOnly.clear();
    nextLocalId = firstLocalId;
    const Names names = namesOf(type);
    // Position of the type in businessTypes(), or 0 when the key is not there; used for the id
    // range and for the letters of the SKU.
    const int typeIndex = [this] {
        for (int i = 0; i < businessTypes().size(); ++i) {
            if (type == QLatin1String(businessTypes().at(i).key))
                return i;
        }
        return 0;
    }();
    // Each type has its own range: the pharmacy's ids run from 10000 to 12239, food starts at
    // 20000. A type that grew past 10000 products would run into the next range.
    const qint64 firstId = 10000 * (typeIndex + 1);
    // Running number of the product. All the variety below is worked out from it with remainders
    // and nothing is random, so each run gives the same catalogue.
    int n = 0;
    for (const auto &[arabic, latin] : names.bases) {
        for (const QString &size : names.sizes) {
            for (const QString &form : names.forms) {
                const qint64 id = firstId + n;
                // A spread of prices, stock and shapes that repeats slowly.
                const double price = names.basePrice * (1 + (n * 37 % 23) / 4.0);
                // Prices are rounded to steps of 250 and costs to steps of 50. For pharmacy number
                // 2, 2 * 37 % 23 = 5 gives 1500 * 2.25 = 3375, so it sells at 3500 and costs 2350.
                // The barcode has 13 digits: 7919 shares no factor with 100000000, so ids within a
                // type do not collide, and id 10000 gives "6291079190000". One product in nine has
                // no scientific name, and minimum stock cycles through 5, 10, 15 and 20.
                QJsonObject product{
                    {QStringLiteral("product_id"), id},
                    {QStringLiteral("trade_name"),
                     QString(arabic + QLatin1Char(' ') + size + QLatin1Char(' ') + form)},
                    {QStringLiteral("scientific_name"), n % 9 == 4 ? QString() : latin},
                    {QStringLiteral("sku"),
                     QStringLiteral("%1-%2")
                         .arg(QString::fromLatin1(businessTypes().at(typeIndex).key)
                                  .left(2)
                                  .toUpper())
                         .arg(n + 1, 5, 10, QLatin1Char('0'))},
                    {QStringLiteral("barcode"),
                     QStringLiteral("6291%1").arg(id * 7919 % 100000000, 9, 10, QLatin1Char('0'))},
                    {QStringLiteral("selling_price"), qRound(price / 250) * 250},
                    {QStringLiteral("average_cost"), qRound(price * 0.7 / 50) * 50},
                    {QStringLiteral("min_stock"), 5 + n % 4 * 5},
                };
                // One product in five has no storage fields at all, number 2 being the first. The
                // rest hold 1, 2, 4, 6 or 8 base units: number 3 holds 1, number 4 holds 2 and
                // number 7 holds 8.
                if (!names.storageUnit.isEmpty() && n % 5 != 2) {
                    product.insert(QStringLiteral("storage_unit"), names.storageUnit);
                    product.insert(QStringLiteral("units_per_storage"),
                                   n % 3 == 0 ? 1 : 2 + n % 4 * 2);
                    product.insert(QStringLiteral("base_unit"), names.baseUnit);
                }
                // Two products in five get one of eight pictures: number 0 has product-1.png and
                // number 5 product-6.png. The unreachable address is tried only on the others, so
                // number 3 gets it but number 20 does not, although both leave 3 when divided by
                // 17. Products matching neither have no image key.
                if (n % 5 < 2)
                    product.insert(QStringLiteral("image"),
                                   QStringLiteral("demo:product-%1.png").arg(n % 8 + 1));
                else if (n % 17 == 3)
                    product.insert(QStringLiteral("image"),
                                   QStringLiteral("http://127.0.0.1:9/images/missing.png"));
                catalogue.append(product);
                // About a third is already in the store, with its own stock.
                if (n % 3 != 1) {
                    // Reached by two products in three. Stock counts base units: number 0 has
                    // none, number 14 has 3, which is under its minimum, and number 2 has 12 + 26
                    // = 38. The zero test comes first, so a number divisible by both 11 and 7 is
                    // out of stock.
                    const double stock = n % 11 == 0 ? 0 : (n % 7 == 0 ? 3 : 12 + n * 13 % 240);
                    const qint64 localId = nextLocalId++;
                    local.insert(localId, localFrom(product, localId, stock));
                    localOfProduct.insert(id, localId);
                    // Some products keep a store record and stock while switched off; number 5 is
                    // the first of them.
                    if (n % 13 != 5)
                        available.insert(id);
                }
                ++n;
            }
        }
    }
    // Two products the store made itself.
    for (const QString &name :
         {QStringLiteral("كمامات طبية 50 قطعة"), QStringLiteral("جهاز قياس الضغط الرقمي")}) {
        // These have no catalogue id, so `ownOnly` is what brings them into the catalogue pages.
        // They also have no barcode, and are found by name.
        const qint64 localId = nextLocalId++;
        QJsonObject record = localFrom(QJsonObject{{QStringLiteral("trade_name"), name},
                                                   {QStringLiteral("selling_price"), 4500},
                                                   {QStringLiteral("average_cost"), 3000},
                                                   {QStringLiteral("min_stock"), 5}},
                                       localId,
                                       40);
        local.insert(localId, record);
        ownOnly.append(localId);
    }
}

// Makes a store record from a catalogue product, or from a bare set of fields, with `stock` in
// base units. The catalogue's own values win; the unit defaults fill only the gaps.
QJsonObject Inventory::localFrom(const QJsonObject &product, qint64 id, double stock) const
{
    QJsonObject record = product;
    // The catalogue listing tells its two kinds of entry apart by this key, so a store record must
    // not carry it.
    record.remove(QStringLiteral("product_id"));
    record.insert(QStringLiteral("id"), id);
    const double per = product.value(QLatin1String("units_per_storage")).toDouble(1);
    record.insert(QStringLiteral("available_quantity"), stock);
    // Whole storage units only: 77 base units at 4 each give 19. The test looks at the product,
    // not the record, because the default storage unit filled in below must not give a quantity to
    // products that have none.
    if (product.contains(QLatin1String("storage_unit")))
        record.insert(QStringLiteral("storage_quantity"), std::floor(stock / qMax(1.0, per)));
    if (!record.contains(QLatin1String("storage_unit")))
        record.insert(QStringLiteral("storage_unit"), QStringLiteral("باكيت"));
    if (!record.contains(QLatin1String("base_unit")))
        record.insert(QStringLiteral("base_unit"), QStringLiteral("شريط"));
    if (!record.contains(QLatin1String("units_per_storage")))
        record.insert(QStringLiteral("units_per_storage"), 1);
    record.insert(QStringLiteral("carton_unit"), QStringLiteral("كارتون"));
    // The store id varies these fields: 10, 20 or 30 packs to a carton, and automatic pricing for
    // even ids.
    record.insert(QStringLiteral("packs_per_carton"), 10 + id % 3 * 10);
    record.insert(QStringLiteral("auto_pricing"), id % 2 == 0);
    record.insert(QStringLiteral("profit_margin"), 15);
    record.insert(QStringLiteral("is_active"), true);
    // Without stock there is no expiry date. The month comes from the id, padded to two digits:
    // 5001 % 12 = 9 gives "2027-10-28". Day 28 exists in every month.
    if (stock > 0)
        record.insert(QStringLiteral("expiry_date"),
                      QStringLiteral("2027-%1-28").arg(id % 12 + 1, 2, 10, QLatin1Char('0')));
    return record;
}

// Builds the row the page shows for a catalogue product: the catalogue fields, overlaid by the
// store record if there is one, plus the switch, the store id and the status. Neither stored
// object is changed.
QJsonObject Inventory::row(const QJsonObject &product, const QString &host) const
{
    QJsonObject row = product;
    const qint64 id = product.value(QLatin1String("product_id")).toInteger();
    const bool on = available.contains(id);
    row.insert(QStringLiteral("is_available"), on);
    const auto found = localOfProduct.constFind(id);
    // Not in the store yet: the null store id tells the page there is no record to edit.
    if (found == localOfProduct.constEnd()) {
        row.insert(QStringLiteral("pos_product_id"), QJsonValue());
        row.insert(QStringLiteral("available_quantity"), 0);
        row.insert(QStringLiteral("status"), statusOf(false, 0, 0));
    } else {
        const QJsonObject record = local.value(*found);
        // The store's values replace the catalogue's, and a key the record lacks is removed, so an
        // old catalogue value does not show through. Record fields outside this list, such as
        // "carton_unit", do not reach the row; a new editable field that the page should show has
        // to be added here.
        for (const char *key : {"trade_name",
                                "scientific_name",
                                "barcode",
                                "sku",
                                "selling_price",
                                "average_cost",
                                "min_stock",
                                "available_quantity",
                                "storage_quantity",
                                "storage_unit",
                                "base_unit",
                                "units_per_storage",
                                "expiry_date",
                                "is_active",
                                "image"}) {
            const QString name = QString::fromLatin1(key);
            if (record.contains(name))
                row.insert(name, record.value(name));
            else
                row.remove(name);
        }
        row.insert(QStringLiteral("pos_product_id"), *found);
        // `on` can be false here although a record exists; the row then shows its stock together
        // with the status of a product that was not added.
        row.insert(QStringLiteral("status"),
                   statusOf(on,
                            record.value(QLatin1String("available_quantity")).toDouble(),
                            record.value(QLatin1String("min_stock")).toDouble()));
    }
    // A removed picture is stored as null, which is not text, and so goes out as null.
    if (row.value(QLatin1String("image")).isString())
        row.insert(QStringLiteral("image"),
                   imageUrl(row.value(QLatin1String("image")).toString(), host));
    return row;
}

// The row for a store record without looking at the catalogue. It reports the product as available
// without consulting `available`; the product form's lookup uses it for any store record, linked
// to the catalogue or not.
QJsonObject Inventory::ownRow(const QJsonObject &record, const QString &host) const
{
    QJsonObject row = record;
    row.insert(QStringLiteral("pos_product_id"), record.value(QLatin1String("id")));
    row.insert(QStringLiteral("is_available"), true);
    row.insert(QStringLiteral("status"),
               statusOf(true,
                        record.value(QLatin1String("available_quantity")).toDouble(),
                        record.value(QLatin1String("min_stock")).toDouble()));
    if (row.value(QLatin1String("image")).isString())
        row.insert(QStringLiteral("image"),
                   imageUrl(row.value(QLatin1String("image")).toString(), host));
    return row;
}

QString Inventory::label() const
{
    for (const TypeInfo &info : businessTypes()) {
        if (type == QLatin1String(info.key))
            return info.label;
    }
    return {};
}

// Finds the term anywhere in the four fields, ignoring case. An empty term matches everything, and
// a missing field reads as empty text.
bool matchesTerm(const QJsonObject &row, const QString &term)
{
    if (term.isEmpty())
        return true;
    for (const char *key : {"trade_name", "scientific_name", "sku", "barcode"}) {
        if (row.value(QLatin1String(key)).toString().contains(term, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Picture addresses are built on the host the client itself used, so they work for the caller
// whatever address the server listens on. The fixed value is for requests without that header.
QString hostOf(const RecordedRequest &request)
{
    const QByteArray host = request.header("host");
    return host.isEmpty() ? QStringLiteral("127.0.0.1:8787") : QString::fromLatin1(host);
}

// An empty result means the segment is missing or not a number, which keeps it apart from a real
// id of 0.
std::optional<qint64> idSegment(const RecordedRequest &request, int at)
{
    bool ok = false;
    const qint64 id = request.segments().value(at).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The one file of a multipart body under `field`: its bytes and file name.
std::optional<std::pair<QString, QByteArray>> filePart(const RecordedRequest &request,
                                                       const QByteArray &field)
{
    // The parts are cut out by searching for the boundary named in this header; without one the
    // body cannot be split, and the result is empty.
    const QByteArray type = request.header("content-type");
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return std::nullopt;
    // 9 is the length of "boundary=". The rest of the header is taken as the boundary, unless it
    // is quoted; then only the text between the quotes counts.
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    // In the body each boundary is preceded by two dashes. A part is what lies between one marker
    // and the next, so the marker that ends one part also opens the following one.
    const QByteArray marker = "--" + boundary;
    qsizetype from = 0;
    while ((from = request.body.indexOf(marker, from)) >= 0) {
        from += marker.size();
        const qsizetype end = request.body.indexOf(marker, from);
        // The closing marker has nothing after it, so the search ends here when no part matched.
        if (end < 0)
            break;
        const QByteArray part = request.body.mid(from, end - from);
        // A blank line separates a part's headers from its content. Only the first one counts, so
        // file bytes holding the same sequence stay whole.
        const qsizetype split = part.indexOf("\r\n\r\n");
        if (split < 0)
            continue;
        const QByteArray head = part.left(split);
        // The quotes are part of the search, so asking for "image" does not pick up the field
        // "remove_image".
        if (!head.contains(QByteArray("name=\"" + field + "\"")))
            continue;
        QString name;
        // 10 is the length of the searched text, opening quote included. A part without a file
        // name still counts and is returned with an empty name.
        if (const qsizetype f = head.indexOf("filename=\""); f >= 0) {
            const qsizetype close = head.indexOf('"', f + 10);
            name = QString::fromUtf8(head.mid(f + 10, close - f - 10));
        }
        QByteArray content = part.mid(split + 4);
        // The line break before the next marker belongs to the multipart format, not to the file.
        // Just one is cut, so a file that ends in a line break of its own keeps it.
        if (content.endsWith("\r\n"))
            content.chop(2);
        return std::make_pair(name, content);
    }
    return std::nullopt;
}

// The store's details as sent with each catalogue page and after a change of type. With no type
// set, key and label are both null instead of empty text.
QJsonObject pharmacy(const Inventory &state)
{
    return QJsonObject{{QStringLiteral("id"), 12},
                       {QStringLiteral("name"), QStringLiteral("صيدلية النور")},
                       {QStringLiteral("business_type"),
                        state.type.isEmpty() ? QJsonValue() : QJsonValue(state.type)},
                       {QStringLiteral("business_type_label"),
                        state.type.isEmpty() ? QJsonValue() : QJsonValue(state.label())}};
}

} // namespace

void DemoBackOffice::installInventory()
{
    // Each handler that needs the state keeps a copy of this pointer, so it lives as long as the
    // routes do.
    auto state = std::make_shared<Inventory>();
    state->build();

    // The catalogue, and the store products the product form looks up, are answered here;
    // every other read of the products keeps the answer it had.
    const FakeBackOffice::Handler others = m_server.handler("GET", QStringLiteral("inventory"));
    // The earlier handler has to be fetched before this registration, because the same method and
    // path are answered here from now on.
    m_server.on(
        "GET", QStringLiteral("inventory"), [state, others](const RecordedRequest &request) {
            // "catalog=1" asks for a catalogue page; "local_only=1" together with "include_zero=1"
            // asks for the lookup. If a request carries all three, the lookup wins, as it is
            // tested first.
            const bool catalogue
                = request.queryValue(QStringLiteral("catalog")) == QLatin1String("1");
            const bool listing
                = request.queryValue(QStringLiteral("local_only")) == QLatin1String("1")
                  && request.queryValue(QStringLiteral("include_zero")) == QLatin1String("1");
            // With no earlier handler to pass the request to, the answer is a success with empty
            // data.
            if (!catalogue && !listing)
                return others ? others(request) : FakeReply::ok(QJsonObject());
            const QString term = request.queryValue(QStringLiteral("search")).trimmed();
            const QString host = hostOf(request);
            QJsonArray rows;
            if (listing) {
                // The product form's lookup asks by a barcode or a whole trade name; other
                // listings (the stocktake, the transfer dialog) belong to the stock movements.
                for (auto it = state->local.cbegin(); it != state->local.cend(); ++it) {
                    // Whole values only, case included, and an empty term finds nothing. `local`
                    // is a hash, so several matches come in no particular order.
                    if (!term.isEmpty()
                        && (it->value(QLatin1String("barcode")).toString() == term
                            || it->value(QLatin1String("trade_name")).toString() == term)
                        && rows.size() < pageSize)
                        rows.append(state->ownRow(*it, host));
                }
                // No exact match, or no term at all, means the question was not the form's lookup,
                // so it goes to the earlier handler; if there is none, the empty list is the
                // answer.
                if (rows.isEmpty() && others)
                    return others(request);
                return FakeReply::ok(QJsonObject{{QStringLiteral("items"), rows}});
            }
            // Holds the whole filtered result before paging: the store's own products as finished
            // rows, then the catalogue products as they are stored. The latter become rows only if
            // they fall on the requested page, which spares building over two thousand rows per
            // request.
            QList<QJsonObject> all;
            if (!state->type.isEmpty()) {
                for (qint64 id : std::as_const(state->ownOnly)) {
                    const QJsonObject row = state->ownRow(state->local.value(id), host);
                    if (matchesTerm(row, term))
                        all.append(row);
                }
                for (const QJsonObject &product : std::as_const(state->catalogue)) {
                    // The catalogue's text is tried first, then the store record's. A product
                    // renamed by the store is therefore found under both its old and its new name.
                    if (!term.isEmpty() && !matchesTerm(product, term)) {
                        // The store's own names count too.
                        const auto local = state->localOfProduct.constFind(
                            product.value(QLatin1String("product_id")).toInteger());
                        if (local == state->localOfProduct.constEnd()
                            || !matchesTerm(state->local.value(*local), term))
                            continue;
                    }
                    all.append(product);
                }
            }
            // Rounds up, with at least one page even for no results: 2240 pharmacy products and 2
            // own ones make 45 pages, the last with 42 rows.
            const int last = qMax(1, int((all.size() + pageSize - 1) / pageSize));
            // A missing or unreadable page number reads as 0 and becomes 1; one past the end gives
            // the last page. The reply's "current_page" shows the page really sent.
            const int page = qBound(1, request.queryValue(QStringLiteral("page")).toInt(), last);
            for (int i = (page - 1) * pageSize; i < qMin(int(all.size()), page * pageSize); ++i) {
                const QJsonObject &item = all.at(i);
                // Only the raw catalogue products still carry "product_id"; entries without it
                // were finished by ownRow() above.
                rows.append(item.contains(QLatin1String("product_id")) ? state->row(item, host)
                                                                       : item);
            }
            QJsonArray types;
            for (const TypeInfo &info : businessTypes())
                types.append(QJsonObject{{QStringLiteral("key"), QString::fromLatin1(info.key)},
                                         {QStringLiteral("name"), info.label}});
            return FakeReply::ok(QJsonObject{
                {QStringLiteral("items"), rows},
                {QStringLiteral("meta"),
                 QJsonObject{{QStringLiteral("current_page"), page},
                             {QStringLiteral("last_page"), last},
                             {QStringLiteral("total"), all.size()}}},
                {QStringLiteral("pharmacy"), pharmacy(*state)},
                {QStringLiteral("business_types"), types},
                {QStringLiteral("requires_business_type"), state->type.isEmpty()},
            });
        });

    // Takes the catalogue id, not the store id. Switching on creates the store record the first
    // time; switching off only clears the flag, so the record, its edits and its stock are back
    // when the product is switched on again.
    m_server.on(
        "POST", QStringLiteral("inventory/availability"), [state](const RecordedRequest &request) {
            const QJsonObject body = request.jsonBody();
            const qint64 id = body.value(QLatin1String("product_id")).toInteger();
            const bool wanted = body.value(QLatin1String("is_available")).toBool();
            const auto product = std::find_if(
                state->catalogue.cbegin(), state->catalogue.cend(), [id](const QJsonObject &p) {
                    return p.value(QLatin1String("product_id")).toInteger() == id;
                });
            if (product == state->catalogue.cend())
                return FakeReply::error(404, QStringLiteral("المنتج غير موجود في الكتالوج"));
            if (wanted) {
                if (!state->localOfProduct.contains(id)) {
                    const qint64 localId = state->nextLocalId++;
                    // A newly added product has stock 0, so it shows as out of stock until a
                    // quantity is set through the PUT route.
                    state->local.insert(localId, state->localFrom(*product, localId, 0));
                    state->localOfProduct.insert(id, localId);
                }
                state->available.insert(id);
            } else {
                state->available.remove(id);
            }
            // Looked up after the change, so a product just added returns its new store id. The id
            // is null only when a product that was never in the store is switched off.
            const auto local = state->localOfProduct.constFind(id);
            return FakeReply::ok(
                QJsonObject{
                    {QStringLiteral("pos_product_id"),
                     local == state->localOfProduct.constEnd() ? QJsonValue() : QJsonValue(*local)},
                    {QStringLiteral("is_available"), wanted}},
                wanted ? QStringLiteral("تم التفعيل") : QStringLiteral("تم إلغاء التفعيل"));
        });

    m_server.on(
        "POST", QStringLiteral("inventory/business-type"), [state](const RecordedRequest &request) {
            const QString key = request.jsonBody().value(QLatin1String("business_type")).toString();
            const bool known
                = std::any_of(businessTypes().cbegin(),
                              businessTypes().cend(),
                              [&key](const TypeInfo &t) { return key == QLatin1String(t.key); });
            // Checked against the list before anything is touched, so an unknown key leaves the
            // current catalogue as it is.
            if (!known)
                return FakeReply::error(
                    422,
                    QStringLiteral("نوع العمل غير معروف"),
                    QJsonObject{{QStringLiteral("business_type"),
                                 QJsonArray{QStringLiteral("اختر نوع عمل من القائمة")}}});
            // Choosing the current type again keeps the store as it is. Any other type rebuilds
            // it, and products created or edited so far are gone. The type must be set first, as
            // build() reads it.
            if (key != state->type) {
                state->type = key;
                state->build();
            }
            return FakeReply::ok(QJsonObject{{QStringLiteral("pharmacy"), pharmacy(*state)}},
                                 QStringLiteral("تم تحديث نوع العمل إلى ") + state->label());
        });

    // Creates a product of the store's own. The sent fields are kept as they are, apart from
    // "quantity", which is turned into the two stock fields.
    m_server.on("POST", QStringLiteral("inventory"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        if (body.value(QLatin1String("trade_name")).toString().trimmed().isEmpty())
            return FakeReply::error(
                422,
                QStringLiteral("بيانات غير صالحة"),
                QJsonObject{{QStringLiteral("trade_name"),
                             QJsonArray{QStringLiteral("الاسم التجاري مطلوب")}}});
        const qint64 id = state->nextLocalId++;
        QJsonObject record = body;
        const double quantity = body.value(QLatin1String("quantity")).toDouble();
        // "quantity" counts storage units: 3 with 10 units each are stored as 3 and 30. The lower
        // limit of 1 keeps a zero or negative unit count from wiping out the stock.
        const double per = qMax(1.0, body.value(QLatin1String("units_per_storage")).toDouble(1));
        record.remove(QStringLiteral("quantity"));
        record.insert(QStringLiteral("id"), id);
        record.insert(QStringLiteral("storage_quantity"), quantity);
        record.insert(QStringLiteral("available_quantity"), quantity * per);
        record.insert(QStringLiteral("is_active"), true);
        record.insert(QStringLiteral("profit_margin"), 15);
        state->local.insert(id, record);
        // Puts the new product at the top of the first catalogue page, before the older own
        // products.
        state->ownOnly.prepend(id);
        return FakeReply::ok(QJsonObject{{QStringLiteral("product"), record}},
                             QStringLiteral("تمت إضافة المنتج"));
    });

    // Expects the store id. A catalogue id such as 10000 has no record in `local` and ends in the
    // 404.
    m_server.on("PUT", QStringLiteral("inventory/*"), [state](const RecordedRequest &request) {
        const std::optional<qint64> id = idSegment(request, 1);
        if (!id || !state->local.contains(*id))
            return FakeReply::error(404, QStringLiteral("المنتج غير موجود"));
        // A reference into the hash, so the changes below are made in the store itself. It holds
        // only as long as nothing is inserted into or removed from `local`.
        QJsonObject &record = state->local[*id];
        const QJsonObject body = request.jsonBody();
        // Merges the sent fields, and fields not sent keep their value. "set_quantity" is an
        // instruction, not a field, and is held back for the step below.
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.key() != QLatin1String("set_quantity"))
                record.insert(it.key(), it.value());
        }
        // Runs after the merge so that a unit count sent in the same request is used:
        // "set_quantity" 4 with 6 units each gives 24 available. Without "set_quantity" both stock
        // fields stay as they were, even if the unit count changed.
        if (body.contains(QLatin1String("set_quantity"))) {
            const double quantity = body.value(QLatin1String("set_quantity")).toDouble();
            const double per
                = qMax(1.0, record.value(QLatin1String("units_per_storage")).toDouble(1));
            record.insert(QStringLiteral("storage_quantity"), quantity);
            record.insert(QStringLiteral("available_quantity"), quantity * per);
        }
        return FakeReply::ok(QJsonObject{{QStringLiteral("product"), record}},
                             QStringLiteral("تم تحديث المنتج"));
    });

    // An uploaded file sets the picture, and the field "remove_image" clears it. The file is tried
    // first, so it wins if both are sent; with neither, the record stays as it was.
    m_server.on(
        "POST", QStringLiteral("inventory/*/image"), [state](const RecordedRequest &request) {
            const std::optional<qint64> id = idSegment(request, 1);
            if (!id || !state->local.contains(*id))
                return FakeReply::error(404, QStringLiteral("المنتج غير موجود"));
            QJsonObject &record = state->local[*id];
            if (const auto file = filePart(request, "image")) {
                // The serial gives each upload a new name, "upload-5001-1" and then
                // "upload-5001-2", so the picture's address changes with its content and a client
                // does not go on showing a cached one.
                const QString name
                    = QStringLiteral("upload-%1-%2").arg(*id).arg(++state->uploadSerial);
                state->uploads.insert(name, file->second);
                record.insert(QStringLiteral("image"), QString(QStringLiteral("demo:") + name));
            } else if (request.body.contains("name=\"remove_image\"")) {
                // Null instead of dropping the key: the record then still has an "image" entry,
                // which overrides the catalogue's picture in row().
                record.insert(QStringLiteral("image"), QJsonValue());
            }
            return FakeReply::ok(QJsonObject{{QStringLiteral("product"), record}},
                                 QStringLiteral("تم تحديث الصورة"));
        });

    // Removes the store record only. A catalogue product stays in the listing as not added, and
    // switching it on again creates a fresh record with a new id and no stock; an own product
    // disappears for good.
    m_server.on("DELETE", QStringLiteral("inventory/*"), [state](const RecordedRequest &request) {
        const std::optional<qint64> id = idSegment(request, 1);
        if (!id || !state->local.contains(*id))
            return FakeReply::error(404, QStringLiteral("المنتج غير موجود"));
        state->local.remove(*id);
        state->ownOnly.removeAll(*id);
        // The map leads from catalogue id to store id, so the link has to be searched for by
        // value. Leaving it behind would point row() at a record that is gone. The key is used
        // before erase() invalidates the iterator, and erase() itself supplies the next one.
        for (auto it = state->localOfProduct.begin(); it != state->localOfProduct.end();) {
            if (it.value() == *id) {
                state->available.remove(it.key());
                it = state->localOfProduct.erase(it);
            } else {
                ++it;
            }
        }
        return FakeReply::ok(QJsonValue(), QStringLiteral("تم حذف المنتج من مخزون المتجر"));
    });

    m_server.on("GET", QStringLiteral("inventory/import-template"), [](const RecordedRequest &) {
        return FakeReply::raw(200,
                              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                              fixtureBytes(QStringLiteral("import-template.xlsx")));
    });

    // Checks only that a file came and that its name ends in ".xlsx"; the content is not read and
    // no product changes. The counts are fixed and add up: 31 + 15 + 2 = 48.
    m_server.on("POST", QStringLiteral("inventory/import"), [](const RecordedRequest &request) {
        const auto file = filePart(request, "file");
        if (!file || !file->first.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            return FakeReply::error(
                422,
                QStringLiteral("يجب أن يكون الملف بصيغة xlsx"),
                QJsonObject{{QStringLiteral("file"),
                             QJsonArray{QStringLiteral("يجب أن يكون الملف بصيغة xlsx")}}});
        return FakeReply::ok(QJsonObject{{QStringLiteral("stats"),
                                          QJsonObject{{QStringLiteral("total_rows"), 48},
                                                      {QStringLiteral("imported"), 31},
                                                      {QStringLiteral("updated"), 15},
                                                      {QStringLiteral("errors"), 2}}}},
                             QStringLiteral("تم استيراد الملف"));
    });

    // Product pictures, served from the demo's own files; uploads are kept in memory.
    m_server.on("GET", QStringLiteral("demo-images/*"), [state](const RecordedRequest &request) {
        const QString name = request.segments().value(1);
        // Uploads come first. Only names starting with "product-" are looked for among the
        // fixtures; an unknown upload name or a missing fixture leaves the bytes empty and ends in
        // the 404.
        QByteArray bytes = state->uploads.value(name);
        if (bytes.isEmpty() && name.startsWith(QLatin1String("product-")))
            bytes = fixtureBytes(QStringLiteral("images/") + name);
        if (bytes.isEmpty())
            return FakeReply::error(404, QStringLiteral("الصورة غير موجودة"));
        // The type sent is PNG for every picture, whatever format was uploaded.
        return FakeReply::raw(200, "image/png", bytes);
    });
}
