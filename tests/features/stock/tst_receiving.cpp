/*
 * Drives the list of pending deliveries, the receipt page and the arithmetic of ReceiptLine, and
 * checks what the widgets show as well as what reaches the test server. A typical test scripts the
 * replies, signs in, builds a screen or a Receipt, waits until it has loaded, types values,
 * presses confirm, and then reads the message bar, the field errors and the recorded requests.
 * Tests that talk to the server make their own StockBench, so replies and counts do not carry over
 * between tests or data rows. The preview and missing-quantity tests need no server and work on a
 * bare ReceiptLine.
 */
#include "core/api/poserrortext.h"
#include "core/utils/posmoney.h"
#include "features/stock/pendingreceivingscreen.h"
#include "features/stock/receiptline.h"
#include "features/stock/receiptlinesmodel.h"
#include "features/stock/receiveshipmentscreen.h"
#include "posfind.h"
#include "refusedreads.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posfieldcelldelegate.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/posrowmodel.h"
#include "stockbench.h"
#include "testenvironment.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// U+2066 and U+2069 open and close a left-to-right isolate. They are invisible but part of the
// compared strings, so an expected text without them fails while looking identical in the output.
const QChar lri(0x2066);
const QChar pdi(0x2069);

// Builds the expected form of invoice numbers, dates and counts on a card. The isolate keeps a run
// such as PO-7 from being reordered by the Arabic text around it.
QString isolated(const QString &text)
{
    return lri + text + pdi;
}

// A figure of the stock preview, isolated inside the Arabic line.
QString figure(const QString &text)
{
    return lri + text + pdi;
}

// Builds one invoice line as the server would send it. Fields that are not passed stay absent from
// the JSON, which is how the tests reach the defaults for unit, factor, price and expected
// quantity.
QJsonObject line(qint64 id, const QString &name, const QJsonObject &more = {})
{
    QJsonObject row{{QStringLiteral("id"), id}, {QStringLiteral("trade_name"), name}};
    // Inserting an existing key replaces its value, so `more` may also override the id or the
    // trade name.
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// The receipt page of invoice 900, whose details the test gives.
struct Receipt
{
    // Needs a bench that is already signed in and that outlives this object, because the page
    // works through the bench's API and branches.
    Receipt(StockBench &bench, const QJsonArray &lines)
    {
        // The reply is registered before the page exists, so the page's load finds it. Setting the
        // same route again afterwards replaces it, which failedDetailsLoadIsFinal relies on.
        bench.server.on(
            "GET",
            QStringLiteral("purchase-invoices/900"),
            FakeReply::ok(QJsonObject{{QStringLiteral("invoice_number"), QStringLiteral("PO-900")},
                                      {QStringLiteral("items"), lines}}));
        page
            = std::make_unique<ReceiveShipmentScreen>(bench.registry->api(), bench.branches(), 900);
        // The page is sized and shown because the tests click at real positions inside it and
        // check whether its button is visible.
        page->resize(1200, 700);
        page->show();
    }
    // Returns true as soon as the state leaves loading, so a failed load counts as well. It
    // returns false only when five seconds pass, and callers have to check that.
    bool waitReady() const
    {
        return QTest::qWaitFor(
            [this] { return page->state() != ReceiveShipmentScreen::State::loading; }, 5000);
    }
    ReceiptLinesModel *model() const { return page->model(); }
    // Sets the text through the model, without opening an editor. A failing QVERIFY returns from
    // this helper only: the test is marked as failed, but the caller goes on with its next line.
    void type(int row, ReceiptLine::Field field, const QString &text) const
    {
        QVERIFY(model()->setField(row, field, text));
    }
    // Reads the error through the role that the cell delegate uses, so this is the text meant for
    // the user under that field. An empty string means the field has no error.
    QString error(int row, ReceiptLine::Field field) const
    {
        return model()
            ->index(row, ReceiptLinesModel::columnOf(field))
            .data(PosFieldCellDelegate::ErrorRole)
            .toString();
    }
    // Clicks the real button, so a disabled one would ignore it. The click is handled before this
    // returns, which lets callers check isBusy() or a local refusal at once.
    void confirm() const
    {
        QTest::mouseClick(PosFind::child<PosPrimaryButton>(page, "receiveConfirm"), Qt::LeftButton);
    }

    // Owned here. Tests declare the Receipt after the bench, so the page is destroyed while the
    // bench is still alive.
    std::unique_ptr<ReceiveShipmentScreen> page;
};

// Must name the same invoice as the 900 used by Receipt, or the scripted replies and the request
// counts would miss the page's POST.
const QString receiveRoute = QStringLiteral("purchase-invoices/900/receive");

} // namespace

// Qt Test runs the private slots in order. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row with a fresh bench or line.
class TestReceiving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_receiving")); }

    void pendingCardsShowTheRowsAndTheirFallbacks();
    void pendingListWithoutRowsShowsTheEmptyState_data();
    void pendingListWithoutRowsShowsTheEmptyState();
    void goingBackReloadsThePendingList();
    void receiptCoversTheShellBars();

    void previewFollowsTheTypedValues_data();
    void previewFollowsTheTypedValues();
    void missingIsHeldBetweenZeroAndExpected_data();
    void missingIsHeldBetweenZeroAndExpected();
    void typingInTheEditorUpdatesThePreview();

    void postsOneItemPerLineForTheCurrentBranch();
    void successSaysWhereTheGoodsWent_data();
    void successSaysWhereTheGoodsWent();
    void factorNotAboveZeroBlocksTheReceipt_data();
    void factorNotAboveZeroBlocksTheReceipt();
    void quantityWithThousandsCommaIsReadAsANumber();
    void unreadableOrNegativeQuantitiesAreRefusedUnderTheirFields_data();
    void unreadableOrNegativeQuantitiesAreRefusedUnderTheirFields();
    void refusedReceiptSaysSoAndKeepsThePage_data();
    void refusedReceiptSaysSoAndKeepsThePage();
    void failedReceiptShowsTheFriendlyError();
    void lostReceiptAnswerIsReadBack_data();
    void lostReceiptAnswerIsReadBack();
    void failedDetailsLoadIsFinal_data();
    void failedDetailsLoadIsFinal();
};

// Uses one row with all its fields and one with only an id, so the second card shows what replaces
// each missing value.
void TestReceiving::pendingCardsShowTheRowsAndTheirFallbacks()
{
    StockBench bench;
    bench.server.on(
        "GET",
        QStringLiteral("purchase-invoices/pending"),
        FakeReply::ok(QJsonObject{
            {QStringLiteral("items"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), 7},
                                    {QStringLiteral("invoice_number"), QStringLiteral("PO-7")},
                                    {QStringLiteral("depot_name"), QStringLiteral("مستودع")},
                                    {QStringLiteral("supplier_name"), QStringLiteral("مورد")},
                                    {QStringLiteral("invoice_date"), QStringLiteral("2026-12-01")},
                                    {QStringLiteral("items_count"), 12},
                                    {QStringLiteral("total_amount"), 1500}},
                        QJsonObject{{QStringLiteral("id"), 8}}}}}));
    QVERIFY(bench.signInAndLoad());
    // Built after signing in, with the list reply already in place; the screen loads its rows
    // without being told to.
    PendingReceivingScreen screen(bench.registry->api(), bench.branches());
    screen.resize(900, 600);
    screen.show();
    QVERIFY(QTest::qWaitFor([&] { return !screen.isLoading(); }, 5000));
    QCOMPARE(screen.rows().size(), 2);

    // card() turns a row into display data without painting, so texts can be compared directly
    // instead of being read off the screen.
    const PosCard full = PendingReceivingScreen::card(screen.rows().at(0));
    QCOMPARE(full.title.text, isolated(QStringLiteral("PO-7")));
    QCOMPARE(full.lines.at(0).text, QStringLiteral("مستودع • مورد"));
    QCOMPARE(full.lines.at(1).text,
             QStringLiteral("التاريخ: ") + isolated(QStringLiteral("2026-12-01"))
                 + QStringLiteral(" • الأصناف: ") + isolated(QStringLiteral("12")));
    // The amount 1500 is grouped as 1,500 and, unlike the date and the count, carries no isolate
    // marks.
    QCOMPARE(full.trailingText.text, QStringLiteral("1,500 د.ع"));
    QCOMPARE(full.action, QStringLiteral("استلام"));
    QVERIFY(full.actionFilled);

    const PosCard bare = PendingReceivingScreen::card(screen.rows().at(1));
    // A missing invoice number gives a truly empty title, not an empty pair of isolate marks.
    // Missing names and dates become a dash, while a missing count or amount becomes 0.
    QCOMPARE(bare.title.text, QString());
    QCOMPARE(bare.lines.at(0).text, QStringLiteral("— • —"));
    QCOMPARE(bare.lines.at(1).text,
             QStringLiteral("التاريخ: ") + isolated(QStringLiteral("—"))
                 + QStringLiteral(" • الأصناف: ") + isolated(QStringLiteral("0")));
    QCOMPARE(bare.trailingText.text, QStringLiteral("0 د.ع"));
    // The list is the same in every branch: no branch in the request.
    QCOMPARE(
        bench.server.requests("GET", QStringLiteral("purchase-invoices/pending")).last().rawQuery,
        QByteArray());
}

// Five replies that must all end in the same empty state: two without rows, one with unusable rows
// and two failures.
void TestReceiving::pendingListWithoutRowsShowsTheEmptyState_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addRow("empty list") << FakeReply::ok(
        QJsonObject{{QStringLiteral("items"), QJsonArray()}});
    QTest::addRow("no items") << FakeReply::ok(QJsonObject{});
    // The numbers 1 and 2 are not objects, so both are dropped and no row is left. A bad entry
    // does not turn the list into an error.
    QTest::addRow("a row that is not a map")
        << FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray{1, 2}}});
    QTest::addRow("server error") << FakeReply::error(500, QStringLiteral("boom"));
    QTest::addRow("no answer") << FakeReply::dropped();
}

void TestReceiving::pendingListWithoutRowsShowsTheEmptyState()
{
    QFETCH(FakeReply, reply);
    StockBench bench;
    bench.server.on("GET", QStringLiteral("purchase-invoices/pending"), reply);
    QVERIFY(bench.signInAndLoad());
    PendingReceivingScreen screen(bench.registry->api(), bench.branches());
    screen.resize(900, 600);
    screen.show();
    // Waits for the empty state itself, which must appear for failed reads too, not just for a
    // successful read without rows.
    QVERIFY(QTest::qWaitFor([&] { return screen.isEmptyShown(); }, 5000));
    QVERIFY(screen.rows().isEmpty());
    // Even the 500 error and the dropped connection raise no message bar here; the empty state is
    // all the user sees.
    QVERIFY(PosMessageBar::current(&screen) == nullptr);
}

// Opens a receipt from the list and leaves it without confirming. The list must be read again, and
// nothing may be posted.
void TestReceiving::goingBackReloadsThePendingList()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    PendingReceivingScreen screen(bench.registry->api(), bench.branches());
    screen.resize(1200, 700);
    screen.show();
    QVERIFY(QTest::qWaitFor([&] { return screen.rows().size() == 4; }, 5000));
    // Counted before the receipt opens, so the later check for reads + 1 holds however many reads
    // signing in and showing the screen have made.
    const int reads = bench.server.count("GET", QStringLiteral("purchase-invoices/pending"));

    // Row 1 is the second of the four cards, despite the variable's name. It belongs to invoice
    // 502, which the checks below expect.
    const QModelIndex first = screen.listView()->model()->index(1, 0);
    // The action button is painted by the delegate and is not a widget, so the delegate is asked
    // for its rectangle and the click goes to the list's viewport.
    QTest::mouseClick(screen.listView()->viewport(),
                      Qt::LeftButton,
                      {},
                      screen.cardDelegate()->actionRect(first).center());
    // The page exists as soon as the click returns, while its details are still loading. The title
    // is therefore compared only after the state is ready.
    QVERIFY(screen.receiptPage());
    QCOMPARE(screen.receiptPage()->invoiceId(), 502);
    QVERIFY(QTest::qWaitFor(
        [&] { return screen.receiptPage()->state() == ReceiveShipmentScreen::State::ready; },
        5000));
    QCOMPARE(screen.receiptPage()->title(), QStringLiteral("استلام PO-2026-0121"));

    QTest::mouseClick(PosFind::child<QToolButton>(screen.receiptPage(), "receiveBack"),
                      Qt::LeftButton);
    // The page must be gone from the screen's view right after the click, without waiting for the
    // event loop.
    QVERIFY(!screen.receiptPage());
    QVERIFY(bench.waitForRequests("GET", QStringLiteral("purchase-invoices/pending"), reads + 1));
    QVERIFY(
        bench.server.requests("POST", QStringLiteral("purchase-invoices/502/receive")).isEmpty());
}

// The receipt is a full page over the window: the shell's top bar (its branch choice would
// replace the page and discard the typed lines) cannot be reached while it is open.
void TestReceiving::receiptCoversTheShellBars()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    // Plays the part of the shell's bar. It is a sibling of the screen, so the receipt page has to
    // reach beyond the screen that opened it to cover the button.
    auto *topBar = new QPushButton(QStringLiteral("الفرع الرئيسي"));
    column->addWidget(topBar);
    // Handed to the window through the layout. It is a plain pointer because the test deletes it
    // itself at the end, before the window goes.
    auto *screen = new PendingReceivingScreen(bench.registry->api(), bench.branches());
    column->addWidget(screen, 1);
    window.resize(1200, 760);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QTest::qWaitFor([&] { return screen->rows().size() == 4; }, 5000));

    const QModelIndex first = screen->listView()->model()->index(1, 0);
    QTest::mouseClick(screen->listView()->viewport(),
                      Qt::LeftButton,
                      {},
                      screen->cardDelegate()->actionRect(first).center());
    ReceiveShipmentScreen *page = screen->receiptPage();
    QVERIFY(page);
    // A top-left corner mapped to (0, 0) together with the window's own size means full coverage.
    // Both are retried, since geometry may settle only after some events have run.
    QTRY_COMPARE(page->mapTo(&window, QPoint()), QPoint());
    QTRY_COMPARE(page->size(), window.size());
    QVERIFY(page->isVisible());
    // childAt() returns the topmost visible child at that point, so this checks what a click on
    // the bar would hit and not just that two rectangles overlap.
    QWidget *atBar = window.childAt(topBar->geometry().center());
    QVERIFY(atBar);
    QVERIFY(atBar != topBar);
    QVERIFY(atBar == page || page->isAncestorOf(atBar));

    // Going back shows the shell again; a page that goes takes its receipt with it.
    QTest::mouseClick(PosFind::child<QToolButton>(page, "receiveBack"), Qt::LeftButton);
    QVERIFY(!screen->receiptPage());
    QTRY_COMPARE(window.childAt(topBar->geometry().center()), static_cast<QWidget *>(topBar));
    QTest::mouseClick(screen->listView()->viewport(),
                      Qt::LeftButton,
                      {},
                      screen->cardDelegate()->actionRect(first).center());
    // A QPointer becomes null when its object is destroyed. That makes it possible to check, after
    // the screen is deleted, that the page covering the window was destroyed with it.
    const QPointer<ReceiveShipmentScreen> second = screen->receiptPage();
    QVERIFY(second);
    delete screen;
    QVERIFY(!second);
}

// The added figure is received times factor. Whole inputs print without decimals, as in 3 × 12 =
// 36, but a fraction in either input gives two decimals, even for a whole product: 2.5 × 10 prints
// as 25.00.
void TestReceiving::previewFollowsTheTypedValues_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("added");
    QTest::addRow("whole") << "3"
                           << "12"
                           << "36";
    QTest::addRow("decimal received") << "2.5"
                                      << "10"
                                      << "25.00";
    QTest::addRow("decimal factor") << "3"
                                    << "1.5"
                                    << "4.50";
    // The comma is accepted on input, but the result is not grouped: 1,000 × 24 prints as 24000.
    QTest::addRow("thousands comma") << "1,000"
                                     << "24"
                                     << "24000";
    // The preview never refuses a text. An unreadable quantity counts as 0, so 0 × 12 = 0, while
    // an unreadable factor counts as 1, so 7 × 1 = 7. Confirming is stricter and refuses both.
    QTest::addRow("unreadable received counts 0") << "abc"
                                                  << "12"
                                                  << "0";
    QTest::addRow("unreadable factor counts 1") << "7"
                                                << "x"
                                                << "7";
}

void TestReceiving::previewFollowsTheTypedValues()
{
    QFETCH(QString, received);
    QFETCH(QString, factor);
    QFETCH(QString, added);
    // preview() needs only the texts of the line, so neither a page nor a server is involved.
    ReceiptLine line;
    line.text[ReceiptLine::received] = received;
    line.text[ReceiptLine::factor] = factor;
    QCOMPARE(line.preview(),
             QStringLiteral("يُضاف للمخزون ≈ ") + figure(added)
                 + QStringLiteral(" وحدة أساسية بعد التحويل"));
}

// Missing is expected minus received minus damaged, never below zero and never above expected. For
// 10 expected, 4 received and 1 damaged it is 5; with 12 received and 3 damaged the result would
// be -5 and is held at 0.
void TestReceiving::missingIsHeldBetweenZeroAndExpected_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("missing");
    QTest::addRow("more than expected") << "12"
                                        << "3" << 10.0 << 0.0;
    QTest::addRow("some missing") << "4"
                                  << "1" << 10.0 << 5.0;
    QTest::addRow("nothing received") << "0"
                                      << "0" << 10.0 << 10.0;
    QTest::addRow("thousands comma") << "1,000"
                                     << "50" << 1200.0 << 150.0;
    // A negative expected quantity leaves no valid range between zero and expected; the result
    // must then be 0, not -3.
    QTest::addRow("expected below zero") << "0"
                                         << "0" << -3.0 << 0.0;
}

void TestReceiving::missingIsHeldBetweenZeroAndExpected()
{
    QFETCH(QString, received);
    QFETCH(QString, damaged);
    QFETCH(double, expected);
    QFETCH(double, missing);
    ReceiptLine line;
    line.expected = expected;
    line.text[ReceiptLine::received] = received;
    line.text[ReceiptLine::damaged] = damaged;
    QCOMPARE(line.missing(), missing);
}

// Checks the whole path from a key press in the cell editor, through the model, to the preview
// shown in another column.
void TestReceiving::typingInTheEditorUpdatesThePreview()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Receipt receipt(bench,
                    QJsonArray{line(1,
                                    QStringLiteral("باراسيتامول"),
                                    {{QStringLiteral("expected_qty"), 3},
                                     {QStringLiteral("units_per_purchase_unit"), 12}})});
    QVERIFY(receipt.waitReady());
    // Before anything is typed, the received quantity already equals the expected 3, so the
    // preview starts at 3 × 12 = 36.
    const QModelIndex product = receipt.model()->index(0, ReceiptLinesModel::productColumn);
    QCOMPARE(product.data(ReceiptLinesModel::PreviewRole).toString(),
             QStringLiteral("يُضاف للمخزون ≈ ") + figure(QStringLiteral("36"))
                 + QStringLiteral(" وحدة أساسية بعد التحويل"));

    QTableView *table = PosFind::child<QTableView>(receipt.page, "receiveLines");
    const QModelIndex cell
        = receipt.model()->index(0, ReceiptLinesModel::columnOf(ReceiptLine::received));
    // A single click must open the editor. indexWidget() then returns it, and the cast gives null
    // if no line edit was opened.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(cell));
    QVERIFY(editor);
    // Selecting the text first makes the typed 10 replace the 3 instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("10"));
    // The model already holds the new text although no Enter was pressed and the focus has not
    // moved, so each key press must be written through. The preview follows with 10 × 12 = 120.
    QCOMPARE(receipt.model()->lines().at(0).text[ReceiptLine::received], QStringLiteral("10"));
    QCOMPARE(product.data(ReceiptLinesModel::PreviewRole).toString(),
             QStringLiteral("يُضاف للمخزون ≈ ") + figure(QStringLiteral("120"))
                 + QStringLiteral(" وحدة أساسية بعد التحويل"));
}

// Pins the whole request body for three lines: one with all its details, one without a unit, and
// one with a price sent as text and no expected quantity.
void TestReceiving::postsOneItemPerLineForTheCurrentBranch()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Receipt receipt(
        bench,
        QJsonArray{line(11,
                        QStringLiteral("كرتون ماء"),
                        {{QStringLiteral("expected_qty"), 10},
                         {QStringLiteral("unit_cost"), 5500},
                         {QStringLiteral("purchase_unit"), QStringLiteral("carton")},
                         {QStringLiteral("units_per_purchase_unit"), 12},
                         {QStringLiteral("batch_number"), QStringLiteral("B1")},
                         {QStringLiteral("expiry_date"), QStringLiteral("2028-01-01")},
                         {QStringLiteral("notes"), QStringLiteral("سليم")}}),
                   line(12, QStringLiteral("شاش"), {{QStringLiteral("expected_qty"), 4}}),
                   line(13,
                        QStringLiteral("علبة مجهولة"),
                        {{QStringLiteral("purchase_unit"), QStringLiteral("box")},
                         {QStringLiteral("unit_cost"), QStringLiteral("1,250")}})});
    QVERIFY(receipt.waitReady());
    QCOMPARE(receipt.model()->rowCount(), 3);
    // Line 12 came without a unit: it starts on the strip / single unit.
    QCOMPARE(receipt.model()
                 ->index(1, ReceiptLinesModel::columnOf(ReceiptLine::unit))
                 .data(PosFieldCellDelegate::ChoicesRole)
                 .toStringList()
                 .value(receipt.model()->index(1, 1).data(Qt::EditRole).toInt()),
             QStringLiteral("شريط / مفرد"));
    // With 10 expected, 8 received and 1 damaged, the missing quantity in the body is 1.
    receipt.type(0, ReceiptLine::received, QStringLiteral("8"));
    receipt.type(0, ReceiptLine::damaged, QStringLiteral("1"));
    receipt.type(1, ReceiptLine::received, QStringLiteral("2.5"));
    // An emptied damaged field is accepted and sent as 0.0, so the second line misses 4 - 2.5 - 0
    // = 1.5.
    receipt.type(1, ReceiptLine::damaged, QString());
    receipt.confirm();
    QVERIFY(bench.waitForRequests("POST", receiveRoute, 1));
    // Compared as bytes, so the order of the keys and the form of the numbers count too: whole
    // values are written as 8.0. An empty batch is sent as an empty string but an empty expiry as
    // null. The third line has no factor and gets 1.0, and its price text 1,250 becomes 1250.0.
    QCOMPARE(bench.lastBody("POST", receiveRoute),
             QByteArray(R"({"items":[)"
                        R"({"id":11,"received_qty":8.0,"damaged_qty":1.0,"missing_qty":1.0,)"
                        R"("batch_number":"B1","expiry_date":"2028-01-01","notes":"سليم",)"
                        R"("purchase_unit":"carton","units_per_purchase_unit":12.0,)"
                        R"("purchase_unit_label":"كارتون","unit_cost":5500.0},)"
                        R"({"id":12,"received_qty":2.5,"damaged_qty":0.0,"missing_qty":1.5,)"
                        R"("batch_number":"","expiry_date":null,"notes":"",)"
                        R"("purchase_unit":"base","units_per_purchase_unit":1.0,)"
                        R"("purchase_unit_label":"شريط / مفرد","unit_cost":0.0},)"
                        R"({"id":13,"received_qty":0.0,"damaged_qty":0.0,"missing_qty":0.0,)"
                        R"("batch_number":"","expiry_date":null,"notes":"",)"
                        R"("purchase_unit":"box","units_per_purchase_unit":1.0,)"
                        R"("purchase_unit_label":"مفرد","unit_cost":1250.0}],)"
                        R"("pos_pharmacy_branch_id":1})"));
}

// The message names the branch only when several are allowed. The branchField column is the
// expected end of the POST body, so the last row's bare closing brackets mean that no branch id
// follows the items.
void TestReceiving::successSaysWhereTheGoodsWent_data()
{
    QTest::addColumn<QJsonArray>("branches");
    QTest::addColumn<bool>("multiBranch");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("branchField");
    QTest::addRow("several branches")
        << QJsonArray{StockBench::branch(1, QStringLiteral("المنصور")),
                      StockBench::branch(2, QStringLiteral("الكرادة"))}
        << true << QStringLiteral("تم الاستلام في: المنصور")
        << QByteArray(R"(,"pos_pharmacy_branch_id":1})");
    QTest::addRow("one branch") << QJsonArray{StockBench::branch(4, QStringLiteral("المنصور"))}
                                << false << QStringLiteral("تم استلام الشحنة وتحديث المخزون")
                                << QByteArray(R"(,"pos_pharmacy_branch_id":4})");
    QTest::addRow("no branch known, several allowed")
        << QJsonArray() << true << QStringLiteral("تم الاستلام في: الفرع الرئيسي")
        << QByteArray("]}");
}

void TestReceiving::successSaysWhereTheGoodsWent()
{
    QFETCH(QJsonArray, branches);
    QFETCH(bool, multiBranch);
    QFETCH(QString, text);
    QFETCH(QByteArray, branchField);
    StockBench bench;
    // Set before signing in, so that the load which follows already sees these branches.
    bench.answerBranches(branches, multiBranch);
    QVERIFY(bench.signInAndLoad());
    bench.server.on("POST", receiveRoute, FakeReply::ok(QJsonObject{}, QStringLiteral("ok")));
    PendingReceivingScreen screen(bench.registry->api(), bench.branches());
    screen.resize(1200, 700);
    screen.show();
    QVERIFY(QTest::qWaitFor([&] { return !screen.isLoading(); }, 5000));
    bench.server.on("GET",
                    QStringLiteral("purchase-invoices/900"),
                    FakeReply::ok(QJsonObject{
                        {QStringLiteral("items"), QJsonArray{line(1, QStringLiteral("أ"))}}}));
    // The fraction is cut off and not rounded: 900.7 opens invoice 900, whereas rounding would ask
    // for 901, for which this test scripts no reply.
    screen.open(QJsonObject{{QStringLiteral("id"), 900.7}});
    ReceiveShipmentScreen *page = screen.receiptPage();
    QVERIFY(page);
    QCOMPARE(page->invoiceId(), 900);
    QVERIFY(QTest::qWaitFor([&] { return page->state() == ReceiveShipmentScreen::State::ready; },
                            5000));
    // The reply has no invoice number, so the title is the word for receiving followed by nothing
    // but its space.
    QCOMPARE(page->title(), QStringLiteral("استلام "));
    QCOMPARE(page->showsBranchCard(), multiBranch);
    QCOMPARE(page->footerText(), ReceiveShipmentScreen::footer());
    const int reads = bench.server.count("GET", QStringLiteral("purchase-invoices/pending"));
    // Nothing was typed and no expected quantity came with the line, yet the receipt is sent: zero
    // quantities are allowed.
    QTest::mouseClick(PosFind::child<PosPrimaryButton>(page, "receiveConfirm"), Qt::LeftButton);
    // After a successful receipt the page closes without a further click.
    QVERIFY(QTest::qWaitFor([&] { return !screen.receiptPage(); }, 5000));
    QVERIFY(bench.lastBody("POST", receiveRoute).endsWith(branchField));
    // The bar outlives the page and is read over the list, which reloads.
    QCOMPARE(StockBench::messageBar(&screen), text);
    QVERIFY(bench.waitForRequests("GET", QStringLiteral("purchase-invoices/pending"), reads + 1));
}

void TestReceiving::factorNotAboveZeroBlocksTheReceipt_data()
{
    QTest::addColumn<QString>("factor");
    QTest::addRow("zero") << "0";
    QTest::addRow("negative") << "-2";
}

// Puts the bad factor on the last of three lines, so the check has to go through all the lines and
// the message has to name the right product.
void TestReceiving::factorNotAboveZeroBlocksTheReceipt()
{
    QFETCH(QString, factor);
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Receipt receipt(bench,
                    QJsonArray{line(1, QStringLiteral("أول")),
                               line(2, QStringLiteral("ثانٍ")),
                               line(3, QStringLiteral("أخير"))});
    QVERIFY(receipt.waitReady());
    receipt.type(2, ReceiptLine::factor, factor);
    receipt.confirm();
    // Read without waiting, because the page refuses the receipt itself before anything is sent.
    QCOMPARE(StockBench::messageBar(receipt.page.get()),
             QStringLiteral("معامل التحويل غير صالح للمنتج: أخير"));
    QCOMPARE(receipt.error(2, ReceiptLine::factor), ReceiptLine::factorText());
    QVERIFY(!receipt.page->isBusy());
    // Lets the event loop run for a moment. Without it, a POST sent by mistake might not have
    // reached the server yet, and the count of 0 would prove nothing.
    QTest::qWait(50);
    QCOMPARE(bench.server.count("POST", receiveRoute), 0);
    // The refused text stays in the field, so the user can correct it in place.
    QCOMPARE(receipt.model()->lines().at(2).text[ReceiptLine::factor], factor);

    // Mending the factor clears its error, and the receipt goes.
    receipt.type(2, ReceiptLine::factor, QStringLiteral("6"));
    QCOMPARE(receipt.error(2, ReceiptLine::factor), QString());
    receipt.confirm();
    QVERIFY(bench.waitForRequests("POST", receiveRoute, 1));
}

void TestReceiving::quantityWithThousandsCommaIsReadAsANumber()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Receipt receipt(bench,
                    QJsonArray{line(5,
                                    QStringLiteral("علب"),
                                    {{QStringLiteral("expected_qty"), 1000},
                                     {QStringLiteral("unit_cost"), QStringLiteral("2,100")}})});
    QVERIFY(receipt.waitReady());
    receipt.type(0, ReceiptLine::received, QStringLiteral("1,000"));
    // Commas are dropped wherever they stand, without checking for groups of three, so 1,0 is read
    // as 10.
    receipt.type(0, ReceiptLine::factor, QStringLiteral("1,0"));
    receipt.confirm();
    QVERIFY(bench.waitForRequests("POST", receiveRoute, 1));
    const QByteArray body = bench.lastBody("POST", receiveRoute);
    // 1,000 received of 1000 expected leaves nothing missing. Reading only the part before the
    // comma would give 1 received and 999 missing.
    QVERIFY2(body.contains(R"("received_qty":1000.0,"damaged_qty":0.0,"missing_qty":0.0)"), body);
    QVERIFY2(body.contains(R"("units_per_purchase_unit":10.0)"), body);
    QVERIFY2(body.contains(R"("unit_cost":2100.0)"), body);
}

// Each row spoils one field and names the error expected under it. The texts include near misses,
// such as a letter o among the zeros and a number with two points.
void TestReceiving::unreadableOrNegativeQuantitiesAreRefusedUnderTheirFields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::addRow("received not a number")
        << int(ReceiptLine::received) << "1,0o0" << ReceiptLine::notANumberText();
    QTest::addRow("received negative")
        << int(ReceiptLine::received) << "-5" << ReceiptLine::negativeText();
    QTest::addRow("damaged negative")
        << int(ReceiptLine::damaged) << "-1" << ReceiptLine::negativeText();
    QTest::addRow("damaged not a number")
        << int(ReceiptLine::damaged) << "x" << ReceiptLine::notANumberText();
    QTest::addRow("factor not a number")
        << int(ReceiptLine::factor) << "1.2.3" << ReceiptLine::notANumberText();
    // An emptied price is refused as not a number, whereas an emptied damaged quantity counts as
    // 0, as the test of the posted items shows.
    QTest::addRow("price emptied")
        << int(ReceiptLine::price) << "" << ReceiptLine::notANumberText();
}

void TestReceiving::unreadableOrNegativeQuantitiesAreRefusedUnderTheirFields()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Receipt receipt(
        bench,
        QJsonArray{line(1, QStringLiteral("أول"), {{QStringLiteral("expected_qty"), 10}}),
                   line(2, QStringLiteral("ثانٍ"), {{QStringLiteral("expected_qty"), 10}})});
    QVERIFY(receipt.waitReady());
    // Only the second line is spoiled, so the checks below also prove that the error does not
    // appear under the same field of the first line.
    receipt.type(1, ReceiptLine::Field(field), text);
    receipt.confirm();
    QCOMPARE(receipt.error(1, ReceiptLine::Field(field)), error);
    QCOMPARE(receipt.error(0, ReceiptLine::Field(field)), QString());
    QVERIFY(!StockBench::messageBar(receipt.page.get()).isEmpty());
    QTest::qWait(50);
    QCOMPARE(bench.server.count("POST", receiveRoute), 0);
    // The only read of the branches is the one from signing in, so a refused receipt does not
    // cause another.
    QCOMPARE(bench.server.count("GET", QStringLiteral("branches")), 1);
}

// These answers do arrive, but their status is not true. The server's message is shown when there
// is one and a general text otherwise. The string "true" does not count as the boolean, so it is a
// refusal as well.
void TestReceiving::refusedReceiptSaysSoAndKeepsThePage_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("text");
    QTest::addRow("with the server's words")
        << QJsonObject{{QStringLiteral("status"), false},
                       {QStringLiteral("message"), QStringLiteral("الفاتورة مستلمة مسبقاً")}}
        << QStringLiteral("الفاتورة مستلمة مسبقاً");
    QTest::addRow("without words")
        << QJsonObject{{QStringLiteral("status"), false}} << QStringLiteral("تعذر تأكيد الاستلام");
    QTest::addRow("status not a boolean")
        << QJsonObject{{QStringLiteral("status"), QStringLiteral("true")}}
        << QStringLiteral("تعذر تأكيد الاستلام");
}

void TestReceiving::refusedReceiptSaysSoAndKeepsThePage()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, text);
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    bench.server.on("POST", receiveRoute, FakeReply::json(answer));
    Receipt receipt(
        bench, QJsonArray{line(1, QStringLiteral("أول"), {{QStringLiteral("expected_qty"), 10}})});
    QVERIFY(receipt.waitReady());
    receipt.type(0, ReceiptLine::received, QStringLiteral("7"));
    // The spy is attached before confirming, so that no emission of finished() can be missed; a
    // refusal must cause none.
    QSignalSpy finished(receipt.page.get(), &ReceiveShipmentScreen::finished);
    receipt.confirm();
    // The page is busy as soon as the click returns, and stays so until the answer has been
    // handled.
    QVERIFY(receipt.page->isBusy());
    QVERIFY(QTest::qWaitFor([&] { return !receipt.page->isBusy(); }, 5000));
    QCOMPARE(StockBench::messageBar(receipt.page.get()), text);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(receipt.model()->lines().at(0).text[ReceiptLine::received], QStringLiteral("7"));
    // The button is enabled again and the typed 7 is kept, so the receipt can be sent once more
    // without retyping.
    QVERIFY(PosFind::child<PosPrimaryButton>(receipt.page, "receiveConfirm")->isEnabled());
}

// For a 422 with errors by field, the message bar shows the text of the field's error in place of
// the general message.
void TestReceiving::failedReceiptShowsTheFriendlyError()
{
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    bench.server.on("POST",
                    receiveRoute,
                    FakeReply::error(422,
                                     QStringLiteral("بيانات غير صالحة."),
                                     {{QStringLiteral("items.0.expiry_date"),
                                       QJsonArray{QStringLiteral("تاريخ الانتهاء غير صالح")}}}));
    Receipt receipt(bench, QJsonArray{line(1, QStringLiteral("أول"))});
    QVERIFY(receipt.waitReady());
    // The page does not check the expiry text itself: 2020 passes, and the refusal comes from the
    // server, which is why exactly one POST is expected.
    receipt.type(0, ReceiptLine::expiry, QStringLiteral("2020"));
    receipt.confirm();
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("POST", receiveRoute) == 1 && !receipt.page->isBusy(); },
        5000));
    QCOMPARE(StockBench::messageBar(receipt.page.get()), QStringLiteral("تاريخ الانتهاء غير صالح"));
    QCOMPARE(receipt.model()->lines().at(0).text[ReceiptLine::expiry], QStringLiteral("2020"));
    QVERIFY(PosFind::child<PosPrimaryButton>(receipt.page, "receiveConfirm")->isEnabled());
}

// `recorded` says whether the server took the receipt before the connection was lost. A filled
// quantityAgain edits the line between the two presses.
void TestReceiving::lostReceiptAnswerIsReadBack_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("quantityAgain");
    QTest::addRow("received, pressed again") << true << QString();
    QTest::addRow("received, edited then pressed") << true << QStringLiteral("3");
    QTest::addRow("not received, pressed again") << false << QString();
}

void TestReceiving::lostReceiptAnswerIsReadBack()
{
    QFETCH(bool, recorded);
    QFETCH(QString, quantityAgain);
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    // The invoice stays pending until a receipt is taken; every one taken adds the stock.
    int receipts = 0;
    // Counts how often a receipt was really taken, which differs from the number of POSTs when a
    // request is dropped before this handler runs.
    bench.server.on("POST", receiveRoute, [&receipts](const RecordedRequest &) {
        ++receipts;
        return FakeReply::ok(QJsonObject{}, QStringLiteral("ok"));
    });
    // The pending list follows the same counter: invoice 900 is listed until a receipt is taken
    // and is gone afterwards. Reading it back shows whether the lost request had any effect.
    bench.server.on(
        "GET", QStringLiteral("purchase-invoices/pending"), [&receipts](const RecordedRequest &) {
            QJsonArray items;
            if (receipts == 0)
                items.append(QJsonObject{{QStringLiteral("id"), 900}});
            return FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
        });
    // The two ways of losing the answer look the same to the page. The first lets the handler run
    // and then drops the connection, so the receipt counts; the second drops one request without
    // running it, and the next POST reaches the handler.
    if (recorded)
        bench.server.actThenDrop("POST", receiveRoute);
    else
        bench.server.enqueue("POST", receiveRoute, FakeReply::dropped());
    Receipt receipt(bench, QJsonArray{line(1, QStringLiteral("أول"))});
    QVERIFY(receipt.waitReady());
    QSignalSpy finished(receipt.page.get(), &ReceiveShipmentScreen::finished);
    receipt.confirm();
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("POST", receiveRoute) == 1 && !receipt.page->isBusy(); },
        5000));
    // After the first press the page cannot tell what happened, so it says so, stays open and does
    // not report finished().
    QCOMPARE(StockBench::messageBar(receipt.page.get()), PosErrorText::resetAfterSendText());
    QCOMPARE(finished.count(), 0);

    // The edited quantity must not lead to a second receipt when the first was taken; the row that
    // edits still expects a single POST.
    if (!quantityAgain.isEmpty())
        receipt.type(0, ReceiptLine::received, quantityAgain);
    receipt.confirm();
    QVERIFY(finished.wait(5000));
    // The central rule: whichever way the answer was lost, the stock is added once.
    QCOMPARE(receipts, 1);
    // Told it was received, where.
    QVERIFY(
        StockBench::messageBar(receipt.page.get()).startsWith(QStringLiteral("تم الاستلام في: ")));
    const QList<RecordedRequest> posts = bench.server.requests("POST", receiveRoute);
    // If the first receipt was taken, the second press finishes without posting. If it was not,
    // the receipt is posted again with the same idempotency key, which marks it as a repeat of the
    // same request.
    QCOMPARE(posts.size(), recorded ? 1 : 2);
    if (!recorded)
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
}

// None of these replies may produce a usable receipt. They range from a plain 404 to answers with
// status 200 whose content cannot be accepted.
void TestReceiving::failedDetailsLoadIsFinal_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addRow("not found") << FakeReply::error(404, QStringLiteral("غير موجود"));
    // One line with an unreadable id fails the whole invoice. This is stricter than the pending
    // list, which just leaves out entries it cannot use.
    QTest::addRow("line id not a number") << FakeReply::ok(
        QJsonObject{{QStringLiteral("items"),
                     QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}}}});
    QTest::addRow("data not an object") << FakeReply::ok(QJsonArray{});
    // A complete, well-formed invoice from which the refused shapes are built, so that a rejection
    // is not caused by the invoice data itself.
    const QByteArray invoice(R"({"invoice_number":"PO-900","items":[{"id":1,"trade_name":"x"}]})");
    for (const RefusedReads::Shape &shape : RefusedReads::shapes(invoice))
        QTest::addRow("%s", shape.name) << FakeReply::raw(200, "application/json", shape.answer);
    // The invoice is complete, but a false status outweighs it and the load must fail.
    QTest::addRow("status false with the invoice")
        << FakeReply::raw(200, "application/json", R"({"status":false,"data":)" + invoice + '}');
}

void TestReceiving::failedDetailsLoadIsFinal()
{
    QFETCH(FakeReply, reply);
    StockBench bench;
    QVERIFY(bench.signInAndLoad());
    Receipt receipt(bench, QJsonArray{});
    // Has to come after the Receipt, whose constructor registers its own reply for this route, and
    // before waitReady(), which runs the event loop and lets the load complete.
    bench.server.on("GET", QStringLiteral("purchase-invoices/900"), reply);
    QVERIFY(receipt.waitReady());
    QCOMPARE(receipt.page->state(), ReceiveShipmentScreen::State::failed);
    // A failed page falls back to the general title, without an invoice number, even when the
    // reply contained one.
    QCOMPARE(receipt.page->title(), QStringLiteral("استلام شحنة"));
    QCOMPARE(receipt.page->failureText(), QStringLiteral("تعذر تحميل الفاتورة"));
    // With the confirm button hidden, an invoice that could not be read cannot be received.
    QVERIFY(!PosFind::child<PosPrimaryButton>(receipt.page, "receiveConfirm")->isVisible());
}

// Creates the application object and runs the slots. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestReceiving)
#include "tst_receiving.moc"
