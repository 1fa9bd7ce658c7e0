/*
 * Drives the supplier-support form through its widgets and its public calls, with a fake server
 * answering the requests. A test makes a SupplierFormBench, opens the form on it through Form,
 * waits for the first invoice load, fills the fields in and saves. The outcome is read in three
 * places: the recorded POST body, the bench's toast text, and the answer the form gives its
 * opener. Tests that need a late, failed or refused answer queue it on bench.server before the
 * step that sends the request. No bench is shared, so the tests do not depend on one another.
 */
#include "animationwait.h"
#include "core/api/poserrortext.h"
#include "core/utils/posmoney.h"
#include "core/utils/postext.h"
#include "features/suppliers/supplierproductsearch.h"
#include "features/suppliers/suppliersupportscreen.h"
#include "posfind.h"
#include "refusedreads.h"
#include "shared/widgets/posbusybutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/possearchfield.h"
#include "shared/widgets/postextbutton.h"
#include "state/branchprovider.h"
#include "supplierformbench.h"
#include "testenvironment.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace {

// The fake server counts, queues and records requests under these paths, so the same constant both
// sets up a reply and checks what was sent.
const QString route = QStringLiteral("supplier-supports");
const QString searchRoute = QStringLiteral("inventory/search");

// Builds an invoice list with the given ids in the given order: 5101 becomes invoice "F-5101" with
// a total of 1000. Tests tell two lists apart by these ids.
FakeReply invoices(std::initializer_list<qint64> ids)
{
    QJsonArray items;
    for (qint64 id : ids)
        items.append(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("invoice_number"), QStringLiteral("F-%1").arg(id)},
                                 {QStringLiteral("total_amount"), 1000}});
    return FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
}

// Formats an expected amount as the preview labels show it, with the left-to-right isolation
// included. Those marks are invisible but part of the label's text, so a plain number would not
// compare equal.
QString figure(double value)
{
    return posIsolateLtr(PosMoney::formatNumber(value));
}

// Opens the form and fills in the choices a save needs. The bench has to outlive it, since the
// window and registry the screen is opened on belong to the bench.
struct Form
{
    // Opening goes through bench.listen(), and the tests read the form's outcome from bench.answer
    // and bench.answers afterwards. With no supplier given, the form starts on supplier 21.
    explicit Form(SupplierFormBench &bench, std::optional<qint64> supplier = 21)
        : screen(bench.listen(
            SupplierSupportScreen::open(bench.window.get(), bench.registry.get(), supplier)))
    {}
    // Invoice 5102 of supplier 21 and product 102 (its last purchase price is 1450.5).
    void complete() const
    {
        // Works only once the invoices are loaded, because choosing an invoice that is not in the
        // list leaves the choice empty. Tests therefore call waitLoaded() before complete().
        screen->chooseInvoice(5102);
        // Picking the product also writes its last purchase price, 1450.5, into the cost field. A
        // test that wants another cost sets it after complete().
        screen->pickProduct(
            QJsonObject{{QStringLiteral("id"), 102},
                        {QStringLiteral("trade_name"), QStringLiteral("أموكسيسيلين")},
                        {QStringLiteral("last_purchase_price"), 1450.5}});
    }

    // Not owned here: Form has no destructor and does not delete the screen.
    SupplierSupportScreen *screen;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a slot once for each row
// that its _data slot adds.
class TestSupplierSupportScreen : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test, so the environment is ready by the time a bench is made.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_suppliersupportscreen")); }

    void savesTheBodyInOrder_data();
    void savesTheBodyInOrder();
    void previewFollowsTheType_data();
    void previewFollowsTheType();
    void pickingAProduct_data();
    void pickingAProduct();
    void searchShowsTheLatestSixResults();
    void incompleteIsRefused();
    void supplierChangeDropsTheOtherSuppliersInvoices();
    void failedInvoiceLoadIsTriedAgain();
    void refusedInvoiceReadIsAFailedLoad_data();
    void refusedInvoiceReadIsAFailedLoad();
    void answersTheOpener_data();
    void answersTheOpener();
    void savingCannotBeDismissed();
    void refusedSaveKeepsTheForm();
};

// The rows give the texts typed and the end of the JSON they must produce. Together they fix which
// keys are left out and how numbers are written: support_value is sent even when it is 0, while
// quantity, purchase_cost and notes appear only when there is something to send.
void TestSupplierSupportScreen::savesTheBodyInOrder_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("tail"); // the body after "support_type"
    // The thousands separator in "1,250.5" is dropped, giving 1250.5, and the spaces around the
    // notes are trimmed.
    QTest::addRow("amount with cost and notes")
        << QStringLiteral("discount_amount") << QStringLiteral("150.5") << QString()
        << QStringLiteral("1,250.5") << QStringLiteral(" عرض ")
        << QStringLiteral(R"("discount_amount","support_value":150.5,"purchase_cost":1250.5,)"
                          R"("notes":"عرض"})");
    // An empty value still sends support_value, as 0.0, but a cost that is no number removes the
    // purchase_cost key altogether.
    QTest::addRow("empty value is 0, unreadable cost left out")
        << QStringLiteral("price_difference") << QString() << QString() << QStringLiteral("abc")
        << QString() << QStringLiteral(R"("price_difference","support_value":0.0})");
    QTest::addRow("infinity is no cost")
        << QStringLiteral("discount_percentage") << QStringLiteral("10") << QString()
        << QStringLiteral("inf") << QString()
        << QStringLiteral(R"("discount_percentage","support_value":10.0})");
    // Under this type the support is the quantity, so the value stays 0.0 and the 12 typed goes
    // out as quantity 12.0.
    QTest::addRow("free quantity")
        << QStringLiteral("free_quantity") << QString() << QStringLiteral("12")
        << QStringLiteral("2.5") << QString()
        << QStringLiteral(R"("free_quantity","support_value":0.0,"quantity":12.0,)"
                          R"("purchase_cost":2.5})");
    // A quantity typed under the free-quantity type still counts after another type is chosen.
    QTest::addRow("quantity kept after a change of type")
        << QStringLiteral("discount_amount") << QStringLiteral("5") << QStringLiteral("3")
        << QStringLiteral("0") << QString()
        << QStringLiteral(R"("discount_amount","support_value":5.0,"quantity":3.0})");
}

// Compares the raw bytes of the body, not a parsed object: QJsonObject keeps its keys sorted, so
// parsing would hide a change in the order of the keys.
void TestSupplierSupportScreen::savesTheBodyInOrder()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, quantity);
    QFETCH(QString, cost);
    QFETCH(QString, notes);
    QFETCH(QString, tail);
    SupplierFormBench bench;
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    form.complete();
    // The quantity is typed under the free-quantity type and the row's own type is chosen
    // afterwards. That order is what makes the last row a real change of type.
    form.screen->chooseType(QStringLiteral("free_quantity"));
    PosFind::child<QLineEdit>(form.screen, "supportQuantity")->setText(quantity);
    form.screen->chooseType(type);
    PosFind::child<QLineEdit>(form.screen, "supportValue")->setText(value);
    // Set after complete(), so it replaces the 1450.5 that came with the product.
    PosFind::child<QLineEdit>(form.screen, "supportCost")->setText(cost);
    PosFind::child<QLineEdit>(form.screen, "supportNotes")->setText(notes);
    QTest::mouseClick(PosFind::child<PosBusyButton>(form.screen, "posFormSave"), Qt::LeftButton);

    QTRY_COMPARE(bench.server.count("POST", route), 1);
    QCOMPARE(QString::fromUtf8(bench.posted(route)),
             QStringLiteral(R"({"pos_supplier_id":21,"pos_purchase_invoice_id":5102,)"
                            R"("pos_product_id":102,"support_type":)")
                 + tail);
    // The POST being counted does not mean its answer has arrived, so the test waits for the
    // form's answer before it reads the toast.
    QTRY_COMPARE(bench.answer, std::optional<bool>(true));
    QCOMPARE(bench.toast(), SupplierSupportScreen::savedText());
}

// Here "support" is the money the support is worth and "actual" is what the product then costs.
// The rows cover the limits of the calculation as well as its plain cases.
void TestSupplierSupportScreen::previewFollowsTheType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("support");
    QTest::addColumn<double>("actual");
    const QString amount = QStringLiteral("قيمة الدعم");
    QTest::addRow("amount") << QStringLiteral("discount_amount") << QStringLiteral("12.5")
                            << QStringLiteral("2") << QString() << amount << 2.0 << 10.5;
    // Ten per cent of 12.5 is 1.25, which leaves 11.25. The caption changes too, as the field now
    // takes a percentage and not an amount.
    QTest::addRow("percentage") << QStringLiteral("discount_percentage") << QStringLiteral("12.5")
                                << QStringLiteral("10") << QString() << QStringLiteral("النسبة %")
                                << 1.25 << 11.25;
    // 150% of 10 is 15, and the cost less that would be -5. The actual cost stops at 0, while the
    // support keeps its full 15.
    QTest::addRow("percentage above 100")
        << QStringLiteral("discount_percentage") << QStringLiteral("10") << QStringLiteral("150")
        << QString() << QStringLiteral("النسبة %") << 15.0 << 0.0;
    // Three free units at 2.3456 are worth 7.0368. Free goods do not lower the unit cost, so the
    // actual cost stays 2.3456.
    QTest::addRow("free quantity")
        << QStringLiteral("free_quantity") << QStringLiteral("2.3456") << QString()
        << QStringLiteral("3") << amount << 7.0368 << 2.3456;
    // The 4 in the value field must be ignored under this type: the support comes from the
    // quantity alone, 0 × 2.5 = 0.
    QTest::addRow("free quantity of zero")
        << QStringLiteral("free_quantity") << QStringLiteral("2.5") << QStringLiteral("4")
        << QStringLiteral("0") << amount << 0.0 << 2.5;
    // 5 less 7 would be -2, so the actual cost is held at 0 here as well.
    QTest::addRow("price difference above the cost")
        << QStringLiteral("price_difference") << QStringLiteral("5") << QStringLiteral("7")
        << QString() << amount << 7.0 << 0.0;
}

// Checks the same result twice, once as the numbers the screen returns and once as the text of the
// labels, so a wrong sum can be told from a wrong display.
void TestSupplierSupportScreen::previewFollowsTheType()
{
    QFETCH(QString, type);
    QFETCH(QString, cost);
    QFETCH(QString, value);
    QFETCH(QString, quantity);
    QFETCH(QString, caption);
    QFETCH(double, support);
    QFETCH(double, actual);
    SupplierFormBench bench;
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    form.screen->chooseType(type);
    PosFind::child<QLineEdit>(form.screen, "supportCost")->setText(cost);
    PosFind::child<QLineEdit>(form.screen, "supportValue")->setText(value);
    PosFind::child<QLineEdit>(form.screen, "supportQuantity")->setText(quantity);

    QCOMPARE(PosFind::child<PosFormField>(form.screen, "supportValueBox")->caption(), caption);
    const bool free = type == QLatin1String("free_quantity");
    // isVisibleTo() asks whether the box would show if the form did, so the check does not depend
    // on the window itself being on screen.
    QCOMPARE(
        PosFind::child<PosFormField>(form.screen, "supportQuantityBox")->isVisibleTo(form.screen),
        free);
    QCOMPARE(PosFind::child<QLabel>(form.screen, "supportFreeNote")->isVisibleTo(form.screen),
             free);
    // QCOMPARE compares doubles with a relative tolerance, so 3 × 2.3456 may differ from 7.0368 by
    // rounding. An expected 0.0 leaves no such room and has to be met exactly.
    QCOMPARE(form.screen->monetaryPreview(), support);
    QCOMPARE(form.screen->actualPreview(), actual);
    QCOMPARE(PosFind::child<QLabel>(form.screen, "supportMoneyFigure")->text(), figure(support));
    QCOMPARE(PosFind::child<QLabel>(form.screen, "supportActualFigure")->text(), figure(actual));
}

// The rows set the order in which a cost is looked for: the last purchase price, then the average
// cost, then whatever the field already holds.
void TestSupplierSupportScreen::pickingAProduct_data()
{
    QTest::addColumn<QJsonObject>("product");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("caption");
    const QString name = QStringLiteral("trade_name");
    // The 1400 average must lose to the last price, and the whole number must appear as "1500"
    // with no decimals added.
    QTest::addRow("last price as the server wrote it")
        << QJsonObject{{name, QStringLiteral("أ")},
                       {QStringLiteral("last_purchase_price"), 1500},
                       {QStringLiteral("average_cost"), 1400}}
        << QStringLiteral("1500") << QStringLiteral("المنتج: أ");
    // A price of 0 counts as a price. Treating it as missing would leave the 99 typed beforehand
    // in the field.
    QTest::addRow("a zero last price")
        << QJsonObject{{name, QStringLiteral("أ")}, {QStringLiteral("last_purchase_price"), 0}}
        << QStringLiteral("0") << QStringLiteral("المنتج: أ");
    QTest::addRow("average cost, a real")
        << QJsonObject{{name, QStringLiteral("أ")}, {QStringLiteral("average_cost"), 1250.5}}
        << QStringLiteral("1250.5") << QStringLiteral("المنتج: أ");
    // The test adds the id, so this product has an id and nothing else: the cost stays 99 and the
    // caption keeps its first text.
    QTest::addRow("neither keeps the cost, no name keeps the caption")
        << QJsonObject{} << QStringLiteral("99") << QStringLiteral("بحث المنتج");
}

void TestSupplierSupportScreen::pickingAProduct()
{
    QFETCH(QJsonObject, product);
    QFETCH(QString, cost);
    QFETCH(QString, caption);
    SupplierFormBench bench;
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    // A cost that no row's product carries, so a field that was written can be told from one that
    // was left alone.
    PosFind::child<QLineEdit>(form.screen, "supportCost")->setText(QStringLiteral("99"));
    product.insert(QStringLiteral("id"), 7);
    form.screen->pickProduct(product);
    QCOMPARE(form.screen->chosenProduct(), std::optional<qint64>(7));
    QCOMPARE(PosFind::child<QLineEdit>(form.screen, "supportCost")->text(), cost);
    QCOMPARE(PosFind::child<QLabel>(
                 PosFind::child<SupplierProductSearch>(form.screen, "supportProductSearch"),
                 "productSearchCaption")
                 ->text(),
             caption);
}

// Sends two searches whose answers arrive in the reverse order and checks that the older answer
// does not replace the newer one. It also covers the cap on the rows shown and the shortest text
// that is searched for.
void TestSupplierSupportScreen::searchShowsTheLatestSixResults()
{
    SupplierFormBench bench;
    QVERIFY(bench.signInOwner());
    QObject context;
    bool switched = false;
    // The switch reports through a callback, so the test waits for it and only then opens the
    // form.
    bench.branches()->setViewAllBranches(true, &context, [&switched] { switched = true; });
    QTRY_VERIFY(switched);
    QVERIFY(bench.branches()->isAllBranchesMode());
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    SupplierProductSearch *search
        = PosFind::child<SupplierProductSearch>(form.screen, "supportProductSearch");
    QJsonArray many;
    for (int i = 0; i < 9; ++i)
        many.append(QJsonObject{{QStringLiteral("id"), i + 1},
                                {QStringLiteral("trade_name"), QStringLiteral("صنف")}});
    // Queued replies go out in the order of the requests: the first search gets an empty list
    // after 500 ms, the second gets nine products at once. If the late one were applied, the
    // results would fall from 9 to 0.
    bench.server.enqueue(
        "GET",
        searchRoute,
        FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray{}}}).delayed(500));
    bench.server.enqueue(
        "GET", searchRoute, FakeReply::ok(QJsonObject{{QStringLiteral("items"), many}}));
    PosFind::child<PosSearchField>(search, "productSearchField")
        ->lineEdit()
        ->setText(QStringLiteral("ab"));
    // The first request must have been sent before the text changes. Otherwise one request might
    // serve both texts and take the slow reply.
    QTRY_COMPARE(bench.server.count("GET", searchRoute), 1);
    // In the all-branches view the search carries the branch and the flag.
    const RecordedRequest first = bench.server.requests("GET", searchRoute).constFirst();
    QCOMPARE(first.queryValue(QStringLiteral("all_branches")), QStringLiteral("1"));
    QVERIFY(!first.queryValue(QStringLiteral("pos_pharmacy_branch_id")).isEmpty());
    PosFind::child<PosSearchField>(search, "productSearchField")
        ->lineEdit()
        ->setText(QStringLiteral("abc"));
    // All nine results are kept, but the list under the field shows six rows.
    QTRY_COMPARE(search->results().size(), 9);
    QCOMPARE(PosFind::child<QListView>(search, "productSearchResults")->model()->rowCount(), 6);
    // Waits for the slow empty answer to go out; the nine results must survive it.
    QVERIFY(bench.server.waitUntilAnswered("GET", searchRoute));
    QCOMPARE(search->results().size(), 9);
    // A one-character text empties the list without asking.
    PosFind::child<PosSearchField>(search, "productSearchField")
        ->lineEdit()
        ->setText(QStringLiteral("a"));
    QTRY_VERIFY(search->results().isEmpty());
    // Still the two earlier searches: the one-letter text sent nothing.
    QCOMPARE(bench.server.count("GET", searchRoute), 2);
}

// Tries to save at two moments, while the invoices are still loading and later with only the
// invoice missing. Both must be refused in the form, without a request.
void TestSupplierSupportScreen::incompleteIsRefused()
{
    SupplierFormBench bench;
    // The 300 ms delay keeps the first load running while save() is called right after the form
    // opens.
    bench.server.enqueue(
        "GET", QStringLiteral("suppliers/*/invoices"), invoices({5101}).delayed(300));
    Form form(bench);
    // During the first load nothing can be chosen yet.
    form.screen->save();
    QCOMPARE(bench.toast(), SupplierSupportScreen::incompleteText());
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    // The invoice choice starts empty.
    QCOMPARE(PosFind::child<QComboBox>(form.screen, "supportInvoice")->currentIndex(), -1);
    // The product and the value are filled in, so the missing invoice is the one reason left for
    // the refusal.
    form.screen->pickProduct(QJsonObject{{QStringLiteral("id"), 102}});
    PosFind::child<QLineEdit>(form.screen, "supportValue")->setText(QStringLiteral("10"));
    form.screen->save();
    QCOMPARE(bench.toast(), SupplierSupportScreen::incompleteText());
    // Gives a request sent by mistake time to reach the server before the count is read.
    QTest::qWait(50);
    QCOMPARE(bench.server.count("POST", route), 0);
}

// Changes the supplier twice in a row, with the first list arriving last. An invoice must not be
// saved under a supplier it does not belong to, neither while a list is loading nor when a late
// one comes in.
void TestSupplierSupportScreen::supplierChangeDropsTheOtherSuppliersInvoices()
{
    SupplierFormBench bench;
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    form.complete();
    QCOMPARE(form.screen->chosenInvoice(), std::optional<qint64>(5102));

    // Supplier 23's list comes late; supplier 22's first.
    bench.server.enqueue(
        "GET", QStringLiteral("suppliers/*/invoices"), invoices({5101, 5102}).delayed(300));
    form.screen->chooseSupplier(23);
    // At once: no invoice of the previous supplier can be chosen or saved.
    QCOMPARE(form.screen->chosenInvoice(), std::nullopt);
    QCOMPARE(PosFind::child<QComboBox>(form.screen, "supportInvoice")->count(), 0);
    // 5102 was valid a moment ago and is in the list on its way, but it is not offered now, so
    // choosing it has no effect.
    form.screen->chooseInvoice(5102);
    QCOMPARE(form.screen->chosenInvoice(), std::nullopt);
    form.screen->save();
    QCOMPARE(bench.toast(), SupplierSupportScreen::incompleteText());

    form.screen->chooseSupplier(22);
    QTRY_VERIFY(form.screen->invoicesLoaded());
    QCOMPARE(PosFind::child<QComboBox>(form.screen, "supportInvoice")->count(), 2);
    // Waits for supplier 23's delayed list to go out before looking at what the box holds.
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("suppliers/*/invoices")));
    // Both lists have two entries, so the count alone could not show which one is in place. The
    // first id can: 5201 for supplier 22, 5101 for the late list.
    QCOMPARE(PosFind::child<QComboBox>(form.screen, "supportInvoice")->itemData(0).toLongLong(),
             qint64(5201));
    // The product is not picked again. The save goes through with the one from complete(), so a
    // change of supplier clears the invoice and keeps the product.
    form.screen->chooseInvoice(5201);
    form.screen->save();
    QTRY_COMPARE(bench.server.count("POST", route), 1);
    QVERIFY(
        bench.posted(route).startsWith(R"({"pos_supplier_id":22,"pos_purchase_invoice_id":5201,)"));
    QCOMPARE(bench.server.count("POST", route), 1);
}

// One error is queued, so the first load fails and the next request gets the bench's usual four
// invoices.
void TestSupplierSupportScreen::failedInvoiceLoadIsTriedAgain()
{
    SupplierFormBench bench;
    bench.server.enqueue(
        "GET", QStringLiteral("suppliers/*/invoices"), FakeReply::error(500, QStringLiteral("x")));
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    // The toast is the general text for a server error, not the "x" given to the reply.
    QCOMPARE(bench.toast(), QStringLiteral("خطأ في الخادم. حاول لاحقاً."));
    // waitLoaded() returns when the load is over, whether or not it succeeded; invoicesLoaded()
    // tells the two apart.
    QVERIFY(!form.screen->invoicesLoaded());
    QCOMPARE(PosFind::child<QComboBox>(form.screen, "supportInvoice")->count(), 0);
    // Choosing the same supplier again asks again.
    form.screen->chooseSupplier(21);
    QTRY_VERIFY(form.screen->invoicesLoaded());
    QCOMPARE(PosFind::child<QComboBox>(form.screen, "supportInvoice")->count(), 4);
    QCOMPARE(bench.server.count("GET", QStringLiteral("suppliers/21/invoices")), 2);
}

// The body handed over holds one invoice. Read as a normal answer it would fill the box, which is
// what the test rules out.
void TestSupplierSupportScreen::refusedInvoiceReadIsAFailedLoad_data()
{
    RefusedReads::addRows(R"({"items":[{"id":5102,"invoice_number":"F-5102"}]})");
}

// Refused or malformed, the read offers no invoice to record a support on, and says it failed.
void TestSupplierSupportScreen::refusedInvoiceReadIsAFailedLoad()
{
    QFETCH(QByteArray, answer);
    SupplierFormBench bench;
    RefusedReads::serve(bench.server, "GET", QStringLiteral("suppliers/*/invoices"), answer);
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    // Only the "status false" row carries a message from the server to show. Having a QByteArray
    // on one side makes this a comparison of the text, not of two pointers.
    QCOMPARE(bench.toast(),
             QTest::currentDataTag() == QByteArray("status false")
                 ? RefusedReads::message()
                 : PosErrorText::unreadableAnswerText());
    QVERIFY(!form.screen->invoicesLoaded());
    QCOMPARE(PosFind::child<QComboBox>(form.screen, "supportInvoice")->count(), 0);
    // The placeholder tells the user to choose the supplier again, so a failed load does not look
    // like a supplier without invoices.
    QCOMPARE(PosFind::child<QComboBox>(form.screen, "supportInvoice")->placeholderText(),
             QStringLiteral("تعذر تحميل الفواتير — اختر المورد مجدداً"));
}

// The opener can get three answers: true after a save, false after Cancel, and an empty optional
// after Escape.
void TestSupplierSupportScreen::answersTheOpener_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<std::optional<bool>>("answer");
    QTest::addRow("saved") << QStringLiteral("save") << std::optional<bool>(true);
    QTest::addRow("cancel") << QStringLiteral("cancel") << std::optional<bool>(false);
    QTest::addRow("escape") << QStringLiteral("escape") << std::optional<bool>();
}

void TestSupplierSupportScreen::answersTheOpener()
{
    QFETCH(QString, how);
    QFETCH(std::optional<bool>, answer);
    SupplierFormBench bench;
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    QVERIFY(AnimationWait::over(form.screen));
    // The form is filled in for Cancel and Escape too, so their answers hold for a form that
    // already has input in it.
    form.complete();
    if (how == QLatin1String("save"))
        QTest::mouseClick(PosFind::child<PosBusyButton>(form.screen, "posFormSave"),
                          Qt::LeftButton);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(PosFind::child<PosTextButton>(form.screen, "posFormCancel"),
                          Qt::LeftButton);
    else
        SupplierFormBench::pressEscape(form.screen);
    // Waits on the number of answers, because an empty optional cannot be told from no answer yet
    // by looking at bench.answer alone.
    QTRY_COMPARE(bench.answers, 1);
    QCOMPARE(bench.answer, answer);
}

// Tries the ways out of the form, and a second save, while the first save is still under way. None
// may close the form or send another request.
void TestSupplierSupportScreen::savingCannotBeDismissed()
{
    SupplierFormBench bench;
    // 400 ms leaves room for the attempts below and the 100 ms wait to fall before the answer.
    bench.server.enqueue("POST", route, FakeReply::ok(QJsonObject()).delayed(400));
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    QVERIFY(AnimationWait::over(form.screen));
    form.complete();
    form.screen->save();
    QVERIFY(form.screen->isSaving());
    QVERIFY(!PosFind::child<PosIconButton>(form.screen, "posFormClose")->isEnabled());
    SupplierFormBench::pressEscape(form.screen);
    SupplierFormBench::tapBarrier(form.screen);
    // click() does nothing on a disabled button, so this shows that the disabled state really
    // blocks the close.
    PosFind::child<PosIconButton>(form.screen, "posFormClose")->click();
    form.screen->save();
    QTest::qWait(100);
    QCOMPARE(bench.answers, 0);
    QTRY_COMPARE(bench.answer, std::optional<bool>(true));
    QCOMPARE(bench.toast(), SupplierSupportScreen::savedText());
    // Counted after the answer, so a second POST from the repeated save() would show here.
    QCOMPARE(bench.server.count("POST", route), 1);
}

// An HTTP success whose body says status false is a refusal. The form has to stay open with its
// choices, so the user can try again without typing anew.
void TestSupplierSupportScreen::refusedSaveKeepsTheForm()
{
    SupplierFormBench bench;
    bench.server.enqueue(
        "POST", route, FakeReply::json(QJsonObject{{QStringLiteral("status"), false}}));
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    form.complete();
    PosFind::child<QLineEdit>(form.screen, "supportValue")->setText(QStringLiteral("25"));
    form.screen->save();
    QTRY_VERIFY(!form.screen->isSaving());
    // The reply has no message of its own, so the form falls back to its general text.
    QCOMPARE(bench.toast(), QStringLiteral("تعذر الحفظ، حاول مرة أخرى"));
    QVERIFY(form.screen->isOpen());
    QCOMPARE(bench.answers, 0);
    QCOMPARE(PosFind::child<QLineEdit>(form.screen, "supportValue")->text(), QStringLiteral("25"));
    QCOMPARE(form.screen->chosenInvoice(), std::optional<qint64>(5102));
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// at the end for the program to link.
QTEST_MAIN(TestSupplierSupportScreen)
#include "tst_suppliersupportscreen.moc"
