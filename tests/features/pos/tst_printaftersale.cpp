/*
 * Drives the whole chain from a sale's JSON answer to printed PDFs, then judges it by the jobs on
 * the queues, the requests posted to print-logs, the dialogs and the toast. A test adds queues,
 * serves settings, turns an answer into a PosAcceptedSale and starts the flow on the checkout
 * widget, then runs the event loop until the end is reported through m_done. The scheduler is
 * shared by the whole class, while the server bench and the checkout are built anew for each test.
 * Queues and settings must be in place before the flow starts, because it asks for the settings
 * first.
 */
#include "animationwait.h"
#include "core/services/posprinterservice.h"
#include "core/utils/posdate.h"
#include "demobench.h"
#include "features/pos/printaftersaleflow.h"
#include "pdftools.h"
#include "privatecups.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posretrydialog.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postoast.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTest>

#include <memory>

// Printing after a sale, from the sale answer to the paper on a private CUPS scheduler: the
// settings read again, the receipt, the labels, the retry dialogs and the toast.
namespace {

// One medicine has instructions and the other has null, so a single answer shows both what goes on
// a label and what is left out. The id 501 is looked for again in the print log.
const char *saleWithInstructions = R"({"data": {"id": 501, "invoice_number": "INV-501",
    "pharmacy": {"name": "صيدلية النور", "phone": "0770 123 4567"},
    "medication_instruction_items": [
        {"trade_name": "Amoxil 250", "usage_instructions": {"dose_label": "حبة", "frequency": "3"}},
        {"trade_name": "Vitamin C", "usage_instructions": null}]}})";

// The sold lines come from the cart and not from the answer, which lists no sold items.
QList<PosSoldLine> cartLines()
{
    // The fields are filled by position: name, unit sold in, then the labels of the base, storage
    // and carton units, then the quantity. All but the last are strings, so two swapped by mistake
    // still compile and show up only as a wrong unit on the receipt.
    PosSoldLine panadol{QStringLiteral("Panadol 500mg"),
                        QStringLiteral("storage"),
                        QStringLiteral("شريط"),
                        QStringLiteral("باكيت"),
                        QStringLiteral("كارتون"),
                        3};
    return {panadol};
}

} // namespace

class TestPrintAfterSale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void receiptLines_data();
    void receiptLines();
    void storeNames_data();
    void storeNames();

    void printsReceiptThenLabels();
    void autoPrintOffPrintsNothing();
    void settingsFailureKeepsTheLastSettings();
    void receiptOffPrintsOnlyLabels();
    void noInstructionsNoToast();
    void receiptFailureThenCloseStillPrintsLabels();
    void receiptRetryPrintsAgain();
    void labelFailureRetriesOnce();
    void leavingTheCheckoutStopsBeforeLabels();
    void malformedAnswerEndsQuietly();

private:
    void addQueue(const QString &name);
    void serveSettings(const QJsonObject &data);
    bool run(const char *answer = saleWithInstructions);
    PosRetryDialog *waitForDialog();
    QString toast() const;
    // The jobs written for `queue` once every job sent to it so far has been; -1 when that
    // could not be told.
    int printedSoFar(const QString &queue) const;
    int logs(const QString &type) const;

    // Started once for the class and kept running between tests; what separates the tests is that
    // cleanup() removes the queues.
    PrivateCups m_cups;
    // Replaced before each test, so request counts start at zero and printer settings applied by
    // one test do not reach the next.
    std::unique_ptr<DemoBench> m_bench;
    // Dialogs and toasts are looked up on this widget. It is held by pointer so that a test can
    // destroy it while printing is under way.
    std::unique_ptr<QWidget> m_checkout;
    // Set by the flow's callback. It has to be false before a flow starts, or the wait for the end
    // returns at once.
    bool m_done = false;
};

void TestPrintAfterSale::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_printaftersale"));
    // A skip raised here skips the whole class, so a machine without a usable scheduler reports no
    // failures.
    if (!m_cups.start())
        QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + m_cups.why()));
}

void TestPrintAfterSale::init()
{
    m_bench = std::make_unique<DemoBench>(DemoBench::Data::none);
    QVERIFY(m_bench->started());
    // The logs need an answer to succeed, and the tests later count the requests recorded under
    // this route.
    m_bench->server.on("POST", QStringLiteral("print-logs"), FakeReply::ok(QJsonObject()));
    // An empty object leaves the defaults in force, with receipt and labels both on. A test that
    // serves its own settings replaces this reply.
    serveSettings({});
    m_checkout = std::make_unique<QWidget>();
    m_checkout->resize(900, 700);
    m_checkout->show();
    m_done = false;
}

void TestPrintAfterSale::cleanup()
{
    // The page goes before the bench, since the flow started on it was given a raw pointer to the
    // bench's registry. If a test has already destroyed the page, this reset does nothing.
    m_checkout.reset();
    m_bench.reset();
    // A queue left behind could be picked as the printer in the next test, or add its jobs to that
    // test's counts.
    m_cups.removeAllQueues();
}

// The name decides the behaviour: one that starts with "Rejecting" gives a queue that refuses
// jobs, and any other gives one that captures them. A failed QVERIFY leaves this helper only, so
// the calling test is marked as failed but carries on.
void TestPrintAfterSale::addQueue(const QString &name)
{
    QVERIFY(name.startsWith(QStringLiteral("Rejecting")) ? m_cups.addRejectingQueue(name)
                                                         : m_cups.addCaptureQueue(name));
}

// Takes effect at the next request for the settings, so it must come before the flow starts.
void TestPrintAfterSale::serveSettings(const QJsonObject &data)
{
    m_bench->server.on("GET", QStringLiteral("settings"), FakeReply::ok(data));
}

// Starts the flow for a customer and a total of 12500, and returns whether the end came within 15
// seconds. It does not clear m_done, so a test that calls it twice must do so in between. It
// cannot be used where a dialog needs a click, because it does not return before the end.
bool TestPrintAfterSale::run(const char *answer)
{
    const PosAcceptedSale sale = PosAcceptedSale::fromAnswer(
        TestReading::object(answer), cartLines(), QStringLiteral("أحمد"), 12500);
    printAfterSale(
        m_checkout.get(), m_bench->registry.get(), sale, this, [this] { m_done = true; });
    // The wait keeps the event loop turning, which the server's replies and the callback both
    // depend on.
    return QTest::qWaitFor([this] { return m_done; }, 15000);
}

// Returns null on timeout. A dialog that was answered stays a child of the checkout while it
// closes, so one in that state is passed over and the wait goes on.
PosRetryDialog *TestPrintAfterSale::waitForDialog()
{
    PosRetryDialog *dialog = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            dialog = m_checkout->findChild<PosRetryDialog *>();
            return dialog && !dialog->isClosing();
        },
        15000);
    return shown ? dialog : nullptr;
}

// Empty when there is no toast, which is how the tests state that none was shown.
QString TestPrintAfterSale::toast() const
{
    const PosToast *current = PosFeedback::currentToast(m_checkout.get());
    return current ? current->message() : QString();
}

// The -1 keeps an unanswered question apart from an empty queue: a comparison with 0 then fails
// instead of passing by accident.
int TestPrintAfterSale::printedSoFar(const QString &queue) const
{
    const std::optional<QList<PrivateCups::Job>> jobs = m_cups.jobsSentBefore(queue);
    return jobs ? int(jobs->size()) : -1;
}

// Counts attempts and not successes, because a job refused by its queue is logged too. The type is
// read from the JSON body of each recorded request.
int TestPrintAfterSale::logs(const QString &type) const
{
    int count = 0;
    for (const RecordedRequest &request :
         m_bench->server.requests("POST", QStringLiteral("print-logs"))) {
        if (QJsonDocument::fromJson(request.body).object().value(QStringLiteral("print_type"))
            == type)
            ++count;
    }
    return count;
}

void TestPrintAfterSale::receiptLines_data()
{
    QTest::addColumn<QString>("saleUnit");
    QTest::addColumn<double>("qty");
    QTest::addColumn<QString>("text");
    // A whole quantity keeps one decimal, so 3 is written x3.0. The storage unit takes the second
    // of the three labels.
    QTest::addRow("storage, whole")
        << QStringLiteral("storage") << 3.0 << QStringLiteral("Panadol (باكيت) x3.0");
    QTest::addRow("base, half") << QStringLiteral("base") << 1.5
                                << QStringLiteral("Panadol (شريط) x1.5");
    QTest::addRow("carton") << QStringLiteral("carton") << 2.0
                            << QStringLiteral("Panadol (كارتون) x2.0");
    // A unit that is none of the three known ones falls back to the storage label.
    QTest::addRow("unknown unit") << QStringLiteral("box") << 0.25
                                  << QStringLiteral("Panadol (باكيت) x0.25");
    // 0.1 has no exact binary form. The text must be the shortest that reads back as the same
    // number, not a long run of digits.
    QTest::addRow("shortest exact form")
        << QStringLiteral("base") << 0.1 << QStringLiteral("Panadol (شريط) x0.1");
}

void TestPrintAfterSale::receiptLines()
{
    QFETCH(QString, saleUnit);
    QFETCH(double, qty);
    QFETCH(QString, text);
    const PosSoldLine line{QStringLiteral("Panadol"),
                           saleUnit,
                           QStringLiteral("شريط"),
                           QStringLiteral("باكيت"),
                           QStringLiteral("كارتون"),
                           qty};
    QCOMPARE(line.receiptText(), text);
}

// The name is sought in the sale's pharmacy, then in the signed-in store, then in a fixed word.
void TestPrintAfterSale::storeNames_data()
{
    QTest::addColumn<QJsonObject>("sale");
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<QVariant>("name"); // invalid: the printing ends
    QTest::addRow("the sale's store")
        << TestReading::object(R"({"pharmacy": {"name": "النور"}})") << QStringLiteral("الشفاء")
        << QVariant(QStringLiteral("النور"));
    // An empty name is still a name, so the signed-in store does not replace it. A QVariant
    // holding a null QString is valid, which keeps this row apart from the one where printing
    // ends.
    QTest::addRow("an empty name stays") << TestReading::object(R"({"pharmacy": {"name": ""}})")
                                         << QStringLiteral("الشفاء") << QVariant(QString());
    QTest::addRow("no pharmacy: signed-in store")
        << QJsonObject() << QStringLiteral("الشفاء") << QVariant(QStringLiteral("الشفاء"));
    // A JSON null counts as no pharmacy at all, unlike the text in the last row, which is an
    // error.
    QTest::addRow("no name anywhere") << TestReading::object(R"({"pharmacy": null})") << QString()
                                      << QVariant(QStringLiteral("متجر"));
    QTest::addRow("pharmacy of the wrong kind")
        << TestReading::object(R"({"pharmacy": "x"})") << QStringLiteral("الشفاء") << QVariant();
}

void TestPrintAfterSale::storeNames()
{
    QFETCH(QJsonObject, sale);
    QFETCH(QString, signedIn);
    QFETCH(QVariant, name);
    const std::optional<QString> got = PrintAfterSaleFlow::storeName(sale, signedIn);
    // Presence is compared first, because an invalid QVariant also turns into an empty string and
    // would look like an empty name.
    QCOMPARE(got.has_value(), name.isValid());
    if (got)
        QCOMPARE(*got, name.toString());
}

void TestPrintAfterSale::printsReceiptThenLabels()
{
    addQueue(QStringLiteral("POS-80"));
    // No printer is named here, so both jobs must find the only queue there is.
    serveSettings(
        TestReading::object(R"({"printer_paper_width": "58", "receipt_header": "ignored"})"));
    QVERIFY(run());
    // The end of the flow does not prove that the files are written, so the jobs are waited for.
    // Their order matters below: the receipt is first and the labels second.
    const QList<PrivateCups::Job> jobs = m_cups.waitForJobs(QStringLiteral("POS-80"), 2);
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).title, QStringLiteral("Luneth-invoice"));
    QCOMPARE(jobs.at(1).title, QStringLiteral("Luneth-medication"));

    const QString receipt = PdfTools::text(jobs.at(0).pdf);
    for (const QString &expected : {QStringLiteral("صيدلية النور"),
                                    QStringLiteral("0770 123 4567"),
                                    QStringLiteral("INV-501"),
                                    QStringLiteral("Panadol 500mg"),
                                    QStringLiteral("باكيت"),
                                    QStringLiteral("x3.0"),
                                    QStringLiteral("12,500"),
                                    QStringLiteral("أحمد")})
        QVERIFY2(receipt.contains(expected), qPrintable(expected + QLatin1Char('\n') + receipt));
    QVERIFY(receipt.contains(PosDate::toPrinted(QDate::currentDate())));
    // 58 mm is 58 / 25.4 × 72 = 164.4 points, which comes to 164 whole points.
    QCOMPARE(PdfTools::pageSize(jobs.at(0).pdf)->width(), 164.0); // the refreshed 58 mm

    const QString label = PdfTools::text(jobs.at(1).pdf);
    QVERIFY2(label.contains(QStringLiteral("Amoxil 250")), qPrintable(label));
    QVERIFY(!label.contains(QStringLiteral("Vitamin C"))); // no instructions, left out
    // The patient line is present because run() names a customer; a sale without one has no such
    // line.
    QVERIFY(label.contains(QStringLiteral("المريض")));
    QCOMPARE(toast(), QStringLiteral("تمت طباعة تعليمات الأدوية بنجاح"));

    const QList<RecordedRequest> sent
        = m_bench->server.requests("POST", QStringLiteral("print-logs"));
    QCOMPARE(sent.size(), 2);
    // The second log belongs to the labels. The id must be the number 501, as the text "501" would
    // not compare equal.
    QCOMPARE(QJsonDocument::fromJson(sent.at(1).body).object().value(QStringLiteral("pos_sale_id")),
             QJsonValue(501));
}

void TestPrintAfterSale::autoPrintOffPrintsNothing()
{
    addQueue(QStringLiteral("POS-80"));
    serveSettings(TestReading::object(R"({"auto_print_enabled": false})"));
    QVERIFY(run());
    // All jobs sent so far are accounted for before counting, so zero means nothing was sent and
    // not that the look came too early.
    QCOMPARE(printedSoFar(QStringLiteral("POS-80")), 0);
    QCOMPARE(m_bench->server.count("POST", QStringLiteral("print-logs")), 0);
    QVERIFY(!m_checkout->findChild<PosRetryDialog *>());
    QCOMPARE(toast(), QString());
}

void TestPrintAfterSale::settingsFailureKeepsTheLastSettings()
{
    addQueue(QStringLiteral("POS-80"));
    // Automatic printing is turned off beforehand because it is on by default. If a failed read
    // fell back to the defaults, a job would appear and the test would notice.
    m_bench->registry->printer()->applySettings(
        TestReading::object(R"({"auto_print_enabled": false})"));
    m_bench->server.on(
        "GET", QStringLiteral("settings"), FakeReply::error(500, QStringLiteral("x")));
    QVERIFY(run());
    // The second kind of failure: the request succeeds, but its data is a list where an object is
    // expected.
    m_bench->server.on("GET", QStringLiteral("settings"), FakeReply::ok(QJsonArray{1}));
    // m_done is still true from the first run and is cleared here. The extra parentheses keep the
    // comma from splitting the macro's argument.
    QVERIFY((m_done = false, run()));
    QCOMPARE(printedSoFar(QStringLiteral("POS-80")), 0);
    // Two runs make two requests: the settings are asked for again at each sale, even after a
    // failure.
    QCOMPARE(m_bench->server.count("GET", QStringLiteral("settings")), 2);
    QVERIFY(!m_bench->registry->printer()->settings().autoPrintEnabled);
}

void TestPrintAfterSale::receiptOffPrintsOnlyLabels()
{
    addQueue(QStringLiteral("POS-80"));
    serveSettings(TestReading::object(R"({"print_invoice_enabled": false})"));
    QVERIFY(run());
    const QList<PrivateCups::Job> jobs = m_cups.waitForJobs(QStringLiteral("POS-80"), 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().title, QStringLiteral("Luneth-medication"));
    // The missing log shows that the receipt was not even tried, which the job count alone would
    // not tell.
    QCOMPARE(logs(QStringLiteral("invoice")), 0);
}

void TestPrintAfterSale::noInstructionsNoToast()
{
    addQueue(QStringLiteral("POS-80"));
    // An empty dose_label beside a numeric dose counts as no instructions, so the receipt is the
    // only job. The answer has no pharmacy either, which makes the store's name fall back instead
    // of ending the printing.
    QVERIFY(run(R"({"data": {"id": 9, "invoice_number": "9",
        "medication_instruction_items": [{"trade_name": "A", "usage_instructions": {"dose_label": "", "dose": 1}}]}})"));
    QCOMPARE(m_cups.waitForJobs(QStringLiteral("POS-80"), 1).size(), 1);
    QCOMPARE(logs(QStringLiteral("medication")), 0);
    QCOMPARE(toast(), QString());
}

void TestPrintAfterSale::receiptFailureThenCloseStillPrintsLabels()
{
    addQueue(QStringLiteral("Rejecting-POS"));
    addQueue(QStringLiteral("Labels"));
    serveSettings(TestReading::object(
        R"({"receipt_printer_name": "Rejecting-POS", "medication_printer_name": "Labels"})"));
    const PosAcceptedSale sale = PosAcceptedSale::fromAnswer(
        TestReading::object(saleWithInstructions), cartLines(), std::nullopt, 12500);
    // The flow is started directly, not through run(), because the dialog has to be clicked before
    // the end can come.
    printAfterSale(
        m_checkout.get(), m_bench->registry.get(), sale, this, [this] { m_done = true; });

    PosRetryDialog *dialog = waitForDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("تعذر الاتصال بالطابعة"));
    QCOMPARE(dialog->message(), QStringLiteral("تعذر الاتصال بالطابعة"));
    // Closing gives up the receipt alone; the flow goes on to the labels, which have a working
    // queue of their own.
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return m_done; }, 15000));
    QCOMPARE(logs(QStringLiteral("invoice")), 1);
    // This count also guards the call to first() below, which needs a list that is not empty.
    QCOMPARE(m_cups.waitForJobs(QStringLiteral("Labels"), 1).size(), 1);
    QCOMPARE(toast(), QStringLiteral("تمت طباعة تعليمات الأدوية بنجاح"));
    // No customer: no patient line.
    QVERIFY(!PdfTools::text(m_cups.jobs(QStringLiteral("Labels")).first().pdf)
                 .contains(QStringLiteral("المريض")));
}

void TestPrintAfterSale::receiptRetryPrintsAgain()
{
    addQueue(QStringLiteral("Rejecting-POS"));
    // With the labels off, the receipt is the only source of logs, dialogs and toasts in this
    // test.
    serveSettings(TestReading::object(
        R"({"receipt_printer_name": "Rejecting-POS", "print_medication_instructions": false})"));
    const PosAcceptedSale sale = PosAcceptedSale::fromAnswer(
        TestReading::object(saleWithInstructions), cartLines(), std::nullopt, 1);
    printAfterSale(
        m_checkout.get(), m_bench->registry.get(), sale, this, [this] { m_done = true; });
    // A QPointer turns null when the dialog is deleted, so it can still be checked after the
    // dialog has gone.
    QPointer<PosRetryDialog> dialog = waitForDialog();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->retryButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return m_done; }, 15000));
    // One log for the first attempt and one for the retry, both refused by the queue.
    QCOMPARE(logs(QStringLiteral("invoice")), 2);
    // The second failure is not shown: once the first dialog is gone, none is left.
    QVERIFY(AnimationWait::gone(dialog));
    QVERIFY(!m_checkout->findChild<PosRetryDialog *>());
    QCOMPARE(toast(), QString());
}

void TestPrintAfterSale::labelFailureRetriesOnce()
{
    addQueue(QStringLiteral("Rejecting-Labels"));
    // With the receipt off, the first dialog to appear can only be about the labels.
    serveSettings(TestReading::object(
        R"({"print_invoice_enabled": false, "medication_printer_name": "Rejecting-Labels"})"));
    const PosAcceptedSale sale = PosAcceptedSale::fromAnswer(
        TestReading::object(saleWithInstructions), cartLines(), std::nullopt, 1);
    printAfterSale(
        m_checkout.get(), m_bench->registry.get(), sale, this, [this] { m_done = true; });
    PosRetryDialog *dialog = waitForDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->message(), QStringLiteral("تعذر طباعة تعليمات الأدوية"));
    QTest::mouseClick(dialog->retryButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return m_done; }, 15000));
    QCOMPARE(logs(QStringLiteral("medication")), 2);
    // The end may come while the answered dialog is still closing, so that state is accepted. A
    // newly opened dialog would fail here.
    PosRetryDialog *again = m_checkout->findChild<PosRetryDialog *>();
    QVERIFY(!again || again->isClosing());
    QCOMPARE(toast(), QString());
}

void TestPrintAfterSale::leavingTheCheckoutStopsBeforeLabels()
{
    addQueue(QStringLiteral("POS-80"));
    // The settings' answer held: the page goes while the printing is on its way, however fast
    // the receipt would print.
    m_bench->server.on(
        "GET", QStringLiteral("settings"), FakeReply::ok(QJsonObject()).delayed(300));
    const PosAcceptedSale sale = PosAcceptedSale::fromAnswer(
        TestReading::object(saleWithInstructions), cartLines(), std::nullopt, 1);
    // The flow itself is needed here, to watch its finished signal after the page has gone.
    PrintAfterSaleFlow *flow = printAfterSale(m_checkout.get(), m_bench->registry.get(), sale);
    bool finished = false;
    connect(flow, &PrintAfterSaleFlow::finished, this, [&] { finished = true; });
    // The page is destroyed only once the request has arrived, while its answer is held back for
    // 300 ms. That puts the loss of the page inside the flow's work and not before it.
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->server.count("GET", QStringLiteral("settings")), 1, 5000);
    m_checkout.reset();
    // The flow must still report its end without the page, so its signal cannot depend on the
    // checkout being alive.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 15000);
    QCOMPARE(logs(QStringLiteral("medication")), 0);
    // At most the receipt came out.
    const int printed = printedSoFar(QStringLiteral("POS-80"));
    // Both outcomes are allowed, no receipt or one, but paper and log must agree. A count of -1
    // would fail here too.
    QCOMPARE(printed, logs(QStringLiteral("invoice")));
    QVERIFY(printed <= 1);
}

void TestPrintAfterSale::malformedAnswerEndsQuietly()
{
    addQueue(QStringLiteral("POS-80"));
    // The receipt prints; the labels' list is of the wrong kind and printing ends there.
    QVERIFY(run(
        R"({"data": {"id": 1, "invoice_number": "1", "medication_instruction_items": {"a": 1}}})"));
    QCOMPARE(m_cups.waitForJobs(QStringLiteral("POS-80"), 1).size(), 1);
    QCOMPARE(logs(QStringLiteral("medication")), 0);
    // A "pharmacy" of the wrong kind ends it before anything is printed.
    m_done = false;
    QVERIFY(run(R"({"data": {"pharmacy": [1]}})"));
    // The one job is the receipt of the first answer; the second answer added nothing.
    QCOMPARE(printedSoFar(QStringLiteral("POS-80")), 1);
    // An answer that cannot be read is not a printer failure, so no retry is offered.
    QVERIFY(!m_checkout->findChild<PosRetryDialog *>());
}

QTEST_MAIN(TestPrintAfterSale)
#include "tst_printaftersale.moc"
