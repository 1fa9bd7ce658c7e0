// The application's window as X shows it: started on a virtual display with a window manager,
// signed in with a PIN typed through the X server, and judged from grabs of the screen, so a
// region the window leaves unpainted (black without a compositor) fails here even though the
// widgets would paint it in a QWidget::grab.

#include "app/authgate.h"
#include "app/miravelposapp.h"
#include "app/shell/posshell.h"
#include "app/shell/topbar.h"
#include "core/theme/postheme.h"
#include "features/auth/lockscreen.h"
#include "features/auth/rolebutton.h"
#include "features/notifications/notificationcenter.h"
#include "features/notifications/notificationpanel.h"
#include "features/pos/discountdialog.h"
#include "features/pos/posscreen.h"
#include "features/pos/posscreenstate.h"
#include "features/pos/topactions.h"
#include "posfind.h"
#include "shared/widgets/poscelebrationdialog.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posretrydialog.h"
#include "shared/widgets/postoast.h"

#include "demobench.h"
#include "screengrab.h"
#include "testenvironment.h"
#include "testtime.h"
#include "virtualdisplay.h"
#include "xtestinput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int signInLimitMs = TestTime::limit(20000);
constexpr int stepLimitMs = TestTime::limit(8000);

// The screen inside `area` (in the widget's coordinates), once two grabs 120 ms apart agree,
// so an opening animation or a late repaint is over; the last grab after 5 s otherwise.
QImage settledGrab(const QWidget *widget, const QRect &area)
{
    QScreen *screen = widget->screen();
    const QRect global
        = QRect(widget->mapToGlobal(area.topLeft()), area.size()).intersected(screen->geometry());
    QImage previous;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QImage now
            = screen->grabWindow(0, global.x(), global.y(), global.width(), global.height())
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32);
        if (now == previous || timer.elapsed() > 5000)
            return now;
        previous = now;
        QTest::qWait(120);
    }
}

using ScreenGrab::dominant;
using ScreenGrab::Dominant;
using ScreenGrab::hex;

int lightness(QRgb color)
{
    return QColor(color).lightness();
}

} // namespace

class TestWindowOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void paintedWithTheThemesColours_data();
    void paintedWithTheThemesColours();
    void checkoutTakesKeysWithoutAClick();

private:
    void signInAsCashier(QWidget *window, bool checkPinDialogPainted);
};

void TestWindowOnScreen::initTestCase()
{
    TestEnvironment::prepare(u"tst_windowonscreen"_s);
    QLocale::setDefault(QLocale(QLocale::Arabic));
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
}

// The cashier's PIN dialog opened by a click and filled by key presses, then Return: waits
// for the shell and its first page.
void TestWindowOnScreen::signInAsCashier(QWidget *window, bool checkPinDialogPainted)
{
    auto *gate = window->findChild<AuthGate *>();
    QVERIFY(gate);
    QTRY_VERIFY_WITH_TIMEOUT(gate->page() == AuthGate::Page::lock, signInLimitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle() && window->windowHandle()->isExposed(),
                             stepLimitMs);
    auto *lock = qobject_cast<LockScreen *>(gate->currentPage());
    QVERIFY(lock);

    QElapsedTimer clicking;
    clicking.start();
    while (!lock->pinDialog() && clicking.elapsed() < stepLimitMs) {
        QVERIFY(XTestInput::click(PosFind::child<RoleButton>(lock, "cashierButton")));
        QTest::qWait(300);
    }
    PinDialog *dialog = lock->pinDialog();
    QVERIFY2(dialog, "a click on the cashier button opens no PIN dialog");
    QTRY_VERIFY_WITH_TIMEOUT(PosFind::child<QLineEdit>(dialog, "pinField")->hasFocus(),
                             stepLimitMs);
    QVERIFY(XTestInput::type(u"1234"_s));
    QTRY_COMPARE_WITH_TIMEOUT(
        PosFind::child<QLineEdit>(dialog, "pinField")->text(), u"1234"_s, stepLimitMs);
    if (checkPinDialogPainted)
        VERIFY_PAINTED(settledGrab(dialog->card(), dialog->card()->rect()), u"the PIN dialog"_s);

    QVERIFY(XTestInput::key(u"Return"_s));
    QTRY_VERIFY_WITH_TIMEOUT(gate->page() == AuthGate::Page::shell && !gate->isSwitching(),
                             signInLimitMs);
    auto *shell = qobject_cast<PosShell *>(gate->currentPage());
    QVERIFY(shell);
    QTRY_VERIFY_WITH_TIMEOUT(shell->currentPage() && shell->currentPage()->isVisible(),
                             stepLimitMs);
}

void TestWindowOnScreen::paintedWithTheThemesColours_data()
{
    QTest::addColumn<PosTheme::Mode>("mode");
    QTest::addRow("light") << PosTheme::Mode::light;
    QTest::addRow("dark") << PosTheme::Mode::dark;
}

void TestWindowOnScreen::paintedWithTheThemesColours()
{
    QFETCH(PosTheme::Mode, mode);
    PosTheme::apply(*qApp, mode);
    DemoBench bench;
    QVERIFY(bench.started());
    MiravelPosApp root(bench.registry.get());
    root.start();
    QWidget *window = root.window();
    signInAsCashier(window, true);
    if (QTest::currentTestFailed())
        return;
    auto *shell = qobject_cast<PosShell *>(window->findChild<AuthGate *>()->currentPage());

    // The page area between the branch banner and the status bar: the theme's page colour, or
    // the card colour of the panels a page lays on it (the cashier lands on the checkout).
    QWidget *page = shell->currentPage();
    const QImage pageShot = settledGrab(page, page->rect());
    const Dominant pageFill = dominant(pageShot);
    const QRgb pageColour = PosTheme::colors().page.rgb() | 0xFF000000;
    const QRgb cardColour = PosTheme::colors().card.rgb() | 0xFF000000;
    QVERIFY2(
        pageFill.color == pageColour || pageFill.color == cardColour,
        qPrintable(
            u"the page area is filled with %1, not the page colour %2 or the card colour %3"_s.arg(
                hex(pageFill.color), hex(pageColour), hex(cardColour))));
    VERIFY_PAINTED(pageShot, u"the page area"_s);

    // The notification center over the shell: its panel painted, the shell behind it dimmed.
    QVERIFY(XTestInput::click(PosFind::child<PosIconButton>(
        PosFind::child<TopBar>(shell, "shellTopBar"), "notificationsButton")));
    NotificationCenter *center = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (center = window->findChild<NotificationCenter *>())
            && PosFind::child<NotificationPanel>(center, "notificationPanel")->isVisible(),
        stepLimitMs);
    NotificationPanel *panel = PosFind::child<NotificationPanel>(center, "notificationPanel");
    // The rows come with the feed's answer; a slow run would otherwise grab the panel still
    // empty and settled.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isLoading() && !panel->shownItems().isEmpty(), stepLimitMs);
    // Below the header, where the chips and the list lie on the panel's own fill.
    const QRect body(0, panel->height() / 3, panel->width(), panel->height() * 2 / 3);
    const QImage panelShot = settledGrab(panel, body);
    VERIFY_PAINTED(panelShot, u"the notification panel"_s);
    // Its filter chips and rows are drawn on that fill, not left out of it.
    QVERIFY2(dominant(panelShot).share < 0.95,
             "the notification panel shows neither chips nor rows");

    // The shell may have made its page afresh since (a later answer changed the page key).
    page = shell->currentPage();
    QVERIFY(page);
    const QRect panelOnPage(page->mapFromGlobal(panel->mapToGlobal(QPoint(0, 0))), panel->size());
    const QRect pageBeside = panelOnPage.center().x() > page->width() / 2
                                 ? QRect(0, 0, panelOnPage.left(), page->height())
                                 : QRect(panelOnPage.right() + 1,
                                         0,
                                         page->width() - panelOnPage.right() - 1,
                                         page->height());
    QVERIFY(pageBeside.width() > 100);
    const Dominant dimmed = dominant(settledGrab(page, pageBeside));
    QVERIFY2(lightness(dimmed.color) < lightness(pageFill.color) - 5,
             qPrintable(u"the shell behind the notification center is %1, not dimmed from %2"_s.arg(
                 hex(dimmed.color), hex(pageFill.color))));
    QVERIFY2(dimmed.color != qRgb(0, 0, 0), "the shell behind the notification center is black");
}

// After the sign-in, with no click: the window is active with the focus in the checkout's
// search field, and every binding of the checkout acts on keys sent through the X server.
void TestWindowOnScreen::checkoutTakesKeysWithoutAClick()
{
    PosTheme::apply(*qApp, PosTheme::Mode::light);
    DemoBench bench;
    QVERIFY(bench.started());
    MiravelPosApp root(bench.registry.get());
    root.start();
    QWidget *window = root.window();
    signInAsCashier(window, false);
    if (QTest::currentTestFailed())
        return;
    // Compared as truths: a failure must not print a focus widget that may be gone.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == window, stepLimitMs);
    // The checkout is the screen whose search field holds the focus.
    const auto focusedScreen = [] {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->objectName() != u"posCheckoutSearch"_s)
            return static_cast<PosScreen *>(nullptr);
        for (QWidget *w = focus; w; w = w->parentWidget()) {
            if (auto *screen = qobject_cast<PosScreen *>(w))
                return screen->isVisible() ? screen : nullptr;
        }
        return static_cast<PosScreen *>(nullptr);
    };
    PosScreen *screen = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((screen = focusedScreen()) != nullptr, stepLimitMs);
    QLineEdit *search = PosFind::child<TopActions>(screen, "posTopActions")->searchEdit();
    QVERIFY(QApplication::focusWidget() == search);
    // Watched through a guard: a checkout made afresh under the keys fails here, not by a
    // read of a gone screen.
    const QPointer<PosScreenState> state = screen->state();
    const auto lines = [&state] { return state ? state->cart().size() : -1; };
    const auto searches
        = [&bench] { return bench.server.requests("GET", u"inventory/search"_s).size(); };

    // A scan at scanner speed and its Enter: one search, one line.
    QVERIFY(XTestInput::type(u"6291041500213"_s, 10));
    QVERIFY(XTestInput::key(u"Return"_s));
    QTRY_COMPARE_WITH_TIMEOUT(lines(), 1, stepLimitMs);
    QCOMPARE(searches(), 1);
    QCOMPARE(bench.server.requests("GET", u"inventory/search"_s).first().queryValue(u"q"_s),
             u"6291041500213"_s);
    QVERIFY(XTestInput::type(u"5000158100435"_s, 10));
    QVERIFY(XTestInput::key(u"Return"_s));
    QTRY_COMPARE_WITH_TIMEOUT(lines(), 2, stepLimitMs);
    QCOMPARE(searches(), 2);

    // Delete drops the last line, not a character of the field.
    QVERIFY(XTestInput::key(u"Delete"_s));
    QTRY_COMPARE_WITH_TIMEOUT(lines(), 1, stepLimitMs);
    QCOMPARE(state->cart().first().productId, 101);

    // F4 opens the discount dialog; Escape closes it.
    QVERIFY(XTestInput::key(u"F4"_s));
    QPointer<DiscountDialog> discount;
    QTRY_VERIFY_WITH_TIMEOUT(
        (discount = window->findChild<DiscountDialog *>()) && discount->isVisible(), stepLimitMs);
    QVERIFY(XTestInput::key(u"Escape"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!discount || !discount->isVisible(), stepLimitMs);

    // F2 brings the focus back to the search field from wherever it is in the screen.
    screen->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), screen, stepLimitMs);
    QVERIFY(XTestInput::key(u"F2"_s));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), search, stepLimitMs);

    // F12 posts one sale; the celebration closes on Return.
    QVERIFY(XTestInput::key(u"F12"_s));
    QPointer<PosCelebrationDialog> celebration;
    QTRY_VERIFY_WITH_TIMEOUT((celebration = window->findChild<PosCelebrationDialog *>())
                                 && celebration->isVisible(),
                             stepLimitMs);
    QCOMPARE(bench.server.requests("POST", u"sales"_s).size(), 1);
    QVERIFY(XTestInput::key(u"Return"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!celebration || !celebration->isVisible(), stepLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(lines(), 0, stepLimitMs);

    // This display has no printer: each print after the sale fails and offers to try again,
    // and the offer has the keys until Escape declines it. The labels are printed only once
    // the receipt's offer is declined, so their offer comes a moment later: the printing is
    // over when the screen takes sales again.
    const auto retryOffer = [window]() -> PosRetryDialog * {
        const QList<PosRetryDialog *> offers = window->findChildren<PosRetryDialog *>();
        for (PosRetryDialog *offer : offers) {
            if (offer->isVisible() && !offer->isClosing())
                return offer;
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(retryOffer() != nullptr, stepLimitMs);
    for (int declined = 0; declined < 3 && state && state->submitting(); ++declined) {
        QTRY_VERIFY_WITH_TIMEOUT(!state || retryOffer() || !state->submitting(), stepLimitMs);
        QPointer<PosRetryDialog> offer = retryOffer();
        if (!offer)
            break;
        QVERIFY(XTestInput::key(u"Escape"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!offer || !offer->isVisible(), stepLimitMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(state && !state->submitting(), stepLimitMs);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), search, stepLimitMs);

    // Ctrl+P tells that the last invoice is ready to print (once no offer has the keys).
    QTRY_VERIFY_WITH_TIMEOUT(state->lastInvoiceNumber().has_value(), stepLimitMs);
    QVERIFY(XTestInput::key(u"ctrl+p"_s));
    const auto readyToPrint = [window] {
        const QList<PosToast *> toasts = window->findChildren<PosToast *>();
        for (const PosToast *toast : toasts) {
            if (toast->isVisible() && toast->message().startsWith(u"جاهز للطباعة"_s))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(readyToPrint(), stepLimitMs);

    // Escape empties a cart that has lines (once the toast, which an Escape would close, is gone).
    QTRY_VERIFY_WITH_TIMEOUT(!readyToPrint(), stepLimitMs);
    QVERIFY(XTestInput::type(u"6291041500213"_s, 10));
    QVERIFY(XTestInput::key(u"Return"_s));
    QTRY_COMPARE_WITH_TIMEOUT(lines(), 1, stepLimitMs);
    QVERIFY(XTestInput::key(u"Escape"_s));
    QTRY_COMPARE_WITH_TIMEOUT(lines(), 0, stepLimitMs);
    QCOMPARE(bench.server.requests("POST", u"sales"_s).size(), 1);
}

int main(int argc, char *argv[])
{
    // "--no-window-manager": a bare X server, where nothing but the application gives focus.
    QList<char *> arguments;
    VirtualDisplay::Options options;
    for (int i = 0; i < argc; ++i) {
        if (qstrcmp(argv[i], "--no-window-manager") == 0)
            options.windowManager = false;
        else
            arguments.append(argv[i]);
    }
    argc = int(arguments.size());
    arguments.append(nullptr);
    VirtualDisplay display(options);
    if (!display.started()) {
        std::fprintf(stderr, "tst_windowonscreen: %s\n", qPrintable(display.error()));
        return 1;
    }
    display.exportToEnvironment();
    QApplication app(argc, arguments.data());
    TestWindowOnScreen test;
    return QTest::qExec(&test, argc, arguments.data());
}

#include "tst_windowonscreen.moc"
