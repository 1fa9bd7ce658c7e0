/*
 * Tests the checkout from the cart to the server's answer. The first tests check single steps
 * without a server: the exact JSON body, the choice between offline queue and refusal, and the
 * balance shown in the panel. The others drive a whole screen through SaleBench, pressing F12
 * against a fake server whose replies they enqueue beforehand, then look at the cart, the toast,
 * the recorded requests and the offline queue. A sale ends in a celebration, in the queue or back
 * in the unchanged cart. Since posts run asynchronously, the tests wait on the screen's submitting
 * flag before they judge the result.
 */
#include "core/api/posapi.h"
#include "core/services/offlinesyncservice.h"
#include "features/pos/actionbtn.h"
#include "features/pos/customerpickerdialog.h"
#include "features/pos/paymentmethodchip.h"
#include "features/pos/paymentpanel.h"
#include "features/pos/possaledraft.h"
#include "features/pos/salesubmission.h"
#include "features/pos/topactions.h"
#include "features/shift/openshiftdialog.h"
#include "pdftools.h"
#include "posfind.h"
#include "postestbench.h"
#include "privatecups.h"
#include "shared/widgets/poscelebrationdialog.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/postoast.h"
#include "testenvironment.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

namespace {

// No sale unit is set here, and the bodies expected below say "storage", so that is what a line
// starts with. The name carries the id, which lets the printed receipt be searched for 101 and
// 102.
PosCartLine line(qint64 id, double price, double qty = 1, double discount = 0)
{
    PosCartLine cartLine;
    cartLine.productId = id;
    cartLine.name = QStringLiteral("صنف %1").arg(id);
    cartLine.storageUnit = QStringLiteral("علبة");
    cartLine.baseUnit = QStringLiteral("شريط");
    cartLine.cartonUnit = QStringLiteral("كارتون");
    cartLine.unitPrice = price;
    cartLine.qty = qty;
    cartLine.lineDiscount = discount;
    return cartLine;
}

// Gives an empty string when no toast is up, so a comparison fails with a readable message instead
// of crashing on a null pointer.
QString toastText(QWidget *context)
{
    PosToast *toast = PosFeedback::currentToast(context);
    return toast ? toast->message() : QString();
}

// The checkout with an open shift and a cart of one line of 17500.
struct SaleBench : PosTestBench
{
    // Printing after a sale has tests of its own; these sales print nothing.
    SaleBench()
    {
        server.on("GET",
                  QStringLiteral("settings"),
                  FakeReply::ok(QJsonObject{{QStringLiteral("auto_print_enabled"), false}}));
    }

    // Pass false to leave the shift closed. The order matters: the screen has to be open before
    // its state can take a line. A false result means the window did not open, and callers wrap
    // the call in QVERIFY to stop there.
    bool openWithCart(bool shift = true)
    {
        if (!open(false))
            return false;
        if (shift)
            auth()->setOpenShift(QJsonObject{{QStringLiteral("id"), 501}});
        screen->state()->addLine(line(101, 17500));
        return true;
    }

    // Counts the sales posts that reached the fake server, whatever it answered.
    int posts() const { return server.count("POST", QStringLiteral("sales")); }

    // Null until a sale has been accepted. It is looked up on every call instead of being kept, so
    // no pointer to a closed dialog is held here.
    PosCelebrationDialog *celebration() const
    {
        return window->findChild<PosCelebrationDialog *>();
    }

    // Waits for the sale's celebration and closes it.
    bool closeCelebration()
    {
        // Tests for the dialog first and for isOpen() second, because the predicate also runs
        // before the dialog exists. After five seconds it gives up and returns false.
        if (!QTest::qWaitFor([this] { return celebration() && celebration()->isOpen(); }, 5000))
            return false;
        // The tests still read the title and message through celebration() right after this, so
        // the dialog object must outlive its dismissal for that moment.
        celebration()->dismiss();
        return true;
    }
};

} // namespace

class TestPosSale : public QObject
{
    Q_OBJECT

private slots:
    // The scheduler starts before anything asks CUPS for its server, which the library keeps.
    void initTestCase()
    {
        // The environment is prepared ahead of the scheduler. A scheduler that does not start
        // fails nothing here; the result is kept so that the printing test alone is skipped.
        TestEnvironment::prepare(QStringLiteral("tst_possale"));
        m_cupsStarted = m_cups.start();
    }
    // Qt Test calls this before each test function and each data row, so settings stored by one
    // sale cannot leak into the next.
    void init() { QSettings().clear(); }

    void bodyByMethod_data();
    void bodyByMethod();
    void bodyBranchAndLineFields_data();
    void bodyBranchAndLineFields();
    void offlinePathOnlyWithoutAUsableAnswer_data();
    void offlinePathOnlyWithoutAUsableAnswer();
    void panelShowsTheBalance_data();
    void panelShowsTheBalance();

    void acceptedSaleResetsCelebratesAndRefreshesTheShift();
    void twiceF12PostsOnce();
    void emptyCartStopsAfterTheShiftGate();
    void timedOutPostIsQueuedWithItsBytes();
    void statusFalseChangesNothing();
    void paidAmountBeyondAFilsIsRefused_data();
    void paidAmountBeyondAFilsIsRefused();
    void creditStaysCreditWithoutACustomer();
    void acceptedSaleIsPrintedAsItWasSold();

    void refusalIsNotQueued();
    void unsavedSaleKeepsTheInvoice();
    void cartIsLockedWhileThePostRuns();
    void failedPostIsQueuedAfterThePageIsGone();

private:
    PrivateCups m_cups;
    // Set once in initTestCase and read by the printing test, which skips when it is false.
    bool m_cupsStarted = false;
};

void TestPosSale::bodyByMethod_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("customer");
    // The end of the body, from payment_method on. The part before it is the same for all rows and
    // is added in bodyByMethod.
    QTest::addColumn<QByteArray>("tail");

    const QByteArray notes = R"("customer_notes":null})";
    // The amount sent is capped at what is due: 20,000 typed for a total of 17500 is sent as
    // 17500, and the change of 2,500 is not in the body.
    QTest::addRow("cash, 20000 typed")
        << "cash"
        << "20,000"
        << ""
        << QByteArray(R"("payment_method":"cash","amount_paid":17500.0,"cash_amount":17500.0,)")
               + notes;
    QTest::addRow("card")
        << "card"
        << ""
        << ""
        << QByteArray(R"("payment_method":"card","amount_paid":17500.0,"card_amount":17500.0,)")
               + notes;
    // What cash does not cover goes to the card: 17500 - 10000 = 7500.
    QTest::addRow("mixed, 10000")
        << "mixed"
        << "10000"
        << ""
        << QByteArray(
               R"("payment_method":"mixed","amount_paid":17500.0,"cash_amount":10000.0,"card_amount":7500.0,)")
               + notes;
    // Cash above the total is capped at 17500, so the card part is 0 and never negative.
    QTest::addRow("mixed, 20000")
        << "mixed"
        << "20000"
        << ""
        << QByteArray(
               R"("payment_method":"mixed","amount_paid":17500.0,"cash_amount":17500.0,"card_amount":0.0,)")
               + notes;
    QTest::addRow("partial 5000, customer 42")
        << "partial"
        << "5000"
        << "42"
        << QByteArray(
               R"("payment_method":"partial","amount_paid":5000.0,"pos_customer_id":42,"cash_amount":5000.0,)")
               + notes;
    // An empty paid field counts as paid in full, even for a partial payment.
    QTest::addRow("partial, paid empty")
        << "partial"
        << ""
        << "42"
        << QByteArray(
               R"("payment_method":"partial","amount_paid":17500.0,"pos_customer_id":42,"cash_amount":17500.0,)")
               + notes;
    // The typed 3000 is ignored on credit. cash_amount is written as 0 here, not 0.0 as the other
    // amounts are, and the comparison is by bytes, so the difference counts.
    QTest::addRow("credit")
        << "credit"
        << "3000"
        << "42"
        << QByteArray(
               R"("payment_method":"credit","amount_paid":0.0,"pos_customer_id":42,"cash_amount":0,)")
               + notes;
}

void TestPosSale::bodyByMethod()
{
    QFETCH(QString, method);
    QFETCH(QString, paid);
    QFETCH(QString, customer);
    QFETCH(QByteArray, tail);

    PosScreenState state;
    state.addLine(line(101, 17500));
    state.setPaymentMethod(method);
    state.setPaidText(paid);
    // Notes of blanks only must be sent as null, which is what every tail expects.
    state.setNotesText(QStringLiteral("   "));
    // Only rows with a customer set one; in the others pos_customer_id must be absent altogether,
    // not null.
    if (!customer.isEmpty())
        state.setCustomer(customer.toLongLong(), QStringLiteral("أحمد"));

    const QByteArray head
        = R"({"items":[{"pos_product_id":101,"quantity":1.0,"sale_unit":"storage","unit_price":17500.0}],"discount":0.0,)";
    // Compares bytes, so the order of the keys and the ".0" of the amounts are part of the rule. A
    // change in either fails here even if the JSON means the same.
    QCOMPARE(PosSaleDraft::bodyOf(state, {}).toJson(), head + tail);
}

void TestPosSale::bodyBranchAndLineFields_data()
{
    QTest::addColumn<QJsonObject>("branchFields");
    QTest::addColumn<QByteArray>("expected");

    // The branch fields come last, after the notes, and an empty object adds nothing to the body.
    QTest::addRow("no branch") << QJsonObject() << QByteArray(R"("customer_notes":"بدون سكر"})");
    QTest::addRow("current branch")
        << QJsonObject{{QStringLiteral("pos_pharmacy_branch_id"), 3}}
        << QByteArray(R"("customer_notes":"بدون سكر","pos_pharmacy_branch_id":3})");
}

void TestPosSale::bodyBranchAndLineFields()
{
    QFETCH(QJsonObject, branchFields);
    QFETCH(QByteArray, expected);

    PosScreenState state;
    // 250 is the line discount. The second line has none and a fractional quantity, so it must
    // carry 1.5 and no discount key.
    state.addLine(line(101, 1000, 2, 250));
    state.addLine(line(102, 500, 1.5));
    state.setDiscountText(QStringLiteral("1,000"));
    // The blanks around the note are trimmed in the body.
    state.setNotesText(QStringLiteral("  بدون سكر "));
    const QByteArray json = PosSaleDraft::bodyOf(state, branchFields).toJson();
    // A line discount only where there is one; the invoice discount read leniently.
    QVERIFY(json.startsWith(
        R"({"items":[{"pos_product_id":101,"quantity":2.0,"sale_unit":"storage","unit_price":1000.0,"discount":250.0},{"pos_product_id":102,"quantity":1.5,"sale_unit":"storage","unit_price":500.0}],"discount":1000.0,)"));
    // Only the start and the end are compared; the payment fields between them are covered by
    // bodyByMethod. On a failure the whole body is printed.
    QVERIFY2(json.endsWith(expected), json.constData());
}

void TestPosSale::offlinePathOnlyWithoutAUsableAnswer_data()
{
    QTest::addColumn<PosApiError>("error");
    QTest::addColumn<bool>("offline");

    using K = PosErrorKind;
    // In the first three rows no answer came back, so whether the server took the sale is unknown.
    // The status is 0 because there was none.
    QTest::addRow("time-out") << PosApiError::requestError(K::receiveTimeout, 0, {}, {}) << true;
    QTest::addRow("no connection")
        << PosApiError::requestError(K::connectionFailure, 0, {}, {}) << true;
    QTest::addRow("dropped after send")
        << PosApiError::requestError(K::droppedAfterSend, 0, {}, {}) << true;
    QTest::addRow("500") << PosApiError::requestError(K::errorStatus, 500, {}, {}) << true;
    QTest::addRow("503") << PosApiError::requestError(K::errorStatus, 503, {}, {}) << true;
    // A 200 whose body is not a JSON object cannot confirm the sale, so it is treated like no
    // answer at all.
    QTest::addRow("not an object") << PosApiError::typeError(200, {}) << true;
    // With a 4xx the server did answer, and the sale goes back to the cashier instead of waiting
    // in the queue.
    QTest::addRow("422") << PosApiError::requestError(K::errorStatus, 422, {}, {}) << false;
    QTest::addRow("403") << PosApiError::requestError(K::errorStatus, 403, {}, {}) << false;
    QTest::addRow("401") << PosApiError::requestError(K::errorStatus, 401, {}, {}) << false;
    // A 200 whose status is false: the server read the sale and did not take it.
    QTest::addRow("refused") << PosApiError::refusal(
        QJsonObject{{QStringLiteral("status"), false}}, {}, {})
                             << false;
}

void TestPosSale::offlinePathOnlyWithoutAUsableAnswer()
{
    QFETCH(PosApiError, error);
    QFETCH(bool, offline);
    QCOMPARE(SaleSubmission::takesOfflinePath(error), offline);
}

void TestPosSale::panelShowsTheBalance_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hint");

    // 20,000 - 17,500 = 2,500 to give back.
    QTest::addRow("cash, change") << "cash"
                                  << "20,000"
                                  << "change" << QStringLiteral("الباقي للزبون: 2,500 د.ع")
                                  << false;
    // An empty field counts as the exact amount, so the change is 0 rather than the whole total
    // remaining.
    QTest::addRow("cash, empty") << "cash"
                                 << ""
                                 << "change" << QStringLiteral("الباقي للزبون: 0 د.ع") << false;
    QTest::addRow("mixed, remaining")
        << "mixed"
        << "10000"
        << "remaining" << QStringLiteral("المتبقي: 7,500 د.ع") << false;
    // 17,500 - 5,000 = 12,500 stays open. Partial and credit expect the customer hint, because the
    // model in the test has no customer.
    QTest::addRow("partial, remaining")
        << "partial"
        << "5000"
        << "remaining" << QStringLiteral("المتبقي: 12,500 د.ع") << true;
    // The typed 5000 plays no part: on credit the whole amount is owed.
    QTest::addRow("credit") << "credit"
                            << "5000"
                            << "credit" << QStringLiteral("بيع آجل — كامل المبلغ على ذمة العميل")
                            << true;
}

void TestPosSale::panelShowsTheBalance()
{
    QFETCH(QString, method);
    QFETCH(QString, paid);
    QFETCH(QString, state);
    QFETCH(QString, text);
    QFETCH(bool, hint);

    PosScreenState model;
    model.addLine(line(101, 17500));
    model.setPaymentMethod(method);
    model.setPaidText(paid);
    PaymentPanel panel;
    panel.render(model, false);
    QCOMPARE(panel.balanceState(), state);
    QCOMPARE(panel.balanceText(), text);
    QCOMPARE(panel.totalText(), QStringLiteral("17,500 د.ع"));
    QCOMPARE(panel.dueText(), QStringLiteral("المستحق: 17,500 د.ع"));
    QCOMPARE(panel.customerHint().isEmpty(), !hint);
    QVERIFY(panel.methodChip(method)->isSelected());
    // The button keeps its action even when the customer hint is showing; the missing customer is
    // dealt with after the press, as creditStaysCreditWithoutACustomer shows.
    QVERIFY(panel.checkoutButton()->hasOnPressed());
}

void TestPosSale::acceptedSaleResetsCelebratesAndRefreshesTheShift()
{
    SaleBench bench;
    QVERIFY(bench.openWithCart());
    PosScreenState *state = bench.screen->state();
    // A method other than cash, so that the check after the sale can tell a kept method from a
    // reset one.
    state->setPaymentMethod(QStringLiteral("mixed"));
    state->setNotesText(QStringLiteral("ملاحظة"));
    // No reply is enqueued, so the bench's standing answer is used, which supplies INV-9001.
    bench.press(Qt::Key_F12);
    QVERIFY(bench.closeCelebration());
    QCOMPARE(bench.celebration()->title(), QStringLiteral("تمت عملية البيع"));
    // The invoice number isolated, so it is read before the amount.
    QCOMPARE(bench.celebration()->message(),
             QStringLiteral("فاتورة \u2066INV-9001\u2069 — 17,500 د.ع"));
    QVERIFY(state->cartEmpty());
    QCOMPARE(state->notesText(), QString());
    QCOMPARE(state->discountText(), QStringLiteral("0"));
    // The payment method outlives the reset, unlike the cart, the notes and the discount.
    QCOMPARE(state->paymentMethod(), QStringLiteral("mixed"));
    QCOMPARE(state->lastInvoiceNumber(), std::optional<QString>(QStringLiteral("INV-9001")));
    // After the dialog: the shift is asked again, and the checkout is free.
    QTRY_VERIFY(!state->submitting());
    QVERIFY(bench.server.count("GET", QStringLiteral("shifts/current")) >= 1);
    QCOMPARE(bench.registry->offlineSync()->queue().size(), 0);
    // The key went with the post.
    QVERIFY(!bench.server.requests("POST", QStringLiteral("sales"))
                 .first()
                 .header("Idempotency-Key")
                 .isEmpty());
}

void TestPosSale::twiceF12PostsOnce()
{
    SaleBench bench;
    QVERIFY(bench.openWithCart());
    // The delay of 150 ms keeps the first post running while the second attempts are made; an
    // instant reply could finish the sale before them.
    bench.server.enqueue(
        "POST",
        QStringLiteral("sales"),
        FakeReply::ok(QJsonObject{{QStringLiteral("invoice_number"), QStringLiteral("A-1")}})
            .delayed(150));
    bench.press(Qt::Key_F12);
    QTRY_VERIFY(bench.screen->state()->submitting());
    QCOMPARE(PosFind::child<PaymentPanel>(bench.screen, "paymentPanel")->checkoutButton()->text(),
             QStringLiteral("جارٍ الإتمام..."));
    bench.press(Qt::Key_F12);
    // Emits the panel's signal directly, going past the button, so the guard must sit in the code
    // that handles the request and not just in the button's look.
    emit PosFind::child<PaymentPanel>(bench.screen, "paymentPanel")->checkoutRequested();
    QVERIFY(bench.closeCelebration());
    // And during the celebration, too.
    QCOMPARE(bench.posts(), 1);
}

void TestPosSale::emptyCartStopsAfterTheShiftGate()
{
    SaleBench bench;
    QVERIFY(bench.open(false));
    // No shift: the dialog is offered first, even on an empty cart.
    bench.press(Qt::Key_F12);
    QTRY_VERIFY(bench.window->findChild<OpenShiftDialog *>());
    QTRY_VERIFY(bench.window->findChild<OpenShiftDialog *>()->isOpen());
    bench.window->findChild<OpenShiftDialog *>()->dismiss();
    // Waits until the screen has noticed the dialog closing, so the next F12 starts from the bare
    // screen.
    QTRY_VERIFY(!bench.screen->dialogOpen());
    // With a shift: nothing at all.
    bench.auth()->setOpenShift(QJsonObject{{QStringLiteral("id"), 501}});
    bench.press(Qt::Key_F12);
    // Nothing is expected to happen, so there is no condition to wait for; 50 ms gives an unwanted
    // post time to show.
    QTest::qWait(50);
    QCOMPARE(bench.posts(), 0);
    QVERIFY(!bench.screen->state()->submitting());
}

void TestPosSale::timedOutPostIsQueuedWithItsBytes()
{
    SaleBench bench;
    QVERIFY(bench.openWithCart());
    // Copies the current timeouts and shortens the receive one alone to 200 ms, so the hanging
    // reply below ends quickly while connecting and sending keep their limits.
    PosApi::Timeouts timeouts = bench.registry->api()->timeouts();
    timeouts.receive = std::chrono::milliseconds(200);
    bench.registry->api()->setTimeouts(timeouts);
    // Stands for an earlier sale. A queued sale has no invoice number from the server yet, so this
    // one must still be there afterwards.
    bench.screen->state()->setLastInvoiceNumber(QStringLiteral("INV-77"));
    bench.screen->state()->setDiscountText(QStringLiteral("500"));
    bench.screen->state()->setCustomer(5, QStringLiteral("أحمد"));
    bench.server.enqueue("POST", QStringLiteral("sales"), FakeReply::hang());
    bench.press(Qt::Key_F12);
    QTRY_VERIFY_WITH_TIMEOUT(!bench.screen->state()->submitting(), 5000);

    OfflineSyncService *offline = bench.registry->offlineSync();
    QCOMPARE(offline->queue().size(), 1);
    const RecordedRequest posted = bench.server.requests("POST", QStringLiteral("sales")).first();
    // The queued payload must match the sent bytes and carry the same key. Only then can the
    // server recognise the replay as the same sale if it did receive the first post.
    QCOMPARE(offline->queue().first().payload.toJson(), posted.body);
    QCOMPARE(offline->queue().first().idempotencyKey,
             QString::fromUtf8(posted.header("Idempotency-Key")));
    QCOMPARE(offline->state(), SyncState::offline);
    PosScreenState *state = bench.screen->state();
    // For the cashier a queued sale is over: cart, discount and customer are cleared as after an
    // accepted one.
    QVERIFY(state->cartEmpty());
    QCOMPARE(state->discountText(), QStringLiteral("0"));
    QVERIFY(!state->customerId());
    QCOMPARE(state->lastInvoiceNumber(), std::optional<QString>(QStringLiteral("INV-77")));
    PosToast *toast = PosFeedback::currentToast(bench.screen);
    QVERIFY(toast);
    QCOMPARE(toast->message(), SaleSubmission::queuedText());
    QCOMPARE(toast->actionLabel(), QStringLiteral("حسناً"));
    // The hung request is still open on the server's side, so it is closed before the bench goes
    // away.
    bench.server.closeAllConnections();
}

void TestPosSale::statusFalseChangesNothing()
{
    SaleBench bench;
    QVERIFY(bench.openWithCart());
    // A typed amount shows whether the form was left alone: a reset would lose it.
    bench.screen->state()->setPaidText(QStringLiteral("20000"));
    bench.server.enqueue("POST",
                         QStringLiteral("sales"),
                         FakeReply::json({{QStringLiteral("status"), false},
                                          {QStringLiteral("message"), QStringLiteral("لا")}}));
    bench.press(Qt::Key_F12);
    // Both conditions are needed, because submitting is also false before the sale has begun.
    QTRY_VERIFY(bench.posts() == 1 && !bench.screen->state()->submitting());
    QCOMPARE(bench.screen->state()->cart().size(), 1);
    QCOMPARE(bench.screen->state()->paidText(), QStringLiteral("20000"));
    QCOMPARE(PosFind::child<PaymentPanel>(bench.screen, "paymentPanel")->checkoutButton()->text(),
             QStringLiteral("إتمام البيع"));
    // No toast appears, although the reply carries a message. Compare refusalIsNotQueued, where
    // the cashier does get to see an error.
    QVERIFY(!PosFeedback::currentToast(bench.screen));
    QCOMPARE(bench.registry->offlineSync()->queue().size(), 0);
}

void TestPosSale::paidAmountBeyondAFilsIsRefused_data()
{
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("error");
    QTest::addRow("1e308") << QStringLiteral("1e308") << QStringLiteral("القيمة كبيرة جداً");
    // Near 1.2e19 neighbouring doubles are 2048 apart, so the typed digits cannot be kept. 1e308
    // fails for the same reason, while inf is no amount at all and gets another message.
    QTest::addRow("twenty digits")
        << QStringLiteral("12345678901234567890") << QStringLiteral("القيمة كبيرة جداً");
    QTest::addRow("inf") << QStringLiteral("inf") << QStringLiteral("أدخل مبلغاً صالحاً");
}

// A paid amount that no double holds to the fils is refused under its field: the sale is
// not posted (it was posted as paid in full and celebrated as "فاتورة 0 د.ع").
void TestPosSale::paidAmountBeyondAFilsIsRefused()
{
    QFETCH(QString, paid);
    QFETCH(QString, error);
    SaleBench bench;
    QVERIFY(bench.openWithCart());
    bench.screen->state()->setPaidText(paid);
    PosFormField *field = PosFind::child<PaymentPanel>(bench.screen, "paymentPanel")->paidField();
    // The text is set on the state and reaches the field from there; the key is pressed only once
    // the field shows it.
    QTRY_COMPARE(field->text(), paid);
    bench.press(Qt::Key_F12);
    QTRY_COMPARE(field->error(), error);
    // Leaves time for a post that should not come before the count is taken as 0.
    QTest::qWait(200);
    QCOMPARE(bench.posts(), 0);
    QVERIFY(!bench.screen->state()->submitting());
    QCOMPARE(bench.screen->state()->cart().size(), 1);
}

void TestPosSale::creditStaysCreditWithoutACustomer()
{
    SaleBench bench;
    QVERIFY(bench.openWithCart());
    PosScreenState *state = bench.screen->state();
    state->setPaymentMethod(QStringLiteral("credit"));
    // No customer, and the customer picker is closed without a choice: no post.
    bench.press(Qt::Key_F12);
    CustomerPickerDialog *picker = nullptr;
    // The assignment inside the condition runs at each poll, so picker holds the dialog as soon as
    // it exists.
    QTRY_VERIFY((picker = bench.screen->window()->findChild<CustomerPickerDialog *>()));
    picker->dismiss();
    // Closing the picker must release the checkout, otherwise the second F12 below would be
    // swallowed as a repeat.
    QTRY_VERIFY(!state->submitting());
    QCOMPARE(toastText(bench.screen),
             QStringLiteral("اختر عميلاً للبيع الآجل أو الدفع الجزئي (F3)"));
    QCOMPARE(bench.posts(), 0);
    state->setCustomer(42, QStringLiteral("أحمد"));
    bench.press(Qt::Key_F12);
    QVERIFY(bench.closeCelebration());
    QTRY_VERIFY(!state->submitting());
    // The method stays on credit, but the customer is dropped, so the next credit sale has to ask
    // again and cannot land on the previous account.
    QCOMPARE(state->paymentMethod(), QStringLiteral("credit"));
    QVERIFY(!state->customerId());
    QCOMPARE(bench.server.requests("POST", QStringLiteral("sales"))
                 .first()
                 .jsonBody()
                 .value(QStringLiteral("pos_customer_id"))
                 .toInteger(),
             42);
}

void TestPosSale::acceptedSaleIsPrintedAsItWasSold()
{
    if (!m_cupsStarted)
        QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + m_cups.why()));
    PrivateCups &cups = m_cups;
    QVERIFY(cups.addCaptureQueue(QStringLiteral("POS-80")));
    SaleBench bench;
    // Takes the place of the settings reply given in the SaleBench constructor, which switched
    // printing off. auto_print_enabled is left out here, and the sale is printed all the same.
    bench.server.on("GET",
                    QStringLiteral("settings"),
                    FakeReply::ok(QJsonObject{
                        {QStringLiteral("receipt_printer_name"), QStringLiteral("POS-80")},
                        {QStringLiteral("print_medication_instructions"), false}}));
    QVERIFY(bench.openWithCart());
    PosScreenState *state = bench.screen->state();
    // Adds 2 * 2500 = 5000 to the 17500 of the bench's cart, which makes the 22,500 looked for on
    // the paper.
    state->addLine(line(102, 2500, 2));
    bench.press(Qt::Key_F12);
    QVERIFY(bench.closeCelebration());
    // The cart is already empty: the paper shows what was sold, and the checkout is busy
    // until the printing is over.
    QVERIFY(state->cartEmpty());
    // Checked right after the celebration closes, without waiting: the flag has to span the
    // printing too, so it is not released in between.
    QVERIFY(state->submitting());
    QTRY_VERIFY_WITH_TIMEOUT(!state->submitting(), 10000);
    const QList<PrivateCups::Job> jobs = cups.waitForJobs(QStringLiteral("POS-80"), 1);
    QCOMPARE(jobs.size(), 1);
    // Searches the text of the captured PDF for the invoice number, both items, both quantities
    // and the total; the emptied cart could supply none of them.
    const QString receipt = PdfTools::text(jobs.at(0).pdf);
    for (const QString &expected : {QStringLiteral("INV-9001"),
                                    QStringLiteral("101"),
                                    QStringLiteral("102"),
                                    QStringLiteral("x1.0"),
                                    QStringLiteral("x2.0"),
                                    QStringLiteral("22,500")})
        QVERIFY2(receipt.contains(expected), qPrintable(expected + QLatin1Char('\n') + receipt));
    // The scheduler belongs to the whole class, so the queue is removed from it when this test
    // ends.
    cups.removeAllQueues();
}

void TestPosSale::refusalIsNotQueued()
{
    SaleBench bench;
    QVERIFY(bench.openWithCart());
    // The note is what sets this sale apart from an ordinary one: the bench's server answers it
    // with a refusal, so no reply is enqueued.
    bench.screen->state()->setNotesText(QStringLiteral("#رفض"));
    bench.press(Qt::Key_F12);
    QTRY_VERIFY(bench.posts() == 1 && !bench.screen->state()->submitting());
    QCOMPARE(bench.registry->offlineSync()->queue().size(), 0);
    // A refusal is an answer, so the service must not be marked offline because of it.
    QVERIFY(bench.registry->offlineSync()->state() != SyncState::offline);
    QCOMPARE(bench.screen->state()->cart().size(), 1);
    QCOMPARE(bench.screen->state()->notesText(), QStringLiteral("#رفض"));
    PosToast *toast = PosFeedback::currentToast(bench.screen);
    QVERIFY(toast);
    QCOMPARE(toast->kind(), PosToastKind::error);
    QCOMPARE(toast->message(), QStringLiteral("الكمية المطلوبة غير متوفرة في المخزون."));
}

void TestPosSale::unsavedSaleKeepsTheInvoice()
{
    SaleBench bench;
    QVERIFY(bench.openWithCart());
    // The branch scope is in before the first post, so both posts carry the same body.
    QTRY_VERIFY(bench.registry->branches()->loaded());
    // Every write of the queue now reports failure, as on a full disk. The writer stays in place
    // for the rest of the test, so the second sale shows that a failing store does not stop a sale
    // the server accepts.
    bench.registry->offlineSync()->setWriter([](QFile &, const QByteArray &) { return false; });
    bench.screen->state()->setDiscountText(QStringLiteral("500"));
    // The connection drops without an answer, which would normally send the sale to the queue.
    bench.server.enqueue("POST", QStringLiteral("sales"), FakeReply::dropped());
    bench.press(Qt::Key_F12);
    QTRY_VERIFY(!bench.screen->state()->submitting());
    // With neither an answer nor a stored copy, the cart is the only record left of the sale, so
    // it must not be cleared.
    QCOMPARE(bench.screen->state()->cart().size(), 1);
    QCOMPARE(bench.screen->state()->discountText(), QStringLiteral("500"));
    PosToast *toast = PosFeedback::currentToast(bench.screen);
    QVERIFY(toast);
    QCOMPARE(toast->message(), SaleSubmission::notStoredText());
    QCOMPARE(toast->kind(), PosToastKind::error);
    QVERIFY(!toast->actionLabel().isEmpty()); // stays until dismissed
    // Said to be kept nowhere, so it is not replayed from memory either ...
    QCOMPARE(bench.registry->offlineSync()->queue().size(), 0);
    // ... and the same sale sent again carries the first post's key: had that post reached
    // the server, the sale is still recorded once.
    bench.press(Qt::Key_F12);
    QVERIFY(bench.closeCelebration());
    QTRY_VERIFY(!bench.screen->state()->submitting());
    const QList<RecordedRequest> posts = bench.server.requests("POST", QStringLiteral("sales"));
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
}

void TestPosSale::cartIsLockedWhileThePostRuns()
{
    SaleBench bench;
    QVERIFY(bench.openWithCart());
    // The 300 ms leave room for all the refused actions below to be tried while the post is still
    // running.
    bench.server.enqueue(
        "POST",
        QStringLiteral("sales"),
        FakeReply::ok(QJsonObject{{QStringLiteral("invoice_number"), QStringLiteral("A-2")}})
            .delayed(300));
    bench.press(Qt::Key_F12);
    PosScreenState *state = bench.screen->state();
    QTRY_VERIFY(state->cartLocked());
    // A scan (or a tap on a product), a quantity change, Delete and Escape are refused.
    bench.screen->addProduct(
        QJsonDocument::fromJson(R"({"id":105,"trade_name":"شاش","selling_price":750})").object());
    QCOMPARE(toastText(bench.screen), PosScreen::lockedText());
    // Called on the state itself, so the lock has to hold there and not only in the widgets. The
    // quantity must still be 1 afterwards.
    state->changeQuantity(0, 5);
    bench.press(Qt::Key_Delete);
    bench.press(Qt::Key_Escape);
    QCOMPARE(state->cart().size(), 1);
    QCOMPARE(state->cart().first().qty, 1.0);
    // Holding the invoice would empty the cart as well, so that action is switched off during the
    // post.
    QVERIFY(!PosFind::child<ActionBtn>(PosFind::child<PaymentPanel>(bench.screen, "paymentPanel"),
                                       "paymentHold")
                 ->actionAvailable());
    QVERIFY(bench.closeCelebration());
    // What was celebrated is what was posted, and the cart works again.
    QCOMPARE(bench.celebration()->message(), QStringLiteral("فاتورة \u2066A-2\u2069 — 17,500 د.ع"));
    // Checked without waiting: the lock has to be gone by the time the celebration has closed.
    QVERIFY(!state->cartLocked());
    QVERIFY(state->addLine(line(105, 750)) >= 0);
}

void TestPosSale::failedPostIsQueuedAfterThePageIsGone()
{
    SaleBench bench;
    QVERIFY(bench.openWithCart());
    // Drops the connection only after 150 ms, so the screen can be deleted while the post is still
    // under way.
    bench.server.enqueue("POST", QStringLiteral("sales"), FakeReply::dropped(150));
    bench.press(Qt::Key_F12);
    QTRY_VERIFY(bench.screen->state()->submitting());
    // The pointer is cleared at once because the bench would otherwise keep the address of a
    // deleted screen.
    delete bench.screen;
    bench.screen = nullptr;
    OfflineSyncService *offline = bench.registry->offlineSync();
    // Queued ahead of its post, and held back from the replay while the post runs.
    QCOMPARE(offline->queue().size(), 1);
    // The in-flight mark keeps the replay from sending the same sale a second time beside the
    // running post.
    QVERIFY(offline->hasSaleInFlight());
    QTRY_COMPARE(offline->state(), SyncState::offline);
    // Still one entry: the failed post leaves the sale that was queued ahead of it and does not
    // add another.
    QCOMPARE(offline->queue().size(), 1);
    QVERIFY(!offline->hasSaleInFlight());
    // The toast is looked up on the window, since the screen that started the sale no longer
    // exists to show it.
    QCOMPARE(toastText(bench.window.get()), SaleSubmission::queuedText());
}

// These tests build widgets, so they need the full application object, unlike the product offer
// tests, which run without a GUI.
QTEST_MAIN(TestPosSale)
#include "tst_possale.moc"
