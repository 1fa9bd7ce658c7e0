/*
 * Tests the receivables page, which lists customers who owe money below a summary of the debts,
 * against a demo server and its record of requests. Loading runs in two steps, the summary and
 * then the debtors, and most tests here turn on that order: a failure in either empties both, and
 * a newer load overrides an older one. The detail and payment dialogs are the ones used for
 * customers, reached through routes of their own and without editing. The bench is declared before
 * the page, which works through its API object.
 */
#include "demobench.h"
#include "features/customers/customerdetaildialog.h"
#include "features/customers/customerdetailpanel.h"
#include "features/customers/customerpaymentdialog.h"
#include "features/customers/receivablesscreen.h"
#include "posfind.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posmoneyfield.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextbutton.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

using Query = QList<QPair<QString, QString>>;

// Shows the receivables page as its own window. The unnamed namespace keeps this type apart from
// the Page used for the customers tests.
struct Page
{
    explicit Page(DemoBench &bench)
        : screen(std::make_unique<ReceivablesScreen>(bench.registry->api()))
    {
        screen->resize(1100, 780);
        screen->show();
    }
    // Waits up to five seconds for both steps of a load to end. Success is not implied: a failed
    // load settles as well.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }
    std::unique_ptr<ReceivablesScreen> screen;
};

} // namespace

// Each test has its own bench, so a debt paid off in one is still owed in the others.
class TestReceivablesScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_receivablesscreen")); }

    void showsSummaryAndDebtors();
    void searchesDebtorsOnly();
    void failuresEmptyTheWholePage_data();
    void failuresEmptyTheWholePage();
    void onlyTheLatestLoadIsShown();
    void collectsAPayment();
    void detailWithoutCustomer();
};

void TestReceivablesScreen::showsSummaryAndDebtors()
{
    DemoBench bench;
    Page page(bench);
    // The load starts with the page, before any event is handled, and the refresh button stays
    // disabled until it ends.
    QVERIFY(page.screen->isLoading());
    QVERIFY(!PosFind::child<PosIconButton>(page.screen, "receivablesRefresh")->isEnabled());
    QVERIFY(page.settled());
    QVERIFY(PosFind::child<PosIconButton>(page.screen, "receivablesRefresh")->isEnabled());
    // 12,500.75 + 3,250 + 87,000 owed by three debtors, 87,000 of it overdue.
    QCOMPARE(page.screen->chipValues(),
             (QStringList{QStringLiteral("102,750.75 د.ع"),
                          QStringLiteral("3"),
                          QStringLiteral("87,000 د.ع")}));
    PosRowModel *model = PosFind::child<PosListBody>(page.screen, "receivablesListBody")->model();
    QCOMPARE(model->rowCount(), 3);
    // The first debtor is customer 41. As on the customers page, a balance above zero takes the
    // accent colour.
    const PosCard first = page.screen->cards()->card(model->index(0, 0));
    QCOMPARE(first.title.text, QStringLiteral("أحمد كريم"));
    QCOMPARE(first.trailing.first().text, QStringLiteral("12,500.75 د.ع"));
    QCOMPARE(first.trailing.first().color.color(), PosTheme::colors().accent);
    // Only an address: no separator.
    const int mustafa = model->rowOf(QStringLiteral("43"));
    QCOMPARE(page.screen->cards()->card(model->index(mustafa, 0)).lines.first().text,
             QStringLiteral("الأعظمية"));
}

// Three loads are compared: the first one, one from the search button and one from Enter. Each
// asks for debtors alone, and the search text is added once there is some.
void TestReceivablesScreen::searchesDebtorsOnly()
{
    DemoBench bench;
    Page page(bench);
    QVERIFY(page.settled());
    // With an empty field the search key is left out, not sent empty.
    QCOMPARE(bench.server.requests("GET", QStringLiteral("receivables/customers")).first().query,
             (Query{{QStringLiteral("debtors_only"), QStringLiteral("1")}}));

    PosFind::child<QLineEdit>(page.screen, "receivablesSearch")
        ->setText(QStringLiteral("  صيدلية "));
    QTest::mouseClick(PosFind::child<PosTextButton>(page.screen, "receivablesSearchButton"),
                      Qt::LeftButton);
    QVERIFY(page.settled());
    QTest::keyClick(PosFind::child<QLineEdit>(page.screen, "receivablesSearch"), Qt::Key_Return);
    QVERIFY(page.settled());
    const QList<RecordedRequest> sent
        = bench.server.requests("GET", QStringLiteral("receivables/customers"));
    QCOMPARE(sent.size(), 3);
    // Entries 1 and 2 are the button and Enter. The lists are compared in order, so "search" has
    // to come before "debtors_only".
    for (int i : {1, 2})
        QCOMPARE(sent.at(i).query,
                 (Query{{QStringLiteral("search"), QStringLiteral("صيدلية")},
                        {QStringLiteral("debtors_only"), QStringLiteral("1")}}));
    // A search reads the summary again too, so three loads make three summary requests.
    QCOMPARE(bench.server.count("GET", QStringLiteral("receivables/summary")), 3);
    QCOMPARE(PosFind::child<PosListBody>(page.screen, "receivablesListBody")->model()->rowCount(),
             1);
}

// The number counts debtor requests before the refresh: none if the summary fails, because the
// second step is then not started, and one if that step itself fails.
void TestReceivablesScreen::failuresEmptyTheWholePage_data()
{
    QTest::addColumn<bool>("summaryFails");
    QTest::addColumn<int>("debtorRequests");

    QTest::addRow("summary fails: no debtors asked") << true << 0;
    QTest::addRow("debtors fail after the summary") << false << 1;
}

void TestReceivablesScreen::failuresEmptyTheWholePage()
{
    QFETCH(bool, summaryFails);
    QFETCH(int, debtorRequests);
    DemoBench bench;
    const FakeReply failure = FakeReply::error(500, QStringLiteral("x"));
    // Queued for one request, so the refresh further down gets the demo server's normal answers.
    bench.server.enqueue("GET",
                         summaryFails ? QStringLiteral("receivables/summary")
                                      : QStringLiteral("receivables/customers"),
                         failure);
    Page page(bench);
    QVERIFY(page.settled());
    QCOMPARE(bench.server.count("GET", QStringLiteral("receivables/customers")), debtorRequests);
    // In the second row the summary did arrive, yet its numbers are not shown: the page shows a
    // complete result or zeros.
    QCOMPARE(page.screen->chipValues(),
             (QStringList{QStringLiteral("0 د.ع"), QStringLiteral("0"), QStringLiteral("0 د.ع")}));
    QCOMPARE(PosFind::child<PosListBody>(page.screen, "receivablesListBody")->state(),
             PosListBody::State::empty);
    QCOMPARE(TestReading::messageBarText(page.screen.get()), QString());

    // Refresh brings both back.
    QTest::mouseClick(PosFind::child<PosIconButton>(page.screen, "receivablesRefresh"),
                      Qt::LeftButton);
    QVERIFY(page.settled());
    QCOMPARE(page.screen->chipValues().at(1), QStringLiteral("3"));
    QCOMPARE(PosFind::child<PosListBody>(page.screen, "receivablesListBody")->model()->rowCount(),
             3);
}

void TestReceivablesScreen::onlyTheLatestLoadIsShown()
{
    DemoBench bench;
    Page page(bench);
    QVERIFY(page.settled());
    // Queued after the first load, so it goes to the next debtors request.
    bench.server.enqueue(
        "GET",
        QStringLiteral("receivables/customers"),
        FakeReply::ok(
            TestReading::object(R"({"items": [{"id": 9, "name": "قديم", "balance": 5}]})"))
            .delayed(700));
    page.screen->load();
    // The debtors are asked for after the summary, so the wait is for that second step. Without it
    // the search could take the delayed answer itself.
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("receivables/customers")) == 2; },
        3000));
    PosFind::child<QLineEdit>(page.screen, "receivablesSearch")->setText(QStringLiteral("صيدلية"));
    page.screen->load();
    QVERIFY(page.settled());
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("receivables/customers")));
    QCOMPARE(PosFind::child<PosListBody>(page.screen, "receivablesListBody")->model()->rowCount(),
             1); // the search, not the late answer
    // Id 44 comes from the search; the late answer would have brought id 9.
    QCOMPARE(PosFind::child<PosListBody>(page.screen, "receivablesListBody")
                 ->model()
                 ->row(0)
                 .value(QLatin1String("id"))
                 .toInt(),
             44);
}

// Pays a debt in full and follows the effects: the detail shows nothing owed, and after closing,
// the page drops the debtor.
void TestReceivablesScreen::collectsAPayment()
{
    DemoBench bench;
    // Signed in with a branch scope, which receivables never carry.
    DemoSignIn admin;
    admin.permissions = DemoBench::permissions(true);
    QVERIFY(bench.signIn(admin));
    QVERIFY(bench.waitForBranches());
    bench.server.clearRequests();
    Page page(bench);
    QVERIFY(page.settled());
    const int row = PosFind::child<PosListBody>(page.screen, "receivablesListBody")
                        ->model()
                        ->rowOf(QStringLiteral("41"));
    CustomerDetailDialog *detail = page.screen->openDetail(
        PosFind::child<PosListBody>(page.screen, "receivablesListBody")->model()->row(row));
    QVERIFY(detail);
    QVERIFY(QTest::qWaitFor([detail] { return !detail->isLoading(); }, 5000));
    // The account is read through the receivables route, not through the one the customers page
    // uses.
    QCOMPARE(bench.server.count("GET", QStringLiteral("receivables/customers/41")), 1);
    // optional() is used because the button is expected to be absent: this detail offers no
    // editing.
    QVERIFY(!PosFind::optional<PosIconButton>(detail, "customerEdit"));
    QVERIFY(PosFind::child<QLabel>(detail, "customerNotes")->isHidden());
    QCOMPARE(PosFind::child<CustomerDetailPanel>(detail, "creditSalesPanel")->model()->rowCount(),
             2);

    detail->pay();
    CustomerPaymentDialog *pay = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const auto open = page.screen->findChildren<CustomerPaymentDialog *>();
            pay = open.isEmpty() ? nullptr : open.last();
            return pay && pay->isOpen();
        },
        3000));
    QCOMPARE(PosFind::child<PosMoneyField>(pay, "paymentAmountField")->text(),
             QStringLiteral("12500.75"));
    // Nothing was typed, so the suggested amount, the whole debt, is paid.
    pay->confirm();
    QVERIFY(QTest::qWaitFor([&] { return detail->hasChanged() && !detail->isLoading(); }, 5000));
    // On this page a payment is confirmed in the detail's message bar, where the customers page
    // stays silent.
    QCOMPARE(TestReading::messageBarText(detail), QStringLiteral("تم تسجيل الدفعة"));
    const QList<RecordedRequest> posts
        = bench.server.requests("POST", QStringLiteral("receivables/customers/41/pay"));
    QCOMPARE(posts.size(), 1);
    // Empty notes are left out of a payment, so the body has two keys.
    QCOMPARE(posts.first().body, QByteArray(R"({"amount":12500.75,"method":"cash"})"));
    QCOMPARE(PosFind::child<QLabel>(detail, "customerBalance")->text(), QStringLiteral("0 د.ع"));
    // With 12,500.75 paid nothing is left to collect, so the button goes.
    QVERIFY(!PosFind::child<PosFilledButton>(detail, "customerCollect")->isVisibleTo(detail));
    QCOMPARE(PosFind::child<CustomerDetailPanel>(detail, "paymentsPanel")->model()->rowCount(), 3);

    // Closed with its button: summary and debtors reload, the debtor is gone.
    detail->close();
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("receivables/summary")) == 2; },
        5000));
    QVERIFY(page.settled());
    QCOMPARE(PosFind::child<PosListBody>(page.screen, "receivablesListBody")->model()->rowCount(),
             2);
    QCOMPARE(page.screen->chipValues().at(1), QStringLiteral("2"));

    // Counted so that the branch check cannot pass by looking at no request.
    int checked = 0;
    for (const RecordedRequest &request : bench.server.requests()) {
        if (!request.route.startsWith(QLatin1String("receivables")))
            continue;
        ++checked;
        for (const auto &[key, value] : request.query)
            QVERIFY2(!key.contains(QLatin1String("branch")), qPrintable(request.route + key));
        QVERIFY2(!request.body.contains("branch"), qPrintable(request.route));
    }
    // A page load is two requests, summary and debtors, so the sum is 2 x 2 + 2 + 1 = 7.
    QCOMPARE(checked, 7); // two loads of the page, two of the detail, and the payment
}

// An answer without any customer data must still give a usable dialog: a general title, dashes for
// telephone and address, and a balance of zero with nothing to collect.
void TestReceivablesScreen::detailWithoutCustomer()
{
    DemoBench bench;
    bench.server.on("GET", QStringLiteral("receivables/customers/*"), FakeReply::ok(QJsonObject()));
    Page page(bench);
    QVERIFY(page.settled());
    // The id is given as text here and is accepted, unlike the "x" at the end, which is no number.
    CustomerDetailDialog *detail
        = page.screen->openDetail(QJsonObject{{QStringLiteral("id"), QStringLiteral("46")}});
    QVERIFY(detail);
    QVERIFY(QTest::qWaitFor([detail] { return !detail->isLoading(); }, 5000));
    QCOMPARE(detail->title(), QStringLiteral("تفاصيل الذمة"));
    QCOMPARE(PosFind::child<QLabel>(detail, "customerPhone")->text(), QStringLiteral("الهاتف: —"));
    QCOMPARE(PosFind::child<QLabel>(detail, "customerAddress")->text(),
             QStringLiteral("العنوان: —"));
    QCOMPARE(PosFind::child<QLabel>(detail, "customerBalance")->text(), QStringLiteral("0 د.ع"));
    QVERIFY(!PosFind::child<PosFilledButton>(detail, "customerCollect")->isVisibleTo(detail));
    // A row without a usable id opens nothing.
    QCOMPARE(page.screen->openDetail(TestReading::object(R"({"id": "x"})")), nullptr);
}

QTEST_MAIN(TestReceivablesScreen)
#include "tst_receivablesscreen.moc"
