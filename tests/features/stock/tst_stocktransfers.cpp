/*
 * Drives the stock transfers screen and its create dialog like a user and checks the cards, the
 * requests sent and the toasts shown. The card and product model tests feed JSON straight into
 * TransferCard::of and TransferProductsModel::merge and need no server. The others share one
 * order: a StockBench signs in, a Page builds the screen on it and waits for the list, then click
 * or openDialog acts. Outcomes that depend on a reply are polled for up to five seconds, because
 * they arrive through the event loop. The bench is declared before the page, so the page is
 * destroyed first, while the objects it was given still exist.
 */
#include "core/api/poserrortext.h"
#include "features/stock/createtransferdialog.h"
#include "features/stock/stocktransfersscreen.h"
#include "features/stock/transfercard.h"
#include "features/stock/transfercarddelegate.h"
#include "features/stock/transferproductsmodel.h"
#include "posfind.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/poslistpage.h"
#include "shared/widgets/posrowmodel.h"
#include "stockbench.h"
#include "testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// U+2066 and U+2069 are the Unicode left-to-right isolate and its closing mark. They keep numbers
// and Latin codes in order inside right-to-left text. They are invisible but still count in string
// comparisons, so an expected text without them does not match.
const QChar lri(0x2066);
const QChar pdi(0x2069);

// The page as the shell shows it, on its own window.
struct Page
{
    // The bench must be signed in before this runs, and a reply meant for the first list request
    // must be set before it too.
    explicit Page(StockBench &bench)
        : screen(std::make_unique<StockTransfersScreen>(
            bench.registry->api(), bench.auth(), bench.branches()))
    {
        // The screen needs a real size and must be shown: the tests click at positions in the list
        // viewport and ask isVisible(), which is false for a child of a hidden window.
        screen->resize(1100, 800);
        screen->show();
    }
    // True means that loading has ended, not that it succeeded; a failed list request ends the
    // wait as well.
    bool waitLoaded() const
    {
        return QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }
    // Finds the row by the id in its JSON, so callers do not depend on the list order. An id that
    // is not listed gives an invalid index, whose data reads as an empty object; a poll running
    // during a reload therefore sees an empty status and tries again.
    QModelIndex indexOf(qint64 id) const
    {
        const QAbstractItemModel *model = screen->listView()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(PosRowModel::RowRole)
                    .toJsonObject()
                    .value(QStringLiteral("id"))
                    .toInteger()
                == id)
                return index;
        }
        return {};
    }
    // The card's buttons are found through the delegate's rectangle, not as child widgets. The row
    // is scrolled into view first, because the rectangle is used as a position in the viewport. An
    // action that the card does not offer fails the QVERIFY, which leaves this helper but not the
    // calling test.
    void click(qint64 id, const QString &action) const
    {
        const QModelIndex index = indexOf(id);
        screen->listView()->scrollTo(index);
        const QRect button = screen->cardDelegate()->actionRect(index, action);
        QVERIFY(!button.isEmpty());
        QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, button.center());
    }
    // The dialog may appear some time after the click, so the screen is polled for it. Returns
    // null if none is there after five seconds.
    CreateTransferDialog *openDialog() const
    {
        QTest::mouseClick(PosFind::child<PosFilledButton>(screen, "transfersCreate"),
                          Qt::LeftButton);
        CreateTransferDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = screen->dialog()) != nullptr; }, 5000))
            return nullptr;
        return dialog;
    }
    std::unique_ptr<StockTransfersScreen> screen;
};

// Both conditions count: loading may be over with no product to show, and the tests go on to use
// rows by number. An empty or failed first page therefore ends in a timeout and false.
bool waitProducts(CreateTransferDialog *dialog)
{
    return QTest::qWaitFor(
        [dialog] {
            return !dialog->isLoading()
                   && PosFind::child<TransferProductsModel>(dialog, "transferProductsModel")
                              ->rowCount()
                          > 0;
        },
        5000);
}

// Gives the row id 7 unless the fields bring their own, since insert replaces an existing key.
QJsonObject transfer(const QJsonObject &fields)
{
    QJsonObject row{{QStringLiteral("id"), 7}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Keeps the order of the actions, so comparing the result also checks the order of the buttons.
QStringList keys(const TransferCard &card)
{
    QStringList all;
    for (const TransferCard::Action &action : card.actions)
        all.append(action.key);
    return all;
}

} // namespace

// Qt Test runs the private slots in their declared order and calls a slot ending in _data first to
// fill the rows of its namesake. Tests that need a server create their own bench, so a transfer
// changed in one does not show up in the next.
class TestStockTransfers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_stocktransfers")); }

    void statusesHaveTheirLabelsColoursAndActions_data();
    void statusesHaveTheirLabelsColoursAndActions();
    void cardFallsBackToIdsAndDashes();
    void employeeWhoIsNotAnAdministratorOnlyReads();
    void actionPostsAndReloads_data();
    void actionPostsAndReloads();
    void refusedOrFailedActionSaysWhy_data();
    void refusedOrFailedActionSaysWhy();
    void failedListShowsTheFriendlyError();
    void oneBranchCannotTransfer();
    void dialogPagesAndSearchesTheSourcesStock();
    void choosingTheDestinationAsSourceMovesTheDestination();
    void choicesSurviveOtherPages();
    void dialogRefusesABadDraft_data();
    void dialogRefusesABadDraft();
    void pagePostsTheDraft();
    void lostCreateAnswerIsReadBack_data();
    void lostCreateAnswerIsReadBack();
};

void TestStockTransfers::statusesHaveTheirLabelsColoursAndActions_data()
{
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QStringList>("actions");
    QTest::addRow("draft") << QJsonValue(QStringLiteral("draft")) << QStringLiteral("مسودة")
                           << QColor(0x24, 0x71, 0xA3)
                           << QStringList{QStringLiteral("approve"), QStringLiteral("cancel")};
    QTest::addRow("approved") << QJsonValue(QStringLiteral("approved"))
                              << QStringLiteral("بانتظار الموافقة") << QColor(0xFF, 0x6B, 0x00)
                              << QStringList{QStringLiteral("complete"), QStringLiteral("cancel")};
    QTest::addRow("completed") << QJsonValue(QStringLiteral("completed")) << QStringLiteral("مكتمل")
                               << QColor(0x0B, 0x6E, 0x4F) << QStringList{};
    QTest::addRow("cancelled") << QJsonValue(QStringLiteral("cancelled")) << QStringLiteral("ملغى")
                               << QColor(0xFF, 0x52, 0x52) << QStringList{};
    // A status the card does not know is shown as the server sent it, in grey, and can still be
    // cancelled. Completed and cancelled transfers, by contrast, offer no action.
    QTest::addRow("unknown") << QJsonValue(QStringLiteral("in_transit"))
                             << QStringLiteral("in_transit") << QColor(0x9E, 0x9E, 0x9E)
                             << QStringList{QStringLiteral("cancel")};
    // Undefined marks the case where the key is absent altogether; the label is then a dash.
    QTest::addRow("missing") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("-")
                             << QColor(0x9E, 0x9E, 0x9E) << QStringList{QStringLiteral("cancel")};
}

void TestStockTransfers::statusesHaveTheirLabelsColoursAndActions()
{
    QFETCH(QJsonValue, status);
    QFETCH(QString, label);
    QFETCH(QColor, color);
    QFETCH(QStringList, actions);
    QJsonObject row{{QStringLiteral("id"), 7}};
    // An undefined value cannot be stored in a JSON object, so the "missing" case leaves the key
    // out.
    if (!status.isUndefined())
        row.insert(QStringLiteral("status"), status);
    const TransferCard admin = TransferCard::of(row, true);
    QCOMPARE(admin.status, label);
    QCOMPARE(admin.statusColor, color);
    QCOMPARE(keys(admin), actions);
    // The second argument decides whether actions are offered: the same row without it has none,
    // whatever its status.
    QVERIFY(TransferCard::of(row, false).actions.isEmpty());
}

// The first card has gaps on purpose. Without a transfer number the title is "#7". The source has
// no branch object and the destination's object has no name, so both show their ids, 1 and 2. The
// three items are counted without being read. The unreadable date drops its line, while an empty
// note that is present keeps its line.
void TestStockTransfers::cardFallsBackToIdsAndDashes()
{
    const TransferCard ids = TransferCard::of(
        transfer({{QStringLiteral("from_branch_id"), 1},
                  {QStringLiteral("to_branch"), QJsonObject{{QStringLiteral("id"), 2}}},
                  {QStringLiteral("to_branch_id"), 2},
                  {QStringLiteral("items"), QJsonArray{1, 2, 3}},
                  {QStringLiteral("created_at"), QStringLiteral("yesterday")},
                  {QStringLiteral("notes"), QString()}}),
        true);
    QCOMPARE(ids.title, lri + QStringLiteral("#7") + pdi);
    QCOMPARE(ids.lines,
             (QStringList{QStringLiteral("من: 1  →  إلى: 2"),
                          QStringLiteral("عدد المنتجات: 3"),
                          QStringLiteral("ملاحظات: ")}));

    // The server time is UTC and the card shows local time. The expected text is converted in the
    // same way, so the test passes in any time zone. The second card also shows the other
    // defaults: an unknown destination is a dash, absent items count as 0, and an absent note has
    // no line.
    const QDateTime at(QDate(2026, 12, 14), QTime(9, 5), Qt::UTC);
    const TransferCard named = TransferCard::of(
        transfer({{QStringLiteral("transfer_number"), QStringLiteral("TR-1")},
                  {QStringLiteral("from_branch"),
                   QJsonObject{{QStringLiteral("name"), QStringLiteral("المنصور")}}},
                  {QStringLiteral("created_at"), at.toString(Qt::ISODateWithMs)}}),
        true);
    QCOMPARE(named.title, lri + QStringLiteral("TR-1") + pdi);
    QCOMPARE(
        named.lines,
        (QStringList{QStringLiteral("من: المنصور  →  إلى: -"),
                     QStringLiteral("عدد المنتجات: 0"),
                     QStringLiteral("التاريخ: ") + lri
                         + at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + pdi}));
}

// Signing in with false gives an employee who sees the same five transfers and can refresh them,
// but has neither the create button nor an action on a card.
void TestStockTransfers::employeeWhoIsNotAnAdministratorOnlyReads()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad(false));
    Page page(bench);
    QVERIFY(page.waitLoaded());
    QCOMPARE(page.screen->transfers().size(), 5);
    QVERIFY(!PosFind::child<PosFilledButton>(page.screen, "transfersCreate")->isVisible());
    QVERIFY(PosFind::child<PosListPage>(page.screen, "transfersListPage")
                ->refreshButton()
                ->isVisible());
    for (int row = 0; row < 5; ++row)
        QVERIFY(page.screen->cardDelegate()
                    ->card(page.screen->listView()->model()->index(row, 0))
                    .actions.isEmpty());
    QCOMPARE(PosFind::child<PosListPage>(page.screen, "transfersListPage")->caption()->text(),
             QStringLiteral("الفرع الحالي: الفرع الرئيسي - المنصور"));
}

void TestStockTransfers::actionPostsAndReloads_data()
{
    // The id must belong to a transfer whose current status offers the action, for example a draft
    // for "approve"; otherwise click finds no button.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("toast");
    QTest::addRow("approve") << qint64(1) << "approve"
                             << "approved"
                             << "تمت الموافقة على التحويل";
    QTest::addRow("complete") << qint64(2) << "complete"
                              << "completed"
                              << "تم إكمال التحويل";
    QTest::addRow("cancel") << qint64(5) << "cancel"
                            << "cancelled"
                            << "تم إلغاء التحويل";
}

// Follows one action from the button to the reloaded card: POST to stock-transfers/id/action, a
// second GET of the list, the new status in the row, and the toast.
void TestStockTransfers::actionPostsAndReloads()
{
    QFETCH(qint64, id);
    QFETCH(QString, action);
    QFETCH(QString, status);
    QFETCH(QString, toast);
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    const QString route = QStringLiteral("stock-transfers/%1/%2").arg(id).arg(action);
    page.click(id, action);
    QVERIFY(bench.waitForRequests("POST", route, 1));
    // The action is carried by the route alone, so the body must be empty.
    QCOMPARE(bench.lastBody("POST", route), QByteArray());
    // The first GET was the page's own load, so the second one proves the reload.
    QVERIFY(bench.waitForRequests("GET", QStringLiteral("stock-transfers"), 2));
    // A request that has been sent does not mean that its answer is in the model yet, hence the
    // second wait, on the row itself.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return page.indexOf(id)
                       .data(PosRowModel::RowRole)
                       .toJsonObject()
                       .value(QStringLiteral("status"))
                   == status;
        },
        5000));
    QCOMPARE(StockBench::toast(page.screen.get()), toast);
}

// A reply with status false is a refusal: its message is shown, or a general sentence if it has
// none. For the 500 the toast is a fixed text and the server's "x" does not appear.
void TestStockTransfers::refusedOrFailedActionSaysWhy_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("toast");
    QTest::addRow("refused with words") << FakeReply::json(QJsonObject{
        {QStringLiteral("status"), false}, {QStringLiteral("message"), QStringLiteral("لا يمكن")}})
                                        << QStringLiteral("لا يمكن");
    QTest::addRow("refused without words")
        << FakeReply::json(QJsonObject{{QStringLiteral("status"), false}})
        << QStringLiteral("تعذر التنفيذ");
    QTest::addRow("server error") << FakeReply::error(500, QStringLiteral("x"))
                                  << QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
    QTest::addRow("forbidden") << FakeReply::error(403, QString())
                               << QStringLiteral("ليس لديك صلاحية للوصول إلى هذا الفرع.");
}

void TestStockTransfers::refusedOrFailedActionSaysWhy()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, toast);
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    bench.server.on("POST", QStringLiteral("stock-transfers/1/approve"), reply);
    Page page(bench);
    QVERIFY(page.waitLoaded());
    page.click(1, QStringLiteral("approve"));
    QTRY_COMPARE_WITH_TIMEOUT(StockBench::toast(page.screen.get()), toast, 5000);
    // The count is still the page's first load: an action that did not succeed does not reload the
    // list. It is read after the toast, when the answer has been handled.
    QCOMPARE(bench.server.count("GET", QStringLiteral("stock-transfers")), 1);
}

// A 404 on the list puts a readable text into the page body instead of the server's "x", and a
// later refresh recovers from it.
void TestStockTransfers::failedListShowsTheFriendlyError()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    bench.server.on(
        "GET", QStringLiteral("stock-transfers"), FakeReply::error(404, QStringLiteral("x")));
    Page page(bench);
    QVERIFY(page.waitLoaded());
    QCOMPARE(PosFind::child<PosListPage>(page.screen, "transfersListPage")->body()->errorText(),
             QStringLiteral("العنصر غير موجود."));
    // The new reply replaces the failing one for the same route. A list with no items must end in
    // the empty state, not stay in the error state.
    bench.server.on("GET",
                    QStringLiteral("stock-transfers"),
                    FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray()}}));
    QTest::mouseClick(
        PosFind::child<PosListPage>(page.screen, "transfersListPage")->refreshButton(),
        Qt::LeftButton);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return PosFind::child<PosListPage>(page.screen, "transfersListPage")->body()->state()
                   == PosListBody::State::empty;
        },
        5000));
}

void TestStockTransfers::oneBranchCannotTransfer()
{
    StockBench bench;
    // The single branch is set before signing in, so that it is what the sign-in loads.
    bench.answerBranches(QJsonArray{StockBench::branch(1, QStringLiteral("وحيد"))}, true);
    QVERIFY(bench.signInAndLoad());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    QTest::mouseClick(PosFind::child<PosFilledButton>(page.screen, "transfersCreate"),
                      Qt::LeftButton);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return StockBench::toast(page.screen.get())
                   == QStringLiteral("يلزم فرعان على الأقل لإنشاء تحويل");
        },
        5000));
    // Checked after the toast has appeared; before that, a missing dialog would prove nothing.
    QVERIFY(!page.screen->dialog());
}

// Takes one dialog through its first page, the next page, a search and a failed search. The
// starting choice is branch 1 as source and branch 2 as destination.
void TestStockTransfers::dialogPagesAndSearchesTheSourcesStock()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    CreateTransferDialog *dialog = page.openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->fromId(), 1);
    QCOMPARE(dialog->toId(), 2);
    QVERIFY(waitProducts(dialog));
    const RecordedRequest first = bench.server.requests("GET", QStringLiteral("inventory")).last();
    // The whole query is compared as bytes, so the order of the parameters matters too. Products
    // with zero stock are requested here and left out later by the model.
    QCOMPARE(first.rawQuery,
             QByteArray("local_only=1&include_zero=1&pos_pharmacy_branch_id=1&page=1"));
    QCOMPARE(dialog->lastPage(), 3);
    // With three pages the previous button stays visible on page 1 but is disabled. After the
    // search, whose result fits on one page, the next button is hidden instead.
    QVERIFY(PosFind::child<QToolButton>(dialog, "transferPrevious")->isVisible()
            && !PosFind::child<QToolButton>(dialog, "transferPrevious")->isEnabled());
    // Stock of 0 never shows, although the server lists it.
    for (const TransferProductsModel::Row &row :
         PosFind::child<TransferProductsModel>(dialog, "transferProductsModel")->rows())
        QVERIFY(row.available > 0);

    QTest::mouseClick(PosFind::child<QToolButton>(dialog, "transferNext"), Qt::LeftButton);
    QVERIFY(
        QTest::qWaitFor([&] { return dialog->currentPage() == 2 && !dialog->isLoading(); }, 5000));
    QCOMPARE(bench.server.requests("GET", QStringLiteral("inventory"))
                 .last()
                 .queryValue(QStringLiteral("page")),
             QStringLiteral("2"));
    QCOMPARE(PosFind::child<QLabel>(dialog, "transferPage")->text(),
             lri + QStringLiteral("2 / 3") + pdi);

    // The spaces around the word are trimmed before it is sent. The search starts from page 2 and
    // must go back to page 1, so the wait below cannot pass on the old state.
    PosFind::child<QLineEdit>(dialog, "transferSearch")->setText(QStringLiteral(" فيتامين "));
    QTest::keyClick(PosFind::child<QLineEdit>(dialog, "transferSearch"), Qt::Key_Return);
    QVERIFY(
        QTest::qWaitFor([&] { return dialog->currentPage() == 1 && !dialog->isLoading(); }, 5000));
    const RecordedRequest search = bench.server.requests("GET", QStringLiteral("inventory")).last();
    QCOMPARE(search.queryValue(QStringLiteral("search")), QStringLiteral("فيتامين"));
    QCOMPARE(search.queryValue(QStringLiteral("page")), QStringLiteral("1"));
    QVERIFY(!PosFind::child<QToolButton>(dialog, "transferNext")->isVisible());

    // Here the server's own words are shown in the dialog's error box, unlike the fixed toast for
    // a 500 on an action.
    bench.server.on(
        "GET", QStringLiteral("inventory"), FakeReply::error(500, QStringLiteral("تعطل المخزن")));
    QTest::mouseClick(dialog->findChild<PosFilledButton *>(QStringLiteral("transferSearchButton")),
                      Qt::LeftButton);
    QVERIFY(
        QTest::qWaitFor([&] { return dialog->box() == CreateTransferDialog::Box::error; }, 5000));
    QCOMPARE(dialog->loadError(), QStringLiteral("تعطل المخزن"));
}

// Source and destination must never be equal. The dialog opens with 1 to 2; choosing 2 as the
// source moves the destination to 1 and loads the stock of branch 2.
void TestStockTransfers::choosingTheDestinationAsSourceMovesTheDestination()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    CreateTransferDialog *dialog = page.openDialog();
    QVERIFY(waitProducts(dialog));
    dialog->chooseSource(2);
    QCOMPARE(dialog->fromId(), 2);
    QCOMPARE(dialog->toId(), 1);
    QVERIFY(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
    QCOMPARE(bench.server.requests("GET", QStringLiteral("inventory"))
                 .last()
                 .queryValue(QStringLiteral("pos_pharmacy_branch_id")),
             QStringLiteral("2"));
    dialog->chooseDestination(2); // the source itself: not offered
    QCOMPARE(dialog->toId(), 1);
}

// Calls merge as successive loads would. The new list replaces the rows, and a product present
// both before and after keeps its selection and typed quantity.
void TestStockTransfers::choicesSurviveOtherPages()
{
    TransferProductsModel model;
    const auto product = [](qint64 id, const QJsonValue &stock) {
        return QJsonObject{{QStringLiteral("pos_product_id"), id},
                           {QStringLiteral("trade_name"), QStringLiteral("منتج %1").arg(id)},
                           {QStringLiteral("available_quantity"), stock}};
    };
    // Of the four products two remain, since stock of 0 and -2 is dropped. The quantity starts at
    // 1, or at the whole stock if that is less: 10 gives "1" and 0.5 gives "0.5".
    model.merge({product(1, 10), product(2, 0.5), product(3, 0), product(4, -2)});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rows().at(0).qty, QStringLiteral("1"));
    QCOMPARE(model.rows().at(1).qty, QStringLiteral("0.5"));
    QCOMPARE(model.allState(), Qt::Unchecked);
    model.setSelected(0, true);
    QCOMPARE(model.allState(), Qt::PartiallyChecked);
    QVERIFY(
        model.setData(model.index(0, TransferProductsModel::quantityColumn), QStringLiteral("3")));
    // Quantity is typed only for a chosen product.
    QVERIFY(
        !(model.flags(model.index(1, TransferProductsModel::quantityColumn)) & Qt::ItemIsEditable));

    // Product 1 comes back with its stock sent as a string: it stays selected with quantity 3,
    // while its available stock is updated from 10 to 4. Product 2 is gone and product 5 takes its
    // row.
    model.merge({product(1, QStringLiteral("4")), product(5, 2)});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rows().at(0).selected, true);
    QCOMPARE(model.rows().at(0).qty, QStringLiteral("3"));
    QCOMPARE(model.rows().at(0).available, 4.0);
    QCOMPARE(model.rows().at(1).productId, 5);
    // The list with product 5 alone removes product 1 and forgets its choice. When it returns in
    // the next merge it is a new, unselected row, so a choice lasts just from one merge to the
    // next.
    model.merge({product(5, 2)});
    model.merge({product(1, 4)});
    QCOMPARE(model.rows().at(0).selected, false); // it did not come back in between
    model.toggleAll(true);
    QCOMPARE(model.allState(), Qt::Checked);
}

// In the warnings %1 is the product name and %2 the available stock; a text without these marks
// passes through arg() unchanged. "1,500" has to be understood as a number, because the expected
// complaint is about too much stock and not about a bad quantity.
void TestStockTransfers::dialogRefusesABadDraft_data()
{
    QTest::addColumn<bool>("choose");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("warning");
    QTest::addRow("nothing chosen") << false << "1"
                                    << "اختر منتجاً واحداً على الأقل للتحويل";
    QTest::addRow("empty quantity") << true << ""
                                    << "أدخل كمية صحيحة لـ «%1»";
    QTest::addRow("two points") << true << "1.2.3"
                                << "أدخل كمية صحيحة لـ «%1»";
    QTest::addRow("zero") << true << "0"
                          << "أدخل كمية صحيحة لـ «%1»";
    QTest::addRow("more than in stock") << true << "1,500"
                                        << "الكمية المراد تحويلها لـ «%1» أكبر من المتوفر (%2)";
}

void TestStockTransfers::dialogRefusesABadDraft()
{
    QFETCH(bool, choose);
    QFETCH(QString, quantity);
    QFETCH(QString, warning);
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    CreateTransferDialog *dialog = page.openDialog();
    QVERIFY(waitProducts(dialog));
    TransferProductsModel *products
        = PosFind::child<TransferProductsModel>(dialog, "transferProductsModel");
    // A copy taken before the edits, for the name and stock in the expected warning.
    const TransferProductsModel::Row row = products->rows().at(1);
    if (choose)
        products->setSelected(1, true);
    products->setData(products->index(1, TransferProductsModel::quantityColumn), quantity);
    // The spy must exist before confirm(), or a signal sent during that call would be missed.
    QSignalSpy submitted(dialog, &CreateTransferDialog::submitted);
    dialog->confirm();
    // A warning toast, floating over the dialog rather than dimmed under its barrier.
    QCOMPARE(StockBench::toast(dialog),
             warning.arg(row.tradeName, lri + QString::number(row.available, 'f', 1) + pdi));
    const PosToast *shown = PosFeedback::currentToast(dialog);
    QCOMPARE(shown->kind(), PosToastKind::warning);
    // Sibling widgets stack in the order of their parent's child list, the later ones on top. The
    // toast's parent must therefore come after the dialog in the window's children.
    const QObjectList layers = dialog->window()->children();
    QVERIFY(layers.indexOf(shown->parentWidget()) > layers.indexOf(dialog));
    QVERIFY(dialog->isOpen());
    QCOMPARE(submitted.count(), 0);
}

// Sends a draft with two products: the first keeps its starting quantity of 1, the second gets
// 2.5. A successful create shows a toast on the page and brings the list from five transfers to
// six.
void TestStockTransfers::pagePostsTheDraft()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    CreateTransferDialog *dialog = page.openDialog();
    QVERIFY(waitProducts(dialog));
    TransferProductsModel *products
        = PosFind::child<TransferProductsModel>(dialog, "transferProductsModel");
    const qint64 first = products->rows().at(0).productId;
    const qint64 second = products->rows().at(1).productId;
    products->setSelected(0, true);
    products->setSelected(1, true);
    products->setData(products->index(1, TransferProductsModel::quantityColumn),
                      QStringLiteral("2.5"));
    // A note made of spaces alone counts as no note and is sent as null.
    QTest::keyClicks(dialog->notesField(), QStringLiteral("   "));
    QCOMPARE(PosFind::child<QLabel>(dialog, "transferSelection")->text(),
             QStringLiteral("المحدد: ") + lri + QStringLiteral("2") + pdi
                 + QStringLiteral(" منتج"));
    dialog->confirm();
    QVERIFY(bench.waitForRequests("POST", QStringLiteral("stock-transfers"), 1));
    // The body is compared byte for byte, so the order of the keys and the form 1.0 instead of 1
    // are part of what is checked.
    QCOMPARE(bench.lastBody("POST", QStringLiteral("stock-transfers")),
             QStringLiteral(
                 R"({"from_branch_id":1,"to_branch_id":2,"notes":null,"items":[)"
                 R"({"pos_product_id":%1,"quantity":1.0},{"pos_product_id":%2,"quantity":2.5}]})")
                 .arg(first)
                 .arg(second)
                 .toUtf8());
    QVERIFY(QTest::qWaitFor(
        [&] {
            return StockBench::toast(page.screen.get()) == QStringLiteral("تم إنشاء مسودة التحويل");
        },
        5000));
    QVERIFY(QTest::qWaitFor([&] { return page.screen->transfers().size() == 6; }, 5000));
}

// Both rows lose the answer to the first POST. They differ in whether the server had already made
// the transfer, which the client cannot tell at that moment.
void TestStockTransfers::lostCreateAnswerIsReadBack_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addRow("created, asked again") << true;
    QTest::addRow("not created, asked again") << false;
}

// Creates a transfer, loses the answer and asks again. If the first one was made, the list shows
// it and no second POST is sent, even though the quantity typed is now 3 and not 1. If it was not
// made, the second POST creates it. Either way the user is told of success and there is exactly
// one new transfer.
void TestStockTransfers::lostCreateAnswerIsReadBack()
{
    QFETCH(bool, recorded);
    const QString route = QStringLiteral("stock-transfers");
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    // actThenDrop carries out the request and then loses the answer; the queued dropped reply
    // loses it with nothing created. The queued one is used up by the first POST, so a second one
    // is answered normally.
    if (recorded)
        bench.server.actThenDrop("POST", route);
    else
        bench.server.enqueue("POST", route, FakeReply::dropped());
    Page page(bench);
    QVERIFY(page.waitLoaded());
    // Returns a bool instead of using QVERIFY, which would leave just the lambda and let the test
    // carry on.
    const auto askFor = [&page](const QString &quantity) {
        CreateTransferDialog *dialog = page.openDialog();
        if (!waitProducts(dialog))
            return false;
        auto *products = PosFind::child<TransferProductsModel>(dialog, "transferProductsModel");
        products->setSelected(0, true);
        products->setData(products->index(0, TransferProductsModel::quantityColumn), quantity);
        dialog->confirm();
        return true;
    };
    QVERIFY(askFor(QStringLiteral("1")));
    // After the first attempt the toast must be the text for a connection lost after sending, not
    // a plain failure, since the result is unknown.
    QVERIFY(QTest::qWaitFor(
        [&] { return StockBench::toast(page.screen.get()) == PosErrorText::resetAfterSendText(); },
        5000));

    // Asked for again (another quantity typed): the list read back says whether it was made.
    QVERIFY(askFor(QStringLiteral("3")));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return StockBench::toast(page.screen.get()) == QStringLiteral("تم إنشاء مسودة التحويل");
        },
        5000));
    QVERIFY(QTest::qWaitFor([&] { return page.screen->transfers().size() == 6; }, 5000));
    // One transfer is kept on the server in both cases, whether it took one POST or two.
    QCOMPARE(bench.server.keptCount("POST", route), 1);
    const QList<RecordedRequest> posts = bench.server.requests("POST", route);
    QCOMPARE(posts.size(), recorded ? 1 : 2);
    // The repeated POST carries the same key as the first, although its quantity differs, so a
    // server that honours the key can recognise the two as one request.
    if (!recorded)
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc file has to be included here,
// after the declaration.
QTEST_MAIN(TestStockTransfers)
#include "tst_stocktransfers.moc"
