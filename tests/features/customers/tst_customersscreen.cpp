/*
 * Tests the customers page against a demo server owned by a bench, checking both what the widgets
 * show and which requests were recorded. A test sets up the bench, builds the page, waits for its
 * first load and then acts on it. From the list the path leads to the detail dialog, and from
 * there to the edit form or the payment dialog; answers come back as reloads, message bars or a
 * toast. The bench must outlive the page, which works through its API object. Data functions
 * supply the variants of a test as named rows.
 */
#include "authtestkit.h"
#include "core/api/poserrortext.h"
#include "demobench.h"
#include "features/customers/customerdetaildialog.h"
#include "features/customers/customerdetailpanel.h"
#include "features/customers/customerformdialog.h"
#include "features/customers/customerpaymentdialog.h"
#include "features/customers/customersscreen.h"
#include "posfind.h"
#include "refusedreads.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posmoneyfield.h"
#include "shared/widgets/posrowmodel.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Polls for up to three seconds for an open dialog of the given type anywhere below the window,
// and gives null if none appears. The type alone picks the dialog, so with two of them open the
// one found last is returned.
template<typename Dialog>
Dialog *openDialog(QWidget *window)
{
    Dialog *found = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            // Each poll starts from nothing, so the result rests on what is open at that moment.
            found = nullptr;
            for (Dialog *dialog : window->findChildren<Dialog *>()) {
                // Being a child of the window does not mean being on show, so the open state
                // decides, not existence.
                if (dialog->isOpen())
                    found = dialog;
            }
            return found != nullptr;
        },
        3000);
    return opened ? found : nullptr;
}

// Reads the names from the list's model, in row order, not from painted text. A row without a name
// gives an empty string, so there are as many entries as rows.
QStringList names(const PosListBody *list)
{
    QStringList shown;
    for (const QJsonObject &row : list->model()->rows())
        shown.append(row.value(QLatin1String("name")).toString());
    return shown;
}

// The customers page, shown as its own window over the demo back-office.
struct Page
{
    // The page is given the bench's API object, so a bench has to be declared before its page:
    // locals are destroyed in reverse order, and the page then goes first.
    explicit Page(DemoBench &bench)
        : screen(std::make_unique<CustomersScreen>(bench.registry->api()))
    {
        screen->resize(1100, 780);
        screen->show();
    }
    // True once no load is in progress, false after five seconds. A failed load settles too, so
    // callers check the outcome themselves. It looks at the present state, so it must follow a
    // call that has already marked the page as loading; the tests rely on load() and on Enter
    // doing so before they return.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }
    // Opens a detail from a row that holds nothing but an id, so all that the dialog shows has to
    // come from its own read. The dialog is returned after a failed read as well, since only the
    // end of loading is awaited.
    CustomerDetailDialog *open(qint64 id)
    {
        CustomerDetailDialog *detail = screen->openDetail(QJsonObject{{QStringLiteral("id"), id}});
        // Null stands for two failures: the page opened no dialog, or the read was still running
        // after five seconds.
        if (detail && !QTest::qWaitFor([detail] { return !detail->isLoading(); }, 5000))
            return nullptr;
        return detail;
    }
    // The page is owned here and goes when the test's Page leaves scope; raw pointers to its
    // dialogs must not be used after that.
    std::unique_ptr<CustomersScreen> screen;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data feeds the slot of the same
// name. Each test builds its own bench, so a payment or edit made in one is not seen by the next.
class TestCustomersScreen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test, so the prepared environment is shared by all
    // of them.
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_customersscreen")); }

    void listsAndSearchesOnEnter();
    void rowsShowBalanceAndStatus();
    void onlyTheLatestLoadIsShown();
    void failedLoadShowsTheEmptyCard();
    void createsACustomer_data();
    void createsACustomer();
    void detailShowsTheAccount();
    void detailReadsARecordWithoutCustomerKey();
    void detailShowsAtMostThirtyRows();
    void refusedDetailReadArmsNoEdit_data();
    void refusedDetailReadArmsNoEdit();
    void editsTheCustomer_data();
    void editsTheCustomer();
    void paymentPrefillsAndRefusesAboveTheDebt();
    void paymentIsSentOnceWhileItRuns();
    void lostPaymentAnswerIsReadBack_data();
    void lostPaymentAnswerIsReadBack();
    void paymentRefusedKeepsTheDebt_data();
    void paymentRefusedKeepsTheDebt();
    void closingReloadsOnlyAfterAChange();
    void noRequestCarriesABranch();
};

// Settles when a search goes out and with which text. The request count carries the proof: one for
// the first load, still one after typing, two after Enter.
void TestCustomersScreen::listsAndSearchesOnEnter()
{
    DemoBench bench;
    Page page(bench);
    QVERIFY(page.settled());
    QList<RecordedRequest> sent = bench.server.requests("GET", QStringLiteral("customers"));
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().query.isEmpty()); // no search key for an empty field
    QCOMPARE(PosFind::child<PosListBody>(page.screen, "customersListBody")->model()->rowCount(), 4);

    // Typing alone does not search; Enter searches for the trimmed text.
    PosFind::child<QLineEdit>(page.screen, "customersSearch")->insert(QStringLiteral("  زينب "));
    // Leaves time for a request set off by typing to arrive. Checked at once, the count could
    // still be one with a search on its way.
    QTest::qWait(300);
    QCOMPARE(bench.server.count("GET", QStringLiteral("customers")), 1);
    QTest::keyClick(PosFind::child<QLineEdit>(page.screen, "customersSearch"), Qt::Key_Return);
    QVERIFY(page.settled());
    sent = bench.server.requests("GET", QStringLiteral("customers"));
    QCOMPARE(sent.size(), 2);
    // The whole query list is compared, so an extra parameter fails the test just as the two
    // leading spaces or the trailing one would.
    QCOMPARE(sent.last().query,
             (QList<QPair<QString, QString>>{{QStringLiteral("search"), QStringLiteral("زينب")}}));
    QCOMPARE(names(PosFind::child<PosListBody>(page.screen, "customersListBody")),
             QStringList{QStringLiteral("زينب علي")});
}

// Covers how a balance and a status turn into a card: a debt with a status, a zero balance without
// one, and a negative balance whose status is null.
void TestCustomersScreen::rowsShowBalanceAndStatus()
{
    // The answer below is the whole list, which is why exactly three rows can be expected.
    DemoBench bench(DemoBench::Data::none);
    bench.server.on(
        "GET", QStringLiteral("customers"), FakeReply::ok(TestReading::object(R"({"items": [
                        {"id": 1, "name": "أ", "balance": 12500.75, "account_status": "مدين"},
                        {"id": 2, "name": "ب", "balance": 0},
                        {"id": 3, "balance": -10, "account_status": null}]})")));
    Page page(bench);
    QVERIFY(page.settled());
    PosRowModel *model = PosFind::child<PosListBody>(page.screen, "customersListBody")->model();
    QCOMPARE(model->rowCount(), 3);
    const auto card = [&](int row) { return page.screen->cards()->card(model->index(row, 0)); };

    // The balance comes first in the trailing texts and the status second. 12500.75 is above zero,
    // so it gets the accent colour and keeps its decimals.
    PosCard owes = card(0);
    QCOMPARE(owes.trailing.size(), 2);
    QCOMPARE(owes.trailing.at(0).text, QStringLiteral("12,500.75 د.ع"));
    QCOMPARE(owes.trailing.at(0).color.color(), PosTheme::colors().accent);
    QCOMPARE(owes.trailing.at(1).text, QStringLiteral("مدين"));
    PosCard settled = card(1);
    QCOMPARE(settled.trailing.size(), 1); // no status: the balance alone
    QCOMPARE(settled.trailing.at(0).color.color(), PosTheme::colors().brandText);
    // This row has no name, which leaves an empty title and still makes a card. Its null status
    // counts as no status, and -10 is coloured like a zero balance because nothing is owed.
    PosCard nameless = card(2);
    QCOMPARE(nameless.title.text, QString());
    QCOMPARE(nameless.trailing.size(), 1);
    QCOMPARE(nameless.trailing.at(0).color.color(), PosTheme::colors().brandText);
}

// An older answer that arrives after a newer one must not replace it. The order of arrival is
// forced with a delay, so the test does not depend on chance.
void TestCustomersScreen::onlyTheLatestLoadIsShown()
{
    DemoBench bench(DemoBench::Data::none);
    // Queued answers are handed out in the order of the requests: the page's first load takes id
    // 1, the next load id 2 after 700 ms, and the third id 3 at once.
    bench.server.enqueue(
        "GET",
        QStringLiteral("customers"),
        FakeReply::ok(TestReading::object(R"({"items": [{"id": 1, "name": "الأول"}]})")));
    // A search whose answer comes late, then a second one that answers at once.
    bench.server.enqueue(
        "GET",
        QStringLiteral("customers"),
        FakeReply::ok(TestReading::object(R"({"items": [{"id": 2, "name": "القديم"}]})"))
            .delayed(700));
    bench.server.enqueue(
        "GET",
        QStringLiteral("customers"),
        FakeReply::ok(TestReading::object(R"({"items": [{"id": 3, "name": "الأحدث"}]})")));
    Page page(bench);
    QVERIFY(page.settled());
    page.screen->load();
    // The second request must have reached the server before the third is sent. Otherwise the
    // third could take the delayed answer and the roles would be swapped.
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("customers")) == 2; }, 3000));
    page.screen->load();
    // The page settles while the second request is still out, so its loading state follows the
    // newest load and not the number of open requests.
    QVERIFY(page.settled());
    QCOMPARE(names(PosFind::child<PosListBody>(page.screen, "customersListBody")),
             QStringList{QStringLiteral("الأحدث")});
    // The late answer arrives, and is dropped.
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("customers")));
    QCOMPARE(names(PosFind::child<PosListBody>(page.screen, "customersListBody")),
             QStringList{QStringLiteral("الأحدث")});
}

// A server error leaves the list in the same state as a list without customers, and the message
// bar stays blank.
void TestCustomersScreen::failedLoadShowsTheEmptyCard()
{
    DemoBench bench(DemoBench::Data::none);
    // An answer set with on() stands for each matching request, while enqueue() serves a single
    // one and goes ahead of a standing answer.
    bench.server.on("GET", QStringLiteral("customers"), FakeReply::error(500, QStringLiteral("x")));
    Page page(bench);
    QVERIFY(page.settled());
    QCOMPARE(PosFind::child<PosListBody>(page.screen, "customersListBody")->state(),
             PosListBody::State::empty);
    QCOMPARE(TestReading::messageBarText(page.screen.get()), QString()); // nothing is said
}

// Each row is one attempt to create a customer. The last three columns say whether a request is
// expected at all, which text the message bar ends with, and whether the list is read again.
void TestCustomersScreen::createsACustomer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<FakeReply>("reply"); // none: the demo's own answer
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<bool>("reloaded");

    // The name is typed with a space on either side. The test later looks for the bare name among
    // the rows, so a name stored untrimmed would fail.
    QTest::addRow("created") << QStringLiteral(" سعد ") << QStringLiteral("0780") << FakeReply()
                             << true << QString() << true;
    // Spaces alone trim to nothing, so the form's own check stops this name and no request goes
    // out.
    QTest::addRow("name of spaces") << QStringLiteral("   ") << QString() << FakeReply() << false
                                    << QStringLiteral("الاسم مطلوب") << false;
    // No reply is given here: the demo server itself turns down this telephone number, and its
    // message is passed on.
    QTest::addRow("status false") << QStringLiteral("سعد") << QStringLiteral("07809876543")
                                  << FakeReply() << true
                                  << QStringLiteral("رقم الهاتف مستخدم لعميل آخر") << false;
    // A refusal without a message falls back to a fixed text. The next row has a message in its
    // 422 answer, and that one is shown instead.
    QTest::addRow("status false without message")
        << QStringLiteral("سعد") << QString()
        << FakeReply::json(TestReading::object(R"({"status": false})")) << true
        << QStringLiteral("تعذر إنشاء العميل") << false;
    QTest::addRow("refused") << QStringLiteral("سعد") << QString()
                             << FakeReply::error(422, QStringLiteral("الاسم مكرر")) << true
                             << QStringLiteral("الاسم مكرر") << false;
}

// Fills in the form and confirms it, then compares requests, message and list with the row. A
// refusal must leave the list as it was, with no second read.
void TestCustomersScreen::createsACustomer()
{
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(FakeReply, reply);
    QFETCH(bool, sent);
    QFETCH(QString, bar);
    QFETCH(bool, reloaded);
    DemoBench bench;
    // An empty body marks a row without a reply of its own. Queueing it would take the place of
    // the demo server's answer.
    if (!reply.body.isEmpty())
        bench.server.enqueue("POST", QStringLiteral("customers"), reply);
    Page page(bench);
    QVERIFY(page.settled());

    QTest::mouseClick(PosFind::child<PosFilledButton>(page.screen, "newCustomerButton"),
                      Qt::LeftButton);
    auto *form = openDialog<CustomerFormDialog>(page.screen.get());
    QVERIFY(form);
    QCOMPARE(form->title(), QStringLiteral("عميل جديد"));
    PosFind::child<PosFormField>(form, "customerNameField")->lineEdit()->setText(name);
    PosFind::child<PosFormField>(form, "customerPhoneField")->lineEdit()->setText(phone);
    form->confirm();

    // One wait covers all that the row expects; parts that expect nothing hold at once. For the
    // created row it needs one POST and two list reads, for the name of spaces no POST and the
    // error text.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return bench.server.count("POST", QStringLiteral("customers")) == (sent ? 1 : 0)
                   && (bar.isEmpty() || TestReading::messageBarText(page.screen.get()) == bar)
                   && (!reloaded || bench.server.count("GET", QStringLiteral("customers")) == 2);
        },
        5000));
    QVERIFY(page.settled());
    // The wait above stops at the first match, so this pause lets a surplus reload arrive before
    // the exact count is taken.
    QTest::qWait(100);
    QCOMPARE(bench.server.count("GET", QStringLiteral("customers")), reloaded ? 2 : 1);
    QCOMPARE(TestReading::messageBarText(page.screen.get()), bar);
    if (reloaded)
        QVERIFY(names(PosFind::child<PosListBody>(page.screen, "customersListBody"))
                    .contains(QStringLiteral("سعد")));
}

// Compares two accounts: customer 41, who owes money and has sales and payments, and customer 42,
// who owes nothing and has neither.
void TestCustomersScreen::detailShowsTheAccount()
{
    DemoBench bench;
    Page page(bench);
    QVERIFY(page.settled());
    CustomerDetailDialog *detail = page.open(41);
    QVERIFY(detail);
    QCOMPARE(detail->title(), QStringLiteral("أحمد كريم"));
    QCOMPARE(PosFind::child<QLabel>(detail, "customerPhone")->text(),
             QStringLiteral("الهاتف: 07701234567"));
    QCOMPARE(PosFind::child<QLabel>(detail, "customerAddress")->text(),
             QStringLiteral("العنوان: الكرادة، شارع 62"));
    // Missing notes hide their line altogether, whereas a missing address keeps its line and shows
    // a dash.
    QVERIFY(PosFind::child<QLabel>(detail, "customerNotes")->isHidden());
    QCOMPARE(PosFind::child<QLabel>(detail, "customerBalance")->text(),
             QStringLiteral("12,500.75 د.ع"));
    // Visibility is asked relative to the dialog, so the answer depends on the button and what
    // lies between the two, not on whether the dialog itself is on screen.
    QVERIFY(PosFind::child<PosFilledButton>(detail, "customerCollect")->isVisibleTo(detail));
    QVERIFY(PosFind::child<PosIconButton>(detail, "customerEdit")->isEnabled());
    QCOMPARE(PosFind::child<CustomerDetailPanel>(detail, "creditSalesPanel")->model()->rowCount(),
             2);
    QCOMPARE(PosFind::child<CustomerDetailPanel>(detail, "paymentsPanel")->model()->rowCount(), 2);
    // A single read supplies the header, the balance and both panels.
    QCOMPARE(bench.server.count("GET", QStringLiteral("customers/41")), 1);

    // A settled customer: green, no collect button, and the panels' empty texts.
    detail->close();
    detail = page.open(42);
    QVERIFY(detail);
    QVERIFY(!PosFind::child<PosFilledButton>(detail, "customerCollect")->isVisibleTo(detail));
    // The same colour marks a zero balance on the list's cards.
    QCOMPARE(
        PosFind::child<QLabel>(detail, "customerBalance")->palette().color(QPalette::WindowText),
        PosTheme::colors().brandText);
    QCOMPARE(PosFind::child<QLabel>(detail, "customerAddress")->text(),
             QStringLiteral("العنوان: —"));
    QVERIFY(PosFind::child<CustomerDetailPanel>(detail, "creditSalesPanel")->isEmptyShown());
    QCOMPARE(PosFind::child<CustomerDetailPanel>(detail, "creditSalesPanel")->emptyText(),
             QStringLiteral("لا توجد فواتير آجلة"));
    QVERIFY(PosFind::child<CustomerDetailPanel>(detail, "paymentsPanel")->isEmptyShown());
    QCOMPARE(PosFind::child<CustomerDetailPanel>(detail, "paymentsPanel")->emptyText(),
             QStringLiteral("لا توجد مدفوعات"));
}

// The customer's fields may stand at the top level of the answer instead of under a "customer"
// key. The balance is also sent as text here, and both lists are absent, which the panels show as
// empty.
void TestCustomersScreen::detailReadsARecordWithoutCustomerKey()
{
    DemoBench bench;
    // The pattern matches the detail route for whatever id is opened, so the 7 used below needs no
    // demo customer behind it.
    bench.server.on("GET",
                    QStringLiteral("customers/*"),
                    FakeReply::ok(TestReading::object(
                        R"({"name": "رنا", "notes": "تدفع آخر الشهر", "balance": "0"})")));
    Page page(bench);
    QVERIFY(page.settled());
    CustomerDetailDialog *detail = page.open(7);
    QVERIFY(detail);
    QCOMPARE(detail->title(), QStringLiteral("رنا"));
    QCOMPARE(PosFind::child<QLabel>(detail, "customerPhone")->text(), QStringLiteral("الهاتف: —"));
    QCOMPARE(PosFind::child<QLabel>(detail, "customerNotes")->text(),
             QStringLiteral("ملاحظات: تدفع آخر الشهر"));
    QVERIFY(!PosFind::child<QLabel>(detail, "customerNotes")->isHidden());
    QVERIFY(PosFind::child<CustomerDetailPanel>(detail, "creditSalesPanel")->isEmptyShown());
    QVERIFY(PosFind::child<CustomerDetailPanel>(detail, "paymentsPanel")->isEmptyShown());

    // A failed load shows its text in the body and keeps the header.
    bench.server.enqueue(
        "GET", QStringLiteral("customers/*"), FakeReply::error(500, QStringLiteral("x")));
    // This second read takes the queued failure, as the first one was answered before it was
    // queued. It shows that a reload can fail without wiping the name already on display.
    detail->load();
    QVERIFY(QTest::qWaitFor([detail] { return !detail->isLoading(); }, 5000));
    QVERIFY(detail->isErrorShown());
    QVERIFY(!detail->errorText().isEmpty());
    QCOMPARE(detail->title(), QStringLiteral("رنا"));
}

// The rows come from a helper shared with other tests, which is given a small customer record;
// they fill the "answer" column.
void TestCustomersScreen::refusedDetailReadArmsNoEdit_data()
{
    RefusedReads::addRows(R"({"name":"رنا"})");
}

// The edit form is filled from the record read: after a refused read there is none to edit,
// and saving an empty form would blank the customer.
void TestCustomersScreen::refusedDetailReadArmsNoEdit()
{
    QFETCH(QByteArray, answer);
    DemoBench bench;
    RefusedReads::serve(bench.server, "GET", QStringLiteral("customers/*"), answer);
    Page page(bench);
    QVERIFY(page.settled());
    // A refused read still yields a dialog here, because open() waits for the end of loading and
    // not for success.
    CustomerDetailDialog *detail = page.open(7);
    QVERIFY(detail);
    QVERIFY(QTest::qWaitFor([detail] { return !detail->isLoading(); }, 5000));
    QVERIFY(detail->isErrorShown());
    QVERIFY(!PosFind::child<PosIconButton>(detail, "customerEdit")->isEnabled());
    // Called directly because the button is disabled and a click would not reach the method. The
    // method has to refuse by itself.
    detail->edit();
    QTest::qWait(100);
    // A form object could exist without being shown, so the test asks whether one is open, not
    // whether one is there.
    for (const CustomerFormDialog *form : page.screen->findChildren<CustomerFormDialog *>())
        QVERIFY(!form->isOpen());
    QCOMPARE(bench.server.count("PUT", QStringLiteral("customers/7")), 0);
}

// Of 45 sales the panel keeps the first 30 in the order received: row 0 is id 1 and row 29 is id
// 30, so ids 31 to 45 are left out.
void TestCustomersScreen::detailShowsAtMostThirtyRows()
{
    DemoBench bench;
    QJsonArray sales;
    for (int i = 1; i <= 45; ++i)
        sales.append(QJsonObject{{QStringLiteral("id"), i}, {QStringLiteral("total"), 100}});
    // In this shape the customer has a key of its own and the sales stand beside it, not inside
    // it.
    bench.server.on("GET",
                    QStringLiteral("customers/*"),
                    FakeReply::ok(QJsonObject{
                        {QStringLiteral("customer"), TestReading::object(R"({"name": "م"})")},
                        {QStringLiteral("credit_sales"), sales}}));
    Page page(bench);
    QVERIFY(page.settled());
    CustomerDetailDialog *detail = page.open(1);
    QVERIFY(detail);
    PosRowModel *model = PosFind::child<CustomerDetailPanel>(detail, "creditSalesPanel")->model();
    QCOMPARE(model->rowCount(), 30);
    QCOMPARE(model->row(0).value(QLatin1String("id")).toInt(), 1);
    QCOMPARE(model->row(29).value(QLatin1String("id")).toInt(), 30);
    // Rows count from zero, so row 14 holds id 15, and that id becomes the title "#15".
    QCOMPARE(CustomerDetailPanel::creditSaleCard(model->row(14)).title.text, QStringLiteral("#15"));
}

// Covers one save that succeeds and two that are refused, one by a false status and one by an
// error code. Both refusals must show the server's own message.
void TestCustomersScreen::editsTheCustomer_data()
{
    QTest::addColumn<FakeReply>("reply"); // empty: the demo's own answer
    QTest::addColumn<QString>("bar");
    QTest::addColumn<bool>("changed");

    // The demo server handles this save itself and keeps the new number, so the read that follows
    // can return it.
    QTest::addRow("saved") << FakeReply() << QString() << true;
    QTest::addRow("status false") << FakeReply::json(
        TestReading::object(R"({"status": false, "message": "لا يمكن التعديل الآن"})"))
                                  << QStringLiteral("لا يمكن التعديل الآن") << false;
    QTest::addRow("refused") << FakeReply::error(422, QStringLiteral("الهاتف غير صالح"))
                             << QStringLiteral("الهاتف غير صالح") << false;
}

// Changes one field of a customer and follows the save: first the request as sent, then the
// dialog's reaction, which is a fresh read after success and a message after a refusal.
void TestCustomersScreen::editsTheCustomer()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, bar);
    QFETCH(bool, changed);
    DemoBench bench;
    if (!reply.body.isEmpty())
        bench.server.enqueue("PUT", QStringLiteral("customers/*"), reply);
    Page page(bench);
    QVERIFY(page.settled());
    // Customer 43 has an address but no telephone, so the form meets both a filled and a missing
    // field.
    CustomerDetailDialog *detail = page.open(43);
    QVERIFY(detail);
    QTest::mouseClick(PosFind::child<PosIconButton>(detail, "customerEdit"), Qt::LeftButton);
    auto *form = openDialog<CustomerFormDialog>(page.screen.get());
    QVERIFY(form);
    QCOMPARE(form->title(), QStringLiteral("تعديل العميل"));
    // Filled from the record; a missing telephone is an empty field.
    QCOMPARE(PosFind::child<PosFormField>(form, "customerNameField")->text(),
             QStringLiteral("مصطفى حسن"));
    QCOMPARE(PosFind::child<PosFormField>(form, "customerPhoneField")->text(), QString());
    QCOMPARE(PosFind::child<PosFormField>(form, "customerAddressField")->text(),
             QStringLiteral("الأعظمية"));
    PosFind::child<PosFormField>(form, "customerPhoneField")
        ->lineEdit()
        ->setText(QStringLiteral(" 0790 "));
    form->confirm();

    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("PUT", QStringLiteral("customers/43")) == 1; }, 5000));
    const RecordedRequest put
        = bench.server.requests("PUT", QStringLiteral("customers/43")).first();
    // The body is compared byte by byte, which fixes the order of the keys as well. All four
    // fields are sent although one was edited, the number is trimmed, and empty notes go out as an
    // empty string.
    QCOMPARE(
        put.body,
        QStringLiteral(R"({"name":"مصطفى حسن","phone":"0790","address":"الأعظمية","notes":""})")
            .toUtf8());
    // The server sees the request before the dialog has its answer. Not loading is therefore too
    // weak alone: it also holds in the gap before the reload starts, so the second read or the
    // message is awaited too.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !detail->isLoading()
                   && (changed ? bench.server.count("GET", QStringLiteral("customers/43")) == 2
                               : TestReading::messageBarText(detail) == bar);
        },
        5000));
    // This flag later decides whether closing the dialog reloads the list, so a refused save must
    // leave it unset.
    QCOMPARE(detail->hasChanged(), changed);
    QCOMPARE(bench.server.count("GET", QStringLiteral("customers/43")), changed ? 2 : 1);
    if (changed)
        QCOMPARE(PosFind::child<QLabel>(detail, "customerPhone")->text(),
                 QStringLiteral("الهاتف: 0790"));
}

// Follows a payment from the suggested amount through refused amounts to a partial payment that is
// accepted, with the balance worked out at the end.
void TestCustomersScreen::paymentPrefillsAndRefusesAboveTheDebt()
{
    DemoBench bench;
    Page page(bench);
    QVERIFY(page.settled());
    CustomerDetailDialog *detail = page.open(41);
    QVERIFY(detail);
    QTest::mouseClick(PosFind::child<PosFilledButton>(detail, "customerCollect"), Qt::LeftButton);
    auto *pay = openDialog<CustomerPaymentDialog>(page.screen.get());
    QVERIFY(pay);
    QCOMPARE(pay->title(), QStringLiteral("تسجيل دفعة"));
    // The exact debt, not 12501.
    QCOMPARE(PosFind::child<PosMoneyField>(pay, "paymentAmountField")->text(),
             QStringLiteral("12500.75"));
    QCOMPARE(pay->method(), QStringLiteral("cash"));
    QCOMPARE(pay->methodChips().size(), 3);

    // The limits from both sides: 12501 is 0.25 above the debt, while 0 and -3 are not amounts to
    // collect. In each case the field shows an error and the dialog stays open.
    for (const QString &typed :
         {QStringLiteral("12501"), QStringLiteral("0"), QStringLiteral("-3")}) {
        PosFind::child<PosMoneyField>(pay, "paymentAmountField")->lineEdit()->setText(typed);
        pay->confirm();
        QVERIFY2(PosFind::child<PosMoneyField>(pay, "paymentAmountField")->hasError(),
                 qPrintable(typed));
        QVERIFY(pay->isOpen());
    }
    // Gives a wrongly sent payment time to arrive before the count is taken.
    QTest::qWait(200);
    QCOMPARE(bench.server.count("POST", QStringLiteral("receivables/customers/41/pay")), 0);

    // A typed amount with grouping, another method, notes: sent as the number.
    PosFind::child<PosMoneyField>(pay, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("1,250.5"));
    QTest::mouseClick(pay->methodChips().at(1), Qt::LeftButton);
    PosFind::child<QPlainTextEdit>(pay, "paymentNotesField")
        ->setPlainText(QStringLiteral(" دفعة أولى "));
    pay->confirm();
    // A closed payment dialog is not enough: the detail must also have finished reading the
    // account again, or the old balance would still be compared.
    QVERIFY(QTest::qWaitFor(
        [&] { return !pay->isOpen() && !detail->isLoading() && detail->hasChanged(); }, 5000));
    const QList<RecordedRequest> posts
        = bench.server.requests("POST", QStringLiteral("receivables/customers/41/pay"));
    QCOMPARE(posts.size(), 1);
    const RecordedRequest sent = posts.first();
    // The grouping comma is gone and the amount is a JSON number, not text. The second chip gives
    // "card", and the notes lose their outer spaces.
    QCOMPARE(sent.body,
             QStringLiteral(R"({"amount":1250.5,"method":"card","notes":"دفعة أولى"})").toUtf8());
    // 12,500.75 less 1,250.5 leaves 11,250.25, and the payment joins the two already listed.
    QCOMPARE(PosFind::child<QLabel>(detail, "customerBalance")->text(),
             QStringLiteral("11,250.25 د.ع"));
    QCOMPARE(PosFind::child<CustomerDetailPanel>(detail, "paymentsPanel")->model()->rowCount(), 3);
    QCOMPARE(TestReading::messageBarText(detail),
             QString()); // the customers page says nothing on success
}

// A payment must reach the server once, however often it is confirmed while the answer is awaited.
void TestCustomersScreen::paymentIsSentOnceWhileItRuns()
{
    DemoBench bench;
    // The delay of 600 ms keeps the payment under way while the checks below run.
    bench.server.enqueue("POST",
                         QStringLiteral("receivables/customers/*/pay"),
                         FakeReply::ok(QJsonObject(), QStringLiteral("تم")).delayed(600));
    Page page(bench);
    QVERIFY(page.settled());
    CustomerDetailDialog *detail = page.open(44);
    QVERIFY(detail);
    detail->pay();
    auto *pay = openDialog<CustomerPaymentDialog>(page.screen.get());
    QVERIFY(pay);
    QTest::mouseClick(pay->confirmButton(), Qt::LeftButton);
    // True as soon as the click returns, so no second press can slip in between the click and the
    // lock.
    QVERIFY(pay->isSending());
    // A second press, a second confirmation, Escape and the detail's own button do nothing.
    QVERIFY(!pay->confirmButton()->isEnabled());
    QTest::mouseClick(pay->confirmButton(), Qt::LeftButton);
    pay->confirm();
    pay->dismiss();
    QVERIFY(pay->isOpen());
    QVERIFY(!PosFind::child<PosFilledButton>(detail, "customerCollect")->isEnabled());
    detail->pay();
    QVERIFY(QTest::qWaitFor([&] { return !pay->isOpen(); }, 5000));
    // If one of the extra attempts had sent a payment, it would have arrived by now and made the
    // count two.
    QTest::qWait(300);
    QCOMPARE(bench.server.count("POST", QStringLiteral("receivables/customers/44/pay")), 1);
    QVERIFY(detail->hasChanged());
}

// Each row loses the answer to the first attempt. They differ in whether the server recorded the
// payment and in what is typed before the second press; an empty amount leaves the field alone.
void TestCustomersScreen::lostPaymentAnswerIsReadBack_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("amountAgain");
    QTest::addRow("recorded, pressed again") << true << QString();
    // 700 is already recorded when 800 is typed. The second press must not collect the 800 as
    // well, so the balance still drops by 700.
    QTest::addRow("recorded, edited then pressed") << true << QStringLiteral("800");
    QTest::addRow("not recorded, pressed again") << false << QString();
}

// After a lost answer the dialog cannot tell whether money was booked. The second confirmation has
// to settle that without collecting twice, whether or not the first attempt was recorded.
void TestCustomersScreen::lostPaymentAnswerIsReadBack()
{
    QFETCH(bool, recorded);
    QFETCH(QString, amountAgain);
    const QString route = QStringLiteral("receivables/customers/*/pay");
    DemoBench bench;
    // Both ways the connection drops without an answer. With actThenDrop the payment is carried
    // out first; a dropped reply leaves nothing on the server.
    if (recorded)
        bench.server.actThenDrop("POST", route);
    else
        bench.server.enqueue("POST", route, FakeReply::dropped());
    Page page(bench);
    QVERIFY(page.settled());
    CustomerDetailDialog *detail = page.open(41);
    QVERIFY(detail);
    detail->pay();
    auto *pay = openDialog<CustomerPaymentDialog>(page.screen.get());
    QVERIFY(pay);
    PosFind::child<PosMoneyField>(pay, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("700"));
    pay->confirm();
    // Waits for the sending to end, not for the dialog to close, because it has to stay open for
    // the second press.
    QVERIFY(QTest::qWaitFor([&] { return !pay->isSending(); }, 5000));
    QCOMPARE(TestReading::messageBarText(pay), PosErrorText::resetAfterSendText());
    QVERIFY(pay->isOpen());

    if (!amountAgain.isEmpty())
        PosFind::child<PosMoneyField>(pay, "paymentAmountField")->lineEdit()->setText(amountAgain);
    pay->confirm();
    QVERIFY(QTest::qWaitFor([&] { return !pay->isOpen() && !detail->isLoading(); }, 5000));
    const QString posted = QStringLiteral("receivables/customers/41/pay");
    // keptCount counts the payments the server recorded, count those that arrived. Without a
    // record from the first attempt two arrive and one is kept.
    QCOMPARE(bench.server.keptCount("POST", posted), 1);
    QVERIFY(detail->hasChanged());
    // 700 of 12,500.75 collected once, whichever way it went.
    QCOMPARE(PosFind::child<QLabel>(detail, "customerBalance")->text(),
             QStringLiteral("11,800.75 د.ع"));
    if (recorded) {
        // Found on the server: told so, and nothing sent again.
        QCOMPARE(bench.server.count("POST", posted), 1);
        QCOMPARE(AuthTestKit::toastText(page.screen->window()),
                 CustomerPaymentDialog::recordedText());
    } else {
        // Not there: sent again under the key it first went with.
        const QList<RecordedRequest> posts = bench.server.requests("POST", posted);
        // The dropped attempt and its repeat. The shared key marks them as the same payment, and
        // the check for a non-empty key is needed because two missing headers would also compare
        // equal.
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
        QVERIFY(!posts.at(0).header("Idempotency-Key").isEmpty());
    }
}

// Four answers that must all count as a refusal. Where the server gives a message it is shown,
// otherwise a fixed text is.
void TestCustomersScreen::paymentRefusedKeepsTheDebt_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("bar");

    QTest::addRow("status false") << FakeReply::json(
        TestReading::object(R"({"status": false, "message": "الصندوق مغلق"})"))
                                  << QStringLiteral("الصندوق مغلق");
    QTest::addRow("status false, no message")
        << FakeReply::json(TestReading::object(R"({"status": false})"))
        << QStringLiteral("تعذر تسجيل الدفعة");
    // Success needs a status that says so: an answer with data but no status is treated like a
    // refusal.
    QTest::addRow("status missing") << FakeReply::json(TestReading::object(R"({"data": {}})"))
                                    << QStringLiteral("تعذر تسجيل الدفعة");
    QTest::addRow("refused") << FakeReply::error(422, QStringLiteral("المبلغ غير صالح"))
                             << QStringLiteral("المبلغ غير صالح");
}

// Confirms the suggested amount unchanged, so the refusal comes from the server and not from the
// field's own check.
void TestCustomersScreen::paymentRefusedKeepsTheDebt()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, bar);
    DemoBench bench;
    bench.server.enqueue("POST", QStringLiteral("receivables/customers/*/pay"), reply);
    Page page(bench);
    QVERIFY(page.settled());
    CustomerDetailDialog *detail = page.open(44);
    QVERIFY(detail);
    detail->pay();
    auto *pay = openDialog<CustomerPaymentDialog>(page.screen.get());
    QVERIFY(pay);
    pay->confirm();
    QVERIFY(QTest::qWaitFor([&] { return !pay->isSending(); }, 5000));
    QCOMPARE(TestReading::messageBarText(pay), bar);
    // The dialog stays for another try; nothing counts as changed and nothing reloads.
    QVERIFY(pay->isOpen());
    QVERIFY(!detail->hasChanged());
    // The one read is from opening the dialog; a successful payment would have added a second.
    QCOMPARE(bench.server.count("GET", QStringLiteral("customers/44")), 1);
    QVERIFY(PosFind::child<PosFilledButton>(detail, "customerCollect")->isEnabled());
}

// What closing a detail does to the list depends on two things: whether something changed and how
// the dialog was closed. The test takes an unchanged close, then Escape after a payment, then the
// close button after a payment.
void TestCustomersScreen::closingReloadsOnlyAfterAChange()
{
    DemoBench bench;
    Page page(bench);
    QVERIFY(page.settled());
    // Unchanged: the close button answers no, and the list stays.
    CustomerDetailDialog *detail = page.open(43);
    QVERIFY(detail);
    // Attached before the click because the signal is sent while the click is handled, and a later
    // spy would miss it.
    QSignalSpy answers(detail, &PosModalOverlay::finished);
    QTest::mouseClick(PosFind::child<PosIconButton>(detail, "posPanelDialogClose"), Qt::LeftButton);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().first().value<PosModalOverlay::Result>(), PosModalOverlay::Result::no);

    // After a payment, Escape answers none: still no reload.
    const auto payAll = [&](CustomerDetailDialog *open) {
        open->pay();
        auto *pay = openDialog<CustomerPaymentDialog>(page.screen.get());
        QVERIFY(pay);
        // 100 is less than the debt, so the customer still owes and the same steps can be run a
        // second time.
        PosFind::child<PosMoneyField>(pay, "paymentAmountField")
            ->lineEdit()
            ->setText(QStringLiteral("100"));
        pay->confirm();
        QVERIFY(QTest::qWaitFor([&] { return open->hasChanged() && !open->isLoading(); }, 5000));
    };
    detail = page.open(43);
    QVERIFY(detail);
    payAll(detail);
    QTest::keyClick(detail, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return !detail->isOpen(); }, 3000));
    QTest::qWait(200);
    // The one list read is the page's first load, so the Escape added none.
    QCOMPARE(bench.server.count("GET", QStringLiteral("customers")), 1);

    // After a payment, the close button answers yes and the list reloads with the new balance.
    detail = page.open(43);
    QVERIFY(detail);
    payAll(detail);
    QTest::mouseClick(PosFind::child<PosIconButton>(detail, "posPanelDialogClose"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("customers")) == 2; }, 5000));
    QVERIFY(page.settled());
    // The row is looked up by its id, given as text, so the check does not depend on where the
    // reloaded list puts the customer.
    const int row = PosFind::child<PosListBody>(page.screen, "customersListBody")
                        ->model()
                        ->rowOf(QStringLiteral("43"));
    // 3,250 less 100 twice is 3,050: the payment made before Escape shows up with this reload too.
    QCOMPARE(PosFind::child<PosListBody>(page.screen, "customersListBody")
                 ->model()
                 ->row(row)
                 .value(QLatin1String("balance"))
                 .toDouble(),
             3050.0); // both payments
}

// Goes through list, search, detail, payment and edit while signed in with branches, and then
// searches the recorded requests for any mention of one.
void TestCustomersScreen::noRequestCarriesABranch()
{
    DemoBench bench;
    DemoSignIn admin;
    admin.permissions = DemoBench::permissions(true);
    QVERIFY(bench.signIn(admin));
    QVERIFY(bench.waitForBranches());
    // Drops what signing in and fetching the branches sent, so the record holds the page's own
    // traffic.
    bench.server.clearRequests();
    Page page(bench);
    QVERIFY(page.settled());
    PosFind::child<QLineEdit>(page.screen, "customersSearch")->setText(QStringLiteral("أحمد"));
    page.screen->load();
    QVERIFY(page.settled());
    CustomerDetailDialog *detail = page.open(41);
    QVERIFY(detail);
    detail->pay();
    auto *pay = openDialog<CustomerPaymentDialog>(page.screen.get());
    QVERIFY(pay);
    pay->confirm();
    QVERIFY(QTest::qWaitFor([&] { return detail->hasChanged() && !detail->isLoading(); }, 5000));
    detail->edit();
    auto *form = openDialog<CustomerFormDialog>(page.screen.get());
    QVERIFY(form);
    form->confirm();
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("PUT", QStringLiteral("customers/41")) == 1; }, 5000));

    // Counts the requests examined, since a loop that matched none would otherwise pass.
    int checked = 0;
    for (const RecordedRequest &request : bench.server.requests()) {
        if (!request.route.startsWith(QLatin1String("customers"))
            && !request.route.startsWith(QLatin1String("receivables")))
            continue;
        ++checked;
        for (const auto &[key, value] : request.query)
            QVERIFY2(!key.contains(QLatin1String("branch")), qPrintable(request.route + key));
        QVERIFY2(!request.body.contains("branch"), qPrintable(request.route));
    }
    // Two list loads, the detail read, the payment and the edit already make five. It is a lower
    // bound because reads that follow a change come on top.
    QVERIFY(checked >= 5);
}

// Supplies main() with an application object and runs the slots. The .moc include has to follow
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestCustomersScreen)
#include "tst_customersscreen.moc"
