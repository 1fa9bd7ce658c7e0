/*
 * Drives the suppliers hub screen through its widgets against a fake server and checks what it
 * shows, what it asks for and when it reloads. A test signs in on its own SupplierBench, sets any
 * special replies, then builds a Hub, whose screen starts loading at once. Replies for that first
 * load therefore have to be registered before the Hub exists, and results are read only after
 * waitLoaded. Most tests then act by click, key or direct call and compare the screen's rows and
 * chips with the requests the bench recorded. Request counts include the first load, so one
 * balances request means that no reload happened.
 */
#include "animationwait.h"
#include "features/suppliers/newsupplierdialog.h"
#include "features/suppliers/supplierdetaildialog.h"
#include "features/suppliers/supplierdetailpage.h"
#include "features/suppliers/supplierpaymentscreen.h"
#include "features/suppliers/supplierreportstab.h"
#include "features/suppliers/supplierrowlist.h"
#include "features/suppliers/suppliershubscreen.h"
#include "posfind.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformdialog.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postabbar.h"
#include "suppliertestbench.h"
#include "testenvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>

#include <memory>

namespace {

// Builds one item of the balances reply. A null id or an empty phone leaves its key out altogether
// instead of sending null or an empty string, which is how a supplier without an id is made. For
// example, id 3 with an empty phone and balance 0.01 gives a supplier object holding only name and
// id, next to the balance.
QJsonObject
balanceRow(const QJsonValue &id, const QString &name, const QString &phone, double balance)
{
    QJsonObject supplier{{QStringLiteral("name"), name}};
    if (!id.isNull())
        supplier.insert(QStringLiteral("id"), id);
    if (!phone.isEmpty())
        supplier.insert(QStringLiteral("phone"), phone);
    return {{QStringLiteral("supplier"), supplier}, {QStringLiteral("balance"), balance}};
}

// Wraps rows in the reply shape the hub reads, with the totals under summary beside the items. The
// summary is given separately and is not added up from the rows, so a test that checks the chips
// has to pass figures of its own.
FakeReply balancesOf(const QJsonArray &items, const QJsonObject &summary = {})
{
    return FakeReply::ok(
        QJsonObject{{QStringLiteral("summary"), summary}, {QStringLiteral("items"), items}});
}

// Owns a shown screen for the length of one test and reads its state back as plain strings. It is
// declared after the bench in the tests, so it is destroyed first, while the registry it was built
// from still exists.
struct Hub
{
    explicit Hub(SupplierBench &bench)
        : screen(std::make_unique<SuppliersHubScreen>(bench.registry.get()))
    {
        // The screen is really shown, because tests check isVisible on the error line and send
        // mouse clicks to positions inside the list's viewport.
        screen->resize(1100, 760);
        screen->show();
    }
    // Runs the event loop until the current load ends or five seconds pass, and returns false on
    // the timeout. It returns true at once if no load is running, so a test that expects a new
    // load first checks isLoading.
    bool waitLoaded() const
    {
        return QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }
    // Lists the supplier names in the order the screen holds its rows, after the search filter has
    // been applied. A row without a supplier object or name contributes an empty string, since the
    // JSON lookups fall back to empty values.
    QStringList names() const
    {
        QStringList all;
        for (const QJsonObject &row : screen->suppliers())
            all.append(row.value(QStringLiteral("supplier"))
                           .toObject()
                           .value(QStringLiteral("name"))
                           .toString());
        return all;
    }
    // Gives the chip texts in screen order. The tests rely on the first being the total balance
    // and the last the number of suppliers.
    QStringList chips() const
    {
        QStringList all;
        for (const QLabel *value : screen->chipValues())
            all.append(value->text());
        return all;
    }
    std::unique_ptr<SuppliersHubScreen> screen;
};

// The rows differ in what a search can hit: one Latin name, two Arabic ones, and a third supplier
// with no phone key. Their balances add up to 1500.01, the total that search() puts in its
// summary.
const QJsonArray threeSuppliers{
    balanceRow(1, QStringLiteral("Gulf Medical"), QStringLiteral("07701112233"), 1500),
    balanceRow(2, QStringLiteral("مذخر النور"), QStringLiteral("07802223344"), 0),
    balanceRow(3, QStringLiteral("بابل فارما"), QString(), 0.01),
};

} // namespace

class TestSuppliersHubScreen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test function, so the environment is prepared before
    // a bench is built.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_suppliershubscreen")); }

    void showsTotalsAndFirstPages();
    void readsLeniently();
    void search_data();
    void search();
    void failedLoadEmptiesEverything_data();
    void failedLoadEmptiesEverything();
    void olderLoadIsDropped();
    void noRequestCarriesABranch();
    void newSupplier_data();
    void newSupplier();
    void refusedSupplierIsNotReloaded();
    void reloadsOnlyOnTrue();
    void detailClosedByItsButtonAfterASaveReloads();
    void supplierWithoutIdOpensNothing();
    void reportsRefreshReloadsThePage();
    void emptyTabsShowTheirPlaceholders();
};

// Checks a normal first load: row counts, fallbacks in a sparse payment, and the exact queries
// sent. Balances are asked for without a query, while payments and supports ask for page 1.
void TestSuppliersHubScreen::showsTotalsAndFirstPages()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    // A second page exists; only the first is asked for.
    bench.server.on("GET",
                    QStringLiteral("supplier-payments"),
                    FakeReply::ok(SupplierBench::parse(R"({"items": [
                        {"supplier_name": "النور", "amount": 2000000, "payment_date": "2026-11-28",
                         "reference_number": "CH-1", "allocations": [{}]},
                        {"amount": "1,000"}],
                        "meta": {"current_page": 1, "last_page": 4, "total": 70}})")));
    Hub hub(bench);
    // The load must already be running here. Otherwise waitLoaded would return immediately and the
    // checks below would read a screen that had not loaded yet.
    QVERIFY(hub.screen->isLoading());
    QVERIFY(hub.waitLoaded());
    QVERIFY(!hub.screen->error());
    QVERIFY(!PosFind::child<QLabel>(hub.screen, "suppliersError")->isVisible());

    // The demo store: five suppliers, one of them no longer active.
    QCOMPARE(hub.screen->suppliers().size(), 5);
    QCOMPARE(hub.chips().last(), QStringLiteral("5"));
    QCOMPARE(hub.screen->payments().size(), 2);
    QCOMPARE(hub.screen->supports().size(), 4);
    // isHidden reads the button's own state, whereas isVisible would also depend on whether the
    // parents around it are showing. The button is offered here because there are supports to
    // list; emptyTabsShowTheirPlaceholders checks the opposite case.
    QVERIFY(!PosFind::child<PosFilledButton>(hub.screen.get(), "suppliersNewSupport")->isHidden());
    // The second payment has only an amount, sent as the text "1,000". Its card must fall back to
    // the generic word for a supplier as its title, and read the grouped text as one thousand
    // rather than as 1 or 0.
    SupplierRowList *payments = PosFind::child<SupplierRowList>(hub.screen, "supplierPaymentsList");
    const PosCard second = payments->cards()->card(
        PosFind::child<PosListBody>(payments, "supplierRowListBody")->model()->index(1, 0));
    QCOMPARE(second.title.text, QStringLiteral("مورد"));
    QCOMPARE(second.trailing.first().text, QStringLiteral("1,000 د.ع"));

    // The reply says there are 4 pages and 70 payments, yet one request is expected, so the paging
    // data must not make the screen fetch further pages by itself.
    QCOMPARE(bench.server.count("GET", QStringLiteral("supplier-payments")), 1);
    const RecordedRequest paymentsAsked
        = bench.server.requests("GET", QStringLiteral("supplier-payments")).first();
    QCOMPARE(paymentsAsked.rawQuery, QByteArray("page=1"));
    QCOMPARE(bench.server.requests("GET", QStringLiteral("supplier-supports")).first().rawQuery,
             QByteArray("page=1"));
    QCOMPARE(bench.server.requests("GET", QStringLiteral("supplier-balances")).first().rawQuery,
             QByteArray());
    // The reports are read only once their tab is shown.
    QCOMPARE(bench.server.count("GET", QStringLiteral("supplier-support-report")), 0);
}

// Numbers may arrive as numbers or as grouped text, and keys may be absent. Neither may fail the
// load: text is parsed, and an absent amount is shown as zero.
void TestSuppliersHubScreen::readsLeniently()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    bench.server.on(
        "GET", QStringLiteral("supplier-balances"), FakeReply::ok(SupplierBench::parse(R"({
                        "summary": {"total_balance": "12,500.5", "total_paid": 300,
                                    "suppliers_count": "2"},
                        "items": [{"supplier": {"id": 4, "name": "أ"}, "balance": "1,500",
                                   "total_purchases": "2,000"}, {}]})")));
    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    // The summary has no figure for the second chip, so it reads 0. The others come from the text
    // "12,500.5", the number 300 and the text "2", all shown in the same format.
    QCOMPARE(hub.chips(),
             (QStringList{QStringLiteral("12,500.5 د.ع"),
                          QStringLiteral("0 د.ع"),
                          QStringLiteral("300 د.ع"),
                          QStringLiteral("2")}));
    SupplierRowList *list = PosFind::child<SupplierRowList>(hub.screen.get(), "suppliersList");
    // The empty object among the items still counts as a row. It is drawn with an empty title and
    // a zero balance instead of being skipped.
    QCOMPARE(PosFind::child<PosListBody>(list, "supplierRowListBody")->model()->rowCount(), 2);
    const PosCard first = list->cards()->card(
        PosFind::child<PosListBody>(list, "supplierRowListBody")->model()->index(0, 0));
    // The row carries purchases as the text "2,000" but no paid amount, hence 2,000 followed by 0
    // on the same line.
    QCOMPARE(plain(first.lines.first().text), QStringLiteral("مشتريات: 2,000 · مدفوع: 0"));
    QCOMPARE(first.trailing.first().text, QStringLiteral("1,500 د.ع"));
    const PosCard empty = list->cards()->card(
        PosFind::child<PosListBody>(list, "supplierRowListBody")->model()->index(1, 0));
    QCOMPARE(empty.title.text, QString());
    QCOMPARE(empty.trailing.first().text, QStringLiteral("0 د.ع"));
}

// Each row gives the typed text and the names that must remain. Blank text counts as no search,
// and outer spaces are ignored when matching: " 2223 " finds 07802223344 but not 07701112233,
// which contains 2233 only.
void TestSuppliersHubScreen::search_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("names");

    const QStringList all{
        QStringLiteral("Gulf Medical"), QStringLiteral("مذخر النور"), QStringLiteral("بابل فارما")};
    QTest::addRow("blanks only") << QStringLiteral("   ") << all;
    QTest::addRow("capitals find small letters")
        << QStringLiteral("GULF") << QStringList{all.at(0)};
    QTest::addRow("part of a phone") << QStringLiteral(" 2223 ") << QStringList{all.at(1)};
    QTest::addRow("arabic name") << QStringLiteral("بابل") << QStringList{all.at(2)};
    QTest::addRow("nothing matches") << QStringLiteral("zzz") << QStringList{};
}

// Searches by typing a term and pressing Return. The server gives the same three rows both times,
// so the narrowing seen here is done by the screen on the rows it received.
void TestSuppliersHubScreen::search()
{
    QFETCH(QString, term);
    QFETCH(QStringList, names);
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    const QJsonObject summary{{QStringLiteral("total_balance"), 1500.01},
                              {QStringLiteral("suppliers_count"), 3}};
    bench.server.on(
        "GET", QStringLiteral("supplier-balances"), balancesOf(threeSuppliers, summary));
    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    QCOMPARE(hub.screen->suppliers().size(), 3);

    PosFind::child<QLineEdit>(hub.screen, "suppliersSearch")->setText(term);
    QTest::keyClick(PosFind::child<QLineEdit>(hub.screen, "suppliersSearch"), Qt::Key_Return);
    // Shows that Return started a load at once. Without this check waitLoaded could return before
    // anything happened, and the names would be those of the first load.
    QVERIFY(hub.screen->isLoading());
    QVERIFY(hub.waitLoaded());
    QCOMPARE(hub.names(), names);
    // The totals cover every supplier whatever the search.
    QCOMPARE(hub.chips().first(), QStringLiteral("1,500.01 د.ع"));
    QCOMPARE(hub.chips().last(), QStringLiteral("3"));
    // The field keeps the text as typed, outer spaces included; trimming applies to the matching
    // and not to what the user sees. The two balances requests are the first load and the search.
    QCOMPARE(PosFind::child<QLineEdit>(hub.screen, "suppliersSearch")->text(), term);
    QCOMPARE(bench.server.count("GET", QStringLiteral("supplier-balances")), 2);
}

// Covers a failure at each of the three steps of a load and three sources for the message. A 500
// shows a general server error and not the reply's "boom", a 422 shows the field's own message
// rather than the overall one, and a 403 shows the server's message.
void TestSuppliersHubScreen::failedLoadEmptiesEverything_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("text");

    QTest::addRow("payments fail after good balances")
        << QStringLiteral("supplier-payments") << FakeReply::error(500, QStringLiteral("boom"))
        << QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
    QTest::addRow("supports rejected")
        << QStringLiteral("supplier-supports")
        << FakeReply::error(422,
                            QStringLiteral("غير صالح"),
                            SupplierBench::parse(R"({"page": ["رقم الصفحة غير صالح"]})"))
        << QStringLiteral("رقم الصفحة غير صالح");
    QTest::addRow("balances refused")
        << QStringLiteral("supplier-balances")
        << FakeReply::error(403, QStringLiteral("لا تملك صلاحية الموردين"))
        << QStringLiteral("لا تملك صلاحية الموردين");
}

// The hub loads well first, so there is old data to clear. A failure in one request must then
// empty all three lists and reset the chips, even if the balances of the same load had arrived, so
// the screen never mixes a failed load with rows from a good one.
void TestSuppliersHubScreen::failedLoadEmptiesEverything()
{
    QFETCH(QString, route);
    QFETCH(FakeReply, reply);
    QFETCH(QString, text);
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    QVERIFY(!hub.screen->suppliers().isEmpty());

    bench.server.on("GET", route, reply);
    QTest::mouseClick(PosFind::child<PosIconButton>(hub.screen, "suppliersRefresh"),
                      Qt::LeftButton);
    // Checked straight after the click, before the event loop runs again: the refresh button is
    // disabled while a load is running, and must be enabled again even though that load failed.
    QVERIFY(!PosFind::child<PosIconButton>(hub.screen, "suppliersRefresh")->isEnabled());
    QVERIFY(hub.waitLoaded());
    QVERIFY(PosFind::child<PosIconButton>(hub.screen, "suppliersRefresh")->isEnabled());
    QCOMPARE(hub.screen->error(), std::optional<QString>(text));
    QVERIFY(PosFind::child<QLabel>(hub.screen, "suppliersError")->isVisible());
    QCOMPARE(PosFind::child<QLabel>(hub.screen, "suppliersError")->text(), text);
    QVERIFY(hub.screen->suppliers().isEmpty());
    QVERIFY(hub.screen->payments().isEmpty());
    QVERIFY(hub.screen->supports().isEmpty());
    QCOMPARE(hub.chips(),
             (QStringList{QStringLiteral("0 د.ع"),
                          QStringLiteral("0 د.ع"),
                          QStringLiteral("0 د.ع"),
                          QStringLiteral("0")}));
    QVERIFY(PosFind::child<SupplierRowList>(hub.screen.get(), "suppliersList")->isEmptyShown());
    QVERIFY(PosFind::child<SupplierRowList>(hub.screen, "supplierPaymentsList")->isEmptyShown());

    // The line goes as soon as the next load starts.
    bench.server.on(
        "GET", route, FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray()}}));
    // Only the failing route is replaced, now with an empty list. An empty list is a valid answer,
    // so the load must end without an error, also when the route is the balances one.
    hub.screen->load();
    QVERIFY(!PosFind::child<QLabel>(hub.screen, "suppliersError")->isVisible());
    QVERIFY(hub.waitLoaded());
    QVERIFY(!hub.screen->error());
}

// Two loads overlap and the older one finishes last. The newer result must stand: 3,000 remains on
// the chip although the answer with 5,000 arrives about 600 ms after it was asked for.
void TestSuppliersHubScreen::olderLoadIsDropped()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    // The first load's balances were read before a payment was saved and arrive last.
    int asked = 0;
    bench.server.on("GET", QStringLiteral("supplier-balances"), [&asked](const RecordedRequest &) {
        ++asked;
        if (asked == 1)
            return balancesOf({balanceRow(1, QStringLiteral("قديم"), QString(), 5000)},
                              QJsonObject{{QStringLiteral("total_balance"), 5000}})
                .delayed(600);
        return balancesOf({balanceRow(1, QStringLiteral("جديد"), QString(), 3000)},
                          QJsonObject{{QStringLiteral("total_balance"), 3000}});
    });
    Hub hub(bench);
    // Waits until the first request has reached the server before starting the second load. The
    // handler picks its reply by counting, so the delayed answer has to belong to the older load.
    QTRY_COMPARE(asked, 1);
    hub.screen->load();
    QVERIFY(hub.waitLoaded());
    QCOMPARE(hub.names(), QStringList{QStringLiteral("جديد")});
    // Let the older answer arrive: it changes nothing.
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("supplier-balances")));
    QCOMPARE(hub.names(), QStringList{QStringLiteral("جديد")});
    QCOMPARE(hub.chips().first(), QStringLiteral("3,000 د.ع"));
    QVERIFY(!hub.screen->isLoading());
    // The older load asked for nothing after its balances.
    QCOMPARE(bench.server.count("GET", QStringLiteral("supplier-payments")), 1);
}

// Supplier data is not tied to a branch, so its requests must carry neither branch parameter. The
// hub, the reports tab and the detail page are all opened, first with a branch chosen and then in
// the all-branches view.
void TestSuppliersHubScreen::noRequestCarriesABranch()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    // The branch list has to be loaded before one can be chosen, and the choice itself is
    // confirmed through a callback. With no current branch the test would prove nothing, hence the
    // check on currentBranchId.
    QVERIFY(bench.waitForBranches());
    bool switched = false;
    bench.branches()->selectBranch(2, bench.branches(), [&switched](bool) { switched = true; });
    QTRY_VERIFY(switched);
    QVERIFY(bench.branches()->currentBranchId());

    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    PosFind::child<PosTabBar>(hub.screen, "suppliersTabs")
        ->setCurrentIndex(SuppliersHubScreen::reportsTab);
    QVERIFY(PosFind::child<SupplierReportsTab>(hub.screen, "supplierReportsTab"));
    QTRY_VERIFY(!PosFind::child<SupplierReportsTab>(hub.screen, "supplierReportsTab")->isLoading());
    hub.screen->openDetail(hub.screen->suppliers().first());
    const QList<SupplierDetailDialog *> open
        = SupplierBench::overlays<SupplierDetailDialog>(hub.screen->window());
    QCOMPARE(open.size(), 1);
    QTRY_VERIFY(
        !PosFind::child<SupplierDetailPage>(open.first(), "supplierDetailPage")->isLoading());
    QVERIFY(!PosFind::child<SupplierDetailPage>(open.first(), "supplierDetailPage")->error());

    // And while the all-branches view is on.
    bench.branches()->setViewAllBranches(true);
    QTRY_VERIFY(bench.branches()->isAllBranchesMode());
    hub.screen->load();
    QVERIFY(hub.waitLoaded());

    const QList<RecordedRequest> sent = bench.supplierRequests();
    // The lower bound keeps the loop below from passing merely because few or no requests were
    // recorded.
    QVERIFY(sent.size() >= 11);
    for (const RecordedRequest &request : sent) {
        for (const auto &[key, value] : request.query)
            QVERIFY2(key != QLatin1String("pos_pharmacy_branch_id")
                         && key != QLatin1String("all_branches"),
                     qPrintable(request.route + QLatin1Char(' ') + key));
    }
}

// Gives the four typed fields and the exact body expected. Text is trimmed, including the line
// break at the end of the notes, and fields left empty are omitted from the body.
void TestSuppliersHubScreen::newSupplier_data()
{
    QTest::addColumn<QStringList>("typed"); // name, phone, address, notes
    QTest::addColumn<QByteArray>("body");   // none: nothing sent

    QTest::addRow("name alone") << QStringList{QStringLiteral("  مورد جديد  "), {}, {}, {}}
                                << QByteArray(R"({"name":"مورد جديد"})");
    QTest::addRow("every field")
        << QStringList{QStringLiteral("الفرات"),
                       QStringLiteral(" 0770 "),
                       QStringLiteral("البصرة"),
                       QStringLiteral("يسلّم الخميس\n")}
        << QByteArray(
               R"({"name":"الفرات","phone":"0770","address":"البصرة","notes":"يسلّم الخميس"})");
    QTest::addRow("blank name")
        << QStringList{QStringLiteral("   "), QStringLiteral("0770"), {}, {}} << QByteArray();
}

// Creates a supplier through the dialog and follows it to the reload. The body is compared as
// bytes, so the order name, phone, address, notes matters as well as the values.
void TestSuppliersHubScreen::newSupplier()
{
    QFETCH(QStringList, typed);
    QFETCH(QByteArray, body);
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    // Taken as a baseline so that the check after saving asks for exactly one more load.
    const int loads = bench.server.count("GET", QStringLiteral("supplier-balances"));

    QTest::mouseClick(PosFind::child<PosFilledButton>(hub.screen.get(), "suppliersNew"),
                      Qt::LeftButton);
    const QList<NewSupplierDialog *> open
        = SupplierBench::overlays<NewSupplierDialog>(hub.screen->window());
    QCOMPARE(open.size(), 1);
    NewSupplierDialog *dialog = open.first();
    QCOMPARE(dialog->title(), QStringLiteral("مورد جديد"));
    PosFind::child<PosFormField>(dialog, "supplierNameFormField")->lineEdit()->setText(typed.at(0));
    PosFind::child<PosFormField>(dialog, "supplierPhoneFormField")
        ->lineEdit()
        ->setText(typed.at(1));
    PosFind::child<PosFormField>(dialog, "supplierAddressFormField")
        ->lineEdit()
        ->setText(typed.at(2));
    PosFind::child<QPlainTextEdit>(dialog, "supplierNotesField")->setPlainText(typed.at(3));
    dialog->confirm();

    if (body.isEmpty()) {
        QCOMPARE(SupplierBench::toast(hub.screen.get()), QStringLiteral("اسم المورد مطلوب"));
        // A request would be sent through the event loop, so the test lets it run briefly before
        // concluding that nothing was posted for a blank name.
        QTest::qWait(100);
        QCOMPARE(bench.server.count("POST", QStringLiteral("suppliers")), 0);
        return;
    }
    QTRY_COMPARE(bench.server.count("POST", QStringLiteral("suppliers")), 1);
    QCOMPARE(bench.server.requests("POST", QStringLiteral("suppliers")).first().body, body);
    QTRY_COMPARE(SupplierBench::toast(hub.screen.get()), QStringLiteral("تم إنشاء المورد"));
    QTRY_COMPARE(bench.server.count("GET", QStringLiteral("supplier-balances")), loads + 1);
    QVERIFY(hub.waitLoaded());
    // The fake store keeps what was posted: its five suppliers and the new one make six after the
    // reload.
    QCOMPARE(hub.screen->suppliers().size(), 6);
}

// Neither kind of refusal may count as a creation: an HTTP error, or a 200 whose body has status
// false. Both show the server's reason and leave the hub's data as it was.
void TestSuppliersHubScreen::refusedSupplierIsNotReloaded()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    bench.server.enqueue("POST",
                         QStringLiteral("suppliers"),
                         FakeReply::error(422,
                                          QStringLiteral("بيانات غير صالحة"),
                                          SupplierBench::parse(R"({"name": ["الاسم مستخدم"]})")));
    // A 200 that says it refused is no creation either.
    bench.server.enqueue("POST",
                         QStringLiteral("suppliers"),
                         FakeReply::json(SupplierBench::parse(
                             R"({"status": false, "message": "المورد موجود مسبقاً"})")));
    // The expected texts are in the same order as the queued replies, since each round of the loop
    // uses up one of them.
    for (const QString &expected :
         {QStringLiteral("الاسم مستخدم"), QStringLiteral("المورد موجود مسبقاً")}) {
        hub.screen->createSupplier();
        NewSupplierDialog *dialog
            = SupplierBench::overlays<NewSupplierDialog>(hub.screen->window()).first();
        PosFind::child<PosFormField>(dialog, "supplierNameFormField")
            ->lineEdit()
            ->setText(QStringLiteral("النور"));
        dialog->confirm();
        QTRY_COMPARE(SupplierBench::toast(hub.screen.get()), expected);
    }
    // Gives a wrongly started reload time to show up. The single balances request is the one from
    // the first load.
    QTest::qWait(100);
    QCOMPARE(bench.server.count("GET", QStringLiteral("supplier-balances")), 1);

    // Cancelling sends nothing.
    hub.screen->createSupplier();
    SupplierBench::overlays<NewSupplierDialog>(hub.screen->window()).first()->reject();
    QTest::qWait(100);
    QCOMPARE(bench.server.count("POST", QStringLiteral("suppliers")), 2);
}

// The hub reloads only when an overlay answers true. A form that is rejected, or dismissed without
// an answer, leaves the data alone, while a saved payment starts a load at once.
void TestSuppliersHubScreen::reloadsOnlyOnTrue()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    QWidget *window = hub.screen->window();
    const auto loads
        = [&bench] { return bench.server.count("GET", QStringLiteral("supplier-balances")); };

    // The payment form: cancelled, dismissed, then saved.
    hub.screen->openPayment(21);
    // One overlay is expected after each opening, so the form rejected in the first round must no
    // longer be counted in the second. The id 21 belongs to the first supplier in the demo store,
    // which is why the row action below reaches the same supplier.
    QList<SupplierPaymentScreen *> forms = SupplierBench::overlays<SupplierPaymentScreen>(window);
    QCOMPARE(forms.size(), 1);
    QCOMPARE(forms.first()->chosenSupplier(), std::optional<qint64>(21));
    forms.first()->reject();
    hub.screen->runRowAction(hub.screen->suppliers().first(), QStringLiteral("pay"));
    forms = SupplierBench::overlays<SupplierPaymentScreen>(window);
    QCOMPARE(forms.size(), 1);
    forms.first()->dismiss();
    QVERIFY(AnimationWait::gone(forms.first())); // its answer given and its closing over
    QCOMPARE(loads(), 1);
    QVERIFY(!hub.screen->isLoading());

    hub.screen->openPayment();
    forms = SupplierBench::overlays<SupplierPaymentScreen>(window);
    QCOMPARE(forms.first()->chosenSupplier(), std::nullopt);
    forms.first()->markSaved();
    QVERIFY(hub.screen->isLoading());
    QVERIFY(hub.waitLoaded());
    QCOMPARE(loads(), 2);

    // The detail page closed by the barrier: no reload, whatever happened inside.
    hub.screen->openDetail(hub.screen->suppliers().first());
    SupplierDetailDialog *detail = SupplierBench::overlays<SupplierDetailDialog>(window).first();
    QTRY_VERIFY(!PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage")->isLoading());
    // Stands in for a payment form that answered true inside the detail page, so the page reloads
    // itself. Dismissing the dialog afterwards still gives the hub no true answer, and the count
    // stays at 2.
    PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage")->takeFormAnswer(true);
    QTRY_VERIFY(!PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage")->isLoading());
    detail->dismiss();
    QVERIFY(AnimationWait::gone(detail));
    QCOMPARE(loads(), 2);
    QVERIFY(!hub.screen->isLoading()); // nor one on its way
}

// Closing the detail page by its own button passes on whether something was saved in it: no
// without a save, yes after one. Only yes makes the hub reload, in contrast to closing by the
// barrier in reloadsOnlyOnTrue.
void TestSuppliersHubScreen::detailClosedByItsButtonAfterASaveReloads()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    QWidget *window = hub.screen->window();

    // Closed by its button without a save: false, no reload.
    hub.screen->runRowAction(hub.screen->suppliers().first(), QStringLiteral("detail"));
    SupplierDetailDialog *detail = SupplierBench::overlays<SupplierDetailDialog>(window).first();
    QCOMPARE(PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage")->supplierId(), 21);
    QTest::mouseClick(
        PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage")->closeButton(),
        Qt::LeftButton);
    QCOMPARE(detail->result(), PosModalOverlay::Result::no);
    QVERIFY(AnimationWait::gone(detail));
    QCOMPARE(bench.server.count("GET", QStringLiteral("supplier-balances")), 1);
    QVERIFY(!hub.screen->isLoading()); // nor one on its way

    // A payment saved from its header reloads the page, then its close button the hub.
    hub.screen->openDetail(hub.screen->suppliers().at(1));
    detail = SupplierBench::overlays<SupplierDetailDialog>(window).first();
    QTRY_VERIFY(!PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage")->isLoading());
    QTest::mouseClick(PosFind::child<PosIconButton>(
                          PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage"),
                          "detailPaymentButton"),
                      Qt::LeftButton);
    SupplierPaymentScreen *form = SupplierBench::overlays<SupplierPaymentScreen>(window).first();
    QCOMPARE(form->chosenSupplier(), std::optional<qint64>(22));
    form->markSaved();
    // The save must mark the page as changed and start its reload. The mark has to outlast that
    // reload, because the close button turns it into the dialog's answer. The two requests for
    // suppliers/22 are the opening and this reload.
    QVERIFY(PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage")->changed());
    QVERIFY(PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage")->isLoading());
    QTRY_VERIFY(!PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage")->isLoading());
    QCOMPARE(bench.server.count("GET", QStringLiteral("suppliers/22")), 2);
    QTest::mouseClick(
        PosFind::child<SupplierDetailPage>(detail, "supplierDetailPage")->closeButton(),
        Qt::LeftButton);
    QCOMPARE(detail->result(), PosModalOverlay::Result::yes);
    // The hub's reload follows the closing of the dialog and not the click itself, so the count is
    // polled instead of compared at once.
    QTRY_COMPARE(bench.server.count("GET", QStringLiteral("supplier-balances")), 2);
}

// The null id makes balanceRow leave the key out. Detail, payment, invoice and support all need an
// id, so each route to them must do nothing, whether called directly, run as a row action or
// reached by tapping the card.
void TestSuppliersHubScreen::supplierWithoutIdOpensNothing()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    bench.server.on(
        "GET",
        QStringLiteral("supplier-balances"),
        balancesOf({balanceRow(QJsonValue(), QStringLiteral("بلا رقم"), QString(), 10)}));
    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    const QJsonObject row = hub.screen->suppliers().first();
    hub.screen->openDetail(row);
    for (const QString &key : {QStringLiteral("detail"),
                               QStringLiteral("pay"),
                               QStringLiteral("invoice"),
                               QStringLiteral("support")})
        hub.screen->runRowAction(row, key);
    // A tap on the row does nothing either.
    SupplierRowList *list = PosFind::child<SupplierRowList>(hub.screen.get(), "suppliersList");
    const QModelIndex index
        = PosFind::child<PosListBody>(list, "supplierRowListBody")->model()->index(0, 0);
    // The tap is aimed at the centre of the card's rectangle on the viewport, the widget that
    // receives a list view's mouse events.
    QTest::mouseClick(
        list->view()->viewport(), Qt::LeftButton, {}, list->cards()->cardRect(index).center());
    QTest::qWait(100);
    QVERIFY(SupplierBench::overlays(hub.screen->window()).isEmpty());
}

// Refreshing in the reports tab also reloads the hub, which then replaces the tab. The tab does
// not exist until it is first shown, and it must still be the selected one at the end.
void TestSuppliersHubScreen::reportsRefreshReloadsThePage()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    QVERIFY(!PosFind::optional<SupplierReportsTab>(hub.screen, "supplierReportsTab"));
    PosFind::child<PosTabBar>(hub.screen, "suppliersTabs")
        ->setCurrentIndex(SuppliersHubScreen::reportsTab);
    SupplierReportsTab *reports
        = PosFind::child<SupplierReportsTab>(hub.screen, "supplierReportsTab");
    QVERIFY(reports);
    QTRY_VERIFY(!reports->isLoading());
    QCOMPARE(bench.server.count("GET", QStringLiteral("supplier-support-report")), 1);

    // Clears the earlier requests so that the nine below all stem from the refresh, and keeps a
    // guarded pointer because the refresh deletes this tab. The pointer turns null on deletion,
    // whereas the plain one must not be used after the click.
    bench.server.clearRequests();
    const QPointer<SupplierReportsTab> first(reports);
    QTest::mouseClick(PosFind::child<PosIconButton>(reports, "reportsRefresh"), Qt::LeftButton);
    // The tab is made anew after the page's reload, and reads its reports once more.
    QTRY_COMPARE(bench.supplierRequests().size(), 9);
    QVERIFY(hub.waitLoaded());
    QTRY_VERIFY(first.isNull());
    QVERIFY(PosFind::child<SupplierReportsTab>(hub.screen, "supplierReportsTab"));
    QTRY_VERIFY(!PosFind::child<SupplierReportsTab>(hub.screen, "supplierReportsTab")->isLoading());
    QStringList routes;
    for (const RecordedRequest &request : bench.supplierRequests())
        routes.append(request.route);
    // The order shows three rounds: the old tab reads its three reports, the hub reloads balances,
    // payments and supports, and the new tab reads its three reports. The new tab's own first read
    // must not set off another hub reload, or the list would grow beyond nine.
    QCOMPARE(routes,
             (QStringList{QStringLiteral("supplier-balances"),
                          QStringLiteral("supplier-support-report"),
                          QStringLiteral("supplier-cost-report"),
                          QStringLiteral("supplier-balances"),
                          QStringLiteral("supplier-payments"),
                          QStringLiteral("supplier-supports"),
                          QStringLiteral("supplier-balances"),
                          QStringLiteral("supplier-support-report"),
                          QStringLiteral("supplier-cost-report")}));
    QCOMPARE(PosFind::child<PosTabBar>(hub.screen, "suppliersTabs")->currentIndex(),
             int(SuppliersHubScreen::reportsTab));
}

// Three forms of an empty answer must all count as no rows rather than as an error: an object
// without items, a reply given no data, and an empty items array.
void TestSuppliersHubScreen::emptyTabsShowTheirPlaceholders()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    bench.server.on("GET", QStringLiteral("supplier-balances"), FakeReply::ok(QJsonObject()));
    bench.server.on("GET", QStringLiteral("supplier-payments"), FakeReply::ok());
    bench.server.on("GET",
                    QStringLiteral("supplier-supports"),
                    FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray()}}));
    Hub hub(bench);
    QVERIFY(hub.waitLoaded());
    QVERIFY(!hub.screen->error());
    const QList<QPair<SupplierRowList *, QString>> lists{
        {PosFind::child<SupplierRowList>(hub.screen.get(), "suppliersList"),
         QStringLiteral("لا يوجد موردون")},
        {PosFind::child<SupplierRowList>(hub.screen, "supplierPaymentsList"),
         QStringLiteral("لا مدفوعات")},
        {PosFind::child<SupplierRowList>(hub.screen, "supplierSupportsList"),
         QStringLiteral("لا دعم مسجّل")},
    };
    for (const auto &[list, title] : lists) {
        QVERIFY(list->isEmptyShown());
        QCOMPARE(list->emptyState()->title(), title);
    }
    // With no supports the button for a new one is hidden, the opposite of the check made in
    // showsTotalsAndFirstPages.
    QVERIFY(PosFind::child<PosFilledButton>(hub.screen.get(), "suppliersNewSupport")->isHidden());
}

// Supplies main and runs the test slots. The moc output is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestSuppliersHubScreen)
#include "tst_suppliershubscreen.moc"
