/*
 * Drives a real settings page against a fake server and a private print scheduler, checking what
 * the read puts on the form, what a save sends and what the printer service ends up holding. Each
 * test follows the same order: make a `Bench`, set the answers, sign in, and only then make the
 * `Page`, because the page is already loading once it is made. The bench is declared before the
 * page, so the page is destroyed first, while the registry it was given is still there. A failed
 * or refused read also ends the loading, so the tests tell the two outcomes apart by `hasRead`.
 */
#include "core/services/posprinterservice.h"
#include "features/about/aboutdialog.h"
#include "features/about/aboutscreen.h"
#include "features/settings/marketplacelinkcard.h"
#include "features/settings/printersettingscard.h"
#include "features/settings/settingsscreen.h"
#include "features/settings/storeprofilecard.h"
#include "features/settings/storesettingsrecord.h"
#include "posfind.h"
#include "privatecups.h"
#include "refusedreads.h"
#include "settingstestbench.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/posswitch.h"
#include "testenvironment.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <memory>

using Bench = SettingsTestBench;

namespace {

// Nearly all of these values differ from the ones an empty answer gives (45 and not 30 minutes,
// 12.5 and not 10 percent, paper 58 and not 80, automatic printing off and not on), so a form that
// ignored the read would fail the checks. The paper width is a number here, while the page sends
// it back as text.
const char *storeRecord = R"({
    "allow_returns": true, "pin_lock_enabled": true, "session_timeout_minutes": 45,
    "receipt_header": "أهلاً بكم", "receipt_footer": "شكراً", "default_profit_margin": 12.5,
    "auto_price_from_margin": false, "receipt_printer_name": "POS-80",
    "medication_printer_name": "Labels-58", "printer_paper_width": 58,
    "auto_print_enabled": false, "print_invoice_enabled": true,
    "print_medication_instructions": false,
    "pharmacy": {"name": "صيدلية الشفاء", "address": "البصرة", "description": "وصف",
                 "logo": null},
    "marketplace": {"linked": true, "vendor_name": "متجر الشفاء"}})";

// A settings screen that is shown at once and owned by the test. The 900 × 800 size is part of the
// expectations: the geometry checked in the About dialog test is worked out from it.
struct Page
{
    explicit Page(PosRegistry *registry)
        : screen(std::make_unique<SettingsScreen>(registry))
    {
        screen->resize(900, 800);
        screen->show();
    }
    // Runs the event loop until the screen stops loading, and gives false if that takes more than
    // 5 seconds. True says only that the read has ended, not that it succeeded.
    bool waitLoaded() const
    {
        return QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }
    QString message() const { return Bench::messageOver(screen.get()); }

    std::unique_ptr<SettingsScreen> screen;
};

// The widgets under the settings form's scroll area polished since the last `clear`.
class PolishWatch : public QObject
{
public:
    // The filter sits on the application because the widgets to watch do not exist yet when the
    // watch is made; a filter on the application sees the events of widgets created later too.
    explicit PolishWatch(QWidget *screen)
        : m_screen(screen)
    {
        qApp->installEventFilter(this);
    }
    ~PolishWatch() override { qApp->removeEventFilter(this); }

    QStringList polished;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The widget test comes first because it is what makes the `static_cast` below valid: an
        // application filter also sees events for objects that are not widgets.
        if (event->type() != QEvent::Polish || !watched->isWidgetType())
            return false;
        // Looked up again for each event, since the scroll area may not have been made yet. Until
        // it exists nothing is recorded.
        auto *form = m_screen->findChild<QScrollArea *>(QStringLiteral("settingsScroll"));
        auto *widget = static_cast<QWidget *>(watched);
        // Keeps the class and object name as text and not the pointer, so a failure message can
        // name the widget even if it is gone by then.
        if (form && form->isAncestorOf(widget))
            polished.append(QString::fromLatin1(widget->metaObject()->className()) + u' '
                            + widget->objectName());
        // False lets the event go on to its widget; true would swallow it and change the very
        // behaviour being watched.
        return false;
    }

private:
    // Not owned. The screen has to outlive the watch, which holds in the test because the watch is
    // declared after the page.
    QWidget *m_screen;
};

// The form's cards and the About tile made so far.
int cardsMade(const QWidget *screen)
{
    // `findChild` searches the whole tree below the screen, so a card counts as soon as it has a
    // parent there, whether or not it is visible. The result runs from 0 to 6.
    int made = 0;
    for (const char *name : {"storeProfileCard",
                             "marketplaceLinkCard",
                             "marginCard",
                             "printerSettingsCard",
                             "operatingCard",
                             "settingsAboutTile"})
        made += screen->findChild<QWidget *>(QLatin1String(name)) ? 1 : 0;
    return made;
}

} // namespace

// A slot whose name ends in `_data` supplies the rows for the slot it is named after; Qt Test runs
// that test once for each row, with a new bench and page each time.
class TestSettingsScreen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests. Skipping here leaves out all of them, so a machine
    // without a usable scheduler reports a skip and not a row of failures.
    void initTestCase()
    {
        TestEnvironment::prepare(QStringLiteral("tst_settingsscreen"));
        // The page lists the printers after every read: a scheduler of the test's own answers.
        if (!m_cups.start())
            QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + m_cups.why()));
    }

    void readFillsTheFormAndThePrinterService();
    void formIsMadeCardByCardAndShownDressed_data();
    void formIsMadeCardByCardAndShownDressed();
    void answerWithoutKeysShowsTheDefaults();
    void failedReadKeepsSavesOffUntilARetryReads();
    void wrongShapeCountsAsAFailedRead();
    void refusedReadArmsNoSave_data();
    void refusedReadArmsNoSave();
    void refusedSaveIsAFailure();
    void saveSendsTheWholeRecordAndTheServiceFollows();
    void failedSaveKeepsThePrinterSettings();
    void timeoutUnderOneMinuteIsRefused_data();
    void timeoutUnderOneMinuteIsRefused();
    void nonAdministratorReads();
    void aboutTileOpensTheAboutDialog();

private:
    // A member and not a local, so the one scheduler started in `initTestCase` keeps running for
    // all the tests.
    PrivateCups m_cups;
};

// Follows one complete answer to its three destinations: the page's own fields, the cards nested
// in it, and the printer service in the registry.
void TestSettingsScreen::readFillsTheFormAndThePrinterService()
{
    Bench bench;
    bench.answerSettings(Bench::parse(storeRecord));
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    // Checked before any event is processed, so it shows that making the page is enough to start
    // the load.
    QVERIFY(page.screen->isLoading());
    QVERIFY(page.waitLoaded());

    SettingsScreen *s = page.screen.get();
    QVERIFY(PosFind::child<PosSwitch>(s, "returnsSwitch")->isChecked());
    QVERIFY(PosFind::child<PosSwitch>(s, "pinLockSwitch")->isChecked());
    QVERIFY(!PosFind::child<PosSwitch>(s, "autoPriceSwitch")->isChecked());
    QCOMPARE(PosFind::child<PosFormField>(s, "settingsTimeoutBox")->text(), QStringLiteral("45"));
    QCOMPARE(PosFind::child<PosFormField>(s, "settingsReceiptHeader")->text(),
             QStringLiteral("أهلاً بكم"));
    QCOMPARE(PosFind::child<PosFormField>(s, "settingsReceiptFooter")->text(),
             QStringLiteral("شكراً"));
    QCOMPARE(PosFind::child<PosFormField>(s, "settingsMarginBox")->text(), QStringLiteral("12.5"));
    PrinterSettingsCard *printers = PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard");
    // The number 58 from the answer has to select the matching entry of the choice, whose text
    // carries the unit.
    QCOMPARE(PosFind::child<QComboBox>(printers, "paperWidthChoice")->currentText(),
             QStringLiteral("58مم"));
    QVERIFY(!PosFind::child<PosSwitch>(printers, "printerAutoPrint")->isChecked());
    QVERIFY(!PosFind::child<PosSwitch>(printers, "printerMedicationPrint")->isChecked());
    // The card gives back the stored name even though no such printer is installed on the test's
    // scheduler.
    QCOMPARE(printers->receiptPrinterName(), QStringLiteral("POS-80"));
    QCOMPARE(PosFind::child<PosFormField>(PosFind::child<StoreProfileCard>(s, "storeProfileCard"),
                                          "storeNameFormField")
                 ->text(),
             QStringLiteral("صيدلية الشفاء"));
    QCOMPARE(PosFind::child<PosFormField>(PosFind::child<StoreProfileCard>(s, "storeProfileCard"),
                                          "storeAddressFormField")
                 ->text(),
             QStringLiteral("البصرة"));
    QCOMPARE(PosFind::child<QPlainTextEdit>(PosFind::child<StoreProfileCard>(s, "storeProfileCard"),
                                            "storeDescriptionField")
                 ->toPlainText(),
             QStringLiteral("وصف"));
    QVERIFY(PosFind::child<MarketplaceLinkCard>(s, "marketplaceLinkCard")->isLinked());
    // The card puts the `vendor_name` of the answer after a fixed label.
    QCOMPARE(PosFind::child<MarketplaceLinkCard>(s, "marketplaceLinkCard")->linkedText(),
             QStringLiteral("مرتبط بمتجر: متجر الشفاء"));
    QVERIFY(PosFind::child<PosPrimaryButton>(s, "settingsSave")->isEnabled());
    QVERIFY(!PosFind::child<QWidget>(s, "settingsReadFailure")->isVisible());

    // The printer service follows the server's values from the read on.
    const PosPrinterSettings applied = bench.registry->printer()->settings();
    QCOMPARE(applied.receiptPrinterName, QStringLiteral("POS-80"));
    QCOMPARE(applied.medicationPrinterName, QStringLiteral("Labels-58"));
    QCOMPARE(applied.printerPaperWidth, PosPrinterWidth::mm58);
    QVERIFY(!applied.autoPrintEnabled);
    QVERIFY(!applied.printMedicationInstructionsEnabled);
    // The printers are listed after the read.
    QTRY_VERIFY(!printers->isListing());
}

void TestSettingsScreen::formIsMadeCardByCardAndShownDressed_data()
{
    // The same answer arrives at two different moments. With 0 it can come in while cards are
    // still being made, so its values must reach cards made later; with 1500 ms the cards are to
    // be there already and have to be filled afterwards. Both delays are far below the 10 seconds
    // the test's loop allows.
    QTest::addColumn<int>("answerDelayMs");
    QTest::addRow("read answered while the cards are made") << 0;
    QTest::addRow("read answered after the cards are made") << 1500;
}

// Pass by pass, as the window's event loop runs them: no pass makes more than one card, and the
// pass that shows the form polishes none of its widgets (each was dressed in a pass of its
// own); what the read brought is on the form either way.
void TestSettingsScreen::formIsMadeCardByCardAndShownDressed()
{
    QFETCH(int, answerDelayMs);
    Bench bench;
    bench.server.on("GET",
                    QStringLiteral("settings"),
                    FakeReply::ok(Bench::parse(storeRecord)).delayed(answerDelayMs));
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    SettingsScreen *s = page.screen.get();
    // Made after the page, so what was polished while the page was being constructed and shown is
    // not recorded.
    PolishWatch watch(s);
    // Wakes a pass that would otherwise wait for the network.
    QTimer wake;
    // `WaitForMoreEvents` blocks until something happens. With a tick each 20 ms the loop comes
    // back often enough to look at its clock, so a page that never finishes ends the test after
    // about 10 seconds.
    wake.start(20);
    // Starting from 0 and not from a first count means that cards already made in the constructor
    // are charged to the first pass, and two of them there would fail the test as well.
    int made = 0;
    QElapsedTimer clock;
    clock.start();
    while (s->isLoading() && clock.elapsed() < 10000) {
        // Emptied before each pass, so after the loop the list holds only what the last pass
        // polished. That is the pass in which loading ended and the form was shown.
        watch.polished.clear();
        // One call is one pass. Splitting the work over several calls here, or using a wait
        // helper, would blur the count of cards for each pass.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const int now = cardsMade(s);
        // With 2 cards made so far and 4 found after the pass, the difference is 2 and the test
        // fails with that number in its message.
        QVERIFY2(now - made <= 1,
                 qPrintable(QStringLiteral("%1 cards in one pass").arg(now - made)));
        made = now;
    }
    // Tells a finished load from a loop that merely ran out of its 10 seconds; the checks below
    // mean nothing in the second case.
    QVERIFY(!s->isLoading());
    // Five cards and the About tile. Without this the limit of one card for each pass would also
    // hold for a form that made none.
    QCOMPARE(made, 6);
    QVERIFY2(watch.polished.isEmpty(), qPrintable(watch.polished.join(QStringLiteral(", "))));

    QVERIFY(PosFind::child<QScrollArea>(s, "settingsScroll")->isVisible());
    // `record()` reads the values back from the form, so this covers the whole way from answer to
    // widgets to body. Both sides are compared as parsed objects, so the order of keys does not
    // matter here. The width came in as the number 58 and goes out as the text "58"; the
    // `pharmacy` and `marketplace` parts are not in the body.
    QCOMPARE(QJsonDocument::fromJson(s->record().body().toJson()).object(), Bench::parse(R"({
                 "allow_returns": true, "pin_lock_enabled": true, "session_timeout_minutes": 45,
                 "receipt_header": "أهلاً بكم", "receipt_footer": "شكراً",
                 "default_profit_margin": 12.5, "auto_price_from_margin": false,
                 "receipt_printer_name": "POS-80", "medication_printer_name": "Labels-58",
                 "printer_paper_width": "58", "auto_print_enabled": false,
                 "print_invoice_enabled": true, "print_medication_instructions": false})"));
    QCOMPARE(PosFind::child<PosFormField>(s, "storeNameFormField")->text(),
             QStringLiteral("صيدلية الشفاء"));
    QString example = PosFind::child<QLabel>(s, "marginExample")->text();
    // U+2066 and U+2069 are invisible marks that keep left-to-right runs in order inside Arabic
    // text. They are taken out so that the expected sentence can be written plainly.
    example.remove(QChar(0x2066)).remove(QChar(0x2069));
    // The percentage is rounded for display only: 12.5 is shown as 13%, while the price uses the
    // exact margin, 10,000 × 1.125 = 11250.
    QCOMPARE(example, QStringLiteral("مثال: سعر شراء 10,000 د.ع × هامش 13% = سعر بيع 11250 د.ع"));
    QVERIFY(PosFind::child<MarketplaceLinkCard>(s, "marketplaceLinkCard")->isLinked());
    QVERIFY(PosFind::child<PosPrimaryButton>(s, "settingsSave")->isEnabled());
}

void TestSettingsScreen::answerWithoutKeysShowsTheDefaults()
{
    Bench bench;
    // An object with no keys at all, which is still a well-formed answer.
    bench.answerSettings({});
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    SettingsScreen *s = page.screen.get();
    QVERIFY(!PosFind::child<PosSwitch>(s, "returnsSwitch")->isChecked());
    QVERIFY(!PosFind::child<PosSwitch>(s, "pinLockSwitch")->isChecked());
    // The defaults are not all off: returns and the PIN lock start off, while pricing from the
    // margin and automatic printing start on. A missing key must therefore not simply be read as
    // false.
    QVERIFY(PosFind::child<PosSwitch>(s, "autoPriceSwitch")->isChecked());
    QVERIFY(PosFind::child<PosSwitch>(PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"),
                                      "printerAutoPrint")
                ->isChecked());
    QCOMPARE(PosFind::child<QComboBox>(
                 PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"), "paperWidthChoice")
                 ->currentText(),
             QStringLiteral("80مم"));
    QCOMPARE(PosFind::child<PosFormField>(s, "settingsTimeoutBox")->text(), QStringLiteral("30"));
    QCOMPARE(PosFind::child<PosFormField>(s, "settingsMarginBox")->text(), QStringLiteral("10"));
    // The bound store's name stands in for a missing one.
    QCOMPARE(PosFind::child<PosFormField>(PosFind::child<StoreProfileCard>(s, "storeProfileCard"),
                                          "storeNameFormField")
                 ->text(),
             QStringLiteral("صيدلية النور"));
    QCOMPARE(PosFind::child<StoreProfileCard>(s, "storeProfileCard")->logoUrl(), QString());
    QVERIFY(!PosFind::child<MarketplaceLinkCard>(s, "marketplaceLinkCard")->isLinked());
    // An answer without keys counts as a successful read, unlike one of the wrong shape, so the
    // defaults shown here may be saved.
    QVERIFY(s->hasRead());
}

void TestSettingsScreen::failedReadKeepsSavesOffUntilARetryReads()
{
    Bench bench;
    // The queued error answers the first read only; the record set after it is what the retry
    // gets.
    bench.server.enqueue(
        "GET", QStringLiteral("settings"), FakeReply::error(500, QStringLiteral("x")));
    bench.answerSettings(Bench::parse(storeRecord));
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    SettingsScreen *s = page.screen.get();
    QVERIFY(!s->hasRead());
    QVERIFY(PosFind::child<QWidget>(s, "settingsReadFailure")->isVisible());
    // The start values are on screen; neither save may write them over the store's record.
    QCOMPARE(PosFind::child<PosFormField>(s, "settingsTimeoutBox")->text(), QStringLiteral("30"));
    QVERIFY(!PosFind::child<PosPrimaryButton>(s, "settingsSave")->isEnabled());
    QVERIFY(!PosFind::child<PosPrimaryButton>(
                 PosFind::child<StoreProfileCard>(s, "storeProfileCard"), "storeProfileSave")
                 ->isEnabled());
    // A disabled Qt button ignores `click`, so the click alone would prove little. The direct
    // calls to both `save` methods reach the guard inside them, which has to hold without the help
    // of the buttons.
    PosFind::child<PosPrimaryButton>(s, "settingsSave")->click();
    s->save();
    PosFind::child<StoreProfileCard>(s, "storeProfileCard")->save();
    // Gives a request that should not have been sent the time to arrive, since a count taken at
    // once would be 0 either way.
    QTest::qWait(100);
    QCOMPARE(bench.server.count("PUT", QStringLiteral("settings")), 0);
    QCOMPARE(bench.server.count("POST", QStringLiteral("settings/pharmacy")), 0);

    // Searched for inside the failure panel and as a `QAbstractButton`, so the test does not
    // depend on which kind of button it is. `findChild` gives null if there is none, hence the
    // check before the click.
    auto *retry = PosFind::child<QWidget>(s, "settingsReadFailure")
                      ->findChild<QAbstractButton *>(QStringLiteral("settingsRetry"));
    QVERIFY(retry);
    retry->click();
    // Waits on `hasRead` first because it is still false from the failed read and can only turn
    // true through the retry. `waitLoaded` alone would pass at once if the page did not yet count
    // as loading.
    QTRY_VERIFY(s->hasRead());
    QVERIFY(page.waitLoaded());
    QVERIFY(!PosFind::child<QWidget>(s, "settingsReadFailure")->isVisible());
    QCOMPARE(PosFind::child<PosFormField>(s, "settingsTimeoutBox")->text(), QStringLiteral("45"));
    QVERIFY(PosFind::child<PosPrimaryButton>(s, "settingsSave")->isEnabled());
    QVERIFY(PosFind::child<PosPrimaryButton>(
                PosFind::child<StoreProfileCard>(s, "storeProfileCard"), "storeProfileSave")
                ->isEnabled());
}

// The answer is a success with valid JSON, but a list where an object is expected. It must not be
// taken for an object without keys, which would arm the save with the defaults.
void TestSettingsScreen::wrongShapeCountsAsAFailedRead()
{
    Bench bench;
    bench.server.on(
        "GET", QStringLiteral("settings"), FakeReply::ok(QJsonArray{QJsonValue(1), QJsonValue(2)}));
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    QVERIFY(!page.screen->hasRead());
    QVERIFY(!PosFind::child<PosPrimaryButton>(page.screen, "settingsSave")->isEnabled());
    // The printer service keeps its start values.
    QCOMPARE(bench.registry->printer()->settings(), PosPrinterSettings());
}

void TestSettingsScreen::refusedReadArmsNoSave_data()
{
    // Has to come first: it also sets up the `answer` column that the rows below fill and the test
    // fetches.
    RefusedReads::addRows(R"({"allow_returns":true})");
    // The data is complete and readable, yet the false status decides: the values must not be
    // used.
    QTest::addRow("status false with data")
        << QByteArray(R"({"status":false,"data":{"allow_returns":true}})");
    QTest::addRow("data missing") << QByteArray(R"({"status":true})");
    QTest::addRow("data a list of numbers") << QByteArray(R"({"status":true,"data":[1,2]})");
}

// A read answered 200 that is refused or malformed is a failed read: the page shows the
// failure and no save may write the defaults on screen over the store's real settings.
void TestSettingsScreen::refusedReadArmsNoSave()
{
    QFETCH(QByteArray, answer);
    Bench bench;
    RefusedReads::serve(bench.server, "GET", QStringLiteral("settings"), answer);
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    SettingsScreen *s = page.screen.get();
    // Loading has ended at this point, so a false `hasRead` means a read that failed and not one
    // still under way.
    QVERIFY(!s->hasRead());
    QVERIFY(PosFind::child<QWidget>(s, "settingsReadFailure")->isVisible());
    QVERIFY(!PosFind::child<PosPrimaryButton>(s, "settingsSave")->isEnabled());
    QVERIFY(!PosFind::child<PosPrimaryButton>(
                 PosFind::child<StoreProfileCard>(s, "storeProfileCard"), "storeProfileSave")
                 ->isEnabled());
    PosFind::child<PosPrimaryButton>(s, "settingsSave")->click();
    s->save();
    PosFind::child<StoreProfileCard>(s, "storeProfileCard")->save();
    QTest::qWait(100);
    QCOMPARE(bench.server.count("PUT", QStringLiteral("settings")), 0);
    QCOMPARE(bench.server.count("POST", QStringLiteral("settings/pharmacy")), 0);
    // Equal to a newly made `PosPrinterSettings`, so nothing from the refused answer, not even a
    // readable part of it, has reached the service.
    QCOMPARE(bench.registry->printer()->settings(), PosPrinterSettings());
}

// The HTTP status is 200 and only the `status` in the body says no. The page has to show the
// server's own message and treat the save as failed.
void TestSettingsScreen::refusedSaveIsAFailure()
{
    Bench bench;
    bench.answerSettings(Bench::parse(storeRecord));
    bench.server.on(
        "PUT",
        QStringLiteral("settings"),
        FakeReply::raw(200, "application/json", R"({"status":false,"message":"الإعدادات مقفلة"})"));
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    const PosPrinterSettings before = bench.registry->printer()->settings();
    // Changes a printer value so that the form and the service differ. Without it the service
    // would compare equal to `before` even if the page had wrongly applied the form.
    PosFind::child<PosSwitch>(
        PosFind::child<PrinterSettingsCard>(page.screen.get(), "printerSettingsCard"),
        "printerAutoPrint")
        ->click();
    PosFind::child<PosPrimaryButton>(page.screen, "settingsSave")->click();
    QTRY_COMPARE(page.message(), QStringLiteral("الإعدادات مقفلة"));
    // One request and no more: the page does not repeat a refused save by itself.
    QCOMPARE(bench.server.count("PUT", QStringLiteral("settings")), 1);
    // Nothing was saved, so the printer service keeps what the store has.
    QCOMPARE(bench.registry->printer()->settings(), before);
    QVERIFY(PosFind::child<PosPrimaryButton>(page.screen, "settingsSave")->isEnabled());
}

void TestSettingsScreen::saveSendsTheWholeRecordAndTheServiceFollows()
{
    Bench bench;
    bench.answerSettings(Bench::parse(storeRecord));
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    SettingsScreen *s = page.screen.get();
    PosFind::child<PosSwitch>(s, "returnsSwitch")->click();
    // Text that is no number is not refused. It goes out as the default of 30 minutes, as the
    // expected body below shows.
    PosFind::child<PosFormField>(s, "settingsTimeoutBox")
        ->lineEdit()
        ->setText(QStringLiteral("abc"));
    // The spaces around the text are to be gone in the body.
    PosFind::child<PosFormField>(s, "settingsReceiptHeader")
        ->lineEdit()
        ->setText(QStringLiteral("  ترويسة  "));
    // A comma is accepted as the decimal sign, so this goes out as 12.5.
    PosFind::child<PosFormField>(s, "settingsMarginBox")
        ->lineEdit()
        ->setText(QStringLiteral("12,5"));
    // Putting such text into the fields raises no message; the conversion takes place without one.
    QCOMPARE(Bench::messageOver(s), QString());
    // Index 1 is the 80 mm entry, so this moves the choice away from the stored 58.
    PosFind::child<QComboBox>(PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"),
                              "paperWidthChoice")
        ->setCurrentIndex(1);
    PosFind::child<PosSwitch>(PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"),
                              "printerAutoPrint")
        ->click();

    PosFind::child<PosPrimaryButton>(s, "settingsSave")->click();
    // Checked straight after the click, before any event is processed: the page enters the saving
    // state within the click itself. The disabled button then keeps a second click from sending
    // the record twice.
    QVERIFY(s->isSaving());
    QVERIFY(!PosFind::child<PosPrimaryButton>(s, "settingsSave")->isEnabled());
    QCOMPARE(PosFind::child<PosPrimaryButton>(s, "settingsSave")->text(),
             QStringLiteral("جارٍ الحفظ..."));
    QTRY_VERIFY(!s->isSaving());
    QCOMPARE(page.message(), QStringLiteral("تم حفظ الإعدادات"));

    const QList<RecordedRequest> sent = bench.server.requests("PUT", QStringLiteral("settings"));
    QCOMPARE(sent.size(), 1);
    // The stored printer "POS-80" is not installed here, yet it goes back unchanged.
    QCOMPARE(sent.first().body,
             QByteArray(R"({"allow_returns":false,"pin_lock_enabled":true,)"
                        R"("session_timeout_minutes":30,"receipt_header":"ترويسة",)"
                        R"("receipt_footer":"شكراً","default_profit_margin":12.5,)"
                        R"("auto_price_from_margin":false,"receipt_printer_name":"POS-80",)"
                        R"("medication_printer_name":"Labels-58","printer_paper_width":"80",)"
                        R"("auto_print_enabled":true,"print_invoice_enabled":true,)"
                        R"("print_medication_instructions":false})"));
    // The service now holds the saved width and automatic printing, taken over without another
    // read.
    const PosPrinterSettings applied = bench.registry->printer()->settings();
    QCOMPARE(applied.printerPaperWidth, PosPrinterWidth::mm80);
    QVERIFY(applied.autoPrintEnabled);
    QCOMPARE(applied.receiptPrinterName, QStringLiteral("POS-80"));
    // Saving does not read again.
    QCOMPARE(bench.server.count("GET", QStringLiteral("settings")), 1);
}

void TestSettingsScreen::failedSaveKeepsThePrinterSettings()
{
    Bench bench;
    bench.answerSettings(Bench::parse(storeRecord));
    bench.server.on("PUT", QStringLiteral("settings"), FakeReply::error(422, QStringLiteral("x")));
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    // Taken after the load, so it holds the store's values, among them the 58 mm width, and not
    // the service's start values.
    const PosPrinterSettings before = bench.registry->printer()->settings();
    // Makes the form differ from the service, 80 against 58, so that a wrongly applied save would
    // show in the comparison with `before`.
    PosFind::child<QComboBox>(
        PosFind::child<PrinterSettingsCard>(page.screen.get(), "printerSettingsCard"),
        "paperWidthChoice")
        ->setCurrentIndex(1);
    PosFind::child<PosPrimaryButton>(page.screen, "settingsSave")->click();
    QTRY_VERIFY(!page.screen->isSaving());
    // Compared as a whole, so the `x` given to the error reply must not turn up in the message.
    QCOMPARE(page.message(), QStringLiteral("تعذر الحفظ"));
    QCOMPARE(bench.registry->printer()->settings(), before);
    // The form keeps the user's values.
    QCOMPARE(PosFind::child<QComboBox>(
                 PosFind::child<PrinterSettingsCard>(page.screen.get(), "printerSettingsCard"),
                 "paperWidthChoice")
                 ->currentText(),
             QStringLiteral("80مم"));
    // The save is armed again, so the user can try once more with the values still on the form.
    QVERIFY(PosFind::child<PosPrimaryButton>(page.screen, "settingsSave")->isEnabled());
}

void TestSettingsScreen::timeoutUnderOneMinuteIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("sent");
    // Zero and negative numbers can be parsed, so they do not fall back to 30 as letters do; the
    // page has to refuse them itself.
    QTest::addRow("zero") << "0" << false;
    QTest::addRow("negative") << "-5" << false;
    // The lowest value that is accepted, which fixes the limit at exactly one minute.
    QTest::addRow("one minute") << "1" << true;
}

void TestSettingsScreen::timeoutUnderOneMinuteIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, sent);
    Bench bench;
    bench.answerSettings({});
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    PosFind::child<PosFormField>(page.screen.get(), "settingsTimeoutBox")
        ->lineEdit()
        ->setText(typed);
    PosFind::child<PosPrimaryButton>(page.screen, "settingsSave")->click();
    // For the refused rows there is no request to wait for, so a fixed pause gives an unwanted one
    // the time to show up. The check after it then covers the accepted row, whose save may still
    // be running.
    QTest::qWait(150);
    QTRY_VERIFY(!page.screen->isSaving());
    QCOMPARE(bench.server.count("PUT", QStringLiteral("settings")), sent ? 1 : 0);
    // The refusal is shown at the field itself; for an accepted value the field's error stays
    // empty.
    QCOMPARE(PosFind::child<PosFormField>(page.screen.get(), "settingsTimeoutBox")->error(),
             sent ? QString() : QStringLiteral("أدخل مدة لا تقل عن دقيقة واحدة"));
}

// A user who is not an administrator still gets the server's values to read, but can neither
// change nor send them.
void TestSettingsScreen::nonAdministratorReads()
{
    Bench bench;
    bench.answerSettings(
        Bench::parse(R"({"receipt_header": "أهلاً", "marketplace": {"linked": false}})"));
    QVERIFY(bench.signIn(false));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    SettingsScreen *s = page.screen.get();
    QCOMPARE(PosFind::child<PosFormField>(s, "settingsReceiptHeader")->text(),
             QStringLiteral("أهلاً"));
    // For the form fields the inner line edit is checked, since that is the widget that takes the
    // typing. The message gives the object name, as the line number is the same for all the
    // controls in the loop.
    for (QWidget *control : std::initializer_list<QWidget *>{
             PosFind::child<PosSwitch>(s, "returnsSwitch"),
             PosFind::child<PosSwitch>(s, "pinLockSwitch"),
             PosFind::child<PosSwitch>(s, "autoPriceSwitch"),
             PosFind::child<PosFormField>(s, "settingsTimeoutBox")->lineEdit(),
             PosFind::child<PosFormField>(s, "settingsReceiptHeader")->lineEdit(),
             PosFind::child<PosFormField>(s, "settingsMarginBox")->lineEdit(),
             PosFind::child<QComboBox>(
                 PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"), "paperWidthChoice"),
             PosFind::child<QComboBox>(
                 PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"),
                 "receiptPrinterChoice"),
             PosFind::child<QComboBox>(
                 PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"),
                 "medicationPrinterChoice"),
             PosFind::child<PosSwitch>(
                 PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"), "printerAutoPrint"),
             PosFind::child<PosFormField>(PosFind::child<StoreProfileCard>(s, "storeProfileCard"),
                                          "storeNameFormField")
                 ->lineEdit()})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    // The buttons that save or print are hidden and not merely disabled, and notes appear in the
    // profile and marketplace cards.
    QVERIFY(!PosFind::child<PosPrimaryButton>(s, "settingsSave")->isVisible());
    QVERIFY(!PosFind::child<PosPrimaryButton>(
                 PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"), "printerTest")
                 ->isVisible());
    QVERIFY(!PosFind::child<PosPrimaryButton>(
                 PosFind::child<StoreProfileCard>(s, "storeProfileCard"), "storeProfileSave")
                 ->isVisible());
    QVERIFY(PosFind::child<QLabel>(PosFind::child<StoreProfileCard>(s, "storeProfileCard"),
                                   "storeProfileNote")
                ->isVisible());
    QVERIFY(PosFind::child<QLabel>(PosFind::child<MarketplaceLinkCard>(s, "marketplaceLinkCard"),
                                   "merchantLinkNote")
                ->isVisible());
    // The list of printers stays the viewer's own.
    QVERIFY(PosFind::child<PosSwitch>(PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"),
                                      "printersShowAll")
                ->isEnabled());
    // Polled and not checked once, so the button may still be off for a moment after the page has
    // loaded.
    QTRY_VERIFY(
        PosFind::child<PosOutlinedButton>(
            PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard"), "printersRefresh")
            ->isEnabled());
    // With the button hidden, a direct call is the only way to show that `save` itself refuses
    // this user.
    s->save();
    QTest::qWait(100);
    QCOMPARE(bench.server.count("PUT", QStringLiteral("settings")), 0);
}

void TestSettingsScreen::aboutTileOpensTheAboutDialog()
{
    Bench bench;
    bench.answerSettings({});
    // Signed in without administrator rights, so the test also shows that the About tile is open
    // to that user.
    QVERIFY(bench.signIn(false));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    QWidget *tile = PosFind::child<QWidget>(page.screen.get(), "settingsAboutTile");
    // The tile is looked up as a plain `QWidget`, which has no `click` method, so real mouse
    // events are sent to its centre.
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    AboutDialog *dialog = nullptr;
    // The assignment is part of the polled expression: the search is repeated until the dialog
    // exists, and the pointer found last is the one used below.
    QTRY_VERIFY((dialog = page.screen->findChild<AboutDialog *>()) != nullptr);
    QVERIFY(PosFind::child<AboutScreen>(dialog, "aboutScreen"));
    // 40 from the sides and 28 from the top and bottom of a 900 × 800 window, within 640 × 820.
    QTRY_COMPARE(PosFind::child<QWidget>(dialog, "aboutCard")->geometry(),
                 QRect(130, 28, 640, 744));
    PosFind::child<PosIconButton>(dialog, "aboutDialogClose")->click();
    // Asks for the dialog to be gone from the screen's children. One that was only hidden would
    // still be found, and each opening would leave another behind.
    QTRY_VERIFY(!page.screen->findChild<AboutDialog *>());
}

// Makes a full `QApplication`, which the widgets need and on which `PolishWatch` puts its filter.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settingsscreen.moc"
