/*
 * Drives the settings page's printer card against a private CUPS scheduler and a fake back-office,
 * checking which queues it offers, what a save sends and what a test print does. Before each test
 * two capture queues are added and an administrator signs in. open() then sets the settings
 * answer, shows the page and waits for the settings read and the printer listing to end. The tests
 * act on child widgets found by object name and read the outcome from the card, the recorded
 * requests, the queues and the print service. Teardown runs the other way round: page, bench,
 * queues.
 */
#include "core/services/posprinterservice.h"
#include "features/settings/printersettingscard.h"
#include "features/settings/settingsscreen.h"
#include "posfind.h"
#include "privatecups.h"
#include "settingstestbench.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/posswitch.h"
#include "testenvironment.h"

#include <QComboBox>
#include <QTest>

#include <memory>

using Bench = SettingsTestBench;

namespace {

// A printing service that cannot list its printers.
class BrokenBackend : public PosPrintBackend
{
public:
    // Answers with a printer name and an error text together, so a card that looked only at the
    // names would offer POS-80 despite the failure.
    void listPrinters(QObject *context, ListHandler done) override
    {
        // Queued, so `done` runs from the event loop after this call has returned and the card is
        // seen listing in between. With `context` as the receiver, Qt drops the call if that
        // object is destroyed first.
        QMetaObject::invokeMethod(
            context,
            [done] {
                done(PosPrinterList{{QStringLiteral("POS-80")}, QStringLiteral("down")});
            },
            Qt::QueuedConnection);
    }
    // Leaves the handler uncalled, so this backend serves listing tests only; a test print through
    // it would not end.
    void print(const PosPrintDocument &,
               const QString &,
               const QString &,
               QObject *,
               PrintHandler) override
    {}
};

// The box's entries in order, including the leading one that stands for no printer. A box without
// printers therefore gives one text, not an empty list.
QStringList choices(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

} // namespace

class TestSettingsPrinters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() before and cleanup() after each test, so no test sees another's queues,
    // requests or page.
    void init();
    void cleanup();

    void listsReceiptPrintersUnlessAllAreAsked();
    void storedPrinterThatIsNotListedIsKept();
    void firstEntryMeansNoPrinter();
    void testPrintUsesTheUnsavedChoice();
    void testPrintWithoutPrinters();
    void failedListingGivesEmptyChoices();
    void pageClosedWhileListing();

private:
    SettingsScreen *open(const QJsonObject &settings);

    // Members are destroyed in reverse order, so the scheduler outlives the bench and the page
    // that use it.
    PrivateCups m_cups;
    std::unique_ptr<Bench> m_bench;
    std::unique_ptr<SettingsScreen> m_screen;
};

void TestSettingsPrinters::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_settingsprinters"));
    // A skip here skips every test of the class, so a machine where no scheduler starts reports
    // them as skipped, not failed.
    if (!m_cups.start())
        QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + m_cups.why()));
}

void TestSettingsPrinters::init()
{
    // Of the two queues, only POS-80 passes the card's receipt-printer filter; Office_Laser
    // appears once all printers are asked for.
    QVERIFY(m_cups.addCaptureQueue(QStringLiteral("POS-80")));
    QVERIFY(m_cups.addCaptureQueue(QStringLiteral("Office_Laser")));
    m_bench = std::make_unique<Bench>();
    QVERIFY(m_bench->signIn(true));
}

void TestSettingsPrinters::cleanup()
{
    // The page was built on the bench's registry, so it has to go before the bench does.
    m_screen.reset();
    m_bench.reset();
    m_cups.removeAllQueues();
}

// Opens the page over `settings` and returns it once it is idle, or null on a timeout. QVERIFY
// cannot be used here, as it returns without a value, so callers check the pointer themselves. The
// page stays owned by m_screen.
SettingsScreen *TestSettingsPrinters::open(const QJsonObject &settings)
{
    // Set before the page exists, so that its first read already finds this answer.
    m_bench->answerSettings(settings);
    m_screen = std::make_unique<SettingsScreen>(m_bench->registry.get());
    m_screen->resize(900, 800);
    m_screen->show();
    if (!QTest::qWaitFor([this] { return !m_screen->isLoading(); }, 5000))
        return nullptr;
    PrinterSettingsCard *card
        = PosFind::child<PrinterSettingsCard>(m_screen.get(), "printerSettingsCard");
    // The listing follows the settings read, so waiting for it first could see a card that has not
    // begun to list.
    if (!QTest::qWaitFor([card] { return !card->isListing(); }, 10000))
        return nullptr;
    return m_screen.get();
}

void TestSettingsPrinters::listsReceiptPrintersUnlessAllAreAsked()
{
    SettingsScreen *screen = open({});
    QVERIFY(screen);
    PrinterSettingsCard *card = PosFind::child<PrinterSettingsCard>(screen, "printerSettingsCard");
    QCOMPARE(card->printers(), QStringList{QStringLiteral("POS-80")});
    // Both boxes offer the same printers but word their first entry differently: the medication
    // box names the receipt printer as its fallback.
    QCOMPARE(choices(PosFind::child<QComboBox>(card, "receiptPrinterChoice")),
             (QStringList{QStringLiteral("— اختر —"), QStringLiteral("POS-80")}));
    QCOMPARE(choices(PosFind::child<QComboBox>(card, "medicationPrinterChoice")),
             (QStringList{QStringLiteral("— نفس طابعة الفاتورة —"), QStringLiteral("POS-80")}));

    PosFind::child<PosSwitch>(card, "printersShowAll")->click();
    // The listing answers later, so the busy state can be checked right after the click, without
    // waiting.
    QVERIFY(card->isListing());
    QVERIFY(!PosFind::child<PosOutlinedButton>(card, "printersRefresh")->isEnabled());
    QTRY_VERIFY(!card->isListing());
    // Size and membership are compared, not the list itself, so the order in which the queues come
    // back does not matter.
    QCOMPARE(card->printers().size(), 2);
    QVERIFY(card->printers().contains(QStringLiteral("Office_Laser")));
    QVERIFY(PosFind::child<PosOutlinedButton>(card, "printersRefresh")->isEnabled());
}

void TestSettingsPrinters::storedPrinterThatIsNotListedIsKept()
{
    SettingsScreen *screen = open(Bench::parse(R"({"receipt_printer_name": "Office_Laser"})"));
    QVERIFY(screen);
    PrinterSettingsCard *card = PosFind::child<PrinterSettingsCard>(screen, "printerSettingsCard");
    // Hidden by the receipt-printer filter: the choice shows its first entry.
    QCOMPARE(PosFind::child<QComboBox>(card, "receiptPrinterChoice")->currentIndex(), 0);
    // The lookup knows listed printers only, so the box alone would suggest that no printer is
    // set. The save below must still send the stored name and not clear it.
    QCOMPARE(card->printerValueOrNull(QStringLiteral("Office_Laser")), std::nullopt);
    PosFind::child<PosPrimaryButton>(screen, "settingsSave")->click();
    QTRY_VERIFY(!screen->isSaving());
    const QJsonObject body
        = m_bench->server.requests("PUT", QStringLiteral("settings")).first().jsonBody();
    QCOMPARE(body.value(QStringLiteral("receipt_printer_name")).toString(),
             QStringLiteral("Office_Laser"));
    // Shown again once every printer is listed.
    PosFind::child<PosSwitch>(card, "printersShowAll")->click();
    QTRY_VERIFY(!card->isListing());
    QCOMPARE(PosFind::child<QComboBox>(card, "receiptPrinterChoice")->currentText(),
             QStringLiteral("Office_Laser"));
}

void TestSettingsPrinters::firstEntryMeansNoPrinter()
{
    SettingsScreen *screen = open(Bench::parse(R"({"receipt_printer_name": "POS-80",
        "medication_printer_name": "POS-80"})"));
    QVERIFY(screen);
    PrinterSettingsCard *card = PosFind::child<PrinterSettingsCard>(screen, "printerSettingsCard");
    QCOMPARE(PosFind::child<QComboBox>(card, "receiptPrinterChoice")->currentText(),
             QStringLiteral("POS-80"));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the test
    // emits it by hand.
    PosFind::child<QComboBox>(card, "receiptPrinterChoice")->setCurrentIndex(0);
    emit PosFind::child<QComboBox>(card, "receiptPrinterChoice")->activated(0);
    PosFind::child<QComboBox>(card, "medicationPrinterChoice")->setCurrentIndex(0);
    emit PosFind::child<QComboBox>(card, "medicationPrinterChoice")->activated(0);
    screen->save();
    QTRY_VERIFY(!screen->isSaving());
    const QJsonObject body
        = m_bench->server.requests("PUT", QStringLiteral("settings")).first().jsonBody();
    // A missing key would give an undefined value, for which isNull() is false. The key must thus
    // be sent with an explicit null.
    QVERIFY(body.value(QStringLiteral("receipt_printer_name")).isNull());
    QVERIFY(body.value(QStringLiteral("medication_printer_name")).isNull());
    QCOMPARE(m_bench->registry->printer()->settings().receiptPrinterName, std::nullopt);
}

void TestSettingsPrinters::testPrintUsesTheUnsavedChoice()
{
    SettingsScreen *screen = open({});
    QVERIFY(screen);
    PrinterSettingsCard *card = PosFind::child<PrinterSettingsCard>(screen, "printerSettingsCard");
    // Entry 0 means no printer, so entry 1 is POS-80, the one queue the filter lets through.
    PosFind::child<QComboBox>(card, "receiptPrinterChoice")->setCurrentIndex(1);
    emit PosFind::child<QComboBox>(card, "receiptPrinterChoice")->activated(1);
    PosFind::child<QComboBox>(card, "paperWidthChoice")->setCurrentIndex(0);
    PosFind::child<PosPrimaryButton>(card, "printerTest")->click();
    QVERIFY(card->isTestPrinting());
    QCOMPARE(PosFind::child<PosPrimaryButton>(card, "printerTest")->text(),
             QStringLiteral("جارٍ الطباعة..."));
    QVERIFY(!PosFind::child<PosPrimaryButton>(card, "printerTest")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!card->isTestPrinting(), 15000);
    QCOMPARE(Bench::messageOver(screen), QStringLiteral("تم إرسال طباعة الاختبار بنجاح"));
    // The success message alone would not prove a print; the job must also have arrived in the
    // queue.
    QCOMPARE(m_cups.waitForJobs(QStringLiteral("POS-80"), 1).size(), 1);
    // The service holds the choices on screen, saved or not.
    const PosPrinterSettings applied = m_bench->registry->printer()->settings();
    QCOMPARE(applied.receiptPrinterName, QStringLiteral("POS-80"));
    QCOMPARE(applied.printerPaperWidth, PosPrinterWidth::mm58);
    // The test print applies the choices to the service without storing them at the back-office.
    QCOMPARE(m_bench->server.count("PUT", QStringLiteral("settings")), 0);
    const QJsonObject log
        = m_bench->server.requests("POST", QStringLiteral("print-logs")).first().jsonBody();
    QCOMPARE(log.value(QStringLiteral("print_type")).toString(), QStringLiteral("test"));
}

void TestSettingsPrinters::testPrintWithoutPrinters()
{
    // init() added the queues, so they are removed before the page lists them.
    m_cups.removeAllQueues();
    SettingsScreen *screen = open({});
    QVERIFY(screen);
    QVERIFY(
        PosFind::child<PrinterSettingsCard>(screen, "printerSettingsCard")->printers().isEmpty());
    PosFind::child<PrinterSettingsCard>(screen, "printerSettingsCard")->testPrint();
    QTRY_VERIFY_WITH_TIMEOUT(
        !PosFind::child<PrinterSettingsCard>(screen, "printerSettingsCard")->isTestPrinting(),
        15000);
    QCOMPARE(Bench::messageOver(screen), QStringLiteral("تعذر الاتصال بالطابعة"));
}

void TestSettingsPrinters::failedListingGivesEmptyChoices()
{
    // Declared before the card, which holds a pointer to it, and so destroyed after it.
    PosPrinterService broken(m_bench->registry->api(), std::make_unique<BrokenBackend>());
    PrinterSettingsCard card(&broken);
    card.refreshPrinters();
    QTRY_VERIFY(!card.isListing());
    QVERIFY(card.printers().isEmpty());
    QCOMPARE(choices(PosFind::child<QComboBox>(card, "receiptPrinterChoice")),
             QStringList{QStringLiteral("— اختر —")});
    QCOMPARE(PosFind::child<QComboBox>(card, "medicationPrinterChoice")->count(), 1);
}

void TestSettingsPrinters::pageClosedWhileListing()
{
    // The listing runs on a worker thread; the page may be gone before it answers.
    m_bench->answerSettings({});
    // Each round destroys a page about 20 ms after building it, while its read or listing may
    // still be under way. A late answer must not touch the dead page.
    for (int i = 0; i < 5; ++i) {
        auto screen = std::make_unique<SettingsScreen>(m_bench->registry.get());
        QTest::qWait(20);
        screen.reset();
    }
    // The same registry served the closed pages, so a normal listing here shows that they left it
    // usable.
    SettingsScreen *screen = open({});
    QVERIFY(screen);
    QCOMPARE(PosFind::child<PrinterSettingsCard>(screen, "printerSettingsCard")->printers(),
             QStringList{QStringLiteral("POS-80")});
}

QTEST_MAIN(TestSettingsPrinters)
#include "tst_settingsprinters.moc"
