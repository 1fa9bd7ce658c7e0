/*
 * Drives the manual purchase invoice form in a test window against a fake server, and checks both
 * what the form sends and what it tells its opener. A test makes a bench, opens the form through
 * `Form`, waits until it has loaded, fills the fields and then saves or dismisses. The outcome is
 * read from three places: the requests the server recorded, the toast, and the answer the bench
 * received. Special server replies have to be queued before the action that uses them. The saves
 * and searches finish later in the event loop, so their results are awaited, while refusals made
 * by the form itself are checked at once.
 */
#include "animationwait.h"
#include "core/api/poserrortext.h"
#include "core/api/poswriteintent.h"
#include "core/utils/posdate.h"
#include "features/suppliers/manualinvoiceline.h"
#include "features/suppliers/manualpurchaseinvoicescreen.h"
#include "features/suppliers/supplierchoice.h"
#include "features/suppliers/supplierforms.h"
#include "features/suppliers/supplierproductsearch.h"
#include "posfind.h"
#include "shared/widgets/posbusybutton.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posdatefield.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/possearchfield.h"
#include "shared/widgets/postextbutton.h"
#include "state/branchprovider.h"
#include "supplierformbench.h"
#include "testenvironment.h"
#include "testtime.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The route the form posts to. Queued replies, counts and recorded requests are all looked up by
// this text, so they must share it.
const QString route = QStringLiteral("purchase-invoices");
const QString searchRoute = QStringLiteral("inventory/search");

// Builds a search reply whose ids start at 800 and whose names are the prefix numbered from 1: a
// count of 3 gives ids 800 to 802 and names ending in 1, 2 and 3. Two replies built here share
// ids, so a test tells them apart by prefix or by size.
FakeReply products(int count, const QString &prefix = QStringLiteral("دواء"))
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(
            QJsonObject{{QStringLiteral("id"), 800 + i},
                        {QStringLiteral("trade_name"), QString(prefix + QString::number(i + 1))}});
    return FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
}

// Opens the form on a bench and finds its parts by object name. It owns nothing, so the bench has
// to be declared first and outlive it.
struct Form
{
    // The screen is opened through `listen`, which is how its later answer reaches `bench.answer`
    // and `bench.answers`. Passing no supplier opens the form with none chosen.
    explicit Form(SupplierFormBench &bench, std::optional<qint64> supplier = 22)
        : screen(bench.listen(
            ManualPurchaseInvoiceScreen::open(bench.window.get(), bench.registry.get(), supplier)))
    {}
    // The list is read again on each call, so after a line is deleted the same index gives the
    // line that moved up. An index past the end is a failed precondition of `at`.
    ManualInvoiceLine *line(int i) const { return screen->lines().at(i); }
    SupplierProductSearch *search() const
    {
        return PosFind::child<SupplierProductSearch>(screen, "invoiceProductSearch");
    }
    void type(const QString &text) const
    {
        // Replaces the whole text in one change and returns at once. The field asks for a search
        // only after its typing pause, so callers must wait for the request or the results.
        PosFind::child<PosSearchField>(search(), "productSearchField")->lineEdit()->setText(text);
    }

    // A plain pointer into the bench's window, not owned here.
    ManualPurchaseInvoiceScreen *screen;
};

} // namespace

// Each test slot builds a bench of its own, so queued replies and request counts do not carry over
// from one test to the next. A slot ending in `_data` supplies the rows for the slot of the same
// name.
class TestManualPurchaseInvoiceScreen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the environment is ready before any bench
    // exists.
    void initTestCase()
    {
        TestEnvironment::prepare(QStringLiteral("tst_manualpurchaseinvoicescreen"));
    }

    void savesTheBodyInOrder();
    void leavesOutWhatIsNotGiven();
    void refusesBeforeSending_data();
    void refusesBeforeSending();
    void figuresADoubleCannotHoldAreRefused_data();
    void figuresADoubleCannotHoldAreRefused();
    void searchRules_data();
    void searchRules();
    void onlyTheLatestSearchIsShown();
    void pickedProductFillsALine_data();
    void pickedProductFillsALine();
    void linesAndTheirTotal();
    void answersTheOpener_data();
    void answersTheOpener();
    void savingCannotBeDismissed();
    void refusedSaveKeepsTheForm();
    void lostAnswerIsReadBack_data();
    void lostAnswerIsReadBack();
};

// Compares the posted body as text instead of as parsed JSON, so the order of the keys and the
// form of the numbers count as well as the values.
void TestManualPurchaseInvoiceScreen::savesTheBodyInOrder()
{
    SupplierFormBench bench;
    QVERIFY(bench.signInOwner());
    // A precondition for what follows: the branch name in the subtitle and the branch id at the
    // end of the body. The id is dereferenced on the next line, so it must be known by then.
    QVERIFY(bench.branches()->multiBranchEnabled());
    const qint64 branch = *bench.branches()->currentBranchId();
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    QCOMPARE(form.screen->subtitle(),
             QStringLiteral("الفرع: ") + bench.branches()->currentBranchName());

    // The spaces around the number, the notes and the batch are deliberate: the body below holds
    // them trimmed, so " NH-7790 " goes out as "NH-7790".
    PosFind::child<QLineEdit>(form.screen, "invoiceNumber")->setText(QStringLiteral(" NH-7790 "));
    PosFind::child<QPlainTextEdit>(form.screen, "invoiceNotes")
        ->setPlainText(QStringLiteral(" مع المندوب "));
    form.type(QStringLiteral("باراسيتامول"));
    // The results arrive after the typing pause and a round trip. Taking the first of an empty
    // list is not allowed, so the list has to be filled before the pick.
    QTRY_VERIFY(!form.search()->results().isEmpty());
    form.screen->addProductToLine(form.search()->results().constFirst());
    // The comma is a thousands separator: "1,500" is sent as 1500.0. Quantities and costs go out
    // with a decimal part even when they are whole.
    form.line(0)->quantityField()->setText(QStringLiteral("1,500"));
    PosFind::child<QLineEdit>(form.line(0), "invoiceLineBatch")->setText(QStringLiteral(" B-22 "));
    PosFind::child<PosDateField>(form.line(0), "invoiceLineExpiry")->setDate(QDate(2028, 6, 30));
    // This line is typed by hand, not picked, so its entry in the body has no product id, barcode,
    // batch or expiry.
    ManualInvoiceLine *second = form.screen->addLine();
    second->nameField()->setText(QStringLiteral("شاش"));
    second->priceField()->setText(QStringLiteral("غالي")); // an unreadable price is sent as 0
    QTest::mouseClick(PosFind::child<PosBusyButton>(form.screen, "posFormSave"), Qt::LeftButton);

    QTRY_COMPARE(bench.server.count("POST", route), 1);
    // The first item's full name, product id 101, barcode and cost of 1000.0 come from the picked
    // search result, as the test types none of them into the line. The branch id follows the
    // items, as the last key.
    QCOMPARE(
        QString::fromUtf8(bench.posted(route)),
        QStringLiteral(R"({"pos_supplier_id":22,"invoice_date":"%1","invoice_number":"NH-7790",)"
                       R"("notes":"مع المندوب","items":[)"
                       R"({"trade_name":"باراسيتامول 500 ملغ","pos_product_id":101,)"
                       R"("barcode":"6291041500213","expected_qty":1500.0,"unit_cost":1000.0,)"
                       R"("batch_number":"B-22","expiry_date":"2028-06-30"},)"
                       R"({"trade_name":"شاش","expected_qty":1.0,"unit_cost":0.0}],)"
                       R"("pos_pharmacy_branch_id":%2})")
            .arg(PosDate::toServer(QDate::currentDate()))
            .arg(branch));
    // The opener is answered only after the server has replied, so this waits although the request
    // has already been counted.
    QTRY_COMPARE(bench.answer, std::optional<bool>(true));
    QCOMPARE(bench.toast(), ManualPurchaseInvoiceScreen::savedText());
}

// Fields left blank are absent from the body, not sent as null or as empty text. The untouched
// quantity and price still go out, as 1.0 and 0.0.
void TestManualPurchaseInvoiceScreen::leavesOutWhatIsNotGiven()
{
    // Nobody signed in: no branch is known, so the body carries no branch field.
    SupplierFormBench bench;
    Form form(bench, 25);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    QCOMPARE(form.screen->subtitle(), QString());
    // Supplier 25 is not active, and stays chosen.
    QCOMPARE(PosFind::child<QComboBox>(form.screen, "invoiceSupplier")->currentData().toLongLong(),
             qint64(25));
    // Only spaces, here and in the batch below: after trimming nothing is left, so both count as
    // not given.
    PosFind::child<QLineEdit>(form.screen, "invoiceNumber")->setText(QStringLiteral("   "));
    form.line(0)->nameField()->setText(QStringLiteral("كمامات"));
    PosFind::child<QLineEdit>(form.line(0), "invoiceLineBatch")->setText(QStringLiteral("  "));
    form.screen->save();
    QTRY_COMPARE(bench.server.count("POST", route), 1);
    QCOMPARE(QString::fromUtf8(bench.posted(route)),
             QStringLiteral(R"({"pos_supplier_id":25,"invoice_date":"%1","items":[)"
                            R"({"trade_name":"كمامات","expected_qty":1.0,"unit_cost":0.0}]})")
                 .arg(PosDate::toServer(QDate::currentDate())));
}

// `names` and `quantities` describe the same lines side by side and must have equal length, since
// the test walks both with one index.
void TestManualPurchaseInvoiceScreen::refusesBeforeSending_data()
{
    QTest::addColumn<std::optional<qint64>>("supplier");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("quantities");
    QTest::addColumn<QString>("refusal");
    const QString name = ManualPurchaseInvoiceScreen::nameRequiredText();
    const QString quantity = ManualPurchaseInvoiceScreen::quantityText();
    // The line itself is valid, so the absent supplier is the only possible cause of the refusal.
    QTest::addRow("no supplier") << std::optional<qint64>() << QStringList{QStringLiteral("أ")}
                                 << QStringList{QStringLiteral("1")}
                                 << SupplierChoice::chooseText();
    QTest::addRow("the untouched line") << std::optional<qint64>(22) << QStringList{QString()}
                                        << QStringList{QStringLiteral("1")} << name;
    QTest::addRow("a name of spaces")
        << std::optional<qint64>(22) << QStringList{QStringLiteral("   ")}
        << QStringList{QStringLiteral("1")} << name;
    // An unreadable quantity stops the save, whereas an unreadable price is sent as 0. Zero is
    // refused with the same text as letters.
    QTest::addRow("letters for a quantity")
        << std::optional<qint64>(22) << QStringList{QStringLiteral("أ")}
        << QStringList{QStringLiteral("abc")} << quantity;
    QTest::addRow("zero quantity") << std::optional<qint64>(22) << QStringList{QStringLiteral("أ")}
                                   << QStringList{QStringLiteral("0")} << quantity;
    // A blank line after a good one is not dropped quietly: its lack of a name blocks the whole
    // invoice.
    QTest::addRow("an empty second line")
        << std::optional<qint64>(22) << QStringList{QStringLiteral("أ"), QString()}
        << QStringList{QStringLiteral("2"), QStringLiteral("1")} << name;
}

void TestManualPurchaseInvoiceScreen::refusesBeforeSending()
{
    QFETCH(std::optional<qint64>, supplier);
    QFETCH(QStringList, names);
    QFETCH(QStringList, quantities);
    QFETCH(QString, refusal);
    SupplierFormBench bench;
    Form form(bench, supplier);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    for (int i = 0; i < names.size(); ++i) {
        // The form opens with one line, so the first name goes into that line and later ones add
        // their own. With two names, the second pass calls `addLine`.
        ManualInvoiceLine *line
            = i < form.screen->lines().size() ? form.line(i) : form.screen->addLine();
        line->nameField()->setText(names.at(i));
        line->quantityField()->setText(quantities.at(i));
    }
    form.screen->save();
    // Compared without waiting, so the refusal has to be shown within `save()` itself.
    QCOMPARE(bench.toast(), refusal);
    // A request would reach the server only once the event loop runs. Without this pause the count
    // of 0 would hold even if the form had sent something.
    QTest::qWait(50);
    QCOMPARE(bench.server.count("POST", route), 0);
    QVERIFY(form.screen->isOpen() && !form.screen->isSaving());
}

// An empty error column means that field must show no error, so each row also checks that the
// blame does not fall on the other field.
void TestManualPurchaseInvoiceScreen::figuresADoubleCannotHoldAreRefused_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantityError");
    QTest::addColumn<QString>("priceError");
    const QString tooLarge = QStringLiteral("القيمة كبيرة جداً");
    QTest::addRow("twenty-digit quantity")
        << QStringLiteral("12345678901234567890") << QStringLiteral("100") << tooLarge << QString();
    QTest::addRow("1e308 price") << QStringLiteral("2") << QStringLiteral("1e308") << QString()
                                 << tooLarge;
    // Infinity reads as a number and is reported as too large, while text such as "غالي" is
    // unreadable and gives a price of 0.
    QTest::addRow("inf price, never sent as 0")
        << QStringLiteral("2") << QStringLiteral("inf") << QString() << tooLarge;
    // NaN has no size to compare with the limit, so it gets the text for an invalid number instead
    // of the one for a value too large.
    QTest::addRow("nan quantity") << QStringLiteral("nan") << QStringLiteral("5")
                                  << QStringLiteral("أدخل رقماً صالحاً") << QString();
    // The quantity is exactly 1e13 once its separators are removed, so the limit itself is already
    // refused. The price shows that the limit applies to the magnitude: -1e13 is too large as
    // well.
    QTest::addRow("1e13 with separators, both")
        << QStringLiteral("10,000,000,000,000") << QStringLiteral("-1e13") << tooLarge << tooLarge;
}

// Quantities and prices of 1e13 or more, the infinities and NaN are refused under their
// fields: none is posted, and none reads as a price of 0.
void TestManualPurchaseInvoiceScreen::figuresADoubleCannotHoldAreRefused()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, quantityError);
    QFETCH(QString, priceError);
    SupplierFormBench bench;
    Form form(bench, 22);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    ManualInvoiceLine *line = form.line(0);
    line->nameField()->setText(QStringLiteral("أموكسيسيلين"));
    line->quantityField()->setText(quantity);
    line->priceField()->setText(price);
    form.screen->save();
    // The toast carries the quantity's error when there is one, and the price's error otherwise.
    QCOMPARE(bench.toast(), quantityError.isEmpty() ? priceError : quantityError);
    // Climbs from the line edit through its parents to the form field around it, which holds the
    // error. If there is none it returns "no field", so a lost wrapper fails the comparison
    // instead of passing as an empty error.
    const auto errorOf = [](QWidget *edit) {
        while (edit && !qobject_cast<PosFormField *>(edit))
            edit = edit->parentWidget();
        return edit ? static_cast<PosFormField *>(edit)->error() : QStringLiteral("no field");
    };
    QCOMPARE(errorOf(line->quantityField()), quantityError);
    QCOMPARE(errorOf(line->priceField()), priceError);
    QTest::qWait(50);
    QCOMPARE(bench.server.count("POST", route), 0);
    QVERIFY(form.screen->isOpen() && !form.screen->isSaving());
    // The total leaves out what it cannot hold: no "inf" is shown.
    QVERIFY(!form.screen->findChild<QLabel *>(QStringLiteral("invoiceTotal"))
                 ->text()
                 .contains(QLatin1String("inf")));
}

// The minimum of two characters is counted after trimming: "  ب  " has five characters but only
// one that counts, so nothing is asked.
void TestManualPurchaseInvoiceScreen::searchRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query"); // empty: nothing is asked
    QTest::addRow("one character") << QStringLiteral("ب") << QString();
    QTest::addRow("one character in spaces") << QStringLiteral("  ب  ") << QString();
    QTest::addRow("two characters") << QStringLiteral("با") << QStringLiteral("با");
    QTest::addRow("trimmed") << QStringLiteral("  بار ") << QStringLiteral("بار");
}

void TestManualPurchaseInvoiceScreen::searchRules()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    SupplierFormBench bench;
    // Signing in makes a branch known. The search carries its id, and the check at the end
    // dereferences it.
    QVERIFY(bench.signInOwner());
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    // The spy listens to the field, not to the server, and has to be in place before the text is
    // typed or the signal could be missed.
    QSignalSpy asked(PosFind::child<PosSearchField>(form.search(), "productSearchField"),
                     &PosSearchField::searchRequested);
    // Started before typing, so the measured time can only be longer than the pause the field
    // really made, not shorter.
    QElapsedTimer typing;
    typing.start();
    form.type(text);
    // Nothing before the pause: the search is asked for once it has passed (a coarse timer
    // may end up to 5% early, and this clock rounds apart from the timer's: 208 ms was seen).
    QVERIFY(asked.wait(TestTime::limit(3000)));
    QVERIFY2(typing.elapsed() >= PosSearchField::debounceMs * 90 / 100,
             qPrintable(QString::number(typing.elapsed())));
    // The field's signal has fired for the short texts too, because the wait above applies to all
    // rows. The length rule is therefore applied after the signal, where the request would be
    // made.
    if (query.isEmpty()) {
        // Too short: none is on its way, and none was sent.
        QVERIFY(!form.search()->isSearching());
        QCOMPARE(bench.server.count("GET", searchRoute), 0);
        QVERIFY(form.search()->results().isEmpty());
        return;
    }
    QTRY_COMPARE(bench.server.count("GET", searchRoute), 1);
    const RecordedRequest sent = bench.server.requests("GET", searchRoute).constFirst();
    QCOMPARE(sent.queryValue(QStringLiteral("q")), query);
    QCOMPARE(sent.queryValue(QStringLiteral("pos_pharmacy_branch_id")),
             QString::number(*bench.branches()->currentBranchId()));
    QTRY_VERIFY(!form.search()->results().isEmpty());
}

// Covers two ways a search can be outdated: replaced while the field still pauses, and overtaken
// by a newer one after it was sent.
void TestManualPurchaseInvoiceScreen::onlyTheLatestSearchIsShown()
{
    SupplierFormBench bench;
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    // Typing on within the pause asks only for the last text.
    form.type(QStringLiteral("با"));
    // Shorter than the field's pause, so the second text arrives while the first is still held
    // back and only one request goes out.
    QTest::qWait(100);
    form.type(QStringLiteral("بار"));
    QTRY_COMPARE(bench.server.count("GET", searchRoute), 1);
    QCOMPARE(bench.server.requests("GET", searchRoute).constFirst().queryValue(QStringLiteral("q")),
             QStringLiteral("بار"));
    // The first search has to be finished before replies are queued, so that the next two requests
    // take them and the results seen later come from them.
    QTRY_VERIFY(!form.search()->results().isEmpty());

    // An older search answering after a newer one is not shown.
    bench.server.enqueue("GET", searchRoute, products(3, QStringLiteral("قديم")).delayed(500));
    // Replies are taken in the order they were queued: the next search gets three old products
    // after 500 ms, the one after it twelve new products at once.
    bench.server.enqueue("GET", searchRoute, products(12, QStringLiteral("جديد")));
    form.type(QStringLiteral("قد"));
    // Waits until the older search has really been sent. Typing again sooner would only replace it
    // within the pause, and no late answer would exist.
    QTRY_COMPARE(bench.server.count("GET", searchRoute), 2);
    form.type(QStringLiteral("جد"));
    QTRY_COMPARE(bench.server.count("GET", searchRoute), 3);
    QTRY_COMPARE(form.search()->results().size(), 12);
    // Lets the delayed old answer come in. Without this wait the second size check would run
    // before that answer could overwrite the list, and would prove nothing.
    QVERIFY(bench.server.waitUntilAnswered("GET", searchRoute));
    QCOMPARE(form.search()->results().size(), 12);
    QCOMPARE(form.search()->results().constFirst().value(QLatin1String("trade_name")).toString(),
             QStringLiteral("جديد1"));
    // Twelve results show the first eight.
    QCOMPARE(PosFind::child<QListView>(form.search(), "productSearchResults")->model()->rowCount(),
             8);
}

void TestManualPurchaseInvoiceScreen::pickedProductFillsALine_data()
{
    QTest::addColumn<QJsonObject>("product");
    QTest::addColumn<QString>("price");
    const QString name = QStringLiteral("trade_name");
    // Both prices are present and differ, so 690.25 in the field shows that the average cost wins
    // over the last purchase price of 700.
    QTest::addRow("average cost first") << QJsonObject{{name, QStringLiteral("أ")},
                                                       {QStringLiteral("average_cost"), 690.25},
                                                       {QStringLiteral("last_purchase_price"), 700}}
                                        << QStringLiteral("690.25");
    QTest::addRow("then the last purchase price")
        << QJsonObject{{name, QStringLiteral("أ")}, {QStringLiteral("last_purchase_price"), 1500}}
        << QStringLiteral("1500");
    // A price given as text is accepted and written without its separator: "2,100" becomes "2100".
    QTest::addRow("then the cost, as text")
        << QJsonObject{{name, QStringLiteral("أ")},
                       {QStringLiteral("cost"), QStringLiteral("2,100")}}
        << QStringLiteral("2100");
    // This row also gives the product's name under `name` instead of `trade_name`, and the line is
    // still filled. With no price in the product, the 75 typed by the test stays.
    QTest::addRow("no price keeps what was typed")
        << QJsonObject{{QStringLiteral("name"), QStringLiteral("أ")}} << QStringLiteral("75");
}

void TestManualPurchaseInvoiceScreen::pickedProductFillsALine()
{
    QFETCH(QJsonObject, product);
    QFETCH(QString, price);
    SupplierFormBench bench;
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    form.line(0)->nameField()->setText(QStringLiteral("الأول"));
    ManualInvoiceLine *blank = form.screen->addLine();
    form.screen->addLine()->nameField()->setText(QStringLiteral("الثالث"));
    // The line has a price and a quantity but no name, and still counts as free: only the name
    // decides that. The quantity of 4 has to survive the pick, while the price may be replaced.
    blank->priceField()->setText(QStringLiteral("75"));
    blank->quantityField()->setText(QStringLiteral("4"));

    // The first line without a name takes the product: line 2 of 3.
    form.screen->addProductToLine(product);
    QCOMPARE(form.screen->lines().size(), 3);
    QCOMPARE(blank->nameField()->text(), QStringLiteral("أ"));
    QCOMPARE(blank->priceField()->text(), price);
    QCOMPARE(blank->quantityField()->text(), QStringLiteral("4"));
    // Every line named: a new one is added.
    form.screen->addProductToLine(product);
    // The same product picked again is not merged into the line that already holds it: it gets a
    // line of its own.
    QCOMPARE(form.screen->lines().size(), 4);
    QCOMPARE(form.line(3)->nameField()->text(), QStringLiteral("أ"));
}

void TestManualPurchaseInvoiceScreen::linesAndTheirTotal()
{
    SupplierFormBench bench;
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    QCOMPARE(form.screen->lines().size(), 1);
    QCOMPARE(form.line(0)->quantityField()->text(), QStringLiteral("1"));
    // Asks whether the button would show inside its line, which does not depend on the window
    // being on screen. The form keeps at least one line, so the only line offers no delete button.
    QVERIFY(!PosFind::child<PosIconButton>(form.line(0), "invoiceLineDelete")
                 ->isVisibleTo(form.line(0)));

    form.line(0)->quantityField()->setText(QStringLiteral("2"));
    form.line(0)->priceField()->setText(QStringLiteral("1,250.5"));
    ManualInvoiceLine *second = form.screen->addLine();
    second->quantityField()->setText(QStringLiteral("3"));
    // 2 × 1,250.5 = 2,501, and the second line adds 3 × 0. Neither line has a name, so the total
    // does not depend on names.
    QCOMPARE(PosFind::child<QLabel>(form.screen, "invoiceTotal")->text(),
             SupplierForms::moneyText(2501));
    QCOMPARE(PosFind::child<QLabel>(form.screen, "invoiceLineCount")->text(), QStringLiteral("2"));

    // Deleting the first renumbers the second as 1, which can no longer be deleted.
    QTest::mouseClick(PosFind::child<PosIconButton>(form.line(0), "invoiceLineDelete"),
                      Qt::LeftButton);
    QCOMPARE(form.screen->lines().size(), 1);
    // The remaining line is the same widget as before, moved up and not rebuilt, so what was typed
    // into it is kept.
    QCOMPARE(form.line(0), second);
    QCOMPARE(second->position(), 1);
    QVERIFY(!PosFind::child<PosIconButton>(second, "invoiceLineDelete")->isVisibleTo(second));
    // What is left is 3 × 0: the deleted line's 2,501 has to leave the total.
    QCOMPARE(PosFind::child<QLabel>(form.screen, "invoiceTotal")->text(),
             SupplierForms::moneyText(0));
}

// The opener can be answered in three ways: true after a save, false when the user leaves by a
// button, and no value when the barrier is tapped.
void TestManualPurchaseInvoiceScreen::answersTheOpener_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<std::optional<bool>>("answer");
    QTest::addRow("saved") << QStringLiteral("save") << std::optional<bool>(true);
    QTest::addRow("cancel") << QStringLiteral("cancel") << std::optional<bool>(false);
    QTest::addRow("close button") << QStringLiteral("close") << std::optional<bool>(false);
    QTest::addRow("barrier") << QStringLiteral("barrier") << std::optional<bool>();
}

void TestManualPurchaseInvoiceScreen::answersTheOpener()
{
    QFETCH(QString, how);
    QFETCH(std::optional<bool>, answer);
    SupplierFormBench bench;
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    // Clicks and the barrier tap start once the opening animation has ended, so they meet the form
    // at rest.
    QVERIFY(AnimationWait::over(form.screen));
    // Needed for the "save" row: a line without a name would be refused before sending, and the
    // opener would not be answered.
    form.line(0)->nameField()->setText(QStringLiteral("أ"));
    if (how == QLatin1String("save"))
        QTest::mouseClick(PosFind::child<PosBusyButton>(form.screen, "posFormSave"),
                          Qt::LeftButton);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(PosFind::child<PosTextButton>(form.screen, "posFormCancel"),
                          Qt::LeftButton);
    else if (how == QLatin1String("close"))
        QTest::mouseClick(PosFind::child<PosIconButton>(form.screen, "posFormClose"),
                          Qt::LeftButton);
    else
        SupplierFormBench::tapBarrier(form.screen);
    // Waits for the count, not the value: an empty answer after a barrier tap looks the same as no
    // answer yet. It also shows that the opener is told once.
    QTRY_COMPARE(bench.answers, 1);
    QCOMPARE(bench.answer, answer);
}

void TestManualPurchaseInvoiceScreen::savingCannotBeDismissed()
{
    SupplierFormBench bench;
    // The 400 ms delay keeps the save under way while the test tries to leave the form. It must be
    // queued before `save()` sends the request.
    bench.server.enqueue("POST", route, FakeReply::ok(QJsonObject()).delayed(400));
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    QVERIFY(AnimationWait::over(form.screen));
    form.line(0)->nameField()->setText(QStringLiteral("أ"));
    form.screen->save();
    QVERIFY(form.screen->isSaving());
    // Tries Escape, the barrier, the cancel button and a second save while the first is still
    // running.
    SupplierFormBench::pressEscape(form.screen);
    SupplierFormBench::tapBarrier(form.screen);
    PosFind::child<PosTextButton>(form.screen, "posFormCancel")->click();
    form.screen->save();
    // Well within the 400 ms delay, so having no answer at this point means the attempts were
    // ignored. The answer awaited next is then the save's own.
    QTest::qWait(100);
    QCOMPARE(bench.answers, 0);
    QTRY_COMPARE(bench.answer, std::optional<bool>(true));
    QCOMPARE(bench.toast(), ManualPurchaseInvoiceScreen::savedText());
    // The second `save()` sent nothing: one invoice, one request.
    QCOMPARE(bench.server.count("POST", route), 1);
}

void TestManualPurchaseInvoiceScreen::refusedSaveKeepsTheForm()
{
    SupplierFormBench bench;
    // The refusal is a normal JSON reply with `status` false, so the form has to look into the
    // body to see that the save failed. Its message is shown to the user unchanged.
    bench.server.enqueue("POST",
                         route,
                         FakeReply::json(QJsonObject{
                             {QStringLiteral("status"), false},
                             {QStringLiteral("message"), QStringLiteral("رقم الفاتورة مكرر")}}));
    Form form(bench);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    form.line(0)->nameField()->setText(QStringLiteral("أ"));
    PosFind::child<QLineEdit>(form.screen, "invoiceNumber")->setText(QStringLiteral("NH-1"));
    form.screen->save();
    // `save()` sets the saving state before it returns, so this waits for the server's reply and
    // does not pass too early.
    QTRY_VERIFY(!form.screen->isSaving());
    QCOMPARE(bench.toast(), QStringLiteral("رقم الفاتورة مكرر"));
    QVERIFY(form.screen->isOpen());
    QCOMPARE(bench.answers, 0);
    // After a refusal the typed values have to stay, so the user can correct the number and save
    // again.
    QCOMPARE(PosFind::child<QLineEdit>(form.screen, "invoiceNumber")->text(),
             QStringLiteral("NH-1"));
    QCOMPARE(form.line(0)->nameField()->text(), QStringLiteral("أ"));
}

// `recorded` tells whether the server kept the first post before the connection dropped. The form
// sees the same lost answer either way.
void TestManualPurchaseInvoiceScreen::lostAnswerIsReadBack_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("recorded");
    QTest::addRow("recorded, found by its number") << QStringLiteral("NH-7791") << true;
    QTest::addRow("not recorded, not found") << QStringLiteral("NH-7791") << false;
    // Without an invoice number the form has nothing to look the invoice up by, so it asks the
    // user before it sends again.
    QTest::addRow("no number, the user is asked") << QString() << true;
}

void TestManualPurchaseInvoiceScreen::lostAnswerIsReadBack()
{
    QFETCH(QString, number);
    QFETCH(bool, recorded);
    SupplierFormBench bench;
    // Both replies break the connection: the first after the server has kept the invoice, the
    // second with nothing kept.
    if (recorded)
        bench.server.actThenDrop("POST", route);
    else
        bench.server.enqueue("POST", route, FakeReply::dropped());
    Form form(bench, 22);
    QVERIFY(SupplierFormBench::waitLoaded(form.screen));
    PosFind::child<QLineEdit>(form.screen, "invoiceNumber")->setText(number);
    ManualInvoiceLine *line = form.line(0);
    line->nameField()->setText(QStringLiteral("شاش"));
    line->priceField()->setText(QStringLiteral("250"));
    form.screen->save();
    QTRY_VERIFY(!form.screen->isSaving());
    QCOMPARE(bench.toast(), PosErrorText::resetAfterSendText());

    // A line edited, then saved again.
    line->quantityField()->setText(QStringLiteral("4"));
    form.screen->save();
    // The dialog opens after `save()` and is awaited. Nothing more is sent until it is confirmed,
    // so without the click this row would not finish.
    if (number.isEmpty()) {
        PosConfirmDialog *ask = nullptr;
        QTRY_VERIFY((ask = bench.window->findChild<PosConfirmDialog *>()) != nullptr);
        QCOMPARE(ask->message(), PosWriteIntent::resendRiskText());
        QTest::mouseClick(PosFind::child<QAbstractButton>(ask, "posDialogConfirm"), Qt::LeftButton);
    }
    QTRY_COMPARE(bench.answer, std::optional<bool>(true));
    QCOMPARE(bench.toast(), ManualPurchaseInvoiceScreen::savedText());
    // Holds for all rows: whether the first post was kept or lost, exactly one invoice exists in
    // the end.
    QCOMPARE(bench.server.keptCount("POST", route), 1);
    const QList<RecordedRequest> posts = bench.server.requests("POST", route);
    // An invoice that was kept and found by its number is not posted again, so there is one
    // request. The other two rows need a second one.
    QCOMPARE(posts.size(), recorded && !number.isEmpty() ? 1 : 2);
    // The resend carries the key of the first attempt. In the row without a number the server has
    // already kept the first post, and this key lets it recognise the second as the same invoice.
    if (posts.size() == 2)
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
}

// The form is made of widgets, which need the full application object this macro creates. The moc
// include below is required because the test class is declared in a source file.
QTEST_MAIN(TestManualPurchaseInvoiceScreen)
#include "tst_manualpurchaseinvoicescreen.moc"
