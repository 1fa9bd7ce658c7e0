/*
 * Checks, with no server and no dialog opened, the conversions behind a held invoice: the label
 * made from a time, the payload written from a PosScreenState, and its reading back into cart
 * lines. Static helpers of three dialogs are tested beside them: a customer's subtitle, the body
 * of a new customer and the refusal of a discount. JSON input goes through parse() first, so the
 * helpers receive objects as they would from a decoded answer. The reading cases pin down two
 * outcomes: a missing unit, quantity or label takes a default, while an unusable id, price or line
 * leaves no result at all.
 */
#include "features/pos/customerpickerdialog.h"
#include "features/pos/discountdialog.h"
#include "features/pos/heldinvoice.h"
#include "features/pos/newcustomerdialog.h"
#include "features/pos/posscreenstate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Invalid JSON, or a top level that is not an object, gives an empty object and no error. A typo
// in a row is therefore tested as an object without keys, which matters for rows that expect a
// failure.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The exact JSON text in payloadRoundTrips() is built from these values, so a change here needs
// the same change there. Image and line discount are left unset, which is where "image":null and
// "discount":0.0 in that text come from.
PosCartLine carton()
{
    PosCartLine line;
    line.productId = 101;
    line.name = QStringLiteral("باراسيتامول");
    line.barcode = QStringLiteral("6281001");
    line.saleUnit = QStringLiteral("carton");
    line.unitsPerStorage = 10;
    line.packsPerCarton = 5;
    line.storageUnit = QStringLiteral("علبة");
    line.baseUnit = QStringLiteral("شريط");
    line.cartonUnit = QStringLiteral("كرتونة");
    line.unitCost = 2;
    line.unitPrice = 150;
    line.qty = 2;
    return line;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row.
class TestHeldInvoice : public QObject
{
    Q_OBJECT

private slots:
    void labelHasNoLeadingZeros_data();
    void labelHasNoLeadingZeros();
    void payloadRoundTrips();
    void lineDefaults_data();
    void lineDefaults();
    void brokenPayloadsRestoreNothing_data();
    void brokenPayloadsRestoreNothing();
    void entryLabel();
    void customerSubtitle_data();
    void customerSubtitle();
    void newCustomerBody();
    void discountOutsideTheCartIsRefused_data();
    void discountOutsideTheCartIsRefused();
};

void TestHeldInvoice::labelHasNoLeadingZeros_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("label");
    // Hour and minute are joined as plain numbers without padding, so 09:05 reads 9:5 and midnight
    // reads 0:0.
    QTest::addRow("14:07") << QTime(14, 7) << QStringLiteral("معلقة 14:7");
    QTest::addRow("09:05") << QTime(9, 5) << QStringLiteral("معلقة 9:5");
    QTest::addRow("midnight") << QTime(0, 0) << QStringLiteral("معلقة 0:0");
}

void TestHeldInvoice::labelHasNoLeadingZeros()
{
    QFETCH(QTime, time);
    QFETCH(QString, label);
    QCOMPARE(HeldInvoice::label(time), label);
}

// Writes a state with two lines, a discount, a note and a customer, compares the start and end of
// the text, then reads it back and compares with the state. Text is compared rather than parsed
// objects because a QJsonObject would hide the order of keys and the difference between 2 and 2.0.
void TestHeldInvoice::payloadRoundTrips()
{
    PosScreenState state;
    PosCartLine storage = carton();
    storage.productId = 102;
    storage.saleUnit = QStringLiteral("storage");
    // Barcode and image are the reverse of carton(), which has a barcode but no image, so each of
    // the two fields is written once with a value and once without.
    storage.barcode.reset();
    storage.image = QStringLiteral("https://img.example/102.png");
    storage.lineDiscount = 25;
    storage.unitPrice = 30;
    state.addLine(carton());
    state.addLine(storage);
    state.setDiscountText(QStringLiteral("500"));
    state.setNotesText(QStringLiteral("  يعود بعد الظهر "));
    state.setCustomer(42, QStringLiteral("زينب علي"));

    const QByteArray json = HeldInvoice::payload(state).toJson();
    // Keys in order, reals written as reals; the notes untrimmed.
    QVERIFY2(
        json.startsWith(R"({"items":[{"pos_product_id":101,"name":"باراسيتامول","quantity":2.0,)"
                        R"("unit_price":150.0,"sale_unit":"carton","units_per_storage":10.0,)"
                        R"("packs_per_carton":5.0,"storage_unit":"علبة","base_unit":"شريط",)"
                        R"("carton_unit":"كرتونة","unit_cost":2.0,"discount":0.0,"image":null,)"
                        R"("barcode":"6281001"},)"),
        json.constData());
    QVERIFY2(json.endsWith(R"(],"discount":500.0,"notes":"  يعود بعد الظهر ",)"
                           R"("pos_customer_id":42,"customer_label":"زينب علي"})"),
             json.constData());
    const QJsonObject written = parse(json);
    // The same 14 keys on both lines show that a missing image or barcode still keeps its key.
    for (const QJsonValue &item : written.value(QLatin1String("items")).toArray())
        QCOMPARE(item.toObject().size(), 14);

    const std::optional<HeldInvoice::Restored> back = HeldInvoice::read(written);
    QVERIFY(back);
    QCOMPARE(back->lines, state.cart());
    // The typed 500 is written as the real 500.0 and read back in that spelling, so the amount
    // survives but the text does not.
    QCOMPARE(back->discountText, QStringLiteral("500.0"));
    QCOMPARE(back->notes, state.notesText());
    QCOMPARE(back->customerId, std::optional<qint64>(42));
    QCOMPARE(back->customerName, std::optional<QString>(QStringLiteral("زينب علي")));

    // The walk-in customer writes neither key.
    state.setCustomer(std::nullopt, std::nullopt);
    // The cart, discount and notes are still those set above; only the customer has changed, so
    // the missing keys come from that alone.
    const QJsonObject walkIn = parse(HeldInvoice::payload(state).toJson());
    QVERIFY(!walkIn.contains(QLatin1String("pos_customer_id")));
    QVERIFY(!walkIn.contains(QLatin1String("customer_label")));
    QCOMPARE(HeldInvoice::read(walkIn)->customerId, std::nullopt);
}

// The columns hold what differs between rows. Values that must come out the same for all of them,
// such as the base unit, are literals in lineDefaults().
void TestHeldInvoice::lineDefaults_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("saleUnit");
    QTest::addColumn<double>("qty");
    QTest::addColumn<QString>("storageUnit");
    QTest::addColumn<double>("price");
    QTest::addRow("bare") << QByteArray(R"({"pos_product_id":7})") << "storage" << 1.0 << "باكيت"
                          << 0.0;
    // A sale unit that is not recognised falls back to storage instead of failing the line.
    QTest::addRow("unknown unit") << QByteArray(R"({"pos_product_id":7,"sale_unit":"box"})")
                                  << "storage" << 1.0 << "باكيت" << 0.0;
    QTest::addRow("base kept") << QByteArray(R"({"pos_product_id":7,"sale_unit":"base"})") << "base"
                               << 1.0 << "باكيت" << 0.0;
    // An empty label counts as given and stays empty; in the next row null counts as missing and
    // takes the default.
    QTest::addRow("empty label kept")
        << QByteArray(R"({"pos_product_id":7,"storage_unit":"","quantity":3})") << "storage" << 3.0
        << "" << 0.0;
    QTest::addRow("null label") << QByteArray(R"({"pos_product_id":7,"storage_unit":null})")
                                << "storage" << 1.0 << "باكيت" << 0.0;
    // The id 7.9 is cut to 7, not rounded to 8. Quantity and price may be text, and the comma is a
    // thousands separator: "1,250" gives 1250.
    QTest::addRow("lenient texts")
        << QByteArray(R"({"pos_product_id":7.9,"quantity":"2.5","unit_price":"1,250"})")
        << "storage" << 2.5 << "باكيت" << 1250.0;
}

void TestHeldInvoice::lineDefaults()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, saleUnit);
    QFETCH(double, qty);
    QFETCH(QString, storageUnit);
    QFETCH(double, price);
    const std::optional<PosCartLine> line = HeldInvoice::readLine(parse(item));
    QVERIFY(line);
    QCOMPARE(line->productId, 7);
    QCOMPARE(line->saleUnit, saleUnit);
    QCOMPARE(line->qty, qty);
    QCOMPARE(line->storageUnit, storageUnit);
    QCOMPARE(line->unitPrice, price);
    QCOMPARE(line->baseUnit, QStringLiteral("شريط"));
    QCOMPARE(line->cartonUnit, QStringLiteral("كارتون"));
    QCOMPARE(line->unitsPerStorage, 1.0);
    QCOMPARE(line->barcode, std::nullopt);
}

void TestHeldInvoice::brokenPayloadsRestoreNothing_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addRow("second line without id")
        << QByteArray(R"({"items":[{"pos_product_id":1},{"name":"x"}]})");
    // Unlike quantity and price, the product id must be a JSON number; "1" is refused although it
    // reads as one.
    QTest::addRow("id as text") << QByteArray(R"({"items":[{"pos_product_id":"1"}]})");
    QTest::addRow("line not an object") << QByteArray(R"({"items":[{"pos_product_id":1},3]})");
    QTest::addRow("items not a list") << QByteArray(R"({"items":{"pos_product_id":1}})");
    // Text is allowed as a price, but not when it reads as something other than a finite amount.
    QTest::addRow("price NaN") << QByteArray(
        R"({"items":[{"pos_product_id":1,"unit_price":"NaN"}]})");
    QTest::addRow("price below 0")
        << QByteArray(R"({"items":[{"pos_product_id":1,"unit_price":-1500}]})");
    // 1e308 is still a finite double, so this row needs a size limit and not just a check for
    // infinity.
    QTest::addRow("price too large")
        << QByteArray(R"({"items":[{"pos_product_id":1,"unit_price":1e308}]})");
    // The line is valid here; the customer id alone empties the result.
    QTest::addRow("customer id as text")
        << QByteArray(R"({"items":[{"pos_product_id":1}],"pos_customer_id":"42"})");
}

void TestHeldInvoice::brokenPayloadsRestoreNothing()
{
    QFETCH(QByteArray, payload);
    QCOMPARE(HeldInvoice::read(parse(payload)).has_value(), false);
}

// The stored label is used when there is one; a missing label and a null one both fall back to the
// invoice number.
void TestHeldInvoice::entryLabel()
{
    QCOMPARE(HeldInvoice::entryLabel(parse(R"({"id":7,"label":"معلقة 9:5"})")),
             QStringLiteral("معلقة 9:5"));
    QCOMPARE(HeldInvoice::entryLabel(parse(R"({"id":7})")), QStringLiteral("فاتورة #7"));
    QCOMPARE(HeldInvoice::entryLabel(parse(R"({"id":7,"label":null})")),
             QStringLiteral("فاتورة #7"));
}

void TestHeldInvoice::customerSubtitle_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("subtitle");
    // The debt is rounded to a whole number: 12500.4 shows 12500, and in the next row the text
    // "1,250.6" shows 1251. A balance that is zero, negative or missing adds nothing after the
    // phone.
    QTest::addRow("owes") << QByteArray(R"({"phone":"0770","balance":12500.4})")
                          << QStringLiteral("0770 · ذمة: 12500");
    QTest::addRow("owes as text") << QByteArray(R"({"phone":"0770","balance":"1,250.6"})")
                                  << QStringLiteral("0770 · ذمة: 1251");
    QTest::addRow("nothing owed") << QByteArray(R"({"phone":"0770","balance":0})")
                                  << QStringLiteral("0770");
    QTest::addRow("no balance") << QByteArray(R"({"phone":"0770"})") << QStringLiteral("0770");
    QTest::addRow("credit") << QByteArray(R"({"phone":"0770","balance":-300})")
                            << QStringLiteral("0770");
    // Without a phone a dash takes its place, so the debt still has something before it.
    QTest::addRow("no phone") << QByteArray(R"({"balance":5})") << QStringLiteral("— · ذمة: 5");
}

void TestHeldInvoice::customerSubtitle()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, subtitle);
    QCOMPARE(CustomerPickerDialog::subtitle(parse(row)), subtitle);
}

// The name decides whether there is a body: only spaces means none, even with a phone given. Texts
// are trimmed. Phone and address are written even when empty, whereas notes are left out when
// blank.
void TestHeldInvoice::newCustomerBody()
{
    QCOMPARE(NewCustomerDialog::customerBody(
                 QStringLiteral("   "), QStringLiteral("0770"), QString(), QString())
                 .has_value(),
             false);
    QCOMPARE(NewCustomerDialog::customerBody(QStringLiteral(" سعد "), {}, {}, QStringLiteral(" "))
                 ->toJson(),
             QByteArray(R"({"name":"سعد","phone":"","address":""})"));
    QCOMPARE(
        NewCustomerDialog::customerBody(QStringLiteral("سعد"),
                                        QStringLiteral(" 0770 "),
                                        QStringLiteral(" الكرادة "),
                                        QStringLiteral(" مريض سكري "))
            ->toJson(),
        QByteArray(R"({"name":"سعد","phone":"0770","address":"الكرادة","notes":"مريض سكري"})"));
}

// An amount from 0 up to and including the subtotal passes. Commas and Arabic digits are read
// before the comparison, so "١٬٥٠٠" counts as 1500 and passes while "٩٠٠٠" counts as 9000 and is
// refused.
void TestHeldInvoice::discountOutsideTheCartIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    // On a cart of 6,500.
    QTest::addRow("negative") << QStringLiteral("-500") << true;
    QTest::addRow("negative with comma") << QStringLiteral("-1,500") << true;
    QTest::addRow("zero") << QStringLiteral("0") << false;
    QTest::addRow("thousands") << QStringLiteral("1,500") << false;
    QTest::addRow("the whole subtotal") << QStringLiteral("6,500") << false;
    QTest::addRow("above the subtotal") << QStringLiteral("9,000") << true;
    QTest::addRow("a fils above") << QStringLiteral("6500.01") << true;
    QTest::addRow("above, in Arabic digits") << QStringLiteral("٩٠٠٠") << true;
    QTest::addRow("Arabic digits within") << QStringLiteral("١٬٥٠٠") << false;
    QTest::addRow("negative in Arabic digits") << QStringLiteral("-٥٠٠") << true;
    // Empty text and text without a number are not refused. The last two rows differ from "abc" in
    // that they do read as numbers, only ones too large to accept.
    QTest::addRow("empty") << QString() << false;
    QTest::addRow("not a number") << QStringLiteral("abc") << false;
    QTest::addRow("beyond what an amount holds") << QStringLiteral("1e308") << true;
    QTest::addRow("infinite") << QStringLiteral("inf") << true;
}

void TestHeldInvoice::discountOutsideTheCartIsRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    // Only whether there is a refusal is compared, not its wording.
    QCOMPARE(DiscountDialog::refusal(text, 6500).has_value(), refused);
}

// The moc include below is needed because the Q_OBJECT class is declared in a source file, not a
// header.
QTEST_MAIN(TestHeldInvoice)
#include "tst_heldinvoice.moc"
