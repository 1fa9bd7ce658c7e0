/*
 * Drives the checkout screen in a window against a fake server, to check holding and resuming an
 * invoice, the discount and notes dialogs, and choosing or creating a customer. Each test opens
 * its own PosTestBench, acts through the screen or a dialog, and compares the PosScreenState and,
 * where requests matter, what the server recorded. A reply that differs from the bench's usual
 * answer must be queued before the action that sends the request. Answers arrive through the event
 * loop, so the tests wait for a visible result with a time limit before they compare.
 */
#include "core/utils/posmoney.h"
#include "features/pos/customerpickerdialog.h"
#include "features/pos/discountdialog.h"
#include "features/pos/footerbar.h"
#include "features/pos/heldinvoicesdialog.h"
#include "features/pos/newcustomerdialog.h"
#include "features/pos/notesdialog.h"
#include "posfind.h"
#include "postestbench.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postoast.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>

namespace {

// Polls the window's children for up to 3 seconds until one of this type is open. On a timeout it
// returns null, so callers check the pointer with QVERIFY first; that macro returns without a
// value and cannot be used in here.
template<typename Dialog>
Dialog *openDialog(QWidget *window)
{
    Dialog *found = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            found = nullptr;
            for (Dialog *dialog : window->findChildren<Dialog *>()) {
                // A dialog closed earlier in the same test may still be a child of the window, so
                // being found is not enough.
                if (dialog->isOpen())
                    found = dialog;
            }
            return found != nullptr;
        },
        3000);
    return opened ? found : nullptr;
}

// Empty when no toast is showing, which lets the wait conditions call it before one has appeared.
QString toastText(QWidget *context)
{
    PosToast *toast = PosFeedback::currentToast(context);
    return toast ? toast->message() : QString();
}

// Name and barcode follow from the id, so 101 gives barcode 62810101. The unit factors are the
// same for all lines; only id, sale unit, price and quantity vary.
PosCartLine line(qint64 id, const char *unit, double price, double qty)
{
    PosCartLine l;
    l.productId = id;
    l.name = QStringLiteral("صنف %1").arg(id);
    l.barcode = QStringLiteral("62810%1").arg(id);
    l.saleUnit = QString::fromLatin1(unit);
    l.unitsPerStorage = 10;
    l.packsPerCarton = 5;
    l.storageUnit = QStringLiteral("علبة");
    l.baseUnit = QStringLiteral("شريط");
    l.cartonUnit = QStringLiteral("كارتون");
    l.unitCost = 20;
    l.unitPrice = price;
    l.qty = qty;
    return l;
}

// The invoice of the hold tests: two lines, a discount of 500, a note and a customer.
void fillInvoice(PosScreenState *state)
{
    // With the next line the subtotal is 2 × 15000 + 3 × 250 = 30750; less the discount of 500 the
    // total is 30250, the paid amount expected after a resume.
    state->addLine(line(101, "carton", 15000, 2));
    state->addLine(line(102, "base", 250, 3));
    state->setDiscountText(QStringLiteral("500"));
    // The leading space is deliberate test data: the notes have to come back untrimmed.
    state->setNotesText(QStringLiteral(" يعود بعد الظهر"));
    state->setCustomer(42, QStringLiteral("زينب علي"));
    // The payment method is not part of the invoice as held, so the hold test can check that it
    // outlives the reset.
    state->setPaymentMethod(QStringLiteral("card"));
    state->syncPaidToTotal(true);
}

// Text that does not parse to an object becomes an empty object, without an error.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

class TestPosHeld : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posheld")); }
    // Qt Test calls this before every test function and every data row, so no setting stored by
    // one run reaches the next.
    void init() { QSettings().clear(); }

    void holdThenResumeRestoresTheInvoice();
    void holdNeedsAnAcceptedAnswer_data();
    void holdNeedsAnAcceptedAnswer();
    void secondHoldWhileOneIsOnItsWayDoesNothing();
    void resumeIsAllOrNothing_data();
    void resumeIsAllOrNothing();
    void heldListShowsLabelsOrNumbers();

    void discountDialogRefusesANegativeAmount();
    void notesAreKeptAsTyped();

    void pickerSearchesChoosesAndClears();
    void newCustomerBecomesTheInvoiceCustomer();
};

// Follows one invoice all the way round: held, checked in the recorded request, reset on screen,
// then resumed from the list and compared with the copy of the cart taken before the hold.
void TestPosHeld::holdThenResumeRestoresTheInvoice()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    fillInvoice(state);
    const QList<PosCartLine> held = state->cart();

    bench.screen->hold();
    // The cart empties only once the hold is accepted, so this wait also ensures the request has
    // been recorded.
    QVERIFY(QTest::qWaitFor([&] { return state->cartEmpty(); }, 5000));
    const QList<RecordedRequest> holds
        = bench.server.requests("POST", QStringLiteral("sales/hold"));
    QCOMPARE(holds.size(), 1);
    const QJsonObject body = holds.first().jsonBody();
    // The label depends on the time of the run, so only its fixed beginning is compared; the full
    // text is taken from the body further down.
    QVERIFY(body.value(QLatin1String("label")).toString().startsWith(QStringLiteral("معلقة ")));
    const QJsonObject payload = body.value(QLatin1String("cart_payload")).toObject();
    QCOMPARE(payload.value(QLatin1String("items")).toArray().size(), 2);
    for (const QJsonValue &item : payload.value(QLatin1String("items")).toArray())
        QCOMPARE(item.toObject().size(), 14);
    // Searches the raw body because parsed JSON would not tell 500.0 from 500, nor show the order
    // of the keys.
    QVERIFY(holds.first().body.contains(R"("discount":500.0,"notes":" يعود بعد الظهر")"));
    QCOMPARE(payload.value(QLatin1String("pos_customer_id")).toInteger(), 42);
    QCOMPARE(payload.value(QLatin1String("customer_label")).toString(), QStringLiteral("زينب علي"));
    // The invoice reset; the payment method stays.
    QCOMPARE(state->discountText(), QStringLiteral("0"));
    QCOMPARE(state->notesText(), QString());
    QCOMPARE(state->customerId(), std::nullopt);
    QCOMPARE(state->paidText(), QString());
    QCOMPARE(state->paymentMethod(), QStringLiteral("card"));
    QCOMPARE(toastText(bench.screen), QStringLiteral("تم تعليق الفاتورة"));

    // Resumed over another line: that line goes, the held invoice comes back whole.
    state->addLine(line(140, "storage", 999, 1));
    bench.screen->resumeHeld();
    HeldInvoicesDialog *list = openDialog<HeldInvoicesDialog>(bench.window.get());
    QVERIFY(list);
    // Newest first: the one just held.
    QCOMPARE(list->cards()
                 ->card(PosFind::child<QListView>(list, "heldInvoicesList")->model()->index(0, 0))
                 .title.text,
             body.value(QLatin1String("label")).toString());
    list->choose(0);
    QVERIFY(QTest::qWaitFor([&] { return state->cart() == held; }, 5000));
    QCOMPARE(state->discountText(), QStringLiteral("500.0"));
    QCOMPARE(state->notesText(), QStringLiteral(" يعود بعد الظهر"));
    QCOMPARE(state->customerId(), std::optional<qint64>(42));
    QCOMPARE(PosFind::child<FooterBar>(bench.screen, "checkoutFooter")
                 ->customerText()
                 .contains(QStringLiteral("زينب علي")),
             true);
    // The paid amount is set again from the total: 30750 − 500 gives 30250. It counts as not
    // edited, although nothing of it was in the held payload.
    QCOMPARE(state->paidText(), PosMoney::plainAmount(state->total()));
    QCOMPARE(state->paidText(), QStringLiteral("30250"));
    QVERIFY(!state->paidEdited());
}

// Four ways for a hold to fail: a refusal inside a successful answer, a body of the wrong shape,
// an error status and a lost connection. All must lead to the same toast.
void TestPosHeld::holdNeedsAnAcceptedAnswer_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addRow("status false") << FakeReply::json(
        json(R"({"status":false,"message":"الخدمة غير متاحة"})"));
    QTest::addRow("not an object") << FakeReply::raw(200, "application/json", "[]");
    QTest::addRow("server error") << FakeReply::error(500, QStringLiteral("خطأ"));
    QTest::addRow("no answer") << FakeReply::dropped();
}

// Resetting before the server has accepted would lose the sale, so after the failure toast the
// cart, discount, customer and notes must be as they were.
void TestPosHeld::holdNeedsAnAcceptedAnswer()
{
    QFETCH(FakeReply, reply);
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    fillInvoice(state);
    const QList<PosCartLine> cart = state->cart();
    bench.server.enqueue("POST", QStringLiteral("sales/hold"), reply);
    bench.screen->hold();
    // Waiting for the toast matters: the state is also unchanged while the request is still under
    // way, so comparing earlier would prove nothing.
    QVERIFY(QTest::qWaitFor(
        [&] { return toastText(bench.screen) == QStringLiteral("تعذر تعليق الفاتورة"); }, 5000));
    QCOMPARE(state->cart(), cart);
    QCOMPARE(state->discountText(), QStringLiteral("500"));
    QCOMPARE(state->customerId(), std::optional<qint64>(42));
    QCOMPARE(state->notesText(), QStringLiteral(" يعود بعد الظهر"));
}

// Checks that calls to hold() are ignored while a request is pending, and that a failed request
// frees the screen for another try.
void TestPosHeld::secondHoldWhileOneIsOnItsWayDoesNothing()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    fillInvoice(state);
    // Only one failing reply is queued; the hold made after it gets the bench's usual answer and
    // succeeds.
    bench.server.enqueue("POST", QStringLiteral("sales/hold"), FakeReply::dropped(400));
    bench.screen->hold();
    // The first request must have reached the server, still unanswered, before the next two calls
    // are made.
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("POST", QStringLiteral("sales/hold")) == 1; }, 5000));
    bench.screen->hold();
    bench.screen->hold();
    QVERIFY(QTest::qWaitFor(
        [&] { return toastText(bench.screen) == QStringLiteral("تعذر تعليق الفاتورة"); }, 5000));
    // Counted after the first request has ended, so a repeat that was merely postponed until then
    // would most likely show up as well.
    QCOMPARE(bench.server.count("POST", QStringLiteral("sales/hold")), 1);
    // Once the answer is in, holding works again.
    bench.screen->hold();
    QVERIFY(QTest::qWaitFor([&] { return state->cartEmpty(); }, 5000));
    QCOMPARE(bench.server.count("POST", QStringLiteral("sales/hold")), 2);
}

// The first three rows are accepted by the server but hold a payload that cannot be read; the last
// two are failures of the request itself. The first row's good line and discount of 10 must not
// leak into the invoice.
void TestPosHeld::resumeIsAllOrNothing_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addRow("one bad line") << FakeReply::ok(json(R"({"cart_payload":{"items":[
        {"pos_product_id":5,"name":"جيد","quantity":2},{"name":"بلا رقم"}],"discount":10}})"));
    QTest::addRow("payload not an object")
        << FakeReply::ok(json(R"({"cart_payload":[{"pos_product_id":5}]})"));
    QTest::addRow("customer id as text") << FakeReply::ok(
        json(R"({"cart_payload":{"items":[{"pos_product_id":5}],"pos_customer_id":"x"}})"));
    QTest::addRow("refused") << FakeReply::json(json(R"({"status":false,"message":"مستأنفة"})"));
    QTest::addRow("server error") << FakeReply::error(500, QStringLiteral("خطأ"));
}

// The invoice on screen may be replaced only after the held one has been read in full. Here it is
// filled first, so a partial restore would show as a changed cart, discount, note or customer.
void TestPosHeld::resumeIsAllOrNothing()
{
    QFETCH(FakeReply, reply);
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    fillInvoice(state);
    const QList<PosCartLine> cart = state->cart();
    // Fixes the list to a single entry with id 9, so that choose(0) posts to the resume path for
    // which the row's reply is queued next.
    bench.server.enqueue("GET",
                         QStringLiteral("sales/held"),
                         FakeReply::ok(json(R"({"items":[{"id":9,"label":"معلقة 9:5"}]})")));
    bench.server.enqueue("POST", QStringLiteral("sales/held/9/resume"), reply);
    bench.screen->resumeHeld();
    HeldInvoicesDialog *list = openDialog<HeldInvoicesDialog>(bench.window.get());
    QVERIFY(list);
    list->choose(0);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return TestReading::messageBarText(bench.screen) == QStringLiteral("تعذر الاستئناف");
        },
        5000));
    QCOMPARE(state->cart(), cart);
    QCOMPARE(state->discountText(), QStringLiteral("500"));
    QCOMPARE(state->notesText(), QStringLiteral(" يعود بعد الظهر"));
    QCOMPARE(state->customerName(), std::optional<QString>(QStringLiteral("زينب علي")));
}

// Covers three things about the list: how entries are titled, that cancelling sends no resume, and
// that an empty list gives a message instead of a dialog.
void TestPosHeld::heldListShowsLabelsOrNumbers()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    // The first entry has no label and is titled by its number, 7; the second shows its own label.
    bench.server.enqueue("GET",
                         QStringLiteral("sales/held"),
                         FakeReply::ok(json(R"({"items":[{"id":7},{"id":8,"label":"أم علي"}]})")));
    bench.screen->resumeHeld();
    HeldInvoicesDialog *list = openDialog<HeldInvoicesDialog>(bench.window.get());
    QVERIFY(list);
    QAbstractItemModel *model = PosFind::child<QListView>(list, "heldInvoicesList")->model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(list->cards()->card(model->index(0, 0)).title.text, QStringLiteral("فاتورة #7"));
    QCOMPARE(list->cards()->card(model->index(1, 0)).title.text, QStringLiteral("أم علي"));
    // Cancelled: nothing is resumed.
    QTest::mouseClick(list->cancelButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !bench.screen->dialogOpen(); }, 3000));
    QCOMPARE(bench.server.count("POST", QStringLiteral("sales/held/7/resume")), 0);

    // Queued only now, because the earlier request for the list has used up the first reply.
    bench.server.enqueue(
        "GET", QStringLiteral("sales/held"), FakeReply::ok(json(R"({"items":[]})")));
    bench.screen->resumeHeld();
    QVERIFY(QTest::qWaitFor(
        [&] {
            return TestReading::messageBarText(bench.screen)
                   == QStringLiteral("لا توجد فواتير معلقة");
        },
        5000));
    // The message alone is not enough: an empty dialog opened beside it would also be wrong.
    QVERIFY(!bench.screen->dialogOpen());
}

// One dialog is taken through a refused amount and a corrected one, then a second is cancelled.
// The state may change only on the accepted confirm.
void TestPosHeld::discountDialogRefusesANegativeAmount()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    state->addLine(line(101, "storage", 3000, 1));
    state->syncPaidToTotal();
    state->setPaidText(QStringLiteral("5000"));
    // Marks the paid amount of 5000 as typed by the cashier, which gives the later check something
    // to undo: saving a discount must replace even an edited amount.
    state->setPaidEdited(true);

    bench.press(Qt::Key_F4);
    DiscountDialog *dialog = openDialog<DiscountDialog>(bench.window.get());
    QVERIFY(dialog);
    QLineEdit *edit = PosFind::child<PosFormField>(dialog, "discountField")->lineEdit();
    QCOMPARE(edit->text(), QStringLiteral("0"));
    // The field has the focus on opening, so an amount can be typed straight after F4.
    QCOMPARE(QApplication::focusWidget(), edit);
    edit->setText(QStringLiteral("-500"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The refusal has three effects checked here: the dialog stays open, the field shows an error,
    // and discount and total keep their values.
    QVERIFY(dialog->isOpen());
    QVERIFY(PosFind::child<PosFormField>(dialog, "discountField")->hasError());
    QCOMPARE(state->discountText(), QStringLiteral("0"));
    QCOMPARE(state->total(), 3000.0);

    // Mended: the warning goes, and a discount with a thousands comma is saved.
    edit->setText(QStringLiteral("1,500"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !bench.screen->dialogOpen(); }, 3000));
    // The text is kept with its comma, while the total reads it as a number: 3000 − 1500 = 1500.
    QCOMPARE(state->discountText(), QStringLiteral("1,500"));
    QCOMPARE(state->total(), 1500.0);
    // The typed paid amount gives way to the new total.
    QCOMPARE(state->paidText(), QStringLiteral("1500"));
    QVERIFY(!state->paidEdited());

    // Cancelled: nothing changes.
    bench.screen->editDiscount();
    // The pointer must be fetched again, since the earlier one belongs to the dialog that has
    // closed.
    dialog = openDialog<DiscountDialog>(bench.window.get());
    QVERIFY(dialog);
    PosFind::child<PosFormField>(dialog, "discountField")->lineEdit()->setText(QStringLiteral("9"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !bench.screen->dialogOpen(); }, 3000));
    QCOMPARE(state->discountText(), QStringLiteral("1,500"));
}

// Notes are saved without trimming and with their line break: the leading spaces and the trailing
// one are both expected back. The old note must be in the field first, so editing continues from
// it.
void TestPosHeld::notesAreKeptAsTyped()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    state->setNotesText(QStringLiteral("قديمة"));
    bench.screen->editNotes();
    NotesDialog *dialog = openDialog<NotesDialog>(bench.window.get());
    QVERIFY(dialog);
    QCOMPARE(PosFind::child<QPlainTextEdit>(dialog, "notesField")->toPlainText(),
             QStringLiteral("قديمة"));
    QCOMPARE(QApplication::focusWidget(), PosFind::child<QPlainTextEdit>(dialog, "notesField"));
    PosFind::child<QPlainTextEdit>(dialog, "notesField")
        ->setPlainText(QStringLiteral("  مريض سكري\nيعود غداً "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !bench.screen->dialogOpen(); }, 3000));
    QCOMPARE(state->notesText(), QStringLiteral("  مريض سكري\nيعود غداً "));
}

// Three visits to the picker: one searches and chooses, one cancels, one returns to the walk-in
// customer. They build on each other, as the second and third need the customer chosen in the
// first.
void TestPosHeld::pickerSearchesChoosesAndClears()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    bench.press(Qt::Key_F3);
    CustomerPickerDialog *picker = openDialog<CustomerPickerDialog>(bench.window.get());
    QVERIFY(picker);
    // The list loads after the dialog opens, so the row count below is meaningful only once
    // loading has ended.
    QVERIFY(QTest::qWaitFor(
        [&] { return !PosFind::child<PosListBody>(picker, "customerListBody")->isLoading(); },
        5000));
    QList<RecordedRequest> loads = bench.server.requests("GET", QStringLiteral("customers"));
    QCOMPARE(loads.size(), 1);
    // The first load sends no query at all, not an empty search parameter.
    QCOMPARE(loads.first().rawQuery, QByteArray());
    QCOMPARE(PosFind::child<PosListBody>(picker, "customerListBody")->model()->rowCount(), 4);
    // Typing alone does not search; Enter sends the trimmed text.
    PosFind::child<QLineEdit>(picker, "customerSearch")->insert(QStringLiteral("  زينب  "));
    QCOMPARE(bench.server.count("GET", QStringLiteral("customers")), 1);
    QTest::keyClick(PosFind::child<QLineEdit>(picker, "customerSearch"), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.server.count("GET", QStringLiteral("customers")) == 2; }, 5000));
    loads = bench.server.requests("GET", QStringLiteral("customers"));
    QCOMPARE(loads.last().queryValue(QStringLiteral("search")), QStringLiteral("زينب"));
    // The request being counted does not mean its answer is shown yet. Without this wait choose(0)
    // could act on the old list of four.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return PosFind::child<PosListBody>(picker, "customerListBody")->model()->rowCount()
                   == 1;
        },
        5000));
    picker->choose(0);
    QVERIFY(QTest::qWaitFor([&] { return !bench.screen->dialogOpen(); }, 3000));
    QCOMPARE(state->customerId(), std::optional<qint64>(42));
    QCOMPARE(state->customerName(), std::optional<QString>(QStringLiteral("زينب علي")));

    // Cancel keeps the customer.
    bench.screen->pickCustomer();
    picker = openDialog<CustomerPickerDialog>(bench.window.get());
    QVERIFY(picker);
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !bench.screen->dialogOpen(); }, 3000));
    QCOMPARE(state->customerId(), std::optional<qint64>(42));

    // "عميل عام" goes back to the walk-in customer.
    bench.screen->pickCustomer();
    picker = openDialog<CustomerPickerDialog>(bench.window.get());
    QVERIFY(picker);
    // The confirm button of this dialog does not confirm a selection: it clears the customer, and
    // a row is chosen through choose().
    QCOMPARE(picker->confirmButton()->text(), QStringLiteral("عميل عام"));
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !bench.screen->dialogOpen(); }, 3000));
    QCOMPARE(state->customerId(), std::nullopt);
    QCOMPARE(state->customerName(), std::nullopt);
    QCOMPARE(PosFind::child<FooterBar>(bench.screen, "checkoutFooter")
                 ->customerText()
                 .contains(QStringLiteral("عميل عام")),
             true);
}

// Creates customers from the picker four times, with a blank name, a server error, a success and
// an answer without data, and checks after each what became of the picker and the invoice's
// customer.
void TestPosHeld::newCustomerBecomesTheInvoiceCustomer()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    // Starting from customer 41 makes the outcomes distinguishable: a failure must leave 41, a
    // success must replace it.
    state->setCustomer(41, QStringLiteral("أحمد كريم"));
    bench.screen->pickCustomer();
    CustomerPickerDialog *picker = openDialog<CustomerPickerDialog>(bench.window.get());
    QVERIFY(picker);

    // Opens the form from the current picker, enters the name and saves by click or Return. It
    // reports problems as false because QVERIFY cannot return from a lambda with a result. True
    // means only that the form closed, not that a customer was created. The picker is captured by
    // reference, so later calls use the reopened one.
    const auto saveForm = [&](const QString &name, bool byReturn = false) {
        QTest::mouseClick(PosFind::child<PosTextButton>(picker, "newCustomerButton"),
                          Qt::LeftButton);
        NewCustomerDialog *form = openDialog<NewCustomerDialog>(bench.window.get());
        if (!form)
            return false;
        // The form has the focus, not the picker under it.
        if (QApplication::focusWidget()
            != PosFind::child<PosFormField>(form, "customerNameField")->lineEdit())
            return false;
        QLineEdit *nameEdit = PosFind::child<PosFormField>(form, "customerNameField")->lineEdit();
        nameEdit->insert(name);
        if (byReturn)
            QTest::keyClick(nameEdit, Qt::Key_Return);
        else
            QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return !form->isOpen(); }, 3000);
    };

    // A name of spaces sends nothing and says nothing; the picker stays.
    QVERIFY(saveForm(QStringLiteral("   ")));
    // No signal marks a request that is not sent, so a short wait gives a wrong one time to reach
    // the server before the count is read.
    QTest::qWait(50);
    QCOMPARE(bench.server.count("POST", QStringLiteral("customers")), 0);
    QVERIFY(picker->isOpen());

    // A failed creation keeps the picker open and says so.
    bench.server.enqueue("POST", QStringLiteral("customers"), FakeReply::error(500, {}));
    QVERIFY(saveForm(QStringLiteral("سعد")));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return TestReading::messageBarText(bench.screen) == QStringLiteral("تعذر إنشاء العميل");
        },
        5000));
    QVERIFY(picker->isOpen());
    QCOMPARE(state->customerId(), std::optional<qint64>(41));

    // A name alone: an empty telephone and address, no notes; the new customer is chosen.
    // Return in the name field saves, as "حفظ" does.
    QVERIFY(saveForm(QStringLiteral(" سعد "), true));
    QVERIFY(QTest::qWaitFor([&] { return !bench.screen->dialogOpen(); }, 5000));
    const QList<RecordedRequest> posts = bench.server.requests("POST", QStringLiteral("customers"));
    // One post from the failed attempt and one from this; the blank name added none.
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.last().body, QByteArray(R"({"name":"سعد","phone":"","address":""})"));
    // The id comes from the server's answer, and the name is the trimmed one.
    QCOMPARE(state->customerId(), std::optional<qint64>(45));
    QCOMPARE(state->customerName(), std::optional<QString>(QStringLiteral("سعد")));

    // An answer without data: the picker closes and the invoice has no customer.
    bench.screen->pickCustomer();
    picker = openDialog<CustomerPickerDialog>(bench.window.get());
    QVERIFY(picker);
    // Here the request succeeds but brings no id, so the customer set before, 45, must be cleared
    // and not kept as if it were the new one.
    bench.server.enqueue("POST", QStringLiteral("customers"), FakeReply::ok());
    QVERIFY(saveForm(QStringLiteral("ليلى")));
    QVERIFY(QTest::qWaitFor([&] { return !bench.screen->dialogOpen(); }, 5000));
    QCOMPARE(state->customerId(), std::nullopt);
    QCOMPARE(state->customerName(), std::nullopt);
}

// The tests need a full QApplication, which this macro creates, since they show widgets and read
// the focus.
QTEST_MAIN(TestPosHeld)
#include "tst_posheld.moc"
