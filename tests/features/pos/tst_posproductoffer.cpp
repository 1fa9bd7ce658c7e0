/*
 * Feeds catalogue rows, written as JSON text, to PosProductOffer::fromRow and checks the offer
 * that comes back. Each test function has a _data partner that fills a table, and Qt Test runs the
 * function once per row of it. A row is either turned down as a whole, giving no offer, or yields
 * one whose units, derived prices, defaults and refused prices are then compared. The offers are
 * plain values built afresh from each row, so no test depends on another.
 */
#include "features/pos/posproductoffer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Text that does not parse gives an empty object rather than an error, so a typing slip in a row
// shows up only as an offer that fromRow turns down for lack of an id.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Writes each choice as key@price in the order offered, so one string compares units, prices and
// order together. QString::number keeps six significant digits: 60000 stays as it is, but a price
// of 1000000 would read 1e+06.
QStringList keysOf(const QList<PosUnitChoice> &choices)
{
    QStringList keys;
    for (const PosUnitChoice &choice : choices)
        keys.append(choice.key + QLatin1Char('@') + QString::number(choice.price));
    return keys;
}

} // namespace

class TestPosProductOffer : public QObject
{
    Q_OBJECT

private slots:
    void choices_data();
    void choices();
    void defaults();
    void unsellableRows_data();
    void unsellableRows();
    void pricesOfEachUnit_data();
    void pricesOfEachUnit();
};

void TestPosProductOffer::choices_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("offered");

    // 6000 / 12 = 500 for the base unit. No packs_per_carton is given, so no carton is offered.
    QTest::addRow("strips of a packet, base price derived")
        << json(R"({"id":1,"units_per_storage":12,"selling_price":6000})") << true
        << QStringLiteral("storage@6000 base@500");
    QTest::addRow("carton price derived")
        << json(R"({"id":1,"packs_per_carton":10,"selling_price":6000})") << true
        << QStringLiteral("carton@60000 storage@6000");
    // Derived prices would be 1000 * 4 = 4000 for the carton and 1000 / 10 = 100 for the base, so
    // 3900 and 120 can only come from the row. Factors and prices may also arrive as text, with
    // commas.
    QTest::addRow("given prices win")
        << json(R"({"id":1,"units_per_storage":"10","packs_per_carton":"4","selling_price":"1,000",
                   "base_unit_price":120,"carton_unit_price":3900})")
        << true << QStringLiteral("carton@3900 storage@1000 base@120");
    QTest::addRow("factors of 1, no flags: added at once")
        << json(R"({"id":1,"selling_price":750,"available_units":[{}]})") << false
        << QStringLiteral("storage@750");
    // With the next row this brackets the tolerance around a factor of 1: 1.001 still counts as 1,
    // 1.002 does not.
    QTest::addRow("1.001 offers nothing")
        << json(R"({"id":1,"units_per_storage":1.001,"packs_per_carton":1.001,"selling_price":10})")
        << false << QStringLiteral("storage@10");
    QTest::addRow("1.002 offers the base")
        << json(R"({"id":1,"units_per_storage":1.002,"selling_price":10})") << true
        << QStringLiteral("storage@10 base@%1").arg(10 / 1.002);
    // Without factors every unit counts as one storage unit, hence the same price three times.
    QTest::addRow("flags alone offer the units")
        << json(R"({"id":1,"allows_base_sale":true,"allows_carton_sale":true,"selling_price":10})")
        << true << QStringLiteral("carton@10 storage@10 base@10");
    QTest::addRow("flag must be the boolean true")
        << json(R"({"id":1,"allows_base_sale":"true","allows_carton_sale":1,"selling_price":10})")
        << false << QStringLiteral("storage@10");
    // needsChoice() is therefore not the same as having more than one entry in choices(): a second
    // available unit is enough to ask.
    QTest::addRow("two available units: storage alone, but asked")
        << json(R"({"id":1,"selling_price":10,"available_units":[{},{}]})") << true
        << QStringLiteral("storage@10");
    // A factor of 0 must not be divided by, since 90 / 0 would be infinite; the price is carried
    // over unchanged.
    QTest::addRow("zero units per storage: base price is the storage price")
        << json(R"({"id":1,"units_per_storage":0,"allows_base_sale":true,"selling_price":90})")
        << true << QStringLiteral("storage@90 base@90");
}

void TestPosProductOffer::choices()
{
    QFETCH(QJsonObject, row);
    QFETCH(bool, asks);
    QFETCH(QString, offered);
    const std::optional<PosProductOffer> offer = PosProductOffer::fromRow(row);
    QVERIFY(offer);
    QCOMPARE(offer->needsChoice(), asks);
    QCOMPARE(keysOf(offer->choices()).join(QLatin1Char(' ')), offered);
}

void TestPosProductOffer::defaults()
{
    // Labels empty or missing take the defaults; no purchase price falls back to the average
    // cost, a null one too; a name-less row gives an empty name.
    std::optional<PosProductOffer> offer = PosProductOffer::fromRow(
        json(R"({"id":4.9,"storage_unit":"","base_unit":null,"unit_purchase_price":null,
                 "average_cost":"1,250","barcode":6291041500213})"));
    QVERIFY(offer);
    // A fractional id is cut, not rounded: 4.9 becomes 4.
    QCOMPARE(offer->id, 4);
    QCOMPARE(offer->name, QString());
    QCOMPARE(offer->storageUnit, QStringLiteral("باكيت"));
    QCOMPARE(offer->baseUnit, QStringLiteral("شريط"));
    QCOMPARE(offer->cartonUnit, QStringLiteral("كارتون"));
    QCOMPARE(offer->unitCost, 1250.0);
    // A numeric barcode becomes plain digits; six-digit number formatting would turn these
    // thirteen into exponent form.
    QCOMPARE(offer->barcode, std::optional<QString>(QStringLiteral("6291041500213")));
    QVERIFY(!offer->image);

    offer = PosProductOffer::fromRow(
        json(R"({"id":5,"unit_purchase_price":0,"average_cost":900,"carton_unit":"صندوق",
                 "units_per_storage":10,"packs_per_carton":3,"selling_price":300})"));
    QVERIFY(offer);
    QCOMPARE(offer->unitCost, 0.0); // present, so the average cost is not read
    // The carton price is derived, 300 * 3 = 900, and the new line starts at quantity 1 without a
    // discount.
    const PosCartLine carton = offer->lineFor(QStringLiteral("carton"));
    QCOMPARE(carton.unitPrice, 900.0);
    QCOMPARE(carton.unitLabel(), QStringLiteral("صندوق"));
    QCOMPARE(carton.qty, 1.0);
    QCOMPARE(carton.lineDiscount, 0.0);
    QCOMPARE(carton.unitsPerStorage, 10.0);
    QCOMPARE(carton.packsPerCarton, 3.0);
}

void TestPosProductOffer::unsellableRows_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addRow("no id") << json(R"({"trade_name":"x"})");
    // Unlike the factors and prices, an id is not read from text.
    QTest::addRow("text id") << json(R"({"id":"7"})");
    QTest::addRow("units not a list") << json(R"({"id":7,"available_units":{"a":1}})");
    QTest::addRow("units not objects") << json(R"({"id":7,"available_units":[1,2]})");
}

void TestPosProductOffer::unsellableRows()
{
    QFETCH(QJsonObject, row);
    QVERIFY(!PosProductOffer::fromRow(row));
}

// Which units of a row may be sold: a unit whose price (given or derived) is not a finite
// amount of 0 or more is refused, the others not.
void TestPosProductOffer::pricesOfEachUnit_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("refused"); // the refused units, in the order carton storage base

    QTest::addRow("no price at all: 0, as the catalogue's default")
        << json(R"({"id":1})") << QString();
    QTest::addRow("a price of 0") << json(R"({"id":1,"selling_price":0})") << QString();
    QTest::addRow("text with commas") << json(R"({"id":1,"selling_price":"1,500"})") << QString();
    QTest::addRow("NaN refuses the derived units too")
        << json(R"({"id":1,"selling_price":"NaN","units_per_storage":10,"packs_per_carton":2})")
        << QStringLiteral("carton storage base");
    QTest::addRow("negative storage, given base: the derived carton refused too")
        << json(R"({"id":1,"selling_price":-1500,"units_per_storage":10,"base_unit_price":150})")
        << QStringLiteral("carton storage");
    // 5000000000000 * 3 = 1.5e13, past the limit of 1e13, while the storage price itself stays
    // below it.
    QTest::addRow("a carton beyond the limit")
        << json(R"({"id":1,"selling_price":5000000000000,"packs_per_carton":3})")
        << QStringLiteral("carton");
    QTest::addRow("a base price that is a word")
        << json(R"({"id":1,"selling_price":900,"units_per_storage":3,"base_unit_price":"abc"})")
        << QStringLiteral("base");
    QTest::addRow("a null base price is derived")
        << json(R"({"id":1,"selling_price":900,"units_per_storage":3,"base_unit_price":null})")
        << QString();
    QTest::addRow("a carton price that is a list")
        << json(R"({"id":1,"selling_price":900,"packs_per_carton":3,"carton_unit_price":[1]})")
        << QStringLiteral("carton");
    // A null selling price is refused, whereas a missing one counts as 0; the derived units follow
    // it.
    QTest::addRow("null storage price")
        << json(R"({"id":1,"selling_price":null})") << QStringLiteral("carton storage base");
    QTest::addRow("true as a price")
        << json(R"({"id":1,"selling_price":true})") << QStringLiteral("carton storage base");
}

void TestPosProductOffer::pricesOfEachUnit()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, refused);
    const std::optional<PosProductOffer> offer = PosProductOffer::fromRow(row);
    QVERIFY(offer);
    QStringList units;
    // Asks about all three units, including those choices() would not offer, in the order the
    // refused column uses. A unit that is not refused must also have a price from 0 to below 1e13.
    for (const char *unit : {"carton", "storage", "base"}) {
        const QString key = QString::fromLatin1(unit);
        if (offer->priceRefusal(key))
            units.append(key);
        else
            QVERIFY(offer->priceOf(key) >= 0 && offer->priceOf(key) < 1e13);
    }
    QCOMPARE(units.join(QLatin1Char(' ')), refused);
}

QTEST_GUILESS_MAIN(TestPosProductOffer)
#include "tst_posproductoffer.moc"
