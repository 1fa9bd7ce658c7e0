/*
 * Drives the product form dialog the way a cashier would and checks what it shows and what it
 * sends. The pure helpers (price preview, number text, request body, id lookup) are called
 * directly with tables of rows. The other tests open the dialog through Form over a fake
 * back-office server from InventoryTestBench, set field texts, call save() and then read field
 * errors, the message box, the done signal and the recorded requests. Replies are scripted on the
 * server before save(), and since requests run on the event loop, results are awaited rather than
 * read at once. The save tests cover the chain from create or update to image upload, including
 * retries after a refusal or a lost answer.
 */
#include "animationwait.h"
#include "core/api/poserrortext.h"
#include "features/inventory/productformdialog.h"
#include "inventorytestbench.h"
#include "posfind.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posscrollcolumn.h"
#include "shared/widgets/posswitch.h"
#include "shared/widgets/postextbutton.h"
#include "testenvironment.h"

#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using Entries = ProductFormDialog::Entries;

// Lets FakeReply be a QtTest column type, as refusedSaveShowsTheBox_data() needs. It stands at
// global scope because the macro specialises a Qt template and cannot be used inside the namespace
// below.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// A window with the product form over it, against the bench's back-office.
struct Form
{
    // An empty optional opens the form for a new product, an object opens it as an edit of that
    // product. The dialog works with the bench's api and image objects, so declare the bench
    // before the Form: locals are destroyed in reverse order and the bench then outlives the
    // dialog.
    Form(InventoryTestBench &bench, const std::optional<QJsonObject> &product)
        : window(std::make_unique<QWidget>())
    {
        window->resize(1200, 900);
        // isVisible() is true for a child only when its ancestors are shown too, so the visibility
        // checks in the tests depend on this call.
        window->show();
        dialog = new ProductFormDialog(
            window.get(), bench.registry->api(), bench.registry->images(), product);
        // The spy is connected before open(), so no done signal can slip by unrecorded.
        results = std::make_unique<QSignalSpy>(dialog, &ProductFormDialog::done);
        dialog->open();
    }

    // Takes the dialog's field key, for instance "average_cost", and hands out the live editor.
    // setText() on it emits textChanged but not textEdited, so the tests exercise what hangs on
    // the former.
    QLineEdit *edit(const char *key) const
    {
        return dialog->field(QString::fromLatin1(key))->lineEdit();
    }
    QString error(const char *key) const
    {
        return dialog->field(QString::fromLatin1(key))->error();
    }
    // Spins the event loop until done has been emitted exactly once, for at most 5 seconds. Two
    // emissions before the check would make the count 2 and end in a timeout, so a double close
    // fails as well.
    bool waitClosed() const
    {
        return QTest::qWaitFor([this] { return results->size() == 1; }, 5000);
    }
    bool waitIdle() const
    {
        return QTest::qWaitFor([this] { return !dialog->isSaving(); }, 5000);
    }

    std::unique_ptr<QWidget> window;
    // This struct does not delete the dialog; the window is handed to it as its first constructor
    // argument.
    ProductFormDialog *dialog = nullptr;
    // Declared last so that it is destroyed first, while the window and the dialog still exist.
    std::unique_ptr<QSignalSpy> results;
};

// A stored product in the mixed shapes the form must read: the price is text with a thousands
// comma while the other figures are numbers. The two quantities differ on purpose of the checks:
// 30 storage units of 3 make the 90 available, so a test can tell which of them the form shows.
// There is no base_unit, no is_active and no barcode.
QJsonObject storedProduct()
{
    return QJsonObject{{QStringLiteral("id"), 70},
                       {QStringLiteral("trade_name"), QStringLiteral("أموكسيسيلين")},
                       {QStringLiteral("selling_price"), QStringLiteral("6,000")},
                       {QStringLiteral("average_cost"), 1400},
                       {QStringLiteral("available_quantity"), 90},
                       {QStringLiteral("storage_quantity"), 30},
                       {QStringLiteral("min_stock"), 10},
                       {QStringLiteral("storage_unit"), QStringLiteral("علبة")},
                       {QStringLiteral("carton_unit"), QStringLiteral("كرتونة")},
                       {QStringLiteral("units_per_storage"), 3},
                       {QStringLiteral("packs_per_carton"), 20},
                       {QStringLiteral("auto_pricing"), true},
                       {QStringLiteral("profit_margin"), 15},
                       {QStringLiteral("expiry_date"), QStringLiteral("2027-01-01")},
                       {QStringLiteral("image"), QStringLiteral("http://127.0.0.1:9/a.png")}};
}

// Writes a real image file and returns its path. The name is fixed, so repeated calls with one
// directory overwrite the same file and return equal paths, which the tests compare against. The
// file lasts as long as the QTemporaryDir, which must therefore outlive the upload.
QString pngAt(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before saving.
    image.fill(Qt::red);
    image.save(path);
    return path;
}

} // namespace

// Holds no members: tests that need a server build their own bench, so requests counted in one
// test cannot come from another.
class TestProductFormDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_productformdialog")); }

    // QtTest runs the slots in the order declared here. A slot named x_data fills the table for x
    // and is not run as a test itself, so the two names must stay in step.
    void sellPreview_data();
    void sellPreview();
    void previewFollowsTheTypedCost();
    void numberText_data();
    void numberText();
    void newProductBody();
    void editBodySendsQuantityOnlyWhenChanged_data();
    void editBodySendsQuantityOnlyWhenChanged();
    void createdId_data();
    void createdId();

    void opensOnTheStoredProduct();
    void checksAtSave_data();
    void checksAtSave();
    void editRefusesAQuantityThatIsNoStock_data();
    void editRefusesAQuantityThatIsNoStock();
    void previewFollowsCostAndSwitch();
    void pickAndRemoveAreMutual();
    void bodyScrollsToTheFocusedField();

    void createsThenUploadsTheImage();
    void editWithoutImageSendsNoImageRequest();
    void refusedSaveShowsTheBox_data();
    void refusedSaveShowsTheBox();
    void retryAfterAFailedImageDoesNotCreateAgain();
    void createWithoutIdStillCloses();
    void lostCreateAnswerIsReadBack_data();
    void lostCreateAnswerIsReadBack();
};

// Expected prices are cost × units × (1 + margin / 100). A whole result is written without
// decimals, any other with two.
void TestProductFormDialog::sellPreview_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("units");
    QTest::addColumn<double>("margin");
    QTest::addColumn<QString>("price"); // empty: left as it was

    // 333 × 1 × 1.1 = 366.3, padded to two decimals.
    QTest::addRow("333") << "333"
                         << "1" << 10.0 << "366.30";
    // In doubles 100 × 1.1 is 110.00000000000001, which is not whole, hence "110.00". 1000 × 1.1
    // rounds to exactly 1100, so the rows built on it show no decimals.
    QTest::addRow("100 just above 110") << "100"
                                        << "1" << 10.0 << "110.00";
    QTest::addRow("1000 x 10") << "1000"
                               << "10" << 10.0 << "11000";
    // Without the replacement by 1 the price would be 100 × 0.0005 × 1.1 = 0.055.
    QTest::addRow("units below 0.001 count as 1") << "100"
                                                  << "0.0005" << 10.0 << "110.00";
    QTest::addRow("units unreadable count as 1") << "1000"
                                                 << "abc" << 10.0 << "1100";
    // 1250 × 3 = 3750, and 3750 × 1.15 = 4312.5.
    QTest::addRow("margin 15") << "1250"
                               << "3" << 15.0 << "4312.50";
    QTest::addRow("thousands comma") << "1,000"
                                     << "1" << 10.0 << "1100";
    // A cost that is missing, zero or negative gives no preview at all, rather than a price of 0.
    QTest::addRow("no cost") << ""
                             << "1" << 10.0 << "";
    QTest::addRow("zero cost") << "0"
                               << "1" << 10.0 << "";
    QTest::addRow("negative cost") << "-5"
                                   << "1" << 10.0 << "";
    QTest::addRow("Arabic-Indic digits") << "٣٣٣"
                                         << "١" << 10.0 << "366.30";
    // The cost uses the Arabic thousands separator and the units use the extended (Persian)
    // digits, a different Unicode range from the row above: 1000 × 10 × 1.1 = 11000.
    QTest::addRow("Arabic separators") << "١٬٠٠٠"
                                       << "۱۰" << 10.0 << "11000";
}

// The price follows the cost as it is typed, and shows nothing while the cost cannot be read:
// never the figure an earlier cost gave.
void TestProductFormDialog::previewFollowsTheTypedCost()
{
    InventoryTestBench bench;
    Form fresh(bench, std::nullopt);
    QLineEdit *cost = fresh.edit("average_cost");
    QLineEdit *price = fresh.edit("selling_price");
    // A new product starts with auto pricing on, one unit per storage unit and a 10 % margin, so
    // 100 gives 110.00.
    cost->setText(QStringLiteral("100"));
    QCOMPARE(price->text(), QStringLiteral("110.00"));
    cost->setText(QStringLiteral("٣٣٣"));
    QCOMPARE(price->text(), QStringLiteral("366.30"));
    // Unreadable text empties the price. A cost that is cleared is treated differently:
    // previewFollowsCostAndSwitch() shows that the price then stays.
    cost->setText(QStringLiteral("abc"));
    QCOMPARE(price->text(), QString());
    cost->setText(QStringLiteral("100"));
    QCOMPARE(price->text(), QStringLiteral("110.00"));
    // 1e308 × 1.1 still fits in a double, yet the form is expected to show no price for it.
    cost->setText(QStringLiteral("1e308"));
    QCOMPARE(price->text(), QString());
}

void TestProductFormDialog::sellPreview()
{
    QFETCH(QString, cost);
    QFETCH(QString, units);
    QFETCH(double, margin);
    QFETCH(QString, price);
    // sellPreview() returns an optional. No value is folded into an empty string here, which is
    // how the table writes "no preview".
    QCOMPARE(ProductFormDialog::sellPreview(cost, units, margin).value_or(QString()), price);
}

void TestProductFormDialog::numberText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("fallback");
    QTest::addColumn<QString>("text");
    QTest::addRow("integer") << QJsonValue(12) << 0.0 << "12";
    QTest::addRow("real") << QJsonValue(12.5) << 0.0 << "12.5";
    // The text is parsed and written anew, so the comma is gone from the result.
    QTest::addRow("text with comma") << QJsonValue(QStringLiteral("1,250")) << 0.0 << "1250";
    QTest::addRow("absent") << QJsonValue(QJsonValue::Undefined) << 0.0 << "0";
    // QJsonValue() is JSON null, while the row above uses Undefined; both take the fallback.
    QTest::addRow("absent with fallback") << QJsonValue() << 1.0 << "1";
    // Text that is no number takes the fallback too, not 0.
    QTest::addRow("words") << QJsonValue(QStringLiteral("abc")) << 1.0 << "1";
}

void TestProductFormDialog::numberText()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, fallback);
    QFETCH(QString, text);
    QCOMPARE(ProductFormDialog::numberText(value, fallback), text);
}

// Builds the body for a create from untidy entries. The name is trimmed, "1,500" becomes 1500.0,
// the unreadable cost becomes 0.0, and the blank storage unit gets its default word. Units of
// 0.0005 are sent as 1, the same rule as in sellPreview(). The blank expiry leaves its key out
// altogether.
void TestProductFormDialog::newProductBody()
{
    Entries e;
    e.tradeName = QStringLiteral("  شاش طبي ");
    e.sellingPrice = QStringLiteral("1,500");
    e.averageCost = QStringLiteral("abc");
    e.minStock = QStringLiteral("5");
    e.storageUnit = QStringLiteral("  ");
    e.unitsPerStorage = QStringLiteral("0.0005");
    e.packsPerCarton = QStringLiteral("12");
    e.quantity = QStringLiteral("7");
    e.expiry = QStringLiteral(" ");
    const QByteArray body = ProductFormDialog::saveBody(e, false).toJson();
    // Compared byte for byte, so key order and number style count: 1500.0 keeps its decimal while
    // the replaced units are a plain 1. A QJsonObject would sort the keys, so parsing the body
    // first would lose this check.
    QCOMPARE(body,
             QByteArray(R"({"trade_name":"شاش طبي","scientific_name":"","barcode":"","sku":"",)"
                        R"("selling_price":1500.0,"average_cost":0.0,"min_stock":5.0,)"
                        R"("storage_unit":"باكيت","base_unit":"شريط","carton_unit":"كارتون",)"
                        R"("units_per_storage":1,"packs_per_carton":12.0,"auto_pricing":true,)"
                        R"("quantity":7.0})"));
}

void TestProductFormDialog::editBodySendsQuantityOnlyWhenChanged_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("active");
    // The active flag is set opposite to the changed flag, so the two rows cover both values of
    // is_active as well.
    QTest::addRow("unchanged") << false << true;
    QTest::addRow("changed") << true << false;
}

void TestProductFormDialog::editBodySendsQuantityOnlyWhenChanged()
{
    QFETCH(bool, changed);
    QFETCH(bool, active);
    Entries e;
    e.tradeName = QStringLiteral("x");
    e.quantity = QStringLiteral("5");
    e.expiry = QStringLiteral("2027-02-01");
    e.quantityChanged = changed;
    e.isActive = active;
    const QByteArray body = ProductFormDialog::saveBody(e, true).toJson();
    // set_quantity, when sent, stands between the expiry date and is_active. In the unchanged tail
    // those two are adjacent, which leaves no room for it there.
    const QByteArray tail
        = changed ? R"("expiry_date":"2027-02-01","set_quantity":5.0,"is_active":false})"
                  : R"("expiry_date":"2027-02-01","is_active":true})";
    QVERIFY2(body.endsWith(tail), body.constData());
    // The search includes the quotes, so "set_quantity" does not match. The plain key belongs to a
    // create and must not appear in an edit.
    QVERIFY(!body.contains("\"quantity\""));
}

// createdId() looks for data.product.id, then for data.id, and answers 0 when neither can be read.
void TestProductFormDialog::createdId_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<qint64>("id");
    // Wraps a value in the server's success envelope, so that each row states just what differs
    // under "data".
    const auto data = [](const QJsonValue &value) {
        return QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("data"), value}};
    };
    // Both ids are present: 9 from the product wins over 3 beside it.
    QTest::addRow("product id first")
        << data(QJsonObject{{QStringLiteral("product"), QJsonObject{{QStringLiteral("id"), 9}}},
                            {QStringLiteral("id"), 3}})
        << qint64(9);
    // An id sent as text is read as a number.
    QTest::addRow("data id") << data(QJsonObject{{QStringLiteral("id"), QStringLiteral("12")}})
                             << qint64(12);
    QTest::addRow("product without id falls to data id")
        << data(QJsonObject{{QStringLiteral("product"), QJsonObject()}, {QStringLiteral("id"), 4}})
        << qint64(4);
    QTest::addRow("none") << data(QJsonValue()) << qint64(0);
    QTest::addRow("not a number") << data(QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}})
                                  << qint64(0);
}

void TestProductFormDialog::createdId()
{
    QFETCH(QJsonObject, answer);
    QFETCH(qint64, id);
    QCOMPARE(ProductFormDialog::createdId(answer), id);
}

// Opens one form on a stored product and one for a new product, and checks right after opening how
// fields, switches and captions differ.
void TestProductFormDialog::opensOnTheStoredProduct()
{
    InventoryTestBench bench;
    QJsonObject product = storedProduct();
    product.insert(QStringLiteral("auto_pricing"), 1); // not the boolean: off
    product.insert(QStringLiteral("is_active"), 0);    // not the boolean false: active
    Form form(bench, product);
    QVERIFY(form.dialog->isEdit());
    QCOMPARE(PosFind::child<QLabel>(form.dialog, "productFormTitle")->text(),
             QStringLiteral("تعديل المادة"));
    QVERIFY(!form.dialog->autoPricing());
    QVERIFY(form.dialog->isActive());
    // The active switch is for edits; the new form further down must hide it.
    QVERIFY(PosFind::child<PosSwitch>(form.dialog, "productActive")->isVisible());
    // The stored "6,000" goes through the number reader and loses its comma.
    QCOMPARE(form.edit("selling_price")->text(), QStringLiteral("6000"));
    // Editable because auto pricing is off here; with it on, as in the new form below, the price
    // field is locked.
    QVERIFY(form.edit("selling_price")->isEnabled());
    QCOMPARE(form.edit("quantity")->text(), QStringLiteral("30")); // storage units first
    QCOMPARE(form.edit("expiry_date")->text(), QString());         // not read
    QCOMPARE(form.edit("carton_unit")->text(), QStringLiteral("كرتونة"));
    // The stored product has no base unit, so this is the form's default word.
    QCOMPARE(form.edit("base_unit")->text(), QStringLiteral("شريط"));
    QCOMPARE(form.dialog->field(QStringLiteral("quantity"))->caption(),
             QStringLiteral("الكمية الحالية"));
    // Checked without waiting for a picture: a stored image address is enough for it to be true.
    QVERIFY(form.dialog->showsImage());

    Form fresh(bench, std::nullopt);
    QVERIFY(!fresh.dialog->isEdit());
    QVERIFY(fresh.dialog->autoPricing());
    QVERIFY(!fresh.edit("selling_price")->isEnabled());
    QVERIFY(!PosFind::child<PosSwitch>(fresh.dialog, "productActive")->isVisible());
    QCOMPARE(fresh.edit("min_stock")->text(), QStringLiteral("0"));
    QCOMPARE(fresh.edit("units_per_storage")->text(), QStringLiteral("1"));
    QCOMPARE(fresh.dialog->field(QStringLiteral("quantity"))->caption(),
             QStringLiteral("الكمية الابتدائية"));
    QVERIFY(!PosFind::child<PosTextButton>(fresh.dialog, "productRemoveImage")->isVisible());
}

// One row is one field set to one text. An empty error means that save() must leave that field
// without a complaint.
void TestProductFormDialog::checksAtSave_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("autoPricing");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    const QString above0 = QStringLiteral("يجب أن يكون أكبر من صفر");
    QTest::addRow("trade name blank") << false << true << "trade_name"
                                      << "   " << QStringLiteral("الاسم التجاري مطلوب");
    QTest::addRow("packs zero") << false << true << "packs_per_carton"
                                << "0" << above0;
    QTest::addRow("units letters") << true << true << "units_per_storage"
                                   << "abc" << above0;
    // The check only asks for more than zero, so 0.0005 passes here although the body then sends 1
    // in its place.
    QTest::addRow("units tiny passes") << false << true << "units_per_storage"
                                       << "0.0005" << QString();
    // With auto pricing off nobody else supplies the price, so a new product must have one typed.
    // The edit row below shows that an update does not demand it.
    QTest::addRow("price required by hand") << false << false << "selling_price"
                                            << "" << QStringLiteral("مطلوب");
    QTest::addRow("price not required with auto pricing") << false << true << "selling_price"
                                                          << "" << QString();
    QTest::addRow("edit price not checked") << true << false << "selling_price"
                                            << "" << QString();
    QTest::addRow("new quantity letters")
        << false << true << "quantity"
        << "abc" << QStringLiteral("أدخل كمية صحيحة (صفر أو أكثر)");
}

void TestProductFormDialog::checksAtSave()
{
    QFETCH(bool, edit);
    QFETCH(bool, autoPricing);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);

    InventoryTestBench bench;
    QJsonObject product = storedProduct();
    product.insert(QStringLiteral("auto_pricing"), autoPricing);
    // The explicit optional gives the conditional a common type; a bare QJsonObject and
    // std::nullopt would not compile together.
    Form form(bench, edit ? std::optional<QJsonObject>(product) : std::nullopt);
    // A new form has no name yet, which would raise an error of its own. The field under test is
    // written later, so the blank name row still overwrites this one.
    if (!edit)
        form.edit("trade_name")->setText(QStringLiteral("اسم"));
    // click() toggles, so it is done only when the form is not already in the wanted state. An
    // edit takes the state from the product, whereas a new form starts with it on.
    if (form.dialog->autoPricing() != autoPricing)
        PosFind::child<PosSwitch>(form.dialog, "productAutoPricing")->click();
    form.dialog->field(field)->lineEdit()->setText(text);
    // Forgets what opening the form requested, so that the count below covers save() alone.
    bench.server.clearRequests();
    form.dialog->save();
    // Read with no wait in between: field errors must be set by the time save() returns.
    QCOMPARE(form.dialog->field(field)->error(), error);
    if (!error.isEmpty()) {
        QVERIFY(!form.dialog->isSaving());
        // A request would reach the fake server only through the event loop. Counting at once
        // would give 0 even if one had been sent.
        QTest::qWait(50);
        QCOMPARE(bench.server.requests().size(), 0);
    }
}

void TestProductFormDialog::editRefusesAQuantityThatIsNoStock_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addRow("letters") << "abc";
    QTest::addRow("negative") << "-3";
    // An emptied field is refused like letters; it does not mean "leave the stock alone".
    QTest::addRow("emptied") << "";
}

// The stock is replaced by what the form sends: an unreadable figure must not become 0.
void TestProductFormDialog::editRefusesAQuantityThatIsNoStock()
{
    QFETCH(QString, quantity);
    InventoryTestBench bench;
    Form form(bench, storedProduct());
    form.edit("quantity")->setText(quantity);
    bench.server.clearRequests();
    form.dialog->save();
    QCOMPARE(form.error("quantity"), QStringLiteral("أدخل كمية صحيحة (صفر أو أكثر)"));
    QTest::qWait(50);
    // Counts updates of product 70 only, so other traffic, such as loading a picture, cannot
    // disturb the check.
    QCOMPARE(bench.server.count("PUT", QStringLiteral("inventory/70")), 0);
}

void TestProductFormDialog::previewFollowsCostAndSwitch()
{
    InventoryTestBench bench;
    // Opening runs no preview: the stored price stands.
    Form form(bench, storedProduct());
    // A preview at opening would have replaced this by 1400 × 3 × 1.15 = 4830.
    QCOMPARE(form.edit("selling_price")->text(), QStringLiteral("6000"));
    // The product's margin (15) and the units per storage unit (3).
    form.edit("average_cost")->setText(QStringLiteral("1000"));
    // 1000 × 3 × 1.15 = 3450.
    QCOMPARE(form.edit("selling_price")->text(), QStringLiteral("3450"));
    form.edit("units_per_storage")->setText(QStringLiteral("1"));
    // Changing the units alone runs the preview again: 1000 × 1 × 1.15 = 1150.
    QCOMPARE(form.edit("selling_price")->text(), QStringLiteral("1150"));
    // Off: the text stays and the field is editable; packs change nothing.
    PosFind::child<PosSwitch>(form.dialog, "productAutoPricing")->click();
    QVERIFY(form.edit("selling_price")->isEnabled());
    form.edit("average_cost")->setText(QStringLiteral("2000"));
    form.edit("packs_per_carton")->setText(QStringLiteral("6"));
    QCOMPARE(form.edit("selling_price")->text(), QStringLiteral("1150"));
    // On again: the preview runs at once.
    PosFind::child<PosSwitch>(form.dialog, "productAutoPricing")->click();
    // The cost typed while the switch was off now counts: 2000 × 1 × 1.15 = 2300.
    QCOMPARE(form.edit("selling_price")->text(), QStringLiteral("2300"));
    // A cost emptied leaves the price.
    form.edit("average_cost")->clear();
    QCOMPARE(form.edit("selling_price")->text(), QStringLiteral("2300"));

    // A new product uses 10 %.
    Form fresh(bench, std::nullopt);
    fresh.edit("average_cost")->setText(QStringLiteral("333"));
    QCOMPARE(fresh.edit("selling_price")->text(), QStringLiteral("366.30"));
}

// Picking a file and removing the image cancel each other, so a save never has to do both. The
// steps go remove, pick, remove, then pick again through the file dialog.
void TestProductFormDialog::pickAndRemoveAreMutual()
{
    InventoryTestBench bench;
    QTemporaryDir dir;
    Form form(bench, storedProduct());
    form.dialog->removeImage();
    // The stored image is only marked for removal here; nothing has been saved yet.
    QVERIFY(form.dialog->removesImage());
    QVERIFY(!form.dialog->showsImage());
    QVERIFY(!PosFind::child<PosTextButton>(form.dialog, "productRemoveImage")->isVisible());
    // Picking withdraws the removal and brings the remove button back.
    form.dialog->setPickedImage(pngAt(dir));
    QVERIFY(!form.dialog->removesImage());
    QVERIFY(form.dialog->showsImage());
    QVERIFY(PosFind::child<PosTextButton>(form.dialog, "productRemoveImage")->isVisible());
    form.dialog->removeImage();
    QVERIFY(form.dialog->pickedImagePath().isEmpty());

    // Picked through Qt's own file dialog.
    form.dialog->pickImage();
    // The file dialog is answered after pickImage() has returned, so pickImage() must not block
    // until the user chooses. A modal call that waits would hang this test.
    QVERIFY(InventoryTestBench::answerFileDialog(form.window.get(), pngAt(dir)));
    // The chosen path may arrive in a later turn of the event loop, hence the retrying compare.
    QTRY_COMPARE(form.dialog->pickedImagePath(), pngAt(dir));
    QVERIFY(!form.dialog->removesImage());
    // Cancelled: nothing changes.
    form.dialog->pickImage();
    QVERIFY(InventoryTestBench::answerFileDialog(form.window.get(), QString()));
    // No change is expected, so there is no condition to wait for; a short fixed wait gives a
    // wrong change time to show.
    QTest::qWait(50);
    QCOMPARE(form.dialog->pickedImagePath(), pngAt(dir));
}

void TestProductFormDialog::bodyScrollsToTheFocusedField()
{
    InventoryTestBench bench;
    Form form(bench, std::nullopt);
    // Form opens the window 900 high; at 700 the form overflows and there is something to scroll.
    form.window->resize(1200, 700);
    // Positions are measured below, so the opening animation has to be finished first.
    QVERIFY(AnimationWait::over(form.dialog)); // opened
    PosScrollColumn *column = PosFind::child<PosScrollColumn>(form.dialog, "productFormScroll");
    // Laid out again for the lower window: the form no longer fits.
    QTRY_VERIFY2(PosFind::child<QScrollBar>(column, "scrollBar")->maximum() > 0,
                 qPrintable(QString::number(column->contentHeight())));
    // Focus alone must bring the field into view; the test does not touch the scroll bar.
    form.edit("min_stock")->setFocus();
    // Measured anew at each retry, in the column's own coordinates, so 0 is the top of the visible
    // area.
    const auto place = [&] { return form.edit("min_stock")->mapTo(column, QPoint(0, 0)).y(); };
    // Wholly visible means top edge at or below 0 and bottom edge within the column's height. It
    // is retried because the scroll need not be finished when setFocus() returns.
    QTRY_VERIFY2(place() >= 0 && place() + form.edit("min_stock")->height() <= column->height(),
                 qPrintable(QString::number(place())));
}

// A save with a picked image takes two requests: the create first, since the upload's route needs
// the new id, then the image.
void TestProductFormDialog::createsThenUploadsTheImage()
{
    InventoryTestBench bench;
    QTemporaryDir dir;
    Form form(bench, std::nullopt);
    form.edit("trade_name")->setText(QStringLiteral("جهاز قياس السكر"));
    form.edit("average_cost")->setText(QStringLiteral("100"));
    form.dialog->setPickedImage(pngAt(dir));
    form.dialog->save();
    QVERIFY(form.waitClosed());
    QCOMPARE(form.results->first().first().toBool(), true);

    const QList<RecordedRequest> created
        = bench.server.requests("POST", QStringLiteral("inventory"));
    QCOMPARE(created.size(), 1);
    const QJsonObject body = created.first().jsonBody();
    // The body carries the unrounded product 100 × 1.1, not the text "110.00" in the field.
    // QCOMPARE allows doubles a tiny relative difference.
    QCOMPARE(body.value(QLatin1String("selling_price")).toDouble(), 110.00000000000001);
    QCOMPARE(body.value(QLatin1String("quantity")).toDouble(), 0.0);
    QVERIFY(!body.contains(QLatin1String("set_quantity")));
    // The image goes to the id the server gave, as an upload.
    QList<RecordedRequest> images;
    // The id is chosen by the server, so the upload is found by the end of its route instead of by
    // a full path.
    const QList<RecordedRequest> all = bench.server.requests();
    for (const RecordedRequest &request : all) {
        if (request.route.endsWith(QLatin1String("/image")))
            images.append(request);
    }
    QCOMPARE(images.size(), 1);
    // The route reads inventory/<id>/image, so segment 1 is the id. value() yields an empty string
    // when the segment is missing, which becomes 0 and fails the check instead of crashing.
    QVERIFY(images.first().segments().value(1).toLongLong() >= 5001);
    // The raw multipart body is searched: the file goes under its own name, and without the
    // removal flag.
    QVERIFY(images.first().body.contains("filename=\"photo.png\""));
    QVERIFY(!images.first().body.contains("remove_image"));
}

void TestProductFormDialog::editWithoutImageSendsNoImageRequest()
{
    InventoryTestBench bench;
    // A standing answer for updates of any product. The reply needs no content for the dialog to
    // count the save as done.
    bench.server.on("PUT", QStringLiteral("inventory/*"), FakeReply::ok(QJsonObject()));
    Form form(bench, storedProduct());
    form.edit("trade_name")->setText(QStringLiteral("اسم جديد"));
    form.dialog->save();
    QVERIFY(form.waitClosed());
    QCOMPARE(form.results->first().first().toBool(), true);
    const QList<RecordedRequest> puts
        = bench.server.requests("PUT", QStringLiteral("inventory/70"));
    QCOMPARE(puts.size(), 1);
    // A name edit leaves the stock alone.
    QVERIFY(!puts.first().jsonBody().contains(QLatin1String("set_quantity")));
    // The product has a stored image, but it was neither replaced nor removed, so there is nothing
    // to send for it.
    QCOMPARE(bench.server.count("POST", QStringLiteral("inventory/70/image")), 0);
}

void TestProductFormDialog::refusedSaveShowsTheBox_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");
    // The HTTP request itself succeeds here; it is the false status in the body that makes it a
    // refusal.
    QTest::addRow("status false") << FakeReply::json(
        QJsonObject{{QStringLiteral("status"), false},
                    {QStringLiteral("message"), QStringLiteral("الباركود مستخدم")}})
                                  << QStringLiteral("الباركود مستخدم");
    // Without a reason from the server the dialog falls back to its own general text.
    QTest::addRow("status false without message")
        << FakeReply::json(QJsonObject{{QStringLiteral("status"), false}})
        << QStringLiteral("تعذر حفظ المنتج");
    QTest::addRow("422 with message")
        << FakeReply::error(422, QStringLiteral("بيانات ناقصة")) << QStringLiteral("بيانات ناقصة");
    // The update may have reached the server: the dialog says so rather than "unreachable".
    QTest::addRow("dropped after sending")
        << FakeReply::dropped() << PosErrorText::resetAfterSendText();
}

// After a refusal the form must stay open, idle and unreported, so that the user can correct it
// and save again.
void TestProductFormDialog::refusedSaveShowsTheBox()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    InventoryTestBench bench;
    bench.server.enqueue("PUT", QStringLiteral("inventory/70"), reply);
    Form form(bench, storedProduct());
    form.dialog->save();
    // done is not emitted on a refusal, so the message is the sign that the reply has been
    // handled.
    QVERIFY(QTest::qWaitFor([&] { return !form.dialog->message().isEmpty(); }, 5000));
    QCOMPARE(form.dialog->message(), message);
    QVERIFY(PosFind::child<QLabel>(form.dialog, "productFormMessage")->isVisible());
    QCOMPARE(PosFind::child<QLabel>(form.dialog, "productFormMessage")->text(), message);
    QVERIFY(!form.dialog->isSaving());
    QVERIFY(form.dialog->isOpen());
    QCOMPARE(form.results->size(), 0);
}

// A created product whose image failed: the retry must not make a second product.
void TestProductFormDialog::retryAfterAFailedImageDoesNotCreateAgain()
{
    InventoryTestBench bench;
    QTemporaryDir dir;
    bench.server.on("POST", QStringLiteral("inventory"), [](const RecordedRequest &) {
        return FakeReply::ok(
            QJsonObject{{QStringLiteral("product"), QJsonObject{{QStringLiteral("id"), 321}}}});
    });
    // The queued error answers the first upload and is then used up; the standing reply set next
    // answers the retry.
    bench.server.enqueue("POST",
                         QStringLiteral("inventory/321/image"),
                         FakeReply::error(500, QStringLiteral("disk full")));
    bench.server.on("POST", QStringLiteral("inventory/321/image"), FakeReply::ok(QJsonObject()));
    Form form(bench, std::nullopt);
    form.edit("trade_name")->setText(QStringLiteral("منتج"));
    form.edit("average_cost")->setText(QStringLiteral("100"));
    form.dialog->setPickedImage(pngAt(dir));
    form.dialog->save();
    QVERIFY(QTest::qWaitFor([&] { return !form.dialog->message().isEmpty(); }, 5000));
    // Only the beginning is fixed, so the text may go on with the reason for the failure.
    QVERIFY(
        form.dialog->message().startsWith(QStringLiteral("تم حفظ المنتج، لكن تعذر حفظ الصورة")));
    // Once the create has succeeded the dialog turns itself into an edit of product 321. That is
    // what keeps the next save from creating again.
    QVERIFY(form.dialog->isEdit());
    QCOMPARE(form.dialog->productId(), std::optional<qint64>(321));
    QCOMPARE(PosFind::child<QLabel>(form.dialog, "productFormTitle")->text(),
             QStringLiteral("تعديل المادة"));
    QCOMPARE(form.results->size(), 0);

    form.dialog->save();
    QVERIFY(form.waitClosed());
    QCOMPARE(form.results->first().first().toBool(), true);
    // Over both saves there is one create and no update, as nothing but the image was outstanding.
    // The two uploads are the failed one and its retry.
    QCOMPARE(bench.server.count("POST", QStringLiteral("inventory")), 1);
    QCOMPARE(bench.server.count("PUT", QStringLiteral("inventory/321")), 0);
    QCOMPARE(bench.server.count("POST", QStringLiteral("inventory/321/image")), 2);
}

// The server accepts the product but names no id. An upload would have no route to go to, so the
// dialog reports success and closes without sending the picked image.
void TestProductFormDialog::createWithoutIdStillCloses()
{
    InventoryTestBench bench;
    QTemporaryDir dir;
    bench.server.on("POST", QStringLiteral("inventory"), FakeReply::ok(QJsonObject()));
    Form form(bench, std::nullopt);
    form.edit("trade_name")->setText(QStringLiteral("منتج"));
    form.dialog->setPickedImage(pngAt(dir));
    form.dialog->save();
    QVERIFY(form.waitClosed());
    QCOMPARE(form.results->first().first().toBool(), true);
    const QList<RecordedRequest> all = bench.server.requests();
    for (const RecordedRequest &request : all)
        QVERIFY(!request.route.endsWith(QLatin1String("/image")));
}

// The first POST loses its answer in each row. "recorded" says whether the server made the product
// before the connection went; the empty barcode forces the lookup by name.
void TestProductFormDialog::lostCreateAnswerIsReadBack_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<bool>("recorded");
    QTest::addRow("made, found by its barcode") << QStringLiteral("6221234567890") << true;
    QTest::addRow("made, found by its name") << QString() << true;
    QTest::addRow("not made") << QStringLiteral("6221234567890") << false;
}

void TestProductFormDialog::lostCreateAnswerIsReadBack()
{
    QFETCH(QString, barcode);
    QFETCH(bool, recorded);
    InventoryTestBench bench;
    // The catalogue keeps every product made, and the search finds them.
    auto made = std::make_shared<QJsonArray>();
    // Both handlers hold the list by shared pointer, so it stays alive as long as either of them
    // and the test sees what they recorded.
    bench.server.on("POST", QStringLiteral("inventory"), [made](const RecordedRequest &request) {
        QJsonObject product = request.jsonBody();
        // Ids count up from 321, so a product made twice would get 322 and stay distinct.
        product.insert(QStringLiteral("id"), 321 + made->size());
        made->append(product);
        return FakeReply::ok(QJsonObject{{QStringLiteral("product"), product}});
    });
    bench.server.on(
        "GET", QStringLiteral("inventory/search"), [made](const RecordedRequest &request) {
            const QString term = request.queryValue(QStringLiteral("q"));
            QJsonArray found;
            for (const QJsonValue &product : std::as_const(*made)) {
                // A match is an equal barcode or a name containing the term, so either kind of
                // lookup by the dialog can succeed.
                if (product[QLatin1String("barcode")].toString() == term
                    || product[QLatin1String("trade_name")].toString().contains(term))
                    found.append(product);
            }
            return FakeReply::ok(found);
        });
    // actThenDrop() lets the handler above record the product and then cuts the connection; a
    // queued drop cuts it without recording. The dialog sees the same failure in both cases.
    if (recorded)
        bench.server.actThenDrop("POST", QStringLiteral("inventory"));
    else
        bench.server.enqueue("POST", QStringLiteral("inventory"), FakeReply::dropped());
    Form form(bench, std::nullopt);
    form.edit("trade_name")->setText(QStringLiteral("شراب السعال"));
    form.edit("barcode")->setText(barcode);
    form.edit("average_cost")->setText(QStringLiteral("100"));
    form.edit("quantity")->setText(QStringLiteral("12"));
    form.dialog->save();
    QVERIFY(QTest::qWaitFor([&] { return !form.dialog->message().isEmpty(); }, 5000));
    // The text is the same in both rows, because the client cannot tell whether the product was
    // made.
    QCOMPARE(form.dialog->message(), PosErrorText::resetAfterSendText());

    // Edited, then saved again: the product made by the lost attempt is found, not made twice.
    form.edit("average_cost")->setText(QStringLiteral("110"));
    form.dialog->save();
    QVERIFY(form.waitClosed());
    QCOMPARE(form.results->first().first().toBool(), true);
    // One product in either row: found again after the lost answer, or made by the second POST.
    QCOMPARE(made->size(), 1);
    const QList<RecordedRequest> posts = bench.server.requests("POST", QStringLiteral("inventory"));
    // If the product was recorded, the second save finds it and sends no new create. If not, the
    // create has to be sent again.
    QCOMPARE(posts.size(), recorded ? 1 : 2);
    // The repeated create must carry the key of the first, although the cost changed from 100 to
    // 110 in between, so that a server can recognise both as one attempt.
    if (!recorded)
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestProductFormDialog)
#include "tst_productformdialog.moc"
