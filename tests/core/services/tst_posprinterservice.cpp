/*
 * Prints receipts, medication labels and test pages through a printer service, then checks three
 * outputs against each other: the result handed to the caller, the PDF caught by the queue and the
 * log posted to the server. The scheduler is shared by the whole run, while the bench, and with it
 * the service and the recorded requests, is rebuilt for each test function or data row. A test
 * adds its queues and settings before printing, because the choice of printer depends on both.
 * Most printing goes through wait(), which turns the service's callback into a value to compare.
 */
#include "core/api/posapi.h"
#include "core/services/pospdfrenderer.h"
#include "core/services/posprinterservice.h"
#include "core/services/posprintlayouts.h"
#include "demobench.h"
#include "pdftools.h"
#include "privatecups.h"
#include "testenvironment.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <optional>

// The printer service against a real CUPS scheduler of the test's own: the queues are real,
// the jobs are read back from what the queue wrote, and every attempt's print log is read
// from the fake back-office.
namespace {

using Names = QStringList;
using OptionalName = std::optional<QString>;

// These two reasons are expected in the log's error_message only. The caller's result carries one
// general text for both kinds of failure, so the tests check the two separately.
const QString noPrinter = QStringLiteral("لا توجد طابعات مثبتة على الجهاز");
const QString refused = QStringLiteral("رفضت الطابعة مهمة الطباعة");

// Keys of a JSON object in the order they were written.
QStringList keysInOrder(const QByteArray &json)
{
    QStringList keys;
    // QJsonObject sorts its keys, so it cannot tell the order they were sent in. It serves here
    // only to know which names are top-level keys; the order comes from the raw text.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    // Matches lower-case names with the colon right after the closing quote, so it relies on
    // compact JSON. For {"status":"failed","printer_name":"POS-80"} it yields status, then
    // printer_name.
    QRegularExpression key(QStringLiteral("\"([a-z_]+)\":"));
    for (const QRegularExpressionMatch &match : key.globalMatch(QString::fromUtf8(json))) {
        // Drops keys found only inside nested objects. A nested key that shares its name with a
        // top-level one would still be listed.
        if (object.contains(match.captured(1)))
            keys.append(match.captured(1));
    }
    return keys;
}

ReceiptJob sampleReceipt()
{
    // printedReceiptReadsBack() looks for most of these values in the printed text, so a change
    // here needs the same change there.
    ReceiptJob job;
    job.invoiceNumber = QStringLiteral("INV-1042");
    // A product named with an emoji, as some stores name theirs.
    job.lines = {QStringLiteral("Panadol 500mg (باكيت) x3.0"),
                 QStringLiteral("\U0001F48A شراب السعال (شريط) x1.5")};
    // Expected on paper with a thousands separator, as 12,500.
    job.total = 12500;
    job.pharmacyName = QStringLiteral("صيدلية الشفاء");
    job.phone = QStringLiteral("0770 123 4567");
    job.date = QStringLiteral("16/12/2026");
    job.customerName = QStringLiteral("أحمد علي");
    return job;
}

MedicationInstructionJob sampleLabel()
{
    MedicationInstructionJob job;
    job.pharmacyName = QStringLiteral("صيدلية الشفاء");
    // The label's PDF title is expected to be built from this number, as med-INV-1042.
    job.invoiceNumber = QStringLiteral("INV-1042");
    MedicationInstructionItem item;
    item.tradeName = QStringLiteral("Amoxil 250");
    item.dose = QStringLiteral("حبة واحدة");
    // Lam-alef isolated and after a joining letter.
    item.mealTiming = QStringLiteral("بعد الأكل");
    item.notes = QStringLiteral("لا تتجاوز الجرعة وتؤخذ بلا انقطاع");
    job.items = {item};
    return job;
}

// With LUNETH_PRINT_DUMP set to a folder, printed documents are kept there for looking at.
void keep(const QByteArray &pdf, const QString &name)
{
    // The folder has to exist already, as QFile does not create it. A file that cannot be opened
    // is passed over, so keeping copies never changes a test's outcome, and a later run overwrites
    // files of the same name.
    const QString folder = qEnvironmentVariable("LUNETH_PRINT_DUMP");
    if (folder.isEmpty())
        return;
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
}

} // namespace

// Qt Test calls the private slots by name: init() and cleanup() run around each test function and
// each of its data rows, and a slot ending in _data fills the table for the test it is named
// after. Helpers must therefore stay out of the slots section, or they would be run as tests.
class TestPosPrinterService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noPrinterFailsAndSaysWhy();
    void picksThePrinter_data();
    void picksThePrinter();
    void refusingQueueFails_data();
    void refusingQueueFails();
    void printedReceiptReadsBack_data();
    void printedReceiptReadsBack();
    void failedLogLeavesTheResult();
    void listsThermalPrinters_data();
    void listsThermalPrinters();
    void testPageGoesToTheRightPrinter_data();
    void testPageGoesToTheRightPrinter();
    void labelsGoToTheLabelPrinter_data();
    void labelsGoToTheLabelPrinter();
    void paintedPageMatchesThePdf();

private:
    // The pointer belongs to the current bench, so it is good only between init() and cleanup().
    // Fetch it anew instead of keeping it.
    PosPrinterService *service() { return m_bench->registry->printer(); }
    void addQueues(const Names &names);
    std::optional<PrintResult> printReceipt(const ReceiptJob &job = sampleReceipt());
    // Runs one print call to its end. An empty optional means that no answer came in time or that
    // more than one came, so a caller's QVERIFY(result) covers both.
    std::optional<PrintResult>
    wait(const std::function<void(PosPrinterService::ResultHandler)> &start);
    // Gives the log body only if exactly one log was posted, otherwise an empty object. It does
    // not wait: it sees what the server has recorded by the time of the call.
    QJsonObject onlyLog();

    // Declared before the bench, so it is destroyed after it, the same order that cleanup() keeps.
    PrivateCups m_cups;
    std::unique_ptr<DemoBench> m_bench;
};

void TestPosPrinterService::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_posprinterservice"));
    // A skip in initTestCase() skips every test in the class, so a machine without a usable
    // scheduler reports skipped tests, not failures.
    if (!m_cups.start())
        QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + m_cups.why()));
    if (!PdfTools::available())
        QSKIP("poppler-utils are missing (scripts/setup installs them)");
}

void TestPosPrinterService::init()
{
    m_bench = std::make_unique<DemoBench>(DemoBench::Data::none);
    QVERIFY(m_bench->started());
    // Set before any test prints, so that log posts meet a success reply by default.
    // failedLogLeavesTheResult() registers other replies for the same path.
    m_bench->server.on("POST", QStringLiteral("print-logs"), FakeReply::ok(QJsonObject()));
}

void TestPosPrinterService::cleanup()
{
    // The bench goes first, so the service is no longer reached through it once the queues
    // disappear. Qt Test also calls this after a failed test, so leftover queues do not affect the
    // printer choice in the next one.
    m_bench.reset();
    m_cups.removeAllQueues();
}

void TestPosPrinterService::addQueues(const Names &names)
{
    for (const QString &name : names) {
        // The prefix of the name decides the kind of queue: Rejecting-POS refuses jobs,
        // Stopped-POS is stopped, and a name such as POS-80 captures what it is sent. A failed
        // QVERIFY here marks the test as failed but returns only from this helper.
        if (name.startsWith(QStringLiteral("Rejecting")))
            QVERIFY(m_cups.addRejectingQueue(name));
        else if (name.startsWith(QStringLiteral("Stopped")))
            QVERIFY(m_cups.addStoppedQueue(name));
        else
            QVERIFY(m_cups.addCaptureQueue(name));
    }
}

std::optional<PrintResult>
TestPosPrinterService::wait(const std::function<void(PosPrinterService::ResultHandler)> &start)
{
    std::optional<PrintResult> result;
    // Counted apart from the result, since a second answer would simply overwrite the first and go
    // unnoticed.
    int answers = 0;
    start([&](const PrintResult &r) {
        result = r;
        ++answers;
    });
    // Runs the event loop while waiting, which the service needs to deliver an answer that comes
    // later. If start() has already called the handler, the condition holds at once.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 15000))
        return std::nullopt;
    QTest::qWait(20); // a second answer would be a fault
    return answers == 1 ? result : std::nullopt;
}

std::optional<PrintResult> TestPosPrinterService::printReceipt(const ReceiptJob &job)
{
    // Capturing the job by reference works for the default argument too: that temporary lives
    // until the caller's full expression ends, after wait() has returned.
    return wait([&](auto done) { service()->printSaleReceipt(job, this, done); });
}

QJsonObject TestPosPrinterService::onlyLog()
{
    const QList<RecordedRequest> logs
        = m_bench->server.requests("POST", QStringLiteral("print-logs"));
    // An empty object makes comparisons with a real value fail, but a check that a key is absent
    // would pass on it. Tests of absence therefore compare a present value, such as the status,
    // first.
    if (logs.size() != 1)
        return {};
    return QJsonDocument::fromJson(logs.first().body).object();
}

void TestPosPrinterService::noPrinterFailsAndSaysWhy()
{
    // No queue is added, so even a configured name has nothing to match.
    service()->applySettings({{QStringLiteral("receipt_printer_name"), QStringLiteral("POS-80")}});
    const std::optional<PrintResult> result = printReceipt();
    QVERIFY(result);
    // The result names no printer because none was chosen, while the log below still records the
    // configured name, POS-80.
    QCOMPARE(*result, PrintResult::failed(std::nullopt));
    QCOMPARE(result->message, QStringLiteral("تعذر الاتصال بالطابعة"));

    const QList<RecordedRequest> logs
        = m_bench->server.requests("POST", QStringLiteral("print-logs"));
    QCOMPARE(logs.size(), 1);
    // The order of the keys is part of what is checked. A receipt has no pos_sale_id, and
    // error_message comes last.
    QCOMPARE(keysInOrder(logs.first().body),
             (QStringList{QStringLiteral("print_type"),
                          QStringLiteral("status"),
                          QStringLiteral("printer_name"),
                          QStringLiteral("paper_width"),
                          QStringLiteral("error_message")}));
    const QJsonObject log = onlyLog();
    QCOMPARE(log.value(QStringLiteral("print_type")).toString(), QStringLiteral("invoice"));
    QCOMPARE(log.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
    QCOMPARE(log.value(QStringLiteral("printer_name")).toString(), QStringLiteral("POS-80"));
    // No width was set in this test, so 80 is the default.
    QCOMPARE(log.value(QStringLiteral("paper_width")).toString(), QStringLiteral("80"));
    QCOMPARE(log.value(QStringLiteral("error_message")).toString(), noPrinter);
}

void TestPosPrinterService::picksThePrinter_data()
{
    QTest::addColumn<Names>("queues");
    // Held as a QJsonValue so that a row can pass null and an empty string as different settings.
    QTest::addColumn<QJsonValue>("wanted");
    QTest::addColumn<QString>("printed");

    // The plain office printer is in the list too, so the fallback rows show that POS-80 is picked
    // for its name and not for being the only queue.
    const Names office{QStringLiteral("Office-Laser"), QStringLiteral("POS-80")};
    QTest::addRow("configured and installed")
        << office << QJsonValue(QStringLiteral("Office-Laser")) << QStringLiteral("Office-Laser");
    QTest::addRow("no longer installed")
        << office << QJsonValue(QStringLiteral("Gone")) << QStringLiteral("POS-80");
    QTest::addRow("empty name") << office << QJsonValue(QString()) << QStringLiteral("POS-80");
    QTest::addRow("no name") << office << QJsonValue() << QStringLiteral("POS-80");
    // CUPS itself ignores case; the choice does not.
    QTest::addRow("differs in case")
        << office << QJsonValue(QStringLiteral("office-laser")) << QStringLiteral("POS-80");
    // Beta is added first but Alpha is expected, so without a thermal name the choice does not
    // follow the order of adding.
    QTest::addRow("nothing looks thermal") << Names{QStringLiteral("Beta"), QStringLiteral("Alpha")}
                                           << QJsonValue() << QStringLiteral("Alpha");
}

void TestPosPrinterService::picksThePrinter()
{
    QFETCH(Names, queues);
    QFETCH(QJsonValue, wanted);
    QFETCH(QString, printed);
    addQueues(queues);
    service()->applySettings({{QStringLiteral("receipt_printer_name"), wanted}});

    const std::optional<PrintResult> result = printReceipt();
    QVERIFY(result);
    QCOMPARE(*result, PrintResult::printed(printed));

    // Being accepted by the scheduler and being written out by the queue are separate steps, so
    // the capture may appear after the service has answered.
    const QList<PrivateCups::Job> jobs = m_cups.waitForJobs(printed, 1);
    QCOMPARE(jobs.size(), 1);
    // This is the name of the job in the queue, made from the print type. The PDF inside has its
    // own title, the invoice number.
    QCOMPARE(jobs.first().title, QStringLiteral("Luneth-invoice"));
    QVERIFY(jobs.first().pdf.startsWith("%PDF-"));
    // Also catches a job sent to the right printer and to another one as well.
    for (const QString &other : queues) {
        if (other != printed)
            QVERIFY(m_cups.jobs(other).isEmpty());
    }

    const QJsonObject log = onlyLog();
    QCOMPARE(log.value(QStringLiteral("status")).toString(), QStringLiteral("success"));
    QCOMPARE(log.value(QStringLiteral("printer_name")).toString(), printed);
    // Fields without a value are left out of the log, not sent as null or empty.
    QVERIFY(!log.contains(QStringLiteral("error_message")));
    QVERIFY(!log.contains(QStringLiteral("pos_sale_id")));
}

void TestPosPrinterService::refusingQueueFails_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addRow("rejecting jobs") << QStringLiteral("Rejecting-POS");
    QTest::addRow("stopped") << QStringLiteral("Stopped-POS");
}

void TestPosPrinterService::refusingQueueFails()
{
    QFETCH(QString, queue);
    // With a single queue and no settings the choice can only fall on this one, so the failure
    // comes from sending the job and not from picking a printer.
    addQueues({queue});
    const std::optional<PrintResult> result = printReceipt();
    QVERIFY(result);
    QVERIFY(!result->ok);
    QCOMPARE(result->message, QStringLiteral("تعذر الاتصال بالطابعة"));
    // Unlike the case with no printer at all, a printer was chosen here, so both the result and
    // the log name it.
    QCOMPARE(result->printerName, queue);
    const QJsonObject log = onlyLog();
    QCOMPARE(log.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
    QCOMPARE(log.value(QStringLiteral("printer_name")).toString(), queue);
    QCOMPARE(log.value(QStringLiteral("error_message")).toString(), refused);
}

void TestPosPrinterService::printedReceiptReadsBack_data()
{
    // One row passes a number and the other a string, as the setting is accepted in both forms.
    QTest::addColumn<QJsonValue>("width");
    // Millimetres become points as mm / 25.4 * 72, so 58 mm gives 164.41 and 80 mm gives 226.77.
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("logged");
    // The writer keeps page sizes in whole points: 164.41 and 226.77 round to these.
    QTest::addRow("58 mm") << QJsonValue(58) << 164.0 << QStringLiteral("58");
    QTest::addRow("80 mm") << QJsonValue(QStringLiteral("80")) << 227.0 << QStringLiteral("80");
}

void TestPosPrinterService::printedReceiptReadsBack()
{
    QFETCH(QJsonValue, width);
    QFETCH(double, points);
    QFETCH(QString, logged);
    addQueues({QStringLiteral("POS-Thermal")});
    service()->applySettings({{QStringLiteral("printer_paper_width"), width}});

    QVERIFY(printReceipt());
    const QList<PrivateCups::Job> jobs = m_cups.waitForJobs(QStringLiteral("POS-Thermal"), 1);
    QCOMPARE(jobs.size(), 1);
    const QByteArray pdf = jobs.first().pdf;
    keep(pdf, QStringLiteral("receipt-") + logged);

    // The page grows with its content, so a receipt is not split over several pages.
    QCOMPARE(PdfTools::pageCount(pdf), 1);
    const std::optional<QSizeF> size = PdfTools::pageSize(pdf);
    QVERIFY(size);
    QCOMPARE(size->width(), points);
    // The bounds are loose, about 35 to 141 mm, so small changes of layout pass while a fixed long
    // page such as A4, 842 points high, fails.
    QVERIFY2(size->height() > 100 && size->height() < 400, "as long as its content");
    QCOMPARE(PdfTools::title(pdf), QStringLiteral("INV-1042"));

    // Arabic words come out whole and in logical order, lam-alef included, Latin and
    // numbers in their order.
    const QString text = PdfTools::text(pdf);
    // The first product line is looked for in pieces, not as the whole string given in the job.
    // The currency and the word for the total are not in the sample job; they come from the
    // layout.
    for (const QString &expected : {QStringLiteral("صيدلية الشفاء"),
                                    QStringLiteral("0770 123 4567"),
                                    QStringLiteral("INV-1042"),
                                    QStringLiteral("16/12/2026"),
                                    QStringLiteral("أحمد علي"),
                                    QStringLiteral("Panadol 500mg"),
                                    QStringLiteral("x3.0"),
                                    QStringLiteral("x1.5"),
                                    QStringLiteral("12,500"),
                                    QStringLiteral("د.ع"),
                                    QStringLiteral("الإجمالي"),
                                    QStringLiteral("شراب السعال")}) {
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    }

    // The emoji is left off the paper (no printing font draws it), not printed as a box or in
    // a colour font.
    QVERIFY2(!text.contains(QStringLiteral("\U0001F48A")), qPrintable(text));
    // Only the bundled fonts are embedded: Naskh for Arabic, Noto Sans for the Latin letters.
    const QStringList fonts = PdfTools::fonts(pdf);
    const QStringList bundled{QStringLiteral("NotoNaskhArabic-Regular"),
                              QStringLiteral("NotoNaskhArabic-Bold"),
                              QStringLiteral("NotoSans-Regular"),
                              QStringLiteral("NotoSans-Bold")};
    // The loop below would pass on an empty list, so this must be checked as well.
    QVERIFY(!fonts.isEmpty());
    for (const QString &font : fonts)
        QVERIFY2(bundled.contains(font), qPrintable(fonts.join(QLatin1Char(' '))));
    // The loop would also accept a document with Arabic fonts alone; this proves that the Latin
    // letters got their own font.
    QVERIFY(fonts.contains(QStringLiteral("NotoSans-Regular")));

    // The log holds the width as text, even where the setting was the number 58.
    QCOMPARE(onlyLog().value(QStringLiteral("paper_width")).toString(), logged);
}

void TestPosPrinterService::failedLogLeavesTheResult()
{
    addQueues({QStringLiteral("POS-80")});
    // The log is secondary to the print: whether the server answers with an error or, further
    // down, drops the connection, the caller must get the same successful result as with an
    // accepted log.
    m_bench->server.on(
        "POST", QStringLiteral("print-logs"), FakeReply::error(500, QStringLiteral("down")));
    std::optional<PrintResult> result = printReceipt();
    QVERIFY(result);
    QCOMPARE(*result, PrintResult::printed(QStringLiteral("POS-80")));

    m_bench->server.on("POST", QStringLiteral("print-logs"), FakeReply::dropped());
    result = printReceipt();
    QVERIFY(result);
    QCOMPARE(*result, PrintResult::printed(QStringLiteral("POS-80")));
}

void TestPosPrinterService::listsThermalPrinters_data()
{
    QTest::addColumn<Names>("queues");
    QTest::addColumn<bool>("thermalOnly");
    QTest::addColumn<Names>("listed");
    const Names mixed{QStringLiteral("Office"), QStringLiteral("POS-80"), QStringLiteral("XP-58")};
    QTest::addRow("all") << mixed << false << mixed;
    QTest::addRow("thermal only") << mixed << true
                                  << Names{QStringLiteral("POS-80"), QStringLiteral("XP-58")};
    // When the filter would leave nothing, the full list is expected, so the user still has
    // printers to choose from.
    QTest::addRow("none looks thermal")
        << Names{QStringLiteral("Laser"), QStringLiteral("Office")} << true
        << Names{QStringLiteral("Laser"), QStringLiteral("Office")};
    // Having no printers gives an empty list and no error, which the test checks separately.
    QTest::addRow("none installed") << Names{} << true << Names{};
}

void TestPosPrinterService::listsThermalPrinters()
{
    QFETCH(Names, queues);
    QFETCH(bool, thermalOnly);
    QFETCH(Names, listed);
    addQueues(queues);
    std::optional<PosPrinterList> list;
    service()->listPrinters(thermalOnly, this, [&](const PosPrinterList &l) { list = l; });
    // The list arrives through a different callback type than wait() handles, so this macro runs
    // the event loop until it is there.
    QTRY_VERIFY_WITH_TIMEOUT(list.has_value(), 10000);
    QVERIFY(!list->error);
    QCOMPARE(list->names, listed);
}

void TestPosPrinterService::testPageGoesToTheRightPrinter_data()
{
    QTest::addColumn<QJsonValue>("receipt");
    QTest::addColumn<QJsonValue>("medication");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("title");
    // Null and empty differ here. A null receipt printer hands over to the medication printer, and
    // the page is titled test. An empty string counts as a setting, meaning automatic: POS-80 is
    // picked over Office, and the title stays empty like the setting.
    QTest::addRow("no receipt printer at all")
        << QJsonValue() << QJsonValue(QStringLiteral("Office")) << QStringLiteral("Office")
        << QStringLiteral("test");
    QTest::addRow("empty receipt printer: automatic")
        << QJsonValue(QString()) << QJsonValue(QStringLiteral("Office")) << QStringLiteral("POS-80")
        << QString();
    QTest::addRow("receipt printer") << QJsonValue(QStringLiteral("Office")) << QJsonValue()
                                     << QStringLiteral("Office") << QStringLiteral("Office");
}

void TestPosPrinterService::testPageGoesToTheRightPrinter()
{
    QFETCH(QJsonValue, receipt);
    QFETCH(QJsonValue, medication);
    QFETCH(QString, printed);
    QFETCH(QString, title);
    addQueues({QStringLiteral("Office"), QStringLiteral("POS-80")});
    service()->applySettings({{QStringLiteral("receipt_printer_name"), receipt},
                              {QStringLiteral("medication_printer_name"), medication}});
    const std::optional<PrintResult> result
        = wait([&](auto done) { service()->printTest(this, done); });
    QVERIFY(result);
    QCOMPARE(*result, PrintResult::printed(printed));
    const QList<PrivateCups::Job> jobs = m_cups.waitForJobs(printed, 1);
    QCOMPARE(jobs.size(), 1);
    // The job title is the same in every row; only the title inside the PDF follows the receipt
    // printer setting.
    QCOMPARE(jobs.first().title, QStringLiteral("Luneth-test"));
    QCOMPARE(PdfTools::title(jobs.first().pdf), title);
    const QString text = PdfTools::text(jobs.first().pdf);
    QVERIFY2(text.contains(QStringLiteral("اختبار الطابعة")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("بالطابعة بنجاح")));
    QCOMPARE(onlyLog().value(QStringLiteral("print_type")).toString(), QStringLiteral("test"));
}

void TestPosPrinterService::labelsGoToTheLabelPrinter_data()
{
    QTest::addColumn<QJsonValue>("medication");
    QTest::addColumn<QString>("printed");
    // Only a null label printer falls back to the receipt printer, Office. An empty one goes to
    // the automatic choice and ignores the receipt printer, hence POS-80 in the next row.
    QTest::addRow("no label printer: the receipt printer")
        << QJsonValue() << QStringLiteral("Office");
    QTest::addRow("empty label printer: automatic")
        << QJsonValue(QString()) << QStringLiteral("POS-80");
    QTest::addRow("label printer")
        << QJsonValue(QStringLiteral("Labels")) << QStringLiteral("Labels");
}

void TestPosPrinterService::labelsGoToTheLabelPrinter()
{
    QFETCH(QJsonValue, medication);
    QFETCH(QString, printed);
    // Three queues, so that each row ends at a different one and no two rules can be mistaken for
    // each other.
    addQueues({QStringLiteral("Labels"), QStringLiteral("Office"), QStringLiteral("POS-80")});
    service()->applySettings({{QStringLiteral("receipt_printer_name"), QStringLiteral("Office")},
                              {QStringLiteral("medication_printer_name"), medication}});
    // 77 is the sale id, which must come back as pos_sale_id in the log.
    const std::optional<PrintResult> result = wait(
        [&](auto done) { service()->printMedicationInstructions(sampleLabel(), 77, this, done); });
    QVERIFY(result);
    QCOMPARE(*result, PrintResult::printed(printed));
    const QList<PrivateCups::Job> jobs = m_cups.waitForJobs(printed, 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().title, QStringLiteral("Luneth-medication"));
    QCOMPARE(PdfTools::title(jobs.first().pdf), QStringLiteral("med-INV-1042"));
    keep(jobs.first().pdf, QStringLiteral("label"));
    const QString text = PdfTools::text(jobs.first().pdf);
    QVERIFY2(text.contains(QStringLiteral("Amoxil 250")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("حبة واحدة")));
    QVERIFY(text.contains(QStringLiteral("نتمنى لكم الشفاء والعافية")));
    QVERIFY2(text.contains(QStringLiteral("بعد الأكل")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("لا تتجاوز الجرعة وتؤخذ بلا انقطاع")), qPrintable(text));

    const QList<RecordedRequest> logs
        = m_bench->server.requests("POST", QStringLiteral("print-logs"));
    QCOMPARE(logs.size(), 1);
    // With a sale id the key is added at the end, and error_message is absent because the print
    // succeeded.
    QCOMPARE(keysInOrder(logs.first().body),
             (QStringList{QStringLiteral("print_type"),
                          QStringLiteral("status"),
                          QStringLiteral("printer_name"),
                          QStringLiteral("paper_width"),
                          QStringLiteral("pos_sale_id")}));
    // toInteger() gives 0 for a value that is not a number, so an id sent as a string would fail
    // here.
    QCOMPARE(onlyLog().value(QStringLiteral("pos_sale_id")).toInteger(), 77);
}

// Where there is no PDF reader (Windows), the printer is painted with the document's blocks:
// the same page and the same words as the PDF, at the printer's own resolution.
void TestPosPrinterService::paintedPageMatchesThePdf()
{
    if (!PdfTools::available())
        QSKIP("poppler-utils is not installed");
    // The document is built directly here and not through a print call, so the test asks for the
    // fonts itself before any layout is done.
    service()->ensureFonts();
    // The blocks, the format and the PDF come from one document, so any difference found below
    // arises in the painting.
    const PosPrintDocument document = service()->buildDocument(
        [](const PosPdfTheme &theme) { return PosPrintLayouts::receipt(theme, sampleReceipt()); },
        QStringLiteral("INV-1042"));
    QByteArray painted;
    QBuffer buffer(&painted);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    {
        // The scope ends the writer before the bytes are read, since a PDF is complete only once
        // its writer has finished.
        QPdfWriter thermal(&buffer);
        // 203 dots per inch is about 8 dots per millimetre, far coarser than the writer's default.
        // It is set before painting because the device's coordinates depend on it.
        thermal.setResolution(203);
        QVERIFY(PosPdfRenderer::paint(document.blocks, document.format, &thermal));
    }
    QCOMPARE(PdfTools::pageCount(painted), 1);
    QCOMPARE(PdfTools::pageSize(painted), PdfTools::pageSize(document.pdf));
    QCOMPARE(PdfTools::text(painted), PdfTools::text(document.pdf));
    // Two empty texts would also compare equal, so one known word shows that something was
    // painted.
    QVERIFY(PdfTools::text(painted).contains(QStringLiteral("الإجمالي")));
}

// Creates the application object before the tests run, which fonts and the event loop need. The
// moc file is included below because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestPosPrinterService)
#include "tst_posprinterservice.moc"
