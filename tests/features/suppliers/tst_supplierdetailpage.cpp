/*
 * Drives the supplier detail page, alone and inside its dialog, against a scripted server, and
 * checks what ends up in its labels, chips and lists. A SupplierBench supplies the signed-in
 * registry and the server; replies are set before a Page is built, because building it starts the
 * load. The load reads the account, invoices, payments, supports and cost report one after
 * another, so a failure part of the way leaves earlier results in place. The later tests cover a
 * reload that overtakes a slower one, and the three answers the dialog can give its opener.
 */
#include "features/suppliers/supplierdetaildialog.h"
#include "features/suppliers/supplierdetailpage.h"
#include "features/suppliers/supplierrowlist.h"
#include "posfind.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postabbar.h"
#include "suppliertestbench.h"
#include "testenvironment.h"

#include <QLabel>
#include <QSignalSpy>

#include <memory>

namespace {

// Builds the reply to the account request. The purchases total is text with a comma and the paid
// total is a number, so a test that uses it also covers both forms the amounts can take. The
// balance can be given by the caller and is 0 otherwise.
FakeReply account(const QJsonObject &supplier, const QJsonValue &balance = 0)
{
    return FakeReply::ok(QJsonObject{{QStringLiteral("supplier"), supplier},
                                     {QStringLiteral("total_purchases"), QStringLiteral("2,500")},
                                     {QStringLiteral("total_paid"), 1000},
                                     {QStringLiteral("balance"), balance}});
}

// Owns the page under test. The page gets the bench's registry as a raw pointer, so the bench has
// to be declared before the Page in each test: locals are destroyed in reverse order, and the
// registry then outlives the page.
struct Page
{
    // No load() call is needed: showsTheAccount() finds the page loading as soon as this returns.
    // The page is really shown because some tests ask isVisible(), which is false for the children
    // of a hidden window.
    Page(SupplierBench &bench, qint64 id)
        : page(std::make_unique<SupplierDetailPage>(bench.registry.get(), id))
    {
        page->resize(1000, 760);
        page->show();
    }
    // True means only that loading has ended, within five seconds. A failed load ends too, so a
    // test that cares about the outcome must also look at error().
    bool waitLoaded() const
    {
        return QTest::qWaitFor([this] { return !page->isLoading(); }, 5000);
    }
    // Finds the list body inside the given row list and asks for the card at that model index, so
    // it reads what the delegate would paint. The row has to exist; callers use rows that their
    // scripted replies provide.
    static PosCard card(SupplierRowList *list, int row)
    {
        return list->cards()->card(
            PosFind::child<PosListBody>(list, "supplierRowListBody")->model()->index(row, 0));
    }
    std::unique_ptr<SupplierDetailPage> page;
};

} // namespace

class TestSupplierDetailPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_supplierdetailpage")); }

    void showsTheAccount();
    void contactLineAndTitle_data();
    void contactLineAndTitle();
    void costReportShowsFortyRows();
    void failureReplacesTheTabs();
    void olderLoadIsDropped();
    void changedOnlyAfterASave();
};

// Scripts three of the five reads. Payments and the cost report are left to the bench's own
// answers, which is why the payments check below only ties the empty state to whether there are
// rows, without fixing a count.
void TestSupplierDetailPage::showsTheAccount()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    bench.server.on("GET",
                    QStringLiteral("suppliers/9"),
                    account(SupplierBench::parse(R"({"id": 9, "name": "مذخر النور",
                            "phone": "0780", "address": "بغداد"})")));
    // The second invoice has no number, so its card must fall back to "#32"; the first has its due
    // amount as text, "500", which must still be formatted.
    bench.server.on("GET",
                    QStringLiteral("suppliers/9/invoices"),
                    FakeReply::ok(SupplierBench::parse(R"({"items": [
                        {"id": 31, "invoice_number": "NR-1", "total_amount": 1500, "amount_due": "500"},
                        {"id": 32, "total_amount": 1000, "amount_due": 0}]})")));
    bench.server.on("GET",
                    QStringLiteral("supplier-supports"),
                    FakeReply::ok(SupplierBench::parse(R"({"items": [
                        {"support_type": "price_difference", "invoice_number": "NR-1",
                         "monetary_amount": "1,250"}]})")));
    Page page(bench, 9);
    QVERIFY(page.page->isLoading());
    QVERIFY(page.waitLoaded());
    QVERIFY(!page.page->error());
    QCOMPARE(PosFind::child<QLabel>(page.page, "supplierDetailTitle")->text(),
             QStringLiteral("مذخر النور"));
    QStringList chips;
    for (const QLabel *value : page.page->chipValues())
        chips.append(value->text());
    // Each chip groups thousands and adds the currency, whether the server sent text or a number:
    // "2,500" stays as it is and 1000 becomes "1,000".
    QCOMPARE(chips,
             (QStringList{QStringLiteral("2,500 د.ع"),
                          QStringLiteral("1,000 د.ع"),
                          QStringLiteral("0 د.ع")}));
    // What is still owed is orange even at 0.
    QCOMPARE(page.page->chipValues().at(2)->palette().color(QPalette::WindowText),
             PosTheme::colors().accentText);

    SupplierRowList *invoices
        = PosFind::child<SupplierRowList>(page.page.get(), "detailInvoiceList");
    QCOMPARE(PosFind::child<PosListBody>(invoices, "supplierRowListBody")->model()->rowCount(), 2);
    QCOMPARE(Page::card(invoices, 1).title.text, QStringLiteral("#32"));
    QCOMPARE(plain(Page::card(invoices, 0).trailing.at(1).text), QStringLiteral("متبقي 500"));
    const PosCard support
        = Page::card(PosFind::child<SupplierRowList>(page.page, "detailSupportsList"), 0);
    // The scripted support names no product, so the title falls back to the general word for one,
    // while the line below it translates price_difference.
    QCOMPARE(support.title.text, QStringLiteral("منتج"));
    QCOMPARE(plain(support.lines.first().text), QStringLiteral("دعم فرق السعر · NR-1"));
    QCOMPARE(support.trailing.first().text, QStringLiteral("1,250 د.ع"));
    QVERIFY(
        PosFind::child<SupplierRowList>(page.page, "detailPaymentsList")->isEmptyShown()
        == (PosFind::child<SupplierRowList>(page.page, "detailPaymentsList")->rows().isEmpty()));

    // Five requests for this supplier, one after the other, first pages only.
    QStringList asked;
    // Requests that do not start with "supplier", such as those of signing in, are left out. A
    // question mark is added even when the query is empty, hence the bare "suppliers/9?" in the
    // expected list. Since the list is compared in order, this also proves the sequence of the
    // five reads.
    for (const RecordedRequest &request : bench.server.requests()) {
        if (request.route.startsWith(QLatin1String("supplier")))
            asked.append(request.route + QLatin1Char('?') + QString::fromLatin1(request.rawQuery));
    }
    QCOMPARE(asked,
             (QStringList{QStringLiteral("suppliers/9?"),
                          QStringLiteral("suppliers/9/invoices?page=1"),
                          QStringLiteral("supplier-payments?pos_supplier_id=9&page=1"),
                          QStringLiteral("supplier-supports?pos_supplier_id=9&page=1"),
                          QStringLiteral("supplier-cost-report?pos_supplier_id=9")}));
}

void TestSupplierDetailPage::contactLineAndTitle_data()
{
    QTest::addColumn<QJsonObject>("supplier");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("contact"); // empty: no line

    QTest::addRow("phone and address")
        << SupplierBench::parse(R"({"name": "أ", "phone": "0770", "address": "الحلة"})")
        << QStringLiteral("أ") << QStringLiteral("0770 · الحلة");
    // An empty phone must behave like a missing one: the address stands alone, with no separator
    // in front of it.
    QTest::addRow("address alone")
        << SupplierBench::parse(R"({"name": "أ", "phone": "", "address": "الحلة"})")
        << QStringLiteral("أ") << QStringLiteral("الحلة");
    QTest::addRow("neither") << SupplierBench::parse(R"({"name": "أ"})") << QStringLiteral("أ")
                             << QString();
    // With no name in the reply the title keeps the general heading that was there before the
    // load.
    QTest::addRow("no name") << QJsonObject() << QStringLiteral("تفاصيل المورد") << QString();
}

void TestSupplierDetailPage::contactLineAndTitle()
{
    QFETCH(QJsonObject, supplier);
    QFETCH(QString, title);
    QFETCH(QString, contact);
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    bench.server.on("GET", QStringLiteral("suppliers/21"), account(supplier));
    Page page(bench, 21);
    // Checked before any reply is handled: the page has only the id so far, so the general heading
    // stands in for the name.
    QCOMPARE(PosFind::child<QLabel>(page.page, "supplierDetailTitle")->text(),
             QStringLiteral("تفاصيل المورد"));
    QVERIFY(page.waitLoaded());
    QCOMPARE(PosFind::child<QLabel>(page.page, "supplierDetailTitle")->text(), title);
    // The label is asked about relative to the page, so the result tells whether the label itself
    // was hidden, whatever the state of the window around it.
    QCOMPARE(
        PosFind::child<QLabel>(page.page.get(), "supplierContact")->isVisibleTo(page.page.get()),
        !contact.isEmpty());
    if (!contact.isEmpty())
        QCOMPARE(plain(PosFind::child<QLabel>(page.page.get(), "supplierContact")->text()),
                 contact);
}

void TestSupplierDetailPage::costReportShowsFortyRows()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    QJsonArray rows;
    // One row more than the list shows. The totals in the summary belong to all 41 rows: 41 × 10 =
    // 410 support and 41 × 90 = 3,690 actual cost. The summary must therefore keep the server's
    // figures and not add up the forty visible rows.
    for (int i = 1; i <= 41; ++i)
        rows.append(QJsonObject{{QStringLiteral("product_name"), QStringLiteral("منتج %1").arg(i)},
                                {QStringLiteral("purchase_cost"), 100},
                                {QStringLiteral("support_amount"), QStringLiteral("10")},
                                {QStringLiteral("actual_cost"), 90}});
    bench.server.on(
        "GET",
        QStringLiteral("supplier-cost-report"),
        FakeReply::ok(QJsonObject{
            {QStringLiteral("summary"),
             SupplierBench::parse(R"({"total_support": "410", "total_actual_cost": 3690})")},
            {QStringLiteral("items"), rows}}));
    Page page(bench, 21);
    QVERIFY(page.waitLoaded());
    QCOMPARE(plain(PosFind::child<QLabel>(page.page.get(), "supplierCostSummary")->text()),
             QStringLiteral("التكلفة الفعلية · دعم 410 · فعلي 3,690"));
    QCOMPARE(
        PosFind::child<PosListBody>(PosFind::child<SupplierRowList>(page.page, "detailCostsList"),
                                    "supplierRowListBody")
            ->model()
            ->rowCount(),
        40);
    const PosCard first
        = Page::card(PosFind::child<SupplierRowList>(page.page, "detailCostsList"), 0);
    QCOMPARE(plain(first.lines.first().text), QStringLiteral("شراء 100 − دعم 10"));
    QCOMPARE(first.trailing.first().text, QStringLiteral("90"));
}

// The cost report is the last of the five reads, so when it fails the account is already in the
// header. The tabs give way to the error text as a whole, even though four reads succeeded.
void TestSupplierDetailPage::failureReplacesTheTabs()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    bench.server.enqueue(
        "GET", QStringLiteral("supplier-cost-report"), FakeReply::error(404, QString()));
    Page page(bench, 21);
    QVERIFY(page.waitLoaded());
    // The 404 carries an empty message, so the text shown here is the application's own wording
    // for that status.
    QCOMPARE(page.page->error(), std::optional<QString>(QStringLiteral("العنصر غير موجود.")));
    QVERIFY(PosFind::child<QLabel>(page.page, "supplierDetailError")->isVisible());
    QVERIFY(!PosFind::child<PosTabBar>(page.page, "supplierDetailTabs")->isVisible());
    // The header stays, with the name read before the failure.
    QCOMPARE(PosFind::child<QLabel>(page.page, "supplierDetailTitle")->text(),
             QStringLiteral("شركة الرافدين للأدوية"));
    // After a failure the user must still be able to start a form or leave, so all four buttons
    // have to be both visible and enabled.
    for (QWidget *button : {PosFind::child<PosIconButton>(page.page, "detailInvoiceButton"),
                            PosFind::child<PosIconButton>(page.page, "detailPaymentButton"),
                            PosFind::child<PosIconButton>(page.page.get(), "detailSupportButton"),
                            page.page->closeButton()})
        QVERIFY(button->isVisible() && button->isEnabled());

    // The first request failing stops the rest.
    bench.server.clearRequests();
    bench.server.enqueue("GET", QStringLiteral("suppliers/21"), FakeReply::error(401, QString()));
    page.page->load();
    QVERIFY(page.waitLoaded());
    QCOMPARE(PosFind::child<QLabel>(page.page, "supplierDetailError")->text(),
             QStringLiteral("انتهت الجلسة — أعد تسجيل الدخول."));
    // The record was cleared before load(), so this counts the second load alone: the account
    // request went out and the four reads after it did not.
    QCOMPARE(bench.supplierRequests().size(), 1);
}

// The first account reply is held back for 600 ms and names the old supplier with 5,000 owed; the
// second comes at once with the new name and 3,000. If the page accepted replies in order of
// arrival, the old values would overwrite the new ones.
void TestSupplierDetailPage::olderLoadIsDropped()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    int asked = 0;
    bench.server.on("GET", QStringLiteral("suppliers/22"), [&asked](const RecordedRequest &) {
        ++asked;
        const QJsonObject supplier{
            {QStringLiteral("name"), asked == 1 ? QStringLiteral("قديم") : QStringLiteral("جديد")}};
        FakeReply reply = account(supplier, asked == 1 ? 5000 : 3000);
        return asked == 1 ? reply.delayed(600) : reply;
    });
    Page page(bench, 22);
    // The reload must not start until the server has seen the first request, because the handler
    // tells the two apart by counting.
    QTRY_COMPARE(asked, 1);
    page.page->takeFormAnswer(true); // a payment saved while the first load runs
    QVERIFY(page.waitLoaded());
    // Loading ends with the second load, while the slow reply is still on its way. Without this
    // wait the checks below would run before the stale reply had a chance to do damage.
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("suppliers/22")));
    QCOMPARE(PosFind::child<QLabel>(page.page, "supplierDetailTitle")->text(),
             QStringLiteral("جديد"));
    QCOMPARE(page.page->chipValues().at(2)->text(), QStringLiteral("3,000 د.ع"));
    // The dropped load stops after its first read. Had it carried on, the invoices would have been
    // asked for twice.
    QCOMPARE(bench.server.count("GET", QStringLiteral("suppliers/22/invoices")), 1);
}

void TestSupplierDetailPage::changedOnlyAfterASave()
{
    SupplierBench bench;
    QVERIFY(bench.signInOwner());
    auto page = std::make_unique<QWidget>();
    page->resize(1100, 800);
    page->show();

    // Two levels are needed: the outer optional is empty until the signal arrives, and the inner
    // one is the answer itself, which may be empty. A plain optional<bool> could not tell "closed
    // without an answer" from "never signalled".
    std::optional<std::optional<bool>> heard;
    // Clears what the previous dialog answered before opening the next, so an old value cannot
    // satisfy a later comparison.
    const auto opened = [&](qint64 id) {
        heard.reset();
        SupplierDetailDialog *dialog
            = SupplierDetailDialog::open(page.get(), bench.registry.get(), id);
        if (dialog)
            QObject::connect(dialog,
                             &SupplierDetailDialog::answered,
                             page.get(),
                             [&heard](std::optional<bool> changed) { heard = changed; });
        return dialog;
    };

    // Its own close button, nothing saved: false.
    SupplierDetailDialog *dialog = opened(21);
    QVERIFY(dialog);
    QVERIFY(PosFind::child<QWidget>(dialog, "supplierDetailCard")->width()
            <= SupplierDetailDialog::maxWidth);
    QVERIFY(PosFind::child<QWidget>(dialog, "supplierDetailCard")->height()
            <= SupplierDetailDialog::maxHeight);
    QTRY_VERIFY(!PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage")->isLoading());
    // Neither a cancelled form (false) nor a dismissed one (no value) marks the page as changed or
    // starts a reload. Both are checked at once, since a reload would make isLoading() true
    // immediately.
    PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage")->takeFormAnswer(false);
    PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage")->takeFormAnswer(std::nullopt);
    QVERIFY(!PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage")->changed());
    QVERIFY(!PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage")->isLoading());
    QTest::mouseClick(
        PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage")->closeButton(),
        Qt::LeftButton);
    QCOMPARE(heard, std::optional<std::optional<bool>>(false));

    // A save inside, then Escape: no answer.
    dialog = opened(22);
    // The page may still be loading here; a saved form has to be remembered regardless, and
    // changed() must report it straight away.
    PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage")->takeFormAnswer(true);
    QVERIFY(PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage")->changed());
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The outer optional is filled and the inner one empty: the signal did come, without a value.
    // Escape gives no answer even after a save, so an opener that needs to know must ask the
    // page's changed().
    QCOMPARE(heard, std::optional<std::optional<bool>>(std::optional<bool>()));

    // A save inside, then its close button: true.
    dialog = opened(23);
    PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage")->takeFormAnswer(true);
    QTest::mouseClick(
        PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage")->closeButton(),
        Qt::LeftButton);
    QCOMPARE(heard, std::optional<std::optional<bool>>(true));
}

QTEST_MAIN(TestSupplierDetailPage)
#include "tst_supplierdetailpage.moc"
