/*
 * Drives the supplier payment form from opening to its answer, and checks the exact requests that
 * reach a scripted server. A form loads suppliers and the chosen supplier's invoices, spreads the
 * typed amount over them or takes typed shares, validates, posts, and then answers its opener.
 * SupplierFormBench holds the window, registry and server for one test; its listen() collects the
 * answers, and replies must be queued before the action that uses them. The last third covers lost
 * answers, where the form must not record one payment twice: it resends under the same key, looks
 * the payment up, or asks the cashier.
 */
#include "animationwait.h"
#include "core/api/poserrortext.h"
#include "core/api/poswriteintent.h"
#include "core/theme/postheme.h"
#include "core/utils/posdate.h"
#include "core/utils/posmoney.h"
#include "core/utils/postext.h"
#include "features/suppliers/supplierforms.h"
#include "features/suppliers/supplierpaymentscreen.h"
#include "posfind.h"
#include "refusedreads.h"
#include "shared/widgets/posbusybutton.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posdatefield.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posmoneyfield.h"
#include "shared/widgets/posswitch.h"
#include "shared/widgets/postextbutton.h"
#include "supplierformbench.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The form's date is left at its default, the current day, so the expected bodies hold a %1 that
// is filled with this when the test runs.
QString today()
{
    return PosDate::toServer(QDate::currentDate());
}

// Builds open invoices from pairs of id and due amount, numbered after their id: {7, 40} becomes
// invoice "F-7" owing 40. The order of the pairs is kept, and it matters, since the automatic
// spread fills invoices in the order they arrive.
QList<QJsonObject> invoiceRows(std::initializer_list<std::pair<qint64, double>> dues)
{
    QList<QJsonObject> rows;
    for (const auto &[id, due] : dues)
        rows.append({{QStringLiteral("id"), id},
                     {QStringLiteral("invoice_number"), QStringLiteral("F-%1").arg(id)},
                     {QStringLiteral("amount_due"), due}});
    return rows;
}

// Wraps the rows in the "items" list that the form expects from a successful read, with no paging
// information.
FakeReply invoicesAnswer(const QList<QJsonObject> &rows)
{
    QJsonArray items;
    for (const QJsonObject &row : rows)
        items.append(row);
    return FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
}

// The payment form of supplier 22, loaded, with `amount` typed and `reference` when given.
SupplierPaymentScreen *
openTyped(SupplierFormBench &bench, const QString &amount, const QString &reference = QString())
{
    // listen() hands the form back after hooking up its answer, so bench.answers and bench.answer
    // are meaningful for forms opened through this helper.
    auto *form
        = bench.listen(SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 22));
    // Returns null where a test would use QVERIFY, because that macro leaves the function with a
    // bare return and cannot be used where a value is due. Callers verify the pointer instead.
    if (!SupplierFormBench::waitLoaded(form))
        return nullptr;
    // The text is set on the inner line edit, as typing would leave it, so the form's own parsing
    // of commas and bad input is exercised.
    PosFind::child<PosMoneyField>(form, "paymentAmountField")->lineEdit()->setText(amount);
    if (!reference.isEmpty())
        PosFind::child<QLineEdit>(form, "paymentReference")->setText(reference);
    return form;
}

} // namespace

class TestSupplierPaymentScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_supplierpaymentscreen")); }

    void savesTheBodyInOrder_data();
    void savesTheBodyInOrder();
    void previewSpreadsOverSeveralInvoices();
    void previewTurnedOffIsSentAsTyped();
    void preselectedSupplierNotListedStaysChosen();
    void sharesMustAddUp_data();
    void sharesMustAddUp();
    void refusesBeforeSending_data();
    void refusesBeforeSending();
    void answersTheOpener_data();
    void answersTheOpener();
    void supplierChangeDropsTheOtherSuppliersInvoices();
    void saveWaitsForTheChosenSuppliersInvoices();
    void refusedInvoiceReadArmsNoPayment_data();
    void refusedInvoiceReadArmsNoPayment();
    void savingCannotBeDismissed();
    void refusedSaveKeepsTheForm_data();
    void refusedSaveKeepsTheForm();
    void retryAfterALostAnswerIsRecordedOnce_data();
    void retryAfterALostAnswerIsRecordedOnce();
    void paymentNotOnTheFirstOfSeveralPagesIsAskedAbout();
    void recordedPaymentWithAReferenceIsFound();
    void refusedPaymentGetsANewKey();
    void demoFailsWhenAsked_data();
    void demoFailsWhenAsked();
};

// Each body is compared as text, so the order of the keys and the ".0" on whole amounts are part
// of what is checked.
void TestSupplierPaymentScreen::savesTheBodyInOrder_data()
{
    QTest::addColumn<qint64>("supplier");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QStringList>("shares"); // empty: the automatic spread
    QTest::addColumn<QString>("body");

    // With the automatic spread no allocations are sent at all; dividing the amount is left to the
    // server. Blank notes disappear from the body, while the reference loses its surrounding
    // spaces.
    QTest::addRow("automatic spread, reference trimmed, blank notes left out")
        << qint64(21) << QStringLiteral("1,200,000") << QStringLiteral("  TR-77 ")
        << QStringLiteral("   ") << QStringList()
        << QStringLiteral(R"({"pos_supplier_id":21,"amount":1200000.0,"payment_date":"%1",)"
                          R"("reference_number":"TR-77"})");
    // The shares add up to the amount, 620,000 + 96,250 = 716,250, which the form demands before
    // it sends. One is typed with a comma and one without, to show that both are read.
    QTest::addRow("typed shares sent without their invoice numbers")
        << qint64(22) << QStringLiteral("716250") << QString() << QStringLiteral(" نقداً ")
        << QStringList{QStringLiteral("620,000"), QStringLiteral("96250")}
        << QStringLiteral(R"({"pos_supplier_id":22,"amount":716250.0,"payment_date":"%1",)"
                          R"("notes":"نقداً","allocations":[)"
                          R"({"pos_purchase_invoice_id":5201,"allocated_amount":620000.0},)"
                          R"({"pos_purchase_invoice_id":5202,"allocated_amount":96250.0}]})");
    // The second invoice gets neither a zero nor a null: its entry is left out of the list. The
    // half in 620000.5 shows that fractions survive the way from the field to the body.
    QTest::addRow("a share left empty is not sent")
        << qint64(22) << QStringLiteral("620000.5") << QString() << QString()
        << QStringList{QStringLiteral("620000.5"), QString()}
        << QStringLiteral(R"({"pos_supplier_id":22,"amount":620000.5,"payment_date":"%1",)"
                          R"("allocations":[)"
                          R"({"pos_purchase_invoice_id":5201,"allocated_amount":620000.5}]})");
}

void TestSupplierPaymentScreen::savesTheBodyInOrder()
{
    QFETCH(qint64, supplier);
    QFETCH(QString, amount);
    QFETCH(QString, reference);
    QFETCH(QString, notes);
    QFETCH(QStringList, shares);
    QFETCH(QString, body);
    // The demo refuses shares above what an invoice owes; this row checks only the body.
    SupplierFormBench bench;
    bench.server.enqueue("POST", QStringLiteral("supplier-payments"), FakeReply::ok());
    auto *form = bench.listen(
        SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), supplier));
    QVERIFY(SupplierFormBench::waitLoaded(form));
    // waitLoaded() also returns true when the invoices could not be read, so their arrival is
    // checked separately before the test relies on them.
    QVERIFY(form->invoicesLoaded());

    PosFind::child<PosMoneyField>(form, "paymentAmountField")->lineEdit()->setText(amount);
    PosFind::child<QLineEdit>(form, "paymentReference")->setText(reference);
    PosFind::child<QLineEdit>(form, "paymentNotes")->setText(notes);
    if (!shares.isEmpty()) {
        // The share fields are disabled while the automatic spread is on, so the switch has to be
        // turned off before anything can be typed into them.
        QTest::mouseClick(PosFind::child<PosSwitch>(form, "paymentFifo"), Qt::LeftButton);
        QVERIFY(!form->isFifo());
        for (int i = 0; i < shares.size(); ++i) {
            // Shares are given by position and fields are found by invoice id, so the id is taken
            // from the form's own list at that position.
            const qint64 id = form->invoices().at(i).value(QLatin1String("id")).toInteger();
            QLineEdit *field = form->allocationField(id);
            QVERIFY(field && field->isEnabled());
            field->setText(shares.at(i));
        }
    }
    QTest::mouseClick(PosFind::child<PosBusyButton>(form, "posFormSave"), Qt::LeftButton);

    // The request leaves asynchronously, so the count is polled. Only once it has reached 1 is
    // there a body to read.
    QTRY_COMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 1);
    QCOMPARE(QString::fromUtf8(bench.posted(QStringLiteral("supplier-payments"))),
             body.arg(today()));
    QTRY_COMPARE(bench.answers, 1);
    QCOMPARE(bench.answer, std::optional<bool>(true));
    QCOMPARE(bench.toast(), SupplierPaymentScreen::savedText());
}

void TestSupplierPaymentScreen::previewSpreadsOverSeveralInvoices()
{
    SupplierFormBench bench;
    auto *form = SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 21);
    QVERIFY(SupplierFormBench::waitLoaded(form));
    // Supplier 21 owes 250,000, 840,500 and 395,750 on its open invoices, in that order.
    QCOMPARE(form->invoices().size(), 3);
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("1,200,000"));
    // The amount is used up in list order: 1,200,000 − 250,000 − 840,500 leaves 109,500 for the
    // third invoice, less than the 395,750 it owes. The preview writes plain numbers with a
    // decimal part and no commas, and its fields cannot be edited.
    QCOMPARE(form->allocationField(5101)->text(), QStringLiteral("250000.0"));
    QCOMPARE(form->allocationField(5102)->text(), QStringLiteral("840500.0"));
    QCOMPARE(form->allocationField(5103)->text(), QStringLiteral("109500.0"));
    QVERIFY(!form->allocationField(5101)->isEnabled());
    QCOMPARE(PosFind::child<QLabel>(form, "paymentAllocated")->text(),
             QStringLiteral("الموزّع: ") + SupplierForms::moneyText(1200000));
    QCOMPARE(PosFind::child<QLabel>(form, "paymentRemaining")->text(),
             QStringLiteral("المتبقي: ") + SupplierForms::moneyText(0));

    // Above every due: each invoice takes its whole due and the rest shows.
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("1500000"));
    // All three dues together are 1,486,250, so 1,500,000 leaves 13,750 that belongs to no
    // invoice. No share may exceed its due, and the leftover is highlighted in the accent colour.
    QCOMPARE(form->allocationField(5103)->text(), QStringLiteral("395750.0"));
    QCOMPARE(PosFind::child<QLabel>(form, "paymentRemaining")->text(),
             QStringLiteral("المتبقي: ") + SupplierForms::moneyText(13750));
    QCOMPARE(
        PosFind::child<QLabel>(form, "paymentRemaining")->palette().color(QPalette::WindowText),
        PosTheme::colors().accentText);
    // An amount that reads as nothing empties the preview.
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("abc"));
    // The earlier shares must go as well. If they stayed, the form would show a spread for an
    // amount that no longer exists.
    QCOMPARE(form->allocationField(5101)->text(), QString());
}

void TestSupplierPaymentScreen::previewTurnedOffIsSentAsTyped()
{
    SupplierFormBench bench;
    auto *form
        = bench.listen(SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 21));
    QVERIFY(SupplierFormBench::waitLoaded(form));
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("300000"));
    form->setFifo(false);
    // The typed shares start from the last preview, "250000.0" read back as 250000.
    QCOMPARE(form->allocationField(5102)->text(), QStringLiteral("50000.0"));
    QTest::mouseClick(PosFind::child<PosBusyButton>(form, "posFormSave"), Qt::LeftButton);
    QTRY_COMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 1);
    // Only the tail of the body is compared, since the fields before it are covered by
    // savesTheBodyInOrder().
    QVERIFY(
        bench.posted(QStringLiteral("supplier-payments"))
            .endsWith(
                R"("allocations":[{"pos_purchase_invoice_id":5101,"allocated_amount":250000.0},)"
                R"({"pos_purchase_invoice_id":5102,"allocated_amount":50000.0}]})"));
    QTRY_COMPARE(bench.answer, std::optional<bool>(true));
}

// A form can be opened for a supplier that the choice list does not contain. Dropping the choice
// would make the cashier pick another one, so the combo box gets an entry built from the id alone.
void TestSupplierPaymentScreen::preselectedSupplierNotListedStaysChosen()
{
    SupplierFormBench bench;
    // Supplier 25 is inactive: the list of active suppliers leaves it out.
    auto *form = SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 25);
    QVERIFY(SupplierFormBench::waitLoaded(form));
    // The list itself stays at its four suppliers; the extra entry exists in the combo box but not
    // in suppliers().
    QCOMPARE(form->suppliers().size(), 4);
    QCOMPARE(form->chosenSupplier(), std::optional<qint64>(25));
    QCOMPARE(PosFind::child<QComboBox>(form, "paymentSupplier")->currentData().toLongLong(),
             qint64(25));
    // The expected text goes through posIsolateLtr() because the form wraps the number in
    // direction marks, and a plain "25" would not match.
    QCOMPARE(PosFind::child<QComboBox>(form, "paymentSupplier")->currentText(),
             QStringLiteral("المورد رقم ") + posIsolateLtr(QStringLiteral("25")));
    QCOMPARE(form->invoices().size(), 1);

    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("300000"));
    form->save();
    QTRY_COMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 1);
    QVERIFY(
        bench.posted(QStringLiteral("supplier-payments")).startsWith(R"({"pos_supplier_id":25,)"));
    // This form was not passed to listen(), so the success message is what shows that the save
    // finished.
    QTRY_COMPARE(bench.toast(), SupplierPaymentScreen::savedText());
}

void TestSupplierPaymentScreen::sharesMustAddUp_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("refusal"); // empty: sent
    // 60 + 39.99 = 99.99, so the shares differ from the amount of 100 by 0.01, and that much is
    // tolerated. The next row differs by 0.02 and is refused.
    QTest::addRow("a cent short is accepted")
        << QStringLiteral("60") << QStringLiteral("39.99") << QString();
    QTest::addRow("two cents short") << QStringLiteral("60") << QStringLiteral("39.98")
                                     << SupplierPaymentScreen::unbalancedText(0.02);
    // 60 + 50 = 110 exceeds the amount by 10. The difference is taken as amount minus shares, so
    // it is reported with its sign, as −10.
    QTest::addRow("over the amount") << QStringLiteral("60") << QStringLiteral("50")
                                     << SupplierPaymentScreen::unbalancedText(-10);
    QTest::addRow("nothing typed")
        << QString() << QStringLiteral("0") << SupplierPaymentScreen::noSharesText();
    // A negative share is ignored, not added up. The cashier is therefore told that no shares were
    // given, and sees no difference of 200.
    QTest::addRow("only negative")
        << QStringLiteral("-100") << QString() << SupplierPaymentScreen::noSharesText();
    // Invoice 7 owes 40 and is given 100. The form checks the sum alone, so this goes out; whether
    // a share may exceed a due is for the server to decide.
    QTest::addRow("above a due, adding up") << QStringLiteral("100") << QString() << QString();
}

void TestSupplierPaymentScreen::sharesMustAddUp()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, refusal);
    SupplierFormBench bench;
    // The pattern stands for any supplier id. Dues of 40 and 80 against an amount of 100 first
    // give a preview of 40 and 60, which the typed texts then replace.
    bench.server.on("GET",
                    QStringLiteral("suppliers/*/invoices"),
                    invoicesAnswer(invoiceRows({{7, 40}, {8, 80}})));
    bench.server.enqueue("POST", QStringLiteral("supplier-payments"), FakeReply::ok());
    auto *form
        = bench.listen(SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 21));
    QVERIFY(SupplierFormBench::waitLoaded(form));
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("100"));
    form->setFifo(false);
    form->allocationField(7)->setText(first);
    form->allocationField(8)->setText(second);
    form->save();

    if (refusal.isEmpty()) {
        QTRY_COMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 1);
        QTRY_COMPARE(bench.answer, std::optional<bool>(true));
        return;
    }
    QCOMPARE(bench.toast(), refusal);
    // Zero requests would be true straight after save() even if one were about to leave, so the
    // event loop gets a moment before the count.
    QTest::qWait(50);
    QCOMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 0);
    QVERIFY(form->isOpen());
    // A refusal must leave the typed shares alone, so the cashier can correct one without entering
    // the rest again.
    QCOMPARE(form->allocationField(7)->text(), first);
}

void TestSupplierPaymentScreen::refusesBeforeSending_data()
{
    QTest::addColumn<std::optional<qint64>>("supplier");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("refusal");
    // A typed constant is needed here, because the value streamed into a row must have exactly the
    // column's type and std::nullopt would not.
    const std::optional<qint64> none;
    // The amount is valid in this row, so the refusal can only come from the missing supplier.
    QTest::addRow("no supplier, whatever the amount")
        << none << QStringLiteral("5000") << SupplierChoice::chooseText();
    QTest::addRow("empty amount") << std::optional<qint64>(21) << QString()
                                  << SupplierPaymentScreen::invalidAmountText();
    QTest::addRow("zero") << std::optional<qint64>(21) << QStringLiteral("0")
                          << SupplierPaymentScreen::invalidAmountText();
    QTest::addRow("negative") << std::optional<qint64>(21) << QStringLiteral("-5")
                              << SupplierPaymentScreen::invalidAmountText();
    QTest::addRow("not a number") << std::optional<qint64>(21) << QStringLiteral("abc")
                                  << SupplierPaymentScreen::invalidAmountText();
}

void TestSupplierPaymentScreen::refusesBeforeSending()
{
    QFETCH(std::optional<qint64>, supplier);
    QFETCH(QString, amount);
    QFETCH(QString, refusal);
    SupplierFormBench bench;
    auto *form = SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), supplier);
    QVERIFY(SupplierFormBench::waitLoaded(form));
    PosFind::child<PosMoneyField>(form, "paymentAmountField")->lineEdit()->setText(amount);
    QTest::mouseClick(PosFind::child<PosBusyButton>(form, "posFormSave"), Qt::LeftButton);
    QCOMPARE(bench.toast(), refusal);
    // A bad amount is reported twice, in the toast and at the field itself. The check is skipped
    // for the missing supplier, where the amount is not at fault.
    if (refusal == SupplierPaymentScreen::invalidAmountText())
        QCOMPARE(PosFind::child<PosMoneyField>(form, "paymentAmountField")->error(), refusal);
    QTest::qWait(50);
    QCOMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 0);
    QVERIFY(form->isOpen());
    // The window's first toast, and still above the form once the frame has passed.
    QVERIFY(bench.toastAbove(form));
}

// An opener can tell three endings apart: true after a save, false when the form was closed by its
// own buttons, and no value when it was dismissed by Escape or a tap outside.
void TestSupplierPaymentScreen::answersTheOpener_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<std::optional<bool>>("answer");
    QTest::addRow("saved") << QStringLiteral("save") << std::optional<bool>(true);
    QTest::addRow("cancel") << QStringLiteral("cancel") << std::optional<bool>(false);
    QTest::addRow("close button") << QStringLiteral("close") << std::optional<bool>(false);
    QTest::addRow("escape") << QStringLiteral("escape") << std::optional<bool>();
    QTest::addRow("barrier") << QStringLiteral("barrier") << std::optional<bool>();
}

void TestSupplierPaymentScreen::answersTheOpener()
{
    QFETCH(QString, how);
    QFETCH(std::optional<bool>, answer);
    SupplierFormBench bench;
    auto *form
        = bench.listen(SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 22));
    QVERIFY(SupplierFormBench::waitLoaded(form));
    // The clicks and the tap on the barrier depend on where things are on screen, so the form has
    // to be at rest first.
    QVERIFY(AnimationWait::over(form));
    // The amount is typed for all five endings, so the four that do not save also prove that a
    // form filled in and left sends nothing.
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("1000"));
    if (how == QLatin1String("save"))
        QTest::mouseClick(PosFind::child<PosBusyButton>(form, "posFormSave"), Qt::LeftButton);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(PosFind::child<PosTextButton>(form, "posFormCancel"), Qt::LeftButton);
    else if (how == QLatin1String("close"))
        QTest::mouseClick(PosFind::child<PosIconButton>(form, "posFormClose"), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        SupplierFormBench::pressEscape(form);
    else
        SupplierFormBench::tapBarrier(form);
    QTRY_COMPARE(bench.answers, 1);
    QCOMPARE(bench.answer, answer);
    // Closing could signal a second time, for example once from the button and once from the
    // dialog going away. The wait gives such an extra answer time to show up in the count.
    QTest::qWait(50);
    QCOMPARE(bench.answers, 1);
    // A missing answer counts as false here, so one request is expected for the saved row and none
    // for the other four.
    QCOMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")),
             answer.value_or(false) ? 1 : 0);
}

void TestSupplierPaymentScreen::supplierChangeDropsTheOtherSuppliersInvoices()
{
    SupplierFormBench bench;
    // Supplier 21's invoices arrive late, after supplier 22 has been chosen and answered.
    bench.server.enqueue("GET",
                         QStringLiteral("suppliers/*/invoices"),
                         invoicesAnswer(invoiceRows({{5101, 250000}})));
    auto *form = SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 21);
    QVERIFY(SupplierFormBench::waitLoaded(form));
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("1000"));
    // Typed shares are used because they are the dangerous leftover: a share kept from the
    // previous supplier would be sent against an invoice that is not the new supplier's.
    form->setFifo(false);
    QVERIFY(form->allocationField(5101));
    form->allocationField(5101)->setText(QStringLiteral("1000"));

    // This reply will belong to supplier 23. It reuses invoice id 5101 on purpose, so if it were
    // accepted after the next choice, a field for 5101 would reappear.
    bench.server.enqueue("GET",
                         QStringLiteral("suppliers/*/invoices"),
                         invoicesAnswer(invoiceRows({{5101, 250000}})).delayed(300));
    form->chooseSupplier(23);
    // At once: no invoice, no share of the previous supplier is left to save against.
    QVERIFY(form->invoices().isEmpty());
    QVERIFY(!form->allocationField(5101));
    QVERIFY(form->manualAllocations().isEmpty());
    QVERIFY(PosFind::child<QWidget>(form, "paymentInvoicesWaiting")->isVisibleTo(form));
    // Chosen while the delayed read is still running. The new read answers first, so the form must
    // remember which choice a reply belongs to.
    form->chooseSupplier(22);
    QTRY_VERIFY(form->invoicesLoaded());
    QCOMPARE(form->invoices().size(), 2);
    QVERIFY(form->allocationField(5201));
    // The late answer of the earlier choice changes nothing.
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("suppliers/*/invoices")));
    QCOMPARE(form->chosenSupplier(), std::optional<qint64>(22));
    QCOMPARE(form->invoices().size(), 2);
    QVERIFY(!form->allocationField(5101));
}

// The automatic spread needs the invoices as much as typed shares do, so a save is refused while
// they are loading and after they failed. Each state has its own message, because one asks the
// cashier to wait and the other to try again.
void TestSupplierPaymentScreen::saveWaitsForTheChosenSuppliersInvoices()
{
    SupplierFormBench bench;
    auto *form = SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 21);
    QVERIFY(SupplierFormBench::waitLoaded(form));
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("1000"));

    bench.server.enqueue(
        "GET", QStringLiteral("suppliers/*/invoices"), FakeReply::error(500, QStringLiteral("x")));
    form->chooseSupplier(22);
    // Called in the same turn as the choice, before any reply can be handled, so the form is
    // certain to be waiting still.
    form->save();
    QCOMPARE(bench.toast(), SupplierPaymentScreen::invoicesPendingText());
    QTRY_VERIFY(PosFind::child<QWidget>(form, "paymentInvoicesFailed")->isVisibleTo(form));
    form->save();
    QCOMPARE(bench.toast(), SupplierPaymentScreen::invoicesFailedText());
    QCOMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 0);

    // Trying again loads them, and the payment can go.
    QTest::mouseClick(
        PosFind::child<QWidget>(form, "paymentInvoicesFailed")->findChild<PosTextButton *>(),
        Qt::LeftButton);
    // The queued error was used up by the first read, so the second one gets the server's ordinary
    // list.
    QTRY_VERIFY(form->invoicesLoaded());
    // The amount typed before the supplier was changed is not typed again: it survives the change
    // and the failed read.
    form->save();
    QTRY_COMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 1);
    QVERIFY(
        bench.posted(QStringLiteral("supplier-payments")).startsWith(R"({"pos_supplier_id":22,)"));
}

void TestSupplierPaymentScreen::refusedInvoiceReadArmsNoPayment_data()
{
    // The body handed over names one invoice owing 40. The rows made from it hold the bytes the
    // server will answer with, and the test fetches them as "answer".
    RefusedReads::addRows(R"({"items":[{"id":7,"invoice_number":"F-7","amount_due":40}]})");
}

// A refused or malformed read of the supplier's invoices is a failure, not "no invoices": the
// automatic spread over none would record the payment against none of its real invoices.
void TestSupplierPaymentScreen::refusedInvoiceReadArmsNoPayment()
{
    QFETCH(QByteArray, answer);
    SupplierFormBench bench;
    RefusedReads::serve(bench.server, "GET", QStringLiteral("suppliers/*/invoices"), answer);
    auto *form = SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 21);
    // Loading counts as finished although the invoices failed, so the form is usable and the
    // failure has to be seen in the checks that follow.
    QVERIFY(SupplierFormBench::waitLoaded(form));
    // The tag is compared with a QByteArray so that the characters are compared; two plain C
    // strings would compare their addresses. A well-formed refusal shows the server's own message,
    // and the other rows show the general text for an unreadable answer.
    QCOMPARE(bench.toast(),
             QTest::currentDataTag() == QByteArray("status false")
                 ? RefusedReads::message()
                 : PosErrorText::unreadableAnswerText());
    QVERIFY(PosFind::child<QWidget>(form, "paymentInvoicesFailed")->isVisibleTo(form));
    // Showing both would contradict itself: the empty state states as a fact that the supplier
    // owes nothing, and after a failed read that is unknown.
    QVERIFY(!PosFind::child<PosEmptyState>(form, "paymentNoInvoices")->isVisibleTo(form));
    QVERIFY(!form->invoicesLoaded());
    QVERIFY(form->invoices().isEmpty());

    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("1000"));
    form->save();
    QCOMPARE(bench.toast(), SupplierPaymentScreen::invoicesFailedText());
    QTest::qWait(50);
    QCOMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 0);
    QVERIFY(form->isOpen());
}

void TestSupplierPaymentScreen::savingCannotBeDismissed()
{
    SupplierFormBench bench;
    // The reply is held for 400 ms, which gives the test a window in which the form is surely
    // saving.
    bench.server.enqueue("POST",
                         QStringLiteral("supplier-payments"),
                         FakeReply::ok(QJsonObject(), QStringLiteral("ok")).delayed(400));
    auto *form
        = bench.listen(SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 22));
    QVERIFY(SupplierFormBench::waitLoaded(form));
    QVERIFY(AnimationWait::over(form));
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("1000"));
    QTest::mouseClick(PosFind::child<PosBusyButton>(form, "posFormSave"), Qt::LeftButton);
    // True as soon as the click returns. The state has to be set before the request goes out, or a
    // quick second press could slip in between.
    QVERIFY(form->isSaving());
    QVERIFY(!PosFind::child<PosIconButton>(form, "posFormClose")->isEnabled());
    QVERIFY(!PosFind::child<PosTextButton>(form, "posFormCancel")->isEnabled());
    QVERIFY(!PosFind::child<PosBusyButton>(form, "posFormSave")->isEnabled());

    // Each way out is tried in turn, past the disabled buttons as well: Escape, the barrier, and
    // the close button's click(), which Qt ignores on a disabled button. Leaving now would hide
    // whether the payment was recorded.
    SupplierFormBench::pressEscape(form);
    SupplierFormBench::tapBarrier(form);
    PosFind::child<PosIconButton>(form, "posFormClose")->click();
    form->save(); // a second press posts nothing more
    // Shorter than the 400 ms delay, so the form is still saving when it is found open and
    // unanswered.
    QTest::qWait(100);
    QVERIFY(form->isOpen());
    QCOMPARE(bench.answers, 0);

    QTRY_COMPARE(bench.answers, 1);
    QCOMPARE(bench.answer, std::optional<bool>(true));
    QCOMPARE(bench.toast(), SupplierPaymentScreen::savedText());
    // Still one request after the reply: the second save() was dropped, not postponed until the
    // first had finished.
    QCOMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 1);
}

void TestSupplierPaymentScreen::refusedSaveKeepsTheForm_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("toast");
    // An HTTP success is not enough: the body's status decides, and its message is shown as the
    // server wrote it.
    QTest::addRow("status false with a message")
        << FakeReply::json(QJsonObject{{QStringLiteral("status"), false},
                                       {QStringLiteral("message"), QStringLiteral("الخزنة مغلقة")}})
        << QStringLiteral("الخزنة مغلقة");
    QTest::addRow("status false without a message")
        << FakeReply::json(QJsonObject{{QStringLiteral("status"), false}})
        << QStringLiteral("تعذر الحفظ، حاول مرة أخرى");
    // A body without a status is treated as a refusal. Taking it for success would close the form
    // on a payment nobody confirmed.
    QTest::addRow("no status at all")
        << FakeReply::json(QJsonObject{}) << QStringLiteral("تعذر الحفظ، حاول مرة أخرى");
    // The message for the field is preferred to the general one beside it, since it tells the
    // cashier what to change.
    QTest::addRow("refused field")
        << FakeReply::error(422,
                            QStringLiteral("بيانات غير صالحة"),
                            QJsonObject{{QStringLiteral("amount"),
                                         QJsonArray{QStringLiteral("المبلغ أكبر من الرصيد")}}})
        << QStringLiteral("المبلغ أكبر من الرصيد");
    // The connection is cut after the request was sent, so the outcome is unknown. This text must
    // differ from a refusal, because the payment may have been recorded.
    QTest::addRow("no answer") << FakeReply::dropped() << PosErrorText::resetAfterSendText();
}

void TestSupplierPaymentScreen::refusedSaveKeepsTheForm()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, toast);
    SupplierFormBench bench;
    bench.server.enqueue("POST", QStringLiteral("supplier-payments"), reply);
    auto *form = openTyped(bench, QStringLiteral("1000"), QStringLiteral("R-1"));
    QVERIFY(form);
    form->save();
    QTRY_VERIFY(!form->isSaving());
    QCOMPARE(bench.toast(), toast);
    QVERIFY(form->isOpen());
    // The opener hears nothing after a failure; an answer of false would tell it that the form had
    // been closed.
    QCOMPARE(bench.answers, 0);
    QCOMPARE(PosFind::child<PosMoneyField>(form, "paymentAmountField")->lineEdit()->text(),
             QStringLiteral("1000"));
    QCOMPARE(PosFind::child<QLineEdit>(form, "paymentReference")->text(), QStringLiteral("R-1"));
    QVERIFY(PosFind::child<PosBusyButton>(form, "posFormSave")->isEnabled());
}

void TestSupplierPaymentScreen::retryAfterALostAnswerIsRecordedOnce_data()
{
    QTest::addColumn<QString>("amountAgain");
    QTest::addColumn<QString>("referenceAgain");
    QTest::addRow("pressed again") << QStringLiteral("1000") << QString();
    // The payment taken as it was first sent, whatever was edited after the lost answer.
    QTest::addRow("edited, then pressed") << QStringLiteral("1000") << QStringLiteral("R-7");
    // The amount changes from 1000 to 2000 after the lost answer. If that counted as a new payment
    // it would get a new key, and the supplier could be credited with both.
    QTest::addRow("amount edited, then pressed") << QStringLiteral("2000") << QString();
}

void TestSupplierPaymentScreen::retryAfterALostAnswerIsRecordedOnce()
{
    QFETCH(QString, amountAgain);
    QFETCH(QString, referenceAgain);
    SupplierFormBench bench;
    const QString route = QStringLiteral("supplier-payments");
    // The server counts this request but gives no answer, so it appears among the POST requests
    // and the form cannot know what became of it.
    bench.server.enqueue("POST", route, FakeReply::dropped());
    auto *form = openTyped(bench, QStringLiteral("1000"));
    QVERIFY(form);
    form->save();
    QTRY_VERIFY(!form->isSaving());
    QCOMPARE(bench.toast(), PosErrorText::resetAfterSendText());

    PosFind::child<PosMoneyField>(form, "paymentAmountField")->lineEdit()->setText(amountAgain);
    PosFind::child<QLineEdit>(form, "paymentReference")->setText(referenceAgain);
    // Nothing goes before the cashier has been told what a resend risks.
    form->save();
    PosConfirmDialog *ask = nullptr;
    // The dialog comes up asynchronously. The assignment sits inside the condition so that the
    // search is repeated on each poll, and the pointer is set once it succeeds.
    QTRY_VERIFY((ask = bench.window->findChild<PosConfirmDialog *>()) != nullptr);
    QCOMPARE(ask->message(), PosWriteIntent::resendRiskText());
    // Still the first request alone: the question has to be answered before the second one leaves.
    QCOMPARE(bench.server.count("POST", route), 1);
    QTest::mouseClick(PosFind::child<QAbstractButton>(ask, "posDialogConfirm"), Qt::LeftButton);

    // The same intent goes under the same key: the server records it once, and says so.
    QTRY_COMPARE(bench.answer, std::optional<bool>(true));
    const QList<RecordedRequest> sent = bench.server.requests("POST", route);
    QCOMPARE(sent.size(), 2);
    // Checked for being present first, because two missing headers would also be equal to each
    // other.
    QVERIFY(!sent.at(0).header("Idempotency-Key").isEmpty());
    QCOMPARE(sent.at(1).header("Idempotency-Key"), sent.at(0).header("Idempotency-Key"));
    // Two requests arrived and one payment was kept, which is what the shared key is for.
    QCOMPARE(bench.server.keptCount("POST", route), 1);
    QCOMPARE(bench.toast(), SupplierPaymentScreen::savedText());
}

void TestSupplierPaymentScreen::recordedPaymentWithAReferenceIsFound()
{
    SupplierFormBench bench;
    const QString route = QStringLiteral("supplier-payments");
    // Unlike dropped(), this lets the server carry out the payment before the answer is lost, so
    // it can be found by reading the supplier's payments.
    bench.server.actThenDrop("POST", route);
    auto *form = openTyped(bench, QStringLiteral("5000"), QStringLiteral("R-5000"));
    QVERIFY(form);
    form->save();
    QTRY_VERIFY(!form->isSaving());
    QCOMPARE(bench.toast(), PosErrorText::resetAfterSendText());

    // Notes added, then saved again: the supplier's payments say it was recorded already.
    PosFind::child<QLineEdit>(form, "paymentNotes")->setText(QStringLiteral("نقداً"));
    form->save();
    QTRY_COMPARE(bench.answer, std::optional<bool>(true));
    // The second save read the payments once and found reference R-5000 with 5,000, so it ended as
    // a success without posting again. The reference is what makes the lookup possible, and a
    // match spares the cashier the question about resending.
    QCOMPARE(bench.server.count("POST", route), 1);
    QCOMPARE(bench.server.count("GET", route), 1);
    QCOMPARE(bench.toast(), SupplierPaymentScreen::savedText());
    QVERIFY(!bench.window->findChild<PosConfirmDialog *>());
}

// The supplier's payments come a page at a time: one not on the first of several pages may be
// on another, so the cashier is asked before it goes again rather than told it was not made.
void TestSupplierPaymentScreen::paymentNotOnTheFirstOfSeveralPagesIsAskedAbout()
{
    SupplierFormBench bench;
    const QString route = QStringLiteral("supplier-payments");
    bench.server.enqueue("POST", route, FakeReply::dropped());
    // The same amount under another reference. It must not be taken for the lost payment, since
    // two payments of 5,000 to one supplier are perfectly possible.
    const QJsonObject other{{QStringLiteral("reference_number"), QStringLiteral("R-1")},
                            {QStringLiteral("amount"), 5000}};
    // Page 1 of 3: the absence of R-5000 here proves nothing about the two pages that were not
    // read.
    const QJsonObject meta{{QStringLiteral("current_page"), 1}, {QStringLiteral("last_page"), 3}};
    bench.server.enqueue("GET",
                         route,
                         FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray{other}},
                                                   {QStringLiteral("meta"), meta}}));
    auto *form = openTyped(bench, QStringLiteral("5000"), QStringLiteral("R-5000"));
    QVERIFY(form);
    form->save();
    QTRY_VERIFY(!form->isSaving());

    form->save();
    PosConfirmDialog *ask = nullptr;
    QTRY_VERIFY((ask = bench.window->findChild<PosConfirmDialog *>()) != nullptr);
    QCOMPARE(ask->message(), PosWriteIntent::resendRiskText());
    // One page is read and no more. The form turns to the cashier instead of walking through the
    // rest, and nothing is posted until the dialog is answered.
    QCOMPARE(bench.server.count("GET", route), 1);
    QCOMPARE(bench.server.count("POST", route), 1);
}

// The counterpart of the lost answer: a 422 is a definite refusal, so there is nothing to look up
// and no risk in sending again.
void TestSupplierPaymentScreen::refusedPaymentGetsANewKey()
{
    SupplierFormBench bench;
    const QString route = QStringLiteral("supplier-payments");
    bench.server.enqueue("POST", route, FakeReply::error(422, QStringLiteral("المبلغ غير صالح")));
    auto *form = SupplierPaymentScreen::open(bench.window.get(), bench.registry.get(), 22);
    QVERIFY(SupplierFormBench::waitLoaded(form));
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("1000"));
    form->save();
    QTRY_VERIFY(!form->isSaving());
    // Refused, nothing was recorded: the corrected payment is a new write, sent at once.
    PosFind::child<PosMoneyField>(form, "paymentAmountField")
        ->lineEdit()
        ->setText(QStringLiteral("900"));
    form->save();
    // The second request goes out without a dialog having been confirmed; if the form had asked
    // first, this count would stay at 1 and time out.
    QTRY_COMPARE(bench.server.count("POST", route), 2);
    const QList<RecordedRequest> sent = bench.server.requests("POST", route);
    // Reusing the key would let the server treat the corrected 900 as a repeat of the refused
    // 1000.
    QVERIFY(sent.at(1).header("Idempotency-Key") != sent.at(0).header("Idempotency-Key"));
}

// A marker in the notes chooses how the demo server fails, so the outcomes can be produced from
// the form itself without queuing a reply.
void TestSupplierPaymentScreen::demoFailsWhenAsked_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("toast"); // empty: no answer, still saving
    QTest::addRow("refused") << QStringLiteral("#رفض") << QStringLiteral("رفض الخادم الطلب.");
    QTest::addRow("status false") << QStringLiteral("#لا") << QStringLiteral("تعذر التسجيل الآن.");
    QTest::addRow("never answered") << QStringLiteral("#مهلة") << QString();
}

// The demo's own failures, which the snapshots and a hand-run demo use to show each outcome.
void TestSupplierPaymentScreen::demoFailsWhenAsked()
{
    QFETCH(QString, notes);
    QFETCH(QString, toast);
    SupplierFormBench bench;
    auto *form = openTyped(bench, QStringLiteral("1000"));
    QVERIFY(form);
    PosFind::child<QLineEdit>(form, "paymentNotes")->setText(notes);
    form->save();
    // The demo has received the request in each row, also in the one it never answers, so what
    // follows is about the answer and not about sending.
    QTRY_COMPARE(bench.server.count("POST", QStringLiteral("supplier-payments")), 1);
    if (toast.isEmpty()) {
        // Waits long enough for an ordinary answer to have come. The form must still be saving,
        // because no reply is not the same as a failure.
        QTest::qWait(300);
        QVERIFY(form->isSaving());
    } else {
        QTRY_VERIFY(!form->isSaving());
        QCOMPARE(bench.toast(), toast);
    }
    QVERIFY(form->isOpen());
    QCOMPARE(bench.answers, 0);
}

QTEST_MAIN(TestSupplierPaymentScreen)
#include "tst_supplierpaymentscreen.moc"
