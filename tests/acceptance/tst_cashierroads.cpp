// A cashier's roads through the real application, from the outside: the executable against
// the demo back-office on a display of the test's own, driven only by key presses and clicks
// sent through the X server, judged from the screen, from what the back-office received and
// from the printed documents. "--no-window-manager" runs the same roads on a bare X server.

#include "acceptancerun.h"
#include "core/theme/postheme.h"
#include "pdftools.h"
#include "printedtext.h"
#include "privatecups.h"
#include "screengrab.h"
#include "screenwait.h"
#include "testenvironment.h"
#include "virtualdisplay.h"
#include "xtestinput.h"

#include <QApplication>
#include <QJsonArray>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int startLimitMs = AcceptanceRun::startLimitMs;
constexpr int stepLimitMs = AcceptanceRun::stepLimitMs;

// Paracetamol 500 mg of the demo catalogue, 1,500 a box.
const QString paracetamolBarcode = u"6291041500213"_s;
const QString paracetamolTotal = u"1,500"_s;
// The mouthwash: a best seller of the store that the checkout's first products do not hold.
const QString mouthwashBarcode = u"3574661011837"_s;
// Mineral water, by the bottle or the carton of 12.
const QString waterBarcode = u"6253010004410"_s;
// The queue the demo store's settings name as the receipt printer.
const QString receiptQueue = u"POS-80_Demo"_s;

// The paid amount's field in the payment column.
QPoint paidField(AcceptanceRun &run)
{
    return run.at(170, 540);
}

// A top strip of the window, where no dialog's card lies: a dialog's barrier dims it.
QRect barrierStrip(AcceptanceRun &run)
{
    return QRect(run.at(0, 0), run.at(-1, 12));
}

// The middle of the window, where a small dialog's card lies (the discount's).
QRect dialogCard(AcceptanceRun &run)
{
    return QRect(run.window().center() - QPoint(200, 150), QSize(400, 300));
}

// The side bar's "تسجيل الخروج" and around it, where the greeting toast lies for a while.
QRect signOutEntry(AcceptanceRun &run)
{
    return QRect(run.at(-200, -50), run.at(-20, -24));
}

// Whether a grab of the cart shows a line.
constexpr auto showsALine = &AcceptanceRun::showsACartLine;

bool isSearchFor(const QJsonObject &request, const QString &text)
{
    return request.value("route"_L1).toString() == "inventory/search"_L1
           && request.value("query"_L1).toString().contains(u"q="_s + text);
}

bool isParacetamolSearch(const QJsonObject &request)
{
    return isSearchFor(request, paracetamolBarcode);
}

} // namespace

class TestCashierRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keysActWithoutAClick();
    void scanRightAfterTappingTheCheckoutReachesIt();
    void saleIsPostedOncePrintedAndCelebrated();
    void heldInvoiceIsResumedWithF6();
    void bestSellerIsSoldAtItsOwnPrice();
    void discountAboveTheSubtotalIsRefused();
    void scanIntoTheFocusedPaidFieldKeepsItsAmount();
    void saleUnitIsChosenByArrowsAndReturn();
    void keysComeBackAfterTheSecondStartIsRefused();
    void signInWindowIsCentredAfterEverySignOut();
    void saleQueuedOfflineIsRecordedOnce();
    void signInIsKeptAcrossARestart();

private:
    // Signs the cashier in by the PIN dialog and notes how light the window is with no dialog
    // over it; false with m_run->why() when the workspace did not open.
    bool signIn();
    // Signs the cashier in and scans the paracetamol box at scanner speed, without a click.
    void signInAndScan();
    // Types the paracetamol box's code at a scanner's pace (10 ms a key) and Enter, with no
    // click, and checks that it reached the checkout: one product search for it, and a line in
    // the cart. `when` begins the failure messages.
    void scanByKeys(const QString &when);
    // Presses F12 and returns the body of the sale it posted; none when no sale arrived.
    std::optional<QJsonObject> saleByF12();
    // Waits for a dialog's barrier to dim the window, or (`shown` false) to be gone.
    bool waitForBarrier(bool shown);

    std::optional<PrivateCups> m_cups;
    std::optional<AcceptanceRun> m_run;
    int m_undimmed = 0;
};

void TestCashierRoads::initTestCase()
{
    TestEnvironment::prepare(u"tst_cashierroads"_s);
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    PosTheme::apply(*qApp, PosTheme::Mode::light);
    m_cups.emplace();
    if (!m_cups->start())
        QFAIL(qPrintable(u"no private CUPS: "_s + m_cups->why()));
    QVERIFY(m_cups->addCaptureQueue(receiptQueue));
    QVERIFY2(PdfTools::available(), "pdftotext is missing (scripts/setup installs it)");
}

void TestCashierRoads::init()
{
    if (const auto why = AcceptanceRun::skipReason(QTest::currentTestFunction()))
        QSKIP(qPrintable(*why));
    m_run.emplace(u"light"_s);
    QVERIFY2(m_run->start(), qPrintable(m_run->why()));
}

void TestCashierRoads::cleanup()
{
    if (m_run)
        ScreenWait::keepScreenOfFailure();
    m_run.reset();
}

bool TestCashierRoads::waitForBarrier(bool shown)
{
    const QRect strip = barrierStrip(*m_run);
    const int undimmed = m_undimmed;
    return ScreenWait::until(
               strip,
               [undimmed, shown](const QImage &shot) {
                   const int now = ScreenWait::lightness(shot);
                   return shown ? now < undimmed - 12 : now >= undimmed - 3;
               },
               stepLimitMs)
        .has_value();
}

bool TestCashierRoads::signIn()
{
    if (!m_run->signIn(AcceptanceRun::Role::cashier))
        return false;
    m_undimmed = ScreenWait::lightness(ScreenGrab::root(barrierStrip(*m_run)));
    return true;
}

void TestCashierRoads::signInAndScan()
{
    QVERIFY2(signIn(), qPrintable(m_run->why()));
    QVERIFY2(!showsALine(ScreenGrab::root(m_run->cartArea())), "the cart is not empty at start");
    // No click: the checkout's search takes the keys once the workspace is shown.
    scanByKeys(u"with no click after the sign-in"_s);
}

void TestCashierRoads::scanByKeys(const QString &when)
{
    const qsizetype before = m_run->server().requests(isParacetamolSearch).size();
    QVERIFY(XTestInput::type(paracetamolBarcode, 10));
    QVERIFY(XTestInput::key(u"Return"_s));
    QVERIFY2(QTest::qWaitFor(
                 [&] { return m_run->server().requests(isParacetamolSearch).size() > before; },
                 stepLimitMs),
             qPrintable(when
                        + u", a scan typed at 10 ms a key and Enter sent no product search: the "
                          "keyboard does not reach the checkout"_s));
    QVERIFY2(ScreenWait::until(m_run->cartArea(), showsALine, stepLimitMs),
             qPrintable(when + u", the scanned product shows no line in the cart"_s));
    QCOMPARE(m_run->server().requests(isParacetamolSearch).size(), before + 1);
}

std::optional<QJsonObject> TestCashierRoads::saleByF12()
{
    if (!XTestInput::key(u"F12"_s))
        return std::nullopt;
    const auto sale
        = m_run->server().waitFor(DemoServerProcess::route(u"POST"_s, u"sales"_s), stepLimitMs);
    if (!sale)
        return std::nullopt;
    return DemoServerProcess::body(*sale);
}

void TestCashierRoads::keysActWithoutAClick()
{
    signInAndScan();
    if (QTest::currentTestFailed())
        return;

    QVERIFY(XTestInput::key(u"F4"_s));
    QVERIFY2(waitForBarrier(true), "F4 opened no discount dialog");
    QVERIFY(XTestInput::key(u"Escape"_s));
    QVERIFY2(waitForBarrier(false), "Escape did not close the discount dialog");

    QVERIFY(XTestInput::key(u"Delete"_s));
    QVERIFY2(
        ScreenWait::until(
            m_run->cartArea(), [](const QImage &cart) { return !showsALine(cart); }, stepLimitMs),
        "Delete did not remove the last cart line");
}

// The cashier leaves the checkout for the customers page, taps the checkout again and scans at
// once, while the page is still arriving: the code reaches the new checkout's search, once,
// and its product lands in the cart (neither the side bar nor the page left takes the keys).
void TestCashierRoads::scanRightAfterTappingTheCheckoutReachesIt()
{
    QVERIFY2(signIn(), qPrintable(m_run->why()));
    // The cashier's entries (the checkout, returns, customers, receivables, about) stand lower
    // than the owner's: her open shift adds the opening and sales lines above them.
    const auto cashierEntry = [this](int index) { return m_run->at(-100, 290 + index * 54); };
    QVERIFY(XTestInput::clickAt(cashierEntry(2)));
    ScreenWait::settled(m_run->pageArea(), 5000);

    QVERIFY(XTestInput::clickAt(cashierEntry(0)));
    scanByKeys(u"right after the tap on the checkout"_s);
}

void TestCashierRoads::saleIsPostedOncePrintedAndCelebrated()
{
    signInAndScan();
    if (QTest::currentTestFailed())
        return;
    const int printedBefore = int(m_cups->jobs(receiptQueue).size());

    const std::optional<QJsonObject> sale = saleByF12();
    QVERIFY2(sale, "F12 posted no sale");
    const QJsonArray items = sale->value("items"_L1).toArray();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).toObject().value("pos_product_id"_L1).toInteger(), 101);

    QVERIFY2(waitForBarrier(true), "no celebration appeared after the sale");
    QVERIFY(XTestInput::key(u"Return"_s));
    QVERIFY2(waitForBarrier(false), "Return did not close the celebration");

    // The receipt and the medication label, printed once the celebration is closed.
    const QList<PrivateCups::Job> jobs
        = m_cups->waitForJobs(receiptQueue, printedBefore + 2, stepLimitMs);
    QVERIFY2(jobs.size() >= printedBefore + 2,
             qPrintable(u"%1 documents printed, not the receipt and the label"_s.arg(
                 jobs.size() - printedBefore)));
    bool totalPrinted = false;
    QStringList printed;
    for (qsizetype i = printedBefore; i < jobs.size(); ++i) {
        printed.append(PrintedText::read(jobs.at(i).pdf));
        totalPrinted = totalPrinted || printed.constLast().contains(paracetamolTotal);
    }
    QVERIFY2(totalPrinted,
             qPrintable(u"no printed document shows the sale's total 1,500; they read:\n"_s
                        + printed.join(u"\n---\n"_s).left(2000)));

    QCOMPARE(m_run->server().requests(DemoServerProcess::route(u"POST"_s, u"sales"_s)).size(), 1);
}

void TestCashierRoads::heldInvoiceIsResumedWithF6()
{
    QVERIFY2(signIn(), qPrintable(m_run->why()));

    // The demo store holds one invoice from the morning.
    QVERIFY(XTestInput::key(u"F6"_s));
    QVERIFY2(
        m_run->server().waitFor(DemoServerProcess::route(u"GET"_s, u"sales/held"_s), stepLimitMs),
        "F6 did not ask for the held invoices");
    QVERIFY2(waitForBarrier(true), "F6 opened no list of held invoices");
    QVERIFY(XTestInput::key(u"Return"_s));
    const auto resumed = m_run->server().waitFor(
        [](const QJsonObject &r) {
            return r.value("method"_L1).toString() == "POST"_L1
                   && r.value("route"_L1).toString().startsWith("sales/held/"_L1)
                   && r.value("route"_L1).toString().endsWith("/resume"_L1);
        },
        stepLimitMs);
    QVERIFY2(resumed, "Return in the held list resumed no invoice");
    QVERIFY2(ScreenWait::until(m_run->cartArea(), showsALine, stepLimitMs),
             "the resumed invoice shows no line in the cart");
}

// A discount of 9,000 on a cart of 1,500 is refused under the field: Return leaves the dialog
// open, and the sale F12 posts afterwards carries no discount and is paid in full.
void TestCashierRoads::discountAboveTheSubtotalIsRefused()
{
    signInAndScan();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(XTestInput::key(u"F4"_s));
    QVERIFY2(waitForBarrier(true), "F4 opened no discount dialog");
    // Its opening over, the field has the keys.
    const QRect card = dialogCard(*m_run);
    ScreenWait::settled(card, stepLimitMs);
    QVERIFY(XTestInput::key(u"ctrl+a"_s));
    QVERIFY(XTestInput::type(u"9000"_s, 60));
    // The refusal outlines the field in the accent colour, beside the accent of the save button.
    const QRgb accent = PosTheme::colors().accent.rgb();
    const double typed = ScreenWait::shareOf(ScreenWait::settled(card, stepLimitMs), accent);
    QVERIFY(XTestInput::key(u"Return"_s));
    const bool refused = ScreenWait::until(
                             card,
                             [accent, typed](const QImage &shot) {
                                 return ScreenWait::shareOf(shot, accent) > typed + 0.005;
                             },
                             stepLimitMs)
                             .has_value();
    // A dialog that closes instead has taken its barrier away by then.
    ScreenWait::settled(barrierStrip(*m_run), stepLimitMs);
    QVERIFY2(ScreenWait::lightness(ScreenGrab::root(barrierStrip(*m_run))) < m_undimmed - 12,
             "Return took a discount of 9,000 on a cart of 1,500");
    QVERIFY2(refused, "the discount of 9,000 shows no refusal under its field");
    QVERIFY(XTestInput::key(u"Escape"_s));
    QVERIFY2(waitForBarrier(false), "Escape did not close the discount dialog");
    const std::optional<QJsonObject> sale = saleByF12();
    QVERIFY2(sale, "F12 posted no sale");
    QCOMPARE(sale->value("discount"_L1).toDouble(), 0.0);
    QCOMPARE(sale->value("amount_paid"_L1).toDouble(), 1500.0);
}

// The mouthwash is among the best sellers but not among the products the checkout loaded, and
// its best-seller row carries its revenue, not its price: tapped, its own row is fetched by its
// barcode and it is sold at 8,500, not at the 255,000 it brought in.
void TestCashierRoads::bestSellerIsSoldAtItsOwnPrice()
{
    QVERIFY2(signIn(), qPrintable(m_run->why()));
    QVERIFY2(!showsALine(ScreenGrab::root(m_run->cartArea())), "the cart is not empty at start");
    // The fourth best seller's card, on its picture (the heart beside it pins).
    QVERIFY(XTestInput::clickAt(m_run->at(-888, -295)));
    QVERIFY2(
        m_run->server().waitFor(
            [](const QJsonObject &r) { return isSearchFor(r, mouthwashBarcode); }, stepLimitMs),
        "the tapped best seller's own row was not fetched");
    QVERIFY2(ScreenWait::until(m_run->cartArea(), showsALine, stepLimitMs),
             "the tapped best seller shows no line in the cart");
    const std::optional<QJsonObject> sale = saleByF12();
    QVERIFY2(sale, "F12 posted no sale");
    const QJsonArray items = sale->value("items"_L1).toArray();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).toObject().value("pos_product_id"_L1).toInteger(), 140);
    QCOMPARE(items.at(0).toObject().value("unit_price"_L1).toDouble(), 8500.0);
}

// The cashier has typed what the customer handed over into the paid field and scans one more
// box: the box is added and the paid amount stays as typed, so F12 posts both boxes (with the
// code's digits appended, the paid amount could not be read and F12 would post nothing).
void TestCashierRoads::scanIntoTheFocusedPaidFieldKeepsItsAmount()
{
    signInAndScan();
    if (QTest::currentTestFailed())
        return;
    // The field shows the focus it took from the click by its outline in the brand colour.
    const QRect field(paidField(*m_run) - QPoint(150, 30), QSize(300, 60));
    QVERIFY(XTestInput::clickAt(paidField(*m_run)));
    QVERIFY2(ScreenWait::until(
                 field,
                 [](const QImage &shot) {
                     return ScreenWait::shareOf(shot, PosTheme::colors().brand.rgb()) > 0.01;
                 },
                 stepLimitMs),
             "a click on the paid field did not focus it");
    QVERIFY(XTestInput::key(u"ctrl+a"_s));
    QVERIFY(XTestInput::type(u"5000"_s, 150));
    // Nothing to wait for: a person's pause, or the scan's first key joins the "0" (80 ms).
    QTest::qWait(300);
    const QImage oneBox = ScreenWait::settled(m_run->cartArea(), stepLimitMs);
    QVERIFY(XTestInput::type(paracetamolBarcode, 10));
    QVERIFY(XTestInput::key(u"Return"_s));
    QVERIFY2(
        QTest::qWaitFor([this] { return m_run->server().requests(isParacetamolSearch).size() > 1; },
                        stepLimitMs),
        "the scan into the paid field sent no search");
    // The line's quantity and total change with the second box.
    QVERIFY2(ScreenWait::changed(m_run->cartArea(), oneBox, 0.0005, stepLimitMs),
             "the box scanned into the paid field did not reach the cart");
    const std::optional<QJsonObject> sale = saleByF12();
    QVERIFY2(sale, "F12 after the scan into the paid field posted no sale");
    const QJsonArray items = sale->value("items"_L1).toArray();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).toObject().value("quantity"_L1).toDouble(), 2.0);
}

// The water comes by the bottle or the carton: the dialog opens on its first choice (the
// carton), Down moves to the bottle and Return takes it; the next scan's Return takes the
// carton at once.
void TestCashierRoads::saleUnitIsChosenByArrowsAndReturn()
{
    QVERIFY2(signIn(), qPrintable(m_run->why()));
    const auto chooseBy = [this](const QStringList &keys) {
        if (!XTestInput::type(waterBarcode, 10) || !XTestInput::key(u"Return"_s))
            return false;
        if (!waitForBarrier(true))
            return false;
        for (const QString &key : keys) {
            if (!XTestInput::key(key))
                return false;
        }
        return waitForBarrier(false);
    };
    QVERIFY2(chooseBy({u"Down"_s, u"Return"_s}), "Down and Return did not close the unit dialog");
    QVERIFY2(chooseBy({u"Return"_s}), "Return did not close the unit dialog");
    QVERIFY2(ScreenWait::until(m_run->cartArea(), showsALine, stepLimitMs),
             "the units chosen by keys show no line in the cart");
    const std::optional<QJsonObject> sale = saleByF12();
    QVERIFY2(sale, "F12 posted no sale");
    const QJsonArray items = sale->value("items"_L1).toArray();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).toObject().value("sale_unit"_L1).toString(), u"storage"_s);
    QCOMPARE(items.at(1).toObject().value("sale_unit"_L1).toString(), u"carton"_s);
}

// Started again while it runs, the application refuses and says so; once the cashier has
// closed that notice with Return, the open window has the keys again: a scan reaches the
// checkout without a click.
void TestCashierRoads::keysComeBackAfterTheSecondStartIsRefused()
{
    QVERIFY2(signIn(), qPrintable(m_run->why()));
    std::unique_ptr<QProcess> second = m_run->startSecondCopy();
    QVERIFY(second);
    // The refusal takes the keys when it shows; Return closes it and the copy ends.
    QVERIFY2(QTest::qWaitFor(
                 [this] {
                     const QRect keys = m_run->keyboardWindow();
                     return !keys.isEmpty() && keys != m_run->window();
                 },
                 startLimitMs),
             "the second start showed no refusal with the keys");
    QVERIFY(XTestInput::key(u"Return"_s));
    QVERIFY2(second->waitForFinished(stepLimitMs), "the refused copy did not end");
    QCOMPARE(second->exitCode(), 3);
    QVERIFY2(
        QTest::qWaitFor([this] { return m_run->keyboardWindow() == m_run->window(); }, stepLimitMs),
        "the open window did not get the keys back after the refusal");
    scanByKeys(u"after the refused second start"_s);
}

// Signed out three times in a row, the compact sign-in window comes back centred each time:
// its client area on the display's middle, not a title bar's height below it.
void TestCashierRoads::signInWindowIsCentredAfterEverySignOut()
{
    for (int round = 1; round <= 3; ++round) {
        QVERIFY2(signIn(), qPrintable(m_run->why()));
        // The side bar's "تسجيل الخروج", once the greeting toast no longer lies over it: the
        // side bar's own colour fills its place again, not the toast's nor its fading.
        QVERIFY2(ScreenWait::until(
                     signOutEntry(*m_run),
                     [](const QImage &shot) {
                         return ScreenGrab::isSurfaceColour(ScreenGrab::dominant(shot).color);
                     },
                     stepLimitMs),
                 qPrintable(
                     u"after sign-in %1 the greeting toast stayed over the sign-out"_s.arg(round)));
        QVERIFY(XTestInput::clickAt(m_run->at(-91, -37)));
        QVERIFY2(QTest::qWaitFor([this] { return m_run->window().width() < 900; }, stepLimitMs),
                 qPrintable(u"sign-out %1 did not bring the compact window back"_s.arg(round)));
        // The window manager frames and places it: centred then, or where it stays.
        const auto centred = [this] {
            const QPoint offset = m_run->window().center() - AcceptanceRun::screenCentre();
            return std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2;
        };
        const bool placed = QTest::qWaitFor(centred, stepLimitMs);
        const QPoint offset = m_run->window().center() - AcceptanceRun::screenCentre();
        QVERIFY2(
            placed && std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
            qPrintable(u"after sign-out %1 the window lies %2, %3 px off the centre"_s.arg(round)
                           .arg(offset.x())
                           .arg(offset.y())));
    }
}

void TestCashierRoads::saleQueuedOfflineIsRecordedOnce()
{
    signInAndScan();
    if (QTest::currentTestFailed())
        return;
    auto posted = DemoServerProcess::route(u"POST"_s, u"sales"_s);

    m_run->server().stop();
    QVERIFY(XTestInput::key(u"F12"_s));
    // The sale is kept: the cart empties (the sale went to the queue) and nothing arrived.
    QVERIFY2(
        ScreenWait::until(
            m_run->cartArea(), [](const QImage &cart) { return !showsALine(cart); }, stepLimitMs),
        "F12 with the back-office stopped did not take the sale off the screen");
    QVERIFY(m_run->server().requests(posted).isEmpty());

    QVERIFY2(m_run->server().start(), qPrintable(m_run->server().why()));
    // The status poll (every 20 s) finds the server back and sends the queue.
    QVERIFY2(m_run->server().waitFor(posted, 45000),
             "the queued sale was not sent once the back-office was back");
    // One more poll after the replay: a second copy would have gone by then.
    const auto status = DemoServerProcess::route(u"GET"_s, u"system/status"_s);
    const qsizetype polls = m_run->server().requests(status).size();
    QTRY_VERIFY2_WITH_TIMEOUT(m_run->server().requests(status).size() > polls,
                              "the status poll stopped after the replay",
                              45000);
    const QList<QJsonObject> sales = m_run->server().requests(posted);
    int kept = 0;
    for (const QJsonObject &sale : sales)
        kept += sale.value("repeated_key"_L1).toBool() ? 0 : 1;
    QCOMPARE(kept, 1);
    QCOMPARE(DemoServerProcess::body(sales.constFirst()).value("items"_L1).toArray().size(), 1);
}

// The cashier signs in, and the application ends as a crash or a power cut ends it: started
// again, it opens the workspace with the stored sign-in, no PIN asked, and the checkout takes
// a scan.
void TestCashierRoads::signInIsKeptAcrossARestart()
{
    QVERIFY2(signIn(), qPrintable(m_run->why()));
    const auto pinSignIn = DemoServerProcess::route(u"POST"_s, u"auth/login-pin"_s);
    const auto me = DemoServerProcess::route(u"GET"_s, u"auth/me"_s);
    const qsizetype checksBefore = m_run->server().requests(me).size();

    QVERIFY2(m_run->restartSignedIn(), qPrintable(m_run->why()));
    QVERIFY2(m_run->server().requests(me).size() > checksBefore,
             "started again, the application did not check its stored sign-in");
    QCOMPARE(m_run->server().requests(pinSignIn).size(), 1);
    scanByKeys(u"after the restart"_s);
}

int main(int argc, char *argv[])
{
    std::vector<char *> arguments(argv, argv + argc);
    VirtualDisplay::Options options;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (std::strcmp(*it, "--no-window-manager") == 0) {
            options.windowManager = false;
            arguments.erase(it);
            break;
        }
    }
    VirtualDisplay display(options);
    if (!display.started()) {
        std::fprintf(stderr, "tst_cashierroads: %s\n", qPrintable(display.error()));
        return 1;
    }
    display.exportToEnvironment();
    int count = int(arguments.size());
    QApplication app(count, arguments.data());
    TestCashierRoads test;
    return QTest::qExec(&test, count, arguments.data());
}

#include "tst_cashierroads.moc"
