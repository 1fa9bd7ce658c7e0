/*
 * Checks the functions that turn loosely typed catalogue JSON into what a table row shows and what
 * an edit or delete works on, and then how CatalogPage reads a whole response. The inputs are
 * built in memory with the row helper, so no server or window takes part. Many cases mix numbers,
 * numeric texts, nulls and absent keys, because the readers must give a defined result for each.
 * The tests are independent of one another, and the table-driven ones get their cases from the
 * slot of the same name ending in _data.
 */
#include "features/inventory/catalogpage.h"
#include "features/inventory/catalogrows.h"

#include <QJsonArray>
#include <QTest>

using namespace CatalogRows;
using namespace Qt::Literals::StringLiterals;

namespace {

// U+2066 and U+2069 are the Unicode left-to-right isolate and its closing mark. They wrap the
// number in unitsLine so that the Arabic text around it does not reorder it; both must be present
// for the expected text to match.
const QChar lri(0x2066);
const QChar pdi(0x2069);

// Keys are read as Latin-1, so Arabic text belongs in the values only. A key given twice keeps its
// last value.
QJsonObject row(std::initializer_list<std::pair<const char *, QJsonValue>> entries)
{
    QJsonObject object;
    for (const auto &[key, value] : entries)
        object.insert(QString::fromLatin1(key), value);
    return object;
}

} // namespace

class TestCatalogRows : public QObject
{
    Q_OBJECT

private slots:
    void editIdsTakeTheirFirstName_data();
    void editIdsTakeTheirFirstName();
    void availabilityIsOnlyTheBooleanTrue();
    void quantityCell_data();
    void quantityCell();
    void unitsLine_data();
    void unitsLine();
    void secondLine_data();
    void secondLine();
    void statusColour_data();
    void statusColour();
    void preparedProductFromARow();
    void storeRecordLookup_data();
    void storeRecordLookup();
    void completedKeepsTheLocalId();
    void pageReadsMetaLeniently_data();
    void pageReadsMetaLeniently();
    void pageReadsTheStore();
};

void TestCatalogRows::editIdsTakeTheirFirstName_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<qint64>("catalog");  // -1: none
    QTest::addColumn<qint64>("local");    // -1: none
    QTest::addColumn<qint64>("deleteId"); // -1: none (delete reads pos_product_id only)

    // With both names present the first wins: product_id 7 over source_id 8, and pos_product_id 70
    // over id 71.
    QTest::addRow("both names") << row(
        {{"product_id", 7}, {"source_id", 8}, {"pos_product_id", 70}, {"id", 71}})
                                << qint64(7) << qint64(70) << qint64(70);
    // An id given as the text "8" is read as a number. The row's id 71 serves for editing but not
    // for deleting, so the delete id stays absent.
    QTest::addRow("second names only")
        << row({{"source_id", u"8"_s}, {"id", 71}}) << qint64(8) << qint64(71) << qint64(-1);
    QTest::addRow("texts") << row({{"product_id", u"12"_s}, {"pos_product_id", u"120"_s}})
                           << qint64(12) << qint64(120) << qint64(120);
    // A null pos_product_id counts as absent rather than as 0, which lets the edit id fall through
    // to 30.
    QTest::addRow("null store product falls to id")
        << row({{"product_id", 3}, {"pos_product_id", QJsonValue()}, {"id", 30}}) << qint64(3)
        << qint64(30) << qint64(-1);
    // A fractional 2.5 is refused here, not cut to 2; the store record lookup further down does
    // cut fractions.
    QTest::addRow("unreadable") << row({{"product_id", u"x"_s}, {"pos_product_id", 2.5}})
                                << qint64(-1) << qint64(-1) << qint64(-1);
}

void TestCatalogRows::editIdsTakeTheirFirstName()
{
    // The fetched variable hides the row helper inside this function, as in the other tests that
    // fetch a column of that name.
    QFETCH(QJsonObject, row);
    QFETCH(qint64, catalog);
    QFETCH(qint64, local);
    QFETCH(qint64, deleteId);
    // value_or folds an empty optional into the -1 that the table uses for none.
    QCOMPARE(editCatalogId(row).value_or(-1), catalog);
    QCOMPARE(editLocalId(row).value_or(-1), local);
    QCOMPARE(localId(row).value_or(-1), deleteId);
}

void TestCatalogRows::availabilityIsOnlyTheBooleanTrue()
{
    QVERIFY(isAvailable(row({{"is_available", true}})));
    QVERIFY(!isAvailable(row({{"is_available", 1}})));
    QVERIFY(!isAvailable(row({{"is_available", u"true"_s}})));
    QVERIFY(!isAvailable(QJsonObject()));
}

void TestCatalogRows::quantityCell_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inStock"); // dark green, else orange

    QTest::addRow("whole") << row({{"available_quantity", 12}}) << QStringLiteral("12") << true;
    // Fractions get two decimals, so 12.5 shows as 12.50, while whole amounts show none.
    QTest::addRow("fraction") << row({{"available_quantity", u"12.5"_s}}) << QStringLiteral("12.50")
                              << true;
    // The grouping comma is dropped before parsing: "1,200" becomes 1200, not 1. The quantity key
    // is read because available_quantity is absent.
    QTest::addRow("second key") << row({{"quantity", u"1,200"_s}}) << QStringLiteral("1200")
                                << true;
    QTest::addRow("none") << QJsonObject() << QStringLiteral("0") << false;
    QTest::addRow("negative") << row({{"available_quantity", -2}}) << QStringLiteral("-2") << false;
    // Storage units are shown, the colour follows the base-unit stock.
    QTest::addRow("storage units shown")
        << row({{"available_quantity", 0}, {"storage_quantity", 4}}) << QStringLiteral("4")
        << false;
    QTest::addRow("null storage ignored")
        << row({{"available_quantity", 30}, {"storage_quantity", QJsonValue()}})
        << QStringLiteral("30") << true;
}

void TestCatalogRows::quantityCell()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, text);
    QFETCH(bool, inStock);
    QCOMPARE(quantityText(row), text);
    // Text and colour are checked on the same row because they may follow different fields: with 0
    // available and 4 in storage the cell reads 4 yet is orange.
    QCOMPARE(quantityColor(row), inStock ? QColor(0xFF074D38) : QColor(0xFFFF6B00));
}

void TestCatalogRows::unitsLine_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("line");

    QTest::addRow("carton of strips")
        << row({{"storage_unit", u"كارتون"_s}, {"units_per_storage", 10}, {"base_unit", u"شريط"_s}})
        << QStringLiteral("كارتون × ") + lri + QStringLiteral("10") + pdi + QStringLiteral(" شريط");
    // The missing base unit falls back to شريط. The factor shows as 2.5, without the padding to
    // two decimals that quantities get.
    QTest::addRow("base unit absent")
        << row({{"storage_unit", u"علبة"_s}, {"units_per_storage", u"2.5"_s}})
        << QStringLiteral("علبة × ") + lri + QStringLiteral("2.5") + pdi + QStringLiteral(" شريط");
    // The factor is shown only above 1.001, so a value of exactly 1.001 still counts as one to one
    // and leaves the unit name alone.
    QTest::addRow("at most 1.001")
        << row({{"storage_unit", u"علبة"_s}, {"units_per_storage", 1.001}})
        << QStringLiteral("علبة");
    QTest::addRow("per absent") << row({{"storage_unit", u"علبة"_s}}) << QStringLiteral("علبة");
    // Without a storage unit the line is empty, even though a factor of 10 is given.
    QTest::addRow("no storage unit")
        << row({{"storage_unit", u""_s}, {"units_per_storage", 10}}) << QString();
}

void TestCatalogRows::unitsLine()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, line);
    // The namespace is spelled out because the test slot of the same name hides the function
    // inside this class; secondLine needs it for the same reason.
    QCOMPARE(CatalogRows::unitsLine(row), line);
}

void TestCatalogRows::secondLine_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("line");
    QTest::addRow("scientific") << row({{"scientific_name", u"Amoxicillin"_s}, {"sku", u"A1"_s}})
                                << QStringLiteral("Amoxicillin");
    // An empty scientific name counts as absent, so the line moves on to the SKU.
    QTest::addRow("sku") << row({{"scientific_name", u""_s}, {"sku", u"A1"_s}})
                         << QStringLiteral("SKU: A1");
    QTest::addRow("neither") << QJsonObject() << QStringLiteral("—");
}

void TestCatalogRows::secondLine()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, line);
    QCOMPARE(CatalogRows::secondLine(row), line);
}

void TestCatalogRows::statusColour_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("colour");
    QTest::addRow("low") << QStringLiteral("مخزون منخفض") << QColor(0xFFFF6B00);
    // This text holds both the word for sold out and the word for not. The sold-out colour must
    // win, so that check has to come before the one for not.
    QTest::addRow("out before not") << QStringLiteral("نفد وغير متاح") << QColor(0xFFFF6B00);
    QTest::addRow("active") << QStringLiteral("مفعّل") << QColor(0xFF0B6E4F);
    QTest::addRow("available") << QStringLiteral("متوفر") << QColor(0xFF0B6E4F);
    QTest::addRow("without") << QStringLiteral("بدون مخزون") << QColor(0xFFF57C00);
    QTest::addRow("not added") << QStringLiteral("غير مضاف") << QColor(0xFFF57C00);
    // The status comes from statusText on an empty row, so its fallback wording and the neutral
    // colour are tested together.
    QTest::addRow("absent") << statusText(QJsonObject()) << QColor(0xFF607D8B);
}

void TestCatalogRows::statusColour()
{
    QFETCH(QString, status);
    QFETCH(QColor, colour);
    QCOMPARE(statusColor(status), colour);
}

void TestCatalogRows::preparedProductFromARow()
{
    // The id of the result is the second argument, 70, and not the catalogue's product_id 7. The
    // price stays the text "3,250", unparsed.
    const QJsonObject prepared = preparedProduct(row({{"product_id", 7},
                                                      {"trade_name", u"شاش"_s},
                                                      {"selling_price", u"3,250"_s},
                                                      {"quantity", 9},
                                                      {"storage_unit", u"علبة"_s},
                                                      {"units_per_storage", 4},
                                                      {"image", u"http://x/1.png"_s},
                                                      {"status", u"متوفر"_s}}),
                                                 70);
    QCOMPARE(prepared.value(QLatin1String("id")).toInteger(), 70);
    QCOMPARE(prepared.value(QLatin1String("selling_price")).toString(), QStringLiteral("3,250"));
    // Absent keys are there as null; is_active defaults to true; quantity falls back.
    QVERIFY(prepared.contains(QLatin1String("barcode")));
    // isNull is false for a missing key, whose value is undefined, so this passes only when an
    // explicit null was written.
    QVERIFY(prepared.value(QLatin1String("barcode")).isNull());
    QCOMPARE(prepared.value(QLatin1String("is_active")), QJsonValue(true));
    QCOMPARE(prepared.value(QLatin1String("quantity")).toInt(), 9);
    QCOMPARE(prepared.value(QLatin1String("units_per_storage")).toInt(), 4);
    // Fields that belong to the catalogue row, such as its status and product_id, must not be
    // carried into the prepared product.
    QVERIFY(!prepared.contains(QLatin1String("status")));
    QVERIFY(!prepared.contains(QLatin1String("product_id")));

    // An explicit false must survive the default of true, and a row with no quantity key at all
    // gives 0.
    const QJsonObject empty = preparedProduct(row({{"is_active", false}}), 1);
    QCOMPARE(empty.value(QLatin1String("quantity")).toInt(), 0);
    QCOMPARE(empty.value(QLatin1String("is_active")), QJsonValue(false));
    // The barcode is trimmed and preferred; when it is empty the trade name is the search term.
    QCOMPARE(lookupTerm(row({{"barcode", u" 629 "_s}, {"trade_name", u"x"_s}})),
             QStringLiteral("629"));
    QCOMPARE(lookupTerm(row({{"barcode", u""_s}, {"trade_name", u"شاش"_s}})),
             QStringLiteral("شاش"));
}

void TestCatalogRows::storeRecordLookup_data()
{
    QTest::addColumn<QJsonArray>("items");
    QTest::addColumn<int>("match");
    QTest::addColumn<QString>("name");

    QTest::addRow("by id") << QJsonArray{row({{"id", 4}, {"trade_name", u"a"_s}}),
                                         row({{"id", 70}, {"trade_name", u"b"_s}})}
                           << int(Match::found) << QStringLiteral("b");
    // A text is accepted in pos_product_id, unlike in id, where it makes the lookup malformed.
    QTest::addRow("by pos_product_id")
        << QJsonArray{row({{"pos_product_id", u"70"_s}, {"trade_name", u"c"_s}})}
        << int(Match::found) << QStringLiteral("c");
    // The fraction is cut, not rounded: 70.7 matches 70, where rounding would give 71 and miss.
    QTest::addRow("real id truncated") << QJsonArray{row({{"id", 70.7}, {"trade_name", u"d"_s}})}
                                       << int(Match::found) << QStringLiteral("d");
    QTest::addRow("missing") << QJsonArray{row({{"id", 4}})} << int(Match::missing) << QString();
    // The second record would match, but the text id in the first stops the search before it is
    // reached. Skipping bad records instead would turn this result into found.
    QTest::addRow("text id ends the walk") << QJsonArray{row({{"id", u"70"_s}}), row({{"id", 70}})}
                                           << int(Match::malformed) << QString();
}

void TestCatalogRows::storeRecordLookup()
{
    QFETCH(QJsonArray, items);
    QFETCH(int, match);
    QFETCH(QString, name);
    // Starts empty, so the cases without a match read an empty name from it.
    QJsonObject record;
    QCOMPARE(int(findStoreRecord(items, 70, &record)), match);
    QCOMPARE(record.value(QLatin1String("trade_name")).toString(), name);
}

void TestCatalogRows::completedKeepsTheLocalId()
{
    // Store values replace row values, so the trade name becomes "store", while the sku that only
    // the row has is kept. The id is set from the argument, so the store's 70.2 does not replace
    // 70.
    const QJsonObject product
        = completed(row({{"id", 70}, {"trade_name", u"row"_s}, {"sku", u"S"_s}}),
                    row({{"id", 70.2}, {"trade_name", u"store"_s}, {"carton_unit", u"كرتونة"_s}}),
                    70);
    QCOMPARE(product.value(QLatin1String("id")), QJsonValue(70));
    QCOMPARE(product.value(QLatin1String("trade_name")).toString(), QStringLiteral("store"));
    QCOMPARE(product.value(QLatin1String("carton_unit")).toString(), QStringLiteral("كرتونة"));
    QCOMPARE(product.value(QLatin1String("sku")).toString(), QStringLiteral("S"));
}

void TestCatalogRows::pageReadsMetaLeniently_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("total");
    // Two items, so that a total taken from the item count shows as 2 and differs from the page
    // fallback of 1.
    const QJsonArray two{QJsonObject(), QJsonObject()};
    QTest::addRow("texts") << row(
        {{"items", two},
         {"meta", row({{"current_page", u"2"_s}, {"last_page", u"5"_s}, {"total", u"90"_s}})}})
                           << 2 << 5 << 90;
    QTest::addRow("absent") << row({{"items", two}}) << 1 << 1 << 2;
    // A total that cannot be parsed is treated like an absent one and becomes the item count, 2;
    // the page numbers missing from meta become 1.
    QTest::addRow("unparsable") << row({{"items", two}, {"meta", row({{"total", u"x"_s}})}}) << 1
                                << 1 << 2;
}

void TestCatalogRows::pageReadsMetaLeniently()
{
    QFETCH(QJsonObject, data);
    QFETCH(int, page);
    QFETCH(int, last);
    QFETCH(int, total);
    const CatalogPage read = CatalogPage::read(row({{"status", true}, {"data", data}}));
    QCOMPARE(read.page, page);
    QCOMPARE(read.lastPage, last);
    QCOMPARE(read.total, total);
}

void TestCatalogRows::pageReadsTheStore()
{
    // The store's type and label are read from the nested pharmacy object, while the list of types
    // and the flag sit directly under data.
    const CatalogPage read = CatalogPage::read(
        row({{"data",
              row({{"items", QJsonArray{row({{"product_id", 1}}), 5}},
                   {"pharmacy",
                    row({{"business_type", u"food"_s}, {"business_type_label", u"بقالة"_s}})},
                   {"business_types", QJsonArray{row({{"key", u"food"_s}, {"name", u"بقالة"_s}})}},
                   {"requires_business_type", true}})}}));
    QCOMPARE(read.items.size(), 1); // the number is not a row
    QCOMPARE(read.businessType, std::optional<QString>(QStringLiteral("food")));
    QCOMPARE(read.businessTypeLabel, std::optional<QString>(QStringLiteral("بقالة")));
    QCOMPARE(read.businessTypes.size(), 1);
    QVERIFY(read.requiresBusinessType);

    // When data is a text instead of an object, reading still returns a page with no items, and
    // the business type is an empty optional rather than an empty string.
    const CatalogPage bare = CatalogPage::read(row({{"data", u"not an object"_s}}));
    QVERIFY(bare.items.isEmpty());
    QVERIFY(!bare.businessType);
    QVERIFY(!bare.requiresBusinessType);
    QCOMPARE(CatalogPage::builtInBusinessTypes().size(), 4);
    QCOMPARE(CatalogPage::builtInBusinessTypes().first().value(QLatin1String("key")).toString(),
             QStringLiteral("food"));
}

// No GUI application is needed: QColor is a plain value type, and no widget is created here.
QTEST_GUILESS_MAIN(TestCatalogRows)
#include "tst_catalogrows.moc"
