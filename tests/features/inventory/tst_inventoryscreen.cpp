/*
 * Runs an InventoryScreen against the recording fake server of a bench and checks both sides: the
 * requests it sends, and the rows, dialogs and messages it shows. A test sets up the server's
 * answers where the demo ones do not fit, signs in, builds a Page, waits for the first load and
 * then acts. Answers for the first load must be set before the Page is built, because building it
 * already starts that load. Results arrive through the event loop, so the tests poll with time
 * limits, and tests that expect nothing to happen wait a short fixed time before looking.
 */
#include "animationwait.h"
#include "core/api/poserrortext.h"
#include "features/inventory/businesstypedialog.h"
#include "features/inventory/catalogrowdelegate.h"
#include "features/inventory/catalogrows.h"
#include "features/inventory/inventoryheader.h"
#include "features/inventory/inventoryscreen.h"
#include "features/inventory/productformdialog.h"
#include "inventorytestbench.h"
#include "posfind.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posnoticedialog.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/pospagingfooter.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextbutton.h"
#include "state/branchprovider.h"
#include "testenvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Bench = InventoryTestBench;

// Makes FakeReply a metatype, the form in which QTest::addColumn and QFETCH carry a server answer
// from a _data row into its test.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// The page as the shell shows it, loaded.
struct Page
{
    // The screen works on the bench's registry through a plain pointer. The tests therefore
    // declare the Bench before the Page: locals are destroyed in reverse order, so the screen goes
    // first.
    explicit Page(Bench &bench)
        : screen(std::make_unique<InventoryScreen>(bench.registry.get()))
    {
        // The screen must be shown at a real size, because isVisible() is false for the children
        // of a hidden window and the check box test clicks at a position taken from the list's
        // layout.
        screen->resize(1280, 800);
        screen->show();
    }

    // Runs the event loop until loading ends, and returns false after 5 seconds. It returns true
    // at once when no load is running, so it does not prove that an action started one; tests that
    // need this proof also count the requests.
    bool waitLoaded() const
    {
        return QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }
    // Busy is a state apart from loading: it spans whole jobs such as saving the business type, or
    // an import up to the closing of its result notice.
    bool waitIdle() const
    {
        return QTest::qWaitFor([this] { return !screen->isBusy(); }, 5000);
    }
    // No message bar gives an empty string, so comparing with QString() asserts that no message is
    // shown.
    QString bar() const
    {
        const PosMessageBar *bar = PosMessageBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
    // Polls for up to 3 seconds for a child dialog of type T that is open, and returns null if
    // none appears, so callers check the pointer first. The isOpen() test skips dialogs that still
    // exist as children but have been closed. The pointer belongs to the screen's widget tree and
    // must not be used once the Page is gone.
    template<typename T>
    T *dialog() const
    {
        T *found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                const QList<T *> all = screen->findChildren<T *>();
                for (T *one : all) {
                    if (one->isOpen())
                        found = one;
                }
                return found != nullptr;
            },
            3000);
        return found;
    }
    // The row of the page whose catalogue id is `id`.
    QJsonObject row(qint64 id) const
    {
        // The result is a copy, so tests call row() again after a change to see the new state. No
        // match gives an empty object. A row without product_id reads as 0 here, so ids looked up
        // this way should be above 0.
        for (const QJsonObject &item : screen->items()) {
            if (item.value(QLatin1String("product_id")).toInteger() == id)
                return item;
        }
        return {};
    }
    // An empty object means that no row matched; callers test isEmpty() before using it.
    QJsonObject firstRow(const std::function<bool(const QJsonObject &)> &wanted) const
    {
        for (const QJsonObject &item : screen->items()) {
            if (wanted(item))
                return item;
        }
        return {};
    }

    // Sole owner of the screen: its child widgets, the dialogs found above included, are deleted
    // along with it.
    std::unique_ptr<InventoryScreen> screen;
};

// A null `meta`, the default, leaves the key out of the answer altogether instead of sending a
// JSON null. The "no meta" row of the paging test depends on this.
QJsonObject catalogueData(const QJsonArray &items, const QJsonValue &meta = QJsonValue())
{
    QJsonObject data{{QStringLiteral("items"), items}};
    if (!meta.isNull())
        data.insert(QStringLiteral("meta"), meta);
    return data;
}

// `local` is a QJsonValue so that a test can give the store id as a number, as text or as null,
// which stands for a catalogue product not yet in the store. For example, product(7, QJsonValue(),
// false) has the barcode "6297" and is switched off.
QJsonObject product(qint64 id, const QJsonValue &local, bool available)
{
    return QJsonObject{{QStringLiteral("product_id"), id},
                       {QStringLiteral("pos_product_id"), local},
                       {QStringLiteral("trade_name"), QStringLiteral("منتج %1").arg(id)},
                       {QStringLiteral("barcode"), QStringLiteral("629%1").arg(id)},
                       {QStringLiteral("is_available"), available}};
}

QString query(const RecordedRequest &request, const QString &key)
{
    return request.queryValue(key);
}

// Looks for the key itself, so a key sent with an empty value still counts as present. The tests
// use it to assert that a parameter was left out.
bool hasQuery(const RecordedRequest &request, const QString &key)
{
    for (const auto &[k, v] : request.query) {
        if (k == key)
            return true;
    }
    return false;
}

// Keeps only the GET requests on the inventory route that carry catalog=1, which is how a page
// load is told from other reads on that route. Tests take the size of the list as the number of
// page loads sent and last() as the newest one.
QList<RecordedRequest> catalogueReads(Bench &bench)
{
    QList<RecordedRequest> reads;
    const QList<RecordedRequest> all = bench.server.requests("GET", QStringLiteral("inventory"));
    for (const RecordedRequest &request : all) {
        if (query(request, QStringLiteral("catalog")) == QLatin1String("1"))
            reads.append(request);
    }
    return reads;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name, which then runs once per row. The class has no data members: each test builds
// its own Bench and Page, so no test depends on what another did.
class TestInventoryScreen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the environment is prepared before any
    // Bench exists.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_inventoryscreen")); }

    void loadsTheCatalogueInTheBranchScope();
    void searchIsTrimmedAndPagingTakesTheField();
    void pagingFollowsMeta_data();
    void pagingFollowsMeta();
    void failedLoadShowsTheEmptyTextAndKeepsThePaging();
    void aReplacedLoadStillEndsForItsCaller();
    void rightsGateTheControls_data();
    void rightsGateTheControls();

    void switchingAvailability_data();
    void switchingAvailability();
    void checkBoxClickSwitchesTheRow();
    void rowWithoutCatalogueIdIgnoresItsBox();

    void deleteNeedsAStoreProduct();
    void deleteAsksThenDeletes_data();
    void deleteAsksThenDeletes();

    void editActivatesFirstThenOpensTheWholeRecord();
    void editDoesNotOpenOnAnUnreadRecord_data();
    void editDoesNotOpenOnAnUnreadRecord();

    void businessTypeSavedThenReloads();
    void requiredBusinessTypeForcesTheChoice();
    void othersAreToldToAskTheOwner();

    void templateIsSavedUnchanged();
    void cancelledTemplateDialogWritesNothing();
    void emptyTemplateIsAFailure();
    void importShowsTheCountsThenReloads_data();
    void importShowsTheCountsThenReloads();
    void cancelledOrUnreadableImportSendsNothing();
};

// No answer is set here, so the expected 50 rows and more than 2000 products come from the demo
// data of the bench.
void TestInventoryScreen::loadsTheCatalogueInTheBranchScope()
{
    Bench bench;
    QVERIFY(bench.signInOwner());
    Page page(bench);
    // This has to be checked before anything runs the event loop; it shows that the load began
    // while the Page was being built.
    QCOMPARE(page.screen->body(), InventoryScreen::Body::loading);
    QVERIFY(page.waitLoaded());
    QCOMPARE(page.screen->body(), InventoryScreen::Body::table);
    QCOMPARE(page.screen->items().size(), 50);
    QVERIFY(page.screen->total() > 2000);

    // Exactly one read: building and showing the screen must not load the page twice.
    const QList<RecordedRequest> reads = catalogueReads(bench);
    QCOMPARE(reads.size(), 1);
    const RecordedRequest &read = reads.first();
    QVERIFY(!hasQuery(read, QStringLiteral("search")));
    QCOMPARE(query(read, QStringLiteral("page")), QStringLiteral("1"));
    const std::optional<qint64> branch = bench.branches()->currentBranchId();
    QVERIFY(branch);
    // The read is tied to the current branch by its id, and all_branches must be absent, as it
    // would widen the scope.
    QCOMPARE(query(read, QStringLiteral("pos_pharmacy_branch_id")), QString::number(*branch));
    QVERIFY(!hasQuery(read, QStringLiteral("all_branches")));

    // U+2066 and U+2069 isolate the number as left-to-right text inside the Arabic line. The
    // comparisons below are exact, so the expected text needs these invisible characters too.
    const QString total = QStringLiteral("\u2066%1\u2069").arg(page.screen->total());
    QCOMPARE(PosFind::child<PosPagingFooter>(page.screen, "posPagingFooter")->caption(),
             QStringLiteral("الإجمالي: ") + total + QStringLiteral(" مادة"));
    QCOMPARE(page.screen->scopeLine(),
             QStringLiteral("صيدلية ومستلزمات طبية · ") + bench.branches()->currentBranchName()
                 + QStringLiteral(" · ") + total + QStringLiteral(" منتج"));
    // This is page 1 of a catalogue far larger than the 50 rows shown, so there is a next page and
    // no previous one.
    QVERIFY(PosFind::child<PosIconButton>(
                PosFind::child<PosPagingFooter>(page.screen, "posPagingFooter"), "posPagingNext")
                ->isEnabled());
    QVERIFY(
        !PosFind::child<PosIconButton>(
             PosFind::child<PosPagingFooter>(page.screen, "posPagingFooter"), "posPagingPrevious")
             ->isEnabled());
    // The store record of the answer reaches the signed-in state.
    QCOMPARE(page.screen->businessType(), std::optional<QString>(QStringLiteral("pharmacy")));
}

void TestInventoryScreen::searchIsTrimmedAndPagingTakesTheField()
{
    Bench bench;
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    QLineEdit *field = PosFind::child<QLineEdit>(
        PosFind::child<InventoryHeader>(page.screen, "inventoryHeader"), "inventorySearch");

    // Typing alone loads nothing.
    field->setText(QStringLiteral("  فيتامين  "));
    // Gives a search started by typing time to reach the server. The count must stay at 1, the
    // load made when the page opened.
    QTest::qWait(300);
    QCOMPARE(catalogueReads(bench).size(), 1);
    QTest::keyClick(field, Qt::Key_Return);
    // The request count proves that Return started a search; waitLoaded() alone would also pass if
    // nothing had been sent.
    QVERIFY(QTest::qWaitFor([&] { return catalogueReads(bench).size() == 2; }, 3000));
    QVERIFY(page.waitLoaded());
    // The field holds two spaces on either side of the word, and the server must receive the word
    // alone.
    QCOMPARE(query(catalogueReads(bench).last(), QStringLiteral("search")),
             QStringLiteral("فيتامين"));
    QCOMPARE(query(catalogueReads(bench).last(), QStringLiteral("page")), QStringLiteral("1"));
    // Three pages in the result mean the next button is enabled for the step below.
    QCOMPARE(page.screen->lastPage(), 3);

    // Paging uses whatever the field holds now.
    field->setText(QStringLiteral("فيتامين سي"));
    // The new text was never submitted with Return, yet the click must send it. The page moves on
    // from 1 to 2 all the same: paging does not restart at page 1 when the text has changed.
    PosFind::child<PosIconButton>(PosFind::child<PosPagingFooter>(page.screen, "posPagingFooter"),
                                  "posPagingNext")
        ->click();
    QVERIFY(page.waitLoaded());
    QVERIFY(QTest::qWaitFor([&] { return catalogueReads(bench).size() == 3; }, 3000));
    QCOMPARE(query(catalogueReads(bench).last(), QStringLiteral("search")),
             QStringLiteral("فيتامين سي"));
    QCOMPARE(query(catalogueReads(bench).last(), QStringLiteral("page")), QStringLiteral("2"));

    // A blank field sends no search.
    field->setText(QStringLiteral("   "));
    // Three spaces trim down to nothing, and the search key is then left out instead of being sent
    // empty.
    PosFind::child<PosFilledButton>(PosFind::child<InventoryHeader>(page.screen, "inventoryHeader"),
                                    "inventorySearchButton")
        ->click();
    QVERIFY(QTest::qWaitFor([&] { return catalogueReads(bench).size() == 4; }, 3000));
    QVERIFY(!hasQuery(catalogueReads(bench).last(), QStringLiteral("search")));
}

// Each row pairs the meta of an answer with the footer it must lead to: whether the two buttons
// are enabled, the text of the pill and the total.
void TestInventoryScreen::pagingFollowsMeta_data()
{
    QTest::addColumn<QJsonValue>("meta");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("pill");
    QTest::addColumn<int>("total");
    const QChar lri(0x2066);
    const QChar pdi(0x2069);
    // Builds the expected pill with each number isolated as left-to-right; pill(3, 3) reads "3 /
    // 3" after the word for page.
    const auto pill = [&](int p, int l) -> QString {
        return QStringLiteral("صفحة ") + lri + QString::number(p) + pdi + QStringLiteral(" / ")
               + lri + QString::number(l) + pdi;
    };
    // On page 3 of 3 only the previous button works.
    QTest::addRow("last page") << QJsonValue(QJsonObject{{QStringLiteral("current_page"), 3},
                                                         {QStringLiteral("last_page"), 3},
                                                         {QStringLiteral("total"), 140}})
                               << true << false << pill(3, 3) << 140;
    // Without meta the screen falls back to page 1 of 1, and the total becomes the number of rows
    // received, here the 2 that the test sends.
    QTest::addRow("no meta") << QJsonValue() << false << false << pill(1, 1) << 2;
    // Numbers sent as text must count as numbers: "1" of "4" enables the next button, and "190" is
    // the total.
    QTest::addRow("texts") << QJsonValue(
        QJsonObject{{QStringLiteral("current_page"), QStringLiteral("1")},
                    {QStringLiteral("last_page"), QStringLiteral("4")},
                    {QStringLiteral("total"), QStringLiteral("190")}})
                           << false << true << pill(1, 4) << 190;
}

void TestInventoryScreen::pagingFollowsMeta()
{
    QFETCH(QJsonValue, meta);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    QFETCH(QString, pill);
    QFETCH(int, total);
    Bench bench;
    // A standing answer set before the Page is built, so that the very first load already receives
    // it.
    bench.server.on("GET",
                    QStringLiteral("inventory"),
                    FakeReply::ok(catalogueData(
                        QJsonArray{product(1, QJsonValue(), false), product(2, 20, true)}, meta)));
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    QCOMPARE(
        PosFind::child<PosIconButton>(
            PosFind::child<PosPagingFooter>(page.screen, "posPagingFooter"), "posPagingPrevious")
            ->isEnabled(),
        previous);
    QCOMPARE(PosFind::child<PosIconButton>(
                 PosFind::child<PosPagingFooter>(page.screen, "posPagingFooter"), "posPagingNext")
                 ->isEnabled(),
             next);
    QCOMPARE(PosFind::child<PosPagingFooter>(page.screen, "posPagingFooter")->pillText(), pill);
    QCOMPARE(page.screen->total(), total);
}

// A load replaced by a newer one is dropped, yet its caller (holding the screen busy until
// then) still hears that loading ended: once, with the newer answer shown.
void TestInventoryScreen::aReplacedLoadStillEndsForItsCaller()
{
    Bench bench;
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    // The two queued answers are used in order by the two loads below. The 400 ms delay keeps the
    // first load running while the second one is started.
    bench.server.enqueue(
        "GET",
        QStringLiteral("inventory"),
        FakeReply::ok(catalogueData(QJsonArray{product(1, QJsonValue(), true)})).delayed(400));
    bench.server.enqueue("GET",
                         QStringLiteral("inventory"),
                         FakeReply::ok(catalogueData(QJsonArray{product(2, QJsonValue(), true)})));
    int told = 0;
    page.screen->load(1, [&told] { ++told; });
    // The first load's request must have reached the server before the second is made. Otherwise
    // the second could take the delayed answer and the order under test would be lost.
    QVERIFY(QTest::qWaitFor([&] { return catalogueReads(bench).size() == 2; }, 3000));
    // This load is given no callback, so the only one that can raise `told` is that of the
    // replaced load.
    page.screen->load(1);
    QVERIFY(QTest::qWaitFor([&] { return told == 1; }, 3000));
    QVERIFY(page.waitLoaded());
    QCOMPARE(page.screen->items().size(), 1);
    // Product 2 comes from the second answer; product 1 here would mean that the older answer had
    // won.
    QCOMPARE(page.screen->items().first().value(QStringLiteral("product_id")).toInteger(), 2);
    // The opening load plus the two made above.
    QCOMPARE(catalogueReads(bench).size(), 3);
}

void TestInventoryScreen::failedLoadShowsTheEmptyTextAndKeepsThePaging()
{
    Bench bench;
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    // Taken from the good first load, to be compared after the failed one.
    const int total = page.screen->total();
    const int last = page.screen->lastPage();
    // Queued once the first load is over, so that it meets the load below.
    bench.server.enqueue(
        "GET", QStringLiteral("inventory"), FakeReply::error(500, QStringLiteral("x")));
    page.screen->load(2);
    QVERIFY(page.waitLoaded());
    QCOMPARE(page.screen->body(), InventoryScreen::Body::empty);
    QVERIFY(page.screen->items().isEmpty());
    QCOMPARE(page.screen->total(), total);
    QCOMPARE(page.screen->lastPage(), last);
    // Page 2 was asked for but never arrived, so the screen still counts itself on page 1, and the
    // total and last page stay those of the last good answer.
    QCOMPARE(page.screen->page(), 1);
    // The server's text "x" must not show up in a message bar; the empty body is the only sign of
    // the failure.
    QCOMPARE(page.bar(), QString());
}

// `keys` are the rights given to a user who is not the owner. In the owner row the list is empty
// because ownership alone opens all the controls checked here.
void TestInventoryScreen::rightsGateTheControls_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("import");
    QTest::addRow("owner") << QStringList() << true << true << true << true << true;
    QTest::addRow("viewer") << QStringList() << false << false << false << false << false;
    QTest::addRow("editor") << QStringList{QStringLiteral("edit_products")} << false << false
                            << true << false << false;
    // The right to add brings the right to edit with it, although edit_products is not in the
    // list.
    QTest::addRow("adder edits too")
        << QStringList{QStringLiteral("add_products")} << false << true << true << false << false;
    // Deleting and importing are separate rights, and neither of them allows editing.
    QTest::addRow("remover and importer")
        << QStringList{QStringLiteral("delete_products"), QStringLiteral("import_products")}
        << false << false << false << true << true;
}

void TestInventoryScreen::rightsGateTheControls()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, owner);
    QFETCH(bool, add);
    QFETCH(bool, edit);
    QFETCH(bool, remove);
    QFETCH(bool, import);
    Bench bench;
    QVERIFY(owner ? bench.signInOwner() : bench.signInWith(keys));
    Page page(bench);
    QVERIFY(page.waitLoaded());
    InventoryHeader *header = PosFind::child<InventoryHeader>(page.screen, "inventoryHeader");
    QCOMPARE(PosFind::child<PosTextButton>(header, "inventoryChangeType")->isVisible(), owner);
    QCOMPARE(PosFind::child<PosFilledButton>(header, "inventoryNewProduct")->isVisible(), add);
    // The template button has no right of its own; it follows the right to import, like the import
    // button below.
    QCOMPARE(PosFind::child<PosOutlinedButton>(header, "inventoryTemplate")->isVisible(), import);
    QCOMPARE(PosFind::child<PosOutlinedButton>(header, "inventoryImport")->isVisible(), import);
    QVERIFY(PosFind::child<PosFilledButton>(header, "inventorySearchButton")->isVisible());
    // The row's buttons are areas computed by the delegate, not widgets, so isVisible() cannot be
    // used for them. An empty rectangle stands for a button that is not offered. The row given
    // here is made up, as only its geometry matters.
    const QRect row(0, 0, 1200, CatalogRowDelegate::rowHeight);
    CatalogRowDelegate *delegate = page.screen->rowDelegate();
    QCOMPARE(!delegate->editRect(row, Qt::RightToLeft).isEmpty(), edit);
    QCOMPARE(!delegate->removeRect(row, Qt::RightToLeft).isEmpty(), remove);
    // Switching availability goes with the right to edit and has no key of its own.
    QCOMPARE(delegate->isToggleEnabled(page.screen->items().first()), edit);
}

// Each row holds the state asked for, the server's answer and what the row and the message bar
// must show once that answer is in.
void TestInventoryScreen::switchingAvailability_data()
{
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("shown");       // the row's box afterwards
    QTest::addColumn<QJsonValue>("local"); // the row's pos_product_id afterwards
    QTest::addColumn<QString>("bar");

    // The answer brings the new store id 880, which must be written into the row, where it was
    // null before.
    QTest::addRow("on, store product made")
        << true
        << FakeReply::ok(QJsonObject{{QStringLiteral("pos_product_id"), 880},
                                     {QStringLiteral("is_available"), true}})
        << true << QJsonValue(880) << QStringLiteral("تم التفعيل في متجري");
    // The server's is_available wins over the state asked for, so the box ends up on. The message
    // still follows the request and says that the product was switched off.
    QTest::addRow("off, answered still on")
        << false << FakeReply::ok(QJsonObject{{QStringLiteral("is_available"), true}}) << true
        << QJsonValue() << QStringLiteral("تم إلغاء التفعيل");
    // A success without data leaves the requested state standing.
    QTest::addRow("off, no data") << false << FakeReply::ok() << false << QJsonValue()
                                  << QStringLiteral("تم إلغاء التفعيل");
    // An answer can arrive normally and still be a refusal through "status": false. The box then
    // goes back and the server's own message is shown.
    QTest::addRow("refused by status")
        << true
        << FakeReply::json(
               QJsonObject{{QStringLiteral("status"), false},
                           {QStringLiteral("message"), QStringLiteral("الباقة لا تسمح")}})
        << false << QJsonValue() << QStringLiteral("الباقة لا تسمح");
    QTest::addRow("server error with message")
        << true << FakeReply::error(403, QStringLiteral("لا تملك الصلاحية")) << false
        << QJsonValue() << QStringLiteral("لا تملك الصلاحية");
    // The connection is lost after sending, so there is no message from the server and a text of
    // the client's own takes its place. The box goes back as it does for a refusal.
    QTest::addRow("dropped after sending") << true << FakeReply::dropped() << false << QJsonValue()
                                           << PosErrorText::resetAfterSendText();
}

void TestInventoryScreen::switchingAvailability()
{
    QFETCH(bool, wanted);
    QFETCH(FakeReply, reply);
    QFETCH(bool, shown);
    QFETCH(QJsonValue, local);
    QFETCH(QString, bar);
    Bench bench;
    // The row starts in the opposite state, so that the switch is a real change in each case.
    bench.server.on("GET",
                    QStringLiteral("inventory"),
                    FakeReply::ok(catalogueData(QJsonArray{product(7, QJsonValue(), !wanted)})));
    // The 150 ms delay keeps the request open while the checks right after toggleAvailable() look
    // at the state in between.
    bench.server.enqueue("POST", QStringLiteral("inventory/availability"), reply.delayed(150));
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());

    // Nothing runs the event loop between this call and the next three checks, so they see what
    // the call itself did and not the effect of an answer.
    page.screen->toggleAvailable(page.row(7), wanted);
    // The box moves at once and is held while the switch runs.
    QCOMPARE(CatalogRows::isAvailable(page.row(7)), wanted);
    QVERIFY(page.screen->togglingIds().contains(7));
    QVERIFY(!page.screen->rowDelegate()->isToggleEnabled(page.row(7)));
    // The id must be released after failures as well as successes, or the row's box would stay
    // locked.
    QVERIFY(QTest::qWaitFor([&] { return page.screen->togglingIds().isEmpty(); }, 5000));

    const QList<RecordedRequest> sent
        = bench.server.requests("POST", QStringLiteral("inventory/availability"));
    QCOMPARE(sent.size(), 1);
    // The comparison is byte for byte, so spacing and key order count. A QJsonObject keeps its
    // keys sorted and would write is_available first.
    QCOMPARE(sent.first().body,
             QByteArray(wanted ? R"({"product_id":7,"is_available":true})"
                               : R"({"product_id":7,"is_available":false})"));
    QCOMPARE(CatalogRows::isAvailable(page.row(7)), shown);
    QCOMPARE(page.row(7).value(QLatin1String("pos_product_id")), local);
    QCOMPARE(page.bar(), bar);
}

void TestInventoryScreen::checkBoxClickSwitchesTheRow()
{
    Bench bench;
    bench.server.on("GET",
                    QStringLiteral("inventory"),
                    FakeReply::ok(catalogueData(
                        QJsonArray{product(7, QJsonValue(), false), product(8, 80, true)})));
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    QListView *list = PosFind::child<QListView>(page.screen, "inventoryList");
    // The second row is used, so a click wrongly applied to the first row would be noticed.
    const QRect second = list->visualRect(page.screen->model()->index(1, 0));
    const QRect box = page.screen->rowDelegate()->toggleRect(second, list->layoutDirection());
    // visualRect() gives viewport coordinates and the box is derived from it, so the click has to
    // go to the viewport and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("POST", QStringLiteral("inventory/availability")) == 1; },
        3000));
    // Product 8 was on, so clicking its box asks for false.
    QCOMPARE(bench.server.requests("POST", QStringLiteral("inventory/availability")).first().body,
             QByteArray(R"({"product_id":8,"is_available":false})"));
}

void TestInventoryScreen::rowWithoutCatalogueIdIgnoresItsBox()
{
    Bench bench;
    QJsonObject own = product(0, 90, true);
    // The key is taken out altogether, leaving a row that is known only by its store id 90.
    own.remove(QStringLiteral("product_id"));
    bench.server.on(
        "GET", QStringLiteral("inventory"), FakeReply::ok(catalogueData(QJsonArray{own})));
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    page.screen->toggleAvailable(page.screen->items().first(), false);
    // A request that must not be sent can only be shown by waiting a little and finding none.
    QTest::qWait(100);
    QCOMPARE(bench.server.count("POST", QStringLiteral("inventory/availability")), 0);
    QVERIFY(page.screen->togglingIds().isEmpty());
}

void TestInventoryScreen::deleteNeedsAStoreProduct()
{
    Bench bench;
    bench.server.on("GET",
                    QStringLiteral("inventory"),
                    FakeReply::ok(catalogueData(QJsonArray{product(7, QJsonValue(), false)})));
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    // With a null pos_product_id there is nothing in the store to delete. The refusal comes at
    // once, so no waiting is needed before the checks.
    page.screen->deleteLocal(page.row(7));
    QCOMPARE(page.bar(), QStringLiteral("فعّل المنتج أولاً قبل الحذف المحلي"));
    QVERIFY(!page.screen->findChild<PosConfirmDialog *>());
}

void TestInventoryScreen::deleteAsksThenDeletes_data()
{
    // The numbers are cast to PosModalOverlay::Result in the test, so they must keep matching the
    // values of that enum.
    QTest::addColumn<int>("answer"); // 0 none (outside), 1 no, 2 yes
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("bar");
    QTest::addRow("confirmed") << 2 << true << FakeReply::ok() << QString();
    QTest::addRow("cancelled") << 1 << false << FakeReply::ok() << QString();
    QTest::addRow("dismissed") << 0 << false << FakeReply::ok() << QString();
    // The same refusal arrives in two forms, as an HTTP error and as an answer with "status":
    // false; both must keep the page and show this text.
    const QString sold = QStringLiteral("لا يمكن حذف منتج له مبيعات");
    QTest::addRow("refused") << 2 << false << FakeReply::error(422, sold) << sold;
    QTest::addRow("status false") << 2 << false
                                  << FakeReply::json(QJsonObject{{QStringLiteral("status"), false},
                                                                 {QStringLiteral("message"), sold}})
                                  << sold;
}

void TestInventoryScreen::deleteAsksThenDeletes()
{
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    QFETCH(FakeReply, reply);
    QFETCH(QString, bar);
    Bench bench;
    // The store id is sent as the text "70" and differs from the catalogue id 7, so a request for
    // inventory/70 shows that text ids are understood and that the right one of the two is used.
    bench.server.on(
        "GET",
        QStringLiteral("inventory"),
        FakeReply::ok(catalogueData(QJsonArray{product(7, QStringLiteral("70"), true)})));
    bench.server.on("DELETE", QStringLiteral("inventory/*"), reply);
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    // Counted before the delete, so that one more read afterwards means a reload.
    const int reads = catalogueReads(bench).size();
    page.screen->deleteLocal(page.row(7));
    auto *question = page.dialog<PosConfirmDialog>();
    QVERIFY(question);
    QCOMPARE(question->title(), QStringLiteral("حذف / تعطيل"));
    QCOMPARE(question->message(), QStringLiteral("هل تريد حذف «منتج 7» من مخزون المتجر؟"));
    QCOMPARE(question->confirmButton()->text(), QStringLiteral("تأكيد"));
    question->finish(PosModalOverlay::Result(answer));
    const bool asked = answer == 2;
    // `asked` says whether a request must go out and `deleted` whether it succeeds. In the refused
    // cases the first is true and the second false.
    if (asked) {
        QVERIFY(QTest::qWaitFor(
            [&] { return bench.server.count("DELETE", QStringLiteral("inventory/70")) == 1; },
            3000));
    } else {
        // No request is expected here, so there is no event to wait for and only a fixed pause
        // will do.
        QTest::qWait(200);
        QCOMPARE(bench.server.count("DELETE", QStringLiteral("inventory/70")), 0);
    }
    if (deleted) {
        QVERIFY(QTest::qWaitFor([&] { return catalogueReads(bench).size() == reads + 1; }, 3000));
    } else {
        // A refused delete leaves the page as it was and says why.
        if (asked)
            QVERIFY(QTest::qWaitFor([&] { return !page.bar().isEmpty(); }, 3000));
        QCOMPARE(catalogueReads(bench).size(), reads);
    }
    QCOMPARE(page.bar(), bar); // no success message
}

void TestInventoryScreen::editActivatesFirstThenOpensTheWholeRecord()
{
    Bench bench;
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    // A catalogue product not yet in the store.
    const QJsonObject row = page.firstRow(
        [](const QJsonObject &r) { return r.value(QLatin1String("pos_product_id")).isNull(); });
    QVERIFY(!row.isEmpty());
    const qint64 id = row.value(QLatin1String("product_id")).toInteger();
    // Forgets the requests made by signing in and loading, so that the first inventory request
    // found below belongs to the edit.
    bench.server.clearRequests();
    page.screen->editRow(row);
    // The row is marked as being prepared before any answer is in.
    QVERIFY(page.screen->preparingIds().contains(id));
    auto *form = page.dialog<ProductFormDialog>();
    QVERIFY(form);

    // Switched on first, then the store's record read by the barcode.
    QList<RecordedRequest> sent;
    // Requests on other routes are skipped, so they cannot disturb the positions checked below.
    const QList<RecordedRequest> all = bench.server.requests();
    for (const RecordedRequest &request : all) {
        if (request.route.startsWith(QLatin1String("inventory")))
            sent.append(request);
    }
    // The order matters: a product that is not yet in the store has no store record to read until
    // it has been switched on.
    QCOMPARE(sent.at(0).route, QStringLiteral("inventory/availability"));
    QCOMPARE(sent.at(1).route, QStringLiteral("inventory"));
    QCOMPARE(query(sent.at(1), QStringLiteral("search")),
             row.value(QLatin1String("barcode")).toString());
    // The lookup is limited to the store's own products and includes those with zero stock.
    QCOMPARE(query(sent.at(1), QStringLiteral("local_only")), QStringLiteral("1"));
    QCOMPARE(query(sent.at(1), QStringLiteral("include_zero")), QStringLiteral("1"));
    QCOMPARE(query(sent.at(1), QStringLiteral("page")), QStringLiteral("1"));
    QVERIFY(CatalogRows::isAvailable(page.row(id)));
    // The store id was null in this row before. Had it not been written back, it would read as 0
    // and fail the next check.
    const qint64 local = page.row(id).value(QLatin1String("pos_product_id")).toInteger();
    QVERIFY(local >= 5001);
    // The form must work on the store's id, not on the catalogue id the row was found by.
    QCOMPARE(form->productId(), std::optional<qint64>(local));
    // The store's own fields came with the record, so a save keeps them.
    QCOMPARE(form->field(QStringLiteral("carton_unit"))->lineEdit()->text(),
             QStringLiteral("كارتون"));
    QVERIFY(form->field(QStringLiteral("packs_per_carton"))->lineEdit()->text().toInt() >= 10);

    form->reject();
    // Closing the form must leave no row marked as being prepared.
    QVERIFY(QTest::qWaitFor([&] { return page.screen->preparingIds().isEmpty(); }, 3000));
}

// Each row is an answer to the lookup that must not open the form, with the message that explains
// why. Where the server gives a message it is shown as it is; otherwise the screen uses its own
// text.
void TestInventoryScreen::editDoesNotOpenOnAnUnreadRecord_data()
{
    QTest::addColumn<FakeReply>("lookup");
    QTest::addColumn<QString>("bar");
    const QString unread
        = QStringLiteral("تعذر قراءة بيانات المنتج كاملة، فلم يُفتح التعديل. حاول مرة أخرى");
    QTest::addRow("lookup failed")
        << FakeReply::error(500, QStringLiteral("x")) << QStringLiteral("x");
    QTest::addRow("not found") << FakeReply::ok(
        QJsonObject{{QStringLiteral("items"), QJsonArray()}})
                               << unread;
    // An id sent as the text "70" does not count as a readable record here, unlike the
    // pos_product_id of a row, which the delete test accepts as text.
    QTest::addRow("unreadable ids") << FakeReply::ok(
        QJsonObject{{QStringLiteral("items"),
                     QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("70")}}}}})
                                    << unread;
    // A refused read is no record, even when it carries one.
    QTest::addRow("refused with the record") << FakeReply::raw(
        200,
        "application/json",
        R"({"status":false,"message":"القراءة مرفوضة","data":{"items":[{"id":70}]}})")
                                             << QStringLiteral("القراءة مرفوضة");
}

// Opening the form on the row alone would save the defaults of the carton, the margin and the
// pricing switch over the store's own.
void TestInventoryScreen::editDoesNotOpenOnAnUnreadRecord()
{
    QFETCH(FakeReply, lookup);
    QFETCH(QString, bar);
    Bench bench;
    // Already in the store and switched on, so the edit goes straight to the lookup; the count of
    // availability requests at the end confirms that nothing was switched.
    const QJsonObject row = product(7, 70, true);
    // Page loads and lookups share one route, so the handler tells them apart by local_only. It
    // captures by value because the server calls it long after this statement.
    bench.server.on(
        "GET", QStringLiteral("inventory"), [row, lookup](const RecordedRequest &request) {
            if (request.queryValue(QStringLiteral("local_only")) == QLatin1String("1"))
                return lookup;
            return FakeReply::ok(catalogueData(QJsonArray{row}));
        });
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    page.screen->editRow(page.row(7));
    // The mark must also be removed when the edit is given up, or the row would stay locked in
    // preparation.
    QVERIFY(QTest::qWaitFor([&] { return page.screen->preparingIds().isEmpty(); }, 5000));
    QCOMPARE(page.bar(), bar);
    QVERIFY(!page.screen->findChild<ProductFormDialog *>());
    QCOMPARE(bench.server.count("POST", QStringLiteral("inventory/availability")), 0);
}

void TestInventoryScreen::businessTypeSavedThenReloads()
{
    Bench bench;
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    PosFind::child<PosTextButton>(PosFind::child<InventoryHeader>(page.screen, "inventoryHeader"),
                                  "inventoryChangeType")
        ->click();
    auto *dialog = page.dialog<BusinessTypeDialog>();
    QVERIFY(dialog);
    // A change made by choice can be abandoned, by the cancel button or by a click outside; the
    // forced choice in the next test allows neither.
    QVERIFY(dialog->cancelButton());
    QVERIFY(dialog->barrierDismisses());
    QCOMPARE(dialog->selectedKey(), QStringLiteral("pharmacy"));
    QCOMPARE(dialog->choices().size(), 6);
    dialog->select(QStringLiteral("food"));
    dialog->confirmButton()->click();
    // Waits for the save to begin. Without this, waitIdle() could return at once, before anything
    // had started.
    QVERIFY(QTest::qWaitFor([&] { return page.screen->isBusy(); }, 2000));
    QVERIFY(page.waitIdle());

    const QList<RecordedRequest> saved
        = bench.server.requests("POST", QStringLiteral("inventory/business-type"));
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().body, QByteArray(R"({"business_type":"food"})"));
    // The products of another business type form a different list, so the reload starts at page 1.
    QCOMPARE(query(catalogueReads(bench).last(), QStringLiteral("page")), QStringLiteral("1"));
    QCOMPARE(page.screen->businessType(), std::optional<QString>(QStringLiteral("food")));
    QVERIFY(page.screen->scopeLine().startsWith(QStringLiteral("مواد غذائية وبقالة · ")));
    QCOMPARE(page.bar(), QStringLiteral("تم تحديث نوع العمل إلى مواد غذائية وبقالة"));
    // A product whose name starts with the word for rice shows that the rows themselves were
    // replaced, and not just the label.
    QVERIFY(!page.firstRow([](const QJsonObject &r) {
                     return r.value(QLatin1String("trade_name"))
                         .toString()
                         .startsWith(QStringLiteral("أرز"));
                 })
                 .isEmpty());
}

void TestInventoryScreen::requiredBusinessTypeForcesTheChoice()
{
    Bench bench;
    // One row is sent along with the flag to show that requires_business_type outweighs the
    // presence of products.
    QJsonObject data = catalogueData(QJsonArray{product(1, QJsonValue(), false)});
    data.insert(QStringLiteral("requires_business_type"), true);
    // An empty list of types must be handled as if no list had come, or the dialog would have
    // nothing to choose from.
    data.insert(QStringLiteral("business_types"), QJsonArray());
    bench.server.on("GET", QStringLiteral("inventory"), FakeReply::ok(data));
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    // The placeholder stands even though a row came.
    QCOMPARE(page.screen->body(), InventoryScreen::Body::businessType);
    auto *dialog = page.dialog<BusinessTypeDialog>();
    QVERIFY(dialog);
    QVERIFY(!dialog->cancelButton());
    QVERIFY(!dialog->barrierDismisses());
    // No types offered: the four built in, nothing chosen yet.
    QCOMPARE(dialog->choices().size(), 4);
    QVERIFY(!dialog->confirmButton()->isEnabled());
    // Dismissed without a choice: the next load asks again, once.
    dialog->dismiss();
    // The first dialog has to be gone before loading again, so that the search and the count below
    // cannot pick it up.
    QVERIFY(AnimationWait::gone(dialog));
    page.screen->load();
    QVERIFY(page.waitLoaded());
    auto *again = page.dialog<BusinessTypeDialog>();
    QVERIFY(again);
    QVERIFY(AnimationWait::over(again)); // opened, and no second one came with it
    QList<BusinessTypeDialog *> open;
    // dialog() returns a single match even if several are open, so the open ones are counted here
    // separately.
    for (BusinessTypeDialog *one : page.screen->findChildren<BusinessTypeDialog *>()) {
        if (one->isOpen())
            open.append(one);
    }
    QCOMPARE(open.size(), 1);
}

void TestInventoryScreen::othersAreToldToAskTheOwner()
{
    Bench bench;
    QJsonObject data = catalogueData(QJsonArray());
    data.insert(QStringLiteral("requires_business_type"), true);
    bench.server.on("GET", QStringLiteral("inventory"), FakeReply::ok(data));
    // A user who may edit but is not the owner cannot set the business type, so a notice takes the
    // place of the choice.
    QVERIFY(bench.signInWith({QStringLiteral("edit_products")}));
    Page page(bench);
    QVERIFY(page.waitLoaded());
    auto *notice = page.dialog<PosNoticeDialog>();
    QVERIFY(notice);
    QCOMPARE(notice->title(), QStringLiteral("تحديد نوع العمل"));
    QVERIFY(!notice->barrierDismisses());
    QVERIFY(!page.screen->findChild<BusinessTypeDialog *>());
    // The button exists on this user's screen as well, but hidden.
    QVERIFY(!page.screen->findChild<QWidget *>(QStringLiteral("inventoryChooseType"))->isVisible());
}

void TestInventoryScreen::templateIsSavedUnchanged()
{
    Bench bench;
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    QTemporaryDir dir;
    // A name typed without an extension is written as typed.
    const QString path = dir.filePath(QStringLiteral("قالب المنتجات"));
    PosFind::child<PosOutlinedButton>(
        PosFind::child<InventoryHeader>(page.screen, "inventoryHeader"), "inventoryTemplate")
        ->click();
    // Busy at once, because the template is fetched from the server before the user is asked where
    // to save it.
    QVERIFY(page.screen->isBusy());
    QFileDialog *dialog = Bench::fileDialog(page.screen.get());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("حفظ قالب الاستيراد"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Excel (*.xlsx)")});
    // The name is written exactly as given, so the dialog's own question before overwriting an
    // existing file must stay switched on.
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QVERIFY(Bench::answerFileDialog(page.screen.get(), path));
    QVERIFY(page.waitIdle());

    QFile written(path);
    // If the file is missing, the text of the message bar is printed, as it usually holds the
    // reason.
    QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(page.bar()));
    QCOMPARE(written.readAll(),
             DemoBackOffice::fixtureBytes(QStringLiteral("import-template.xlsx")));
    // The path isolated, so its leading "/" stays in front.
    QCOMPARE(page.bar(), QStringLiteral("تم الحفظ: ") + QChar(0x2066) + path + QChar(0x2069));
}

void TestInventoryScreen::cancelledTemplateDialogWritesNothing()
{
    Bench bench;
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    page.screen->downloadTemplate();
    // An empty path stands for cancelling the dialog.
    QVERIFY(Bench::answerFileDialog(page.screen.get(), QString()));
    QVERIFY(page.waitIdle());
    // The one request was made before the dialog opened, so cancelling comes too late to prevent
    // it and only stops the writing.
    QCOMPARE(bench.server.count("GET", QStringLiteral("inventory/import-template")), 1);
    QCOMPARE(page.bar(), QString());
}

// An empty answer is no template: it must not be reported saved.
void TestInventoryScreen::emptyTemplateIsAFailure()
{
    Bench bench;
    bench.server.on("GET",
                    QStringLiteral("inventory/import-template"),
                    FakeReply::raw(200, "application/octet-stream", QByteArray()));
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    page.screen->downloadTemplate();
    QVERIFY(page.waitIdle());
    QCOMPARE(page.bar(), QStringLiteral("تعذر تنزيل القالب: لم يرسل الخادم أي ملف"));
    // The empty answer is noticed before the user is asked for a place to save, so no file dialog
    // is ever made.
    QVERIFY(!page.screen->findChild<QFileDialog *>());
}

void TestInventoryScreen::importShowsTheCountsThenReloads_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("lines");
    const QChar lri(0x2066);
    const QChar pdi(0x2069);
    const auto n = [&](const QString &v) -> QString { return lri + v + pdi; };
    // A default FakeReply has an empty body, which tells the test to leave the demo server's own
    // answer in place. The counts 48, 31, 15 and 2 are those of that answer: 31 + 15 + 2 = 48.
    QTest::addRow("counts") << FakeReply()
                            << QStringLiteral("الإجمالي: ") + n(QStringLiteral("48"))
                                   + QStringLiteral("\nجديد: ") + n(QStringLiteral("31"))
                                   + QStringLiteral("\nتحديث: ") + n(QStringLiteral("15"))
                                   + QStringLiteral("\nأخطاء: ") + n(QStringLiteral("2"));
    const QString zero = n(QStringLiteral("0"));
    // Counts missing from the answer are shown as 0; the notice still appears with all four lines.
    QTest::addRow("no stats") << FakeReply::ok(QJsonObject())
                              << QStringLiteral("الإجمالي: ") + zero + QStringLiteral("\nجديد: ")
                                     + zero + QStringLiteral("\nتحديث: ") + zero
                                     + QStringLiteral("\nأخطاء: ") + zero;
}

void TestInventoryScreen::importShowsTheCountsThenReloads()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, lines);
    Bench bench;
    if (!reply.body.isEmpty())
        bench.server.on("POST", QStringLiteral("inventory/import"), reply);
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    QTemporaryDir dir;
    // A name in Arabic, so that the upload header checked below also covers file names outside
    // ASCII.
    const QString path = dir.filePath(QStringLiteral("منتجات.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DemoBackOffice::fixtureBytes(QStringLiteral("import-template.xlsx")));
    // Closing flushes the data to disk before the screen opens the same path.
    file.close();

    PosFind::child<PosOutlinedButton>(
        PosFind::child<InventoryHeader>(page.screen, "inventoryHeader"), "inventoryImport")
        ->click();
    QVERIFY(!page.screen->isBusy()); // not while the dialog is open
    QFileDialog *dialog = Bench::fileDialog(page.screen.get());
    QVERIFY(dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QVERIFY(Bench::answerFileDialog(page.screen.get(), path));
    auto *result = page.dialog<PosNoticeDialog>();
    QVERIFY(result);
    // The import stays busy while its result is on show, not just while the file is being sent.
    QVERIFY(page.screen->isBusy());
    QCOMPARE(result->title(), QStringLiteral("نتيجة الاستيراد"));
    QCOMPARE(result->message(), lines);

    const QList<RecordedRequest> sent
        = bench.server.requests("POST", QStringLiteral("inventory/import"));
    QCOMPARE(sent.size(), 1);
    // The file goes out as a multipart part named "file", with its name in plain UTF-8 and its
    // bytes unchanged.
    QVERIFY(sent.first().body.contains("name=\"file\"; filename=\"منتجات.xlsx\""));
    QVERIFY(sent.first().body.contains(
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    QVERIFY(sent.first().body.contains(
        DemoBackOffice::fixtureBytes(QStringLiteral("import-template.xlsx"))));

    // Counted while the notice is still open, so the one extra read must come after it is
    // accepted.
    const int reads = catalogueReads(bench).size();
    result->accept();
    QVERIFY(page.waitIdle());
    QCOMPARE(catalogueReads(bench).size(), reads + 1);
}

void TestInventoryScreen::cancelledOrUnreadableImportSendsNothing()
{
    Bench bench;
    QVERIFY(bench.signInOwner());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    page.screen->importExcel();
    QVERIFY(Bench::answerFileDialog(page.screen.get(), QString()));
    QTest::qWait(100);
    QVERIFY(!page.screen->isBusy());

    // A file that cannot be read is not sent.
    page.screen->importFile(QStringLiteral("/nonexistent/products.xlsx"));
    QVERIFY(page.waitIdle());
    QVERIFY(!page.bar().isEmpty());
    // Covers both halves of the test: neither the cancelled dialog nor the missing file may reach
    // the server.
    QCOMPARE(bench.server.count("POST", QStringLiteral("inventory/import")), 0);
}

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in a .cpp, so its moc output has to be included below for the test to link.
QTEST_MAIN(TestInventoryScreen)
#include "tst_inventoryscreen.moc"
