// The application's window as X shows it: started on a virtual display with a window manager,
// signed in with a PIN typed through the X server, and judged from grabs of the screen, so a
// region the window leaves unpainted (black without a compositor) fails here even though the
// widgets would paint it in a QWidget::grab.

#include "app/miravelposapp.h"
#include "core/theme/postheme.h"
#include "features/auth/authgate.h"
#include "features/auth/lockscreen.h"
#include "features/auth/rolebutton.h"
#include "features/notifications/notificationcenter.h"
#include "features/notifications/notificationpanel.h"
#include "features/shell/posshell.h"
#include "features/shell/topbar.h"
#include "shared/widgets/posiconbutton.h"

#include "demobench.h"
#include "screengrab.h"
#include "testenvironment.h"
#include "virtualdisplay.h"
#include "xtestinput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int signInLimitMs = 20000;
constexpr int stepLimitMs = 8000;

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
};

void TestWindowOnScreen::initTestCase()
{
    TestEnvironment::prepare(u"tst_windowonscreen"_s);
    QLocale::setDefault(QLocale(QLocale::Arabic));
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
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
    auto *gate = window->findChild<AuthGate *>();
    QVERIFY(gate);
    QTRY_VERIFY_WITH_TIMEOUT(gate->page() == AuthGate::Page::lock, signInLimitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window->windowHandle() && window->windowHandle()->isExposed(),
                             stepLimitMs);
    auto *lock = qobject_cast<LockScreen *>(gate->currentPage());
    QVERIFY(lock);

    // The cashier's PIN dialog, opened by a click and filled by key presses.
    QElapsedTimer clicking;
    clicking.start();
    while (!lock->pinDialog() && clicking.elapsed() < stepLimitMs) {
        QVERIFY(XTestInput::click(lock->cashierButton()));
        QTest::qWait(300);
    }
    PinDialog *dialog = lock->pinDialog();
    QVERIFY2(dialog, "a click on the cashier button opens no PIN dialog");
    QTRY_VERIFY_WITH_TIMEOUT(dialog->field()->hasFocus(), stepLimitMs);
    QVERIFY(XTestInput::type(u"1234"_s));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->field()->text(), u"1234"_s, stepLimitMs);
    VERIFY_PAINTED(settledGrab(dialog->card(), dialog->card()->rect()), u"the PIN dialog"_s);

    QVERIFY(XTestInput::key(u"Return"_s));
    QTRY_VERIFY_WITH_TIMEOUT(gate->page() == AuthGate::Page::shell && !gate->isSwitching(),
                             signInLimitMs);
    auto *shell = qobject_cast<PosShell *>(gate->currentPage());
    QVERIFY(shell);
    QTRY_VERIFY_WITH_TIMEOUT(shell->currentPage() && shell->currentPage()->isVisible(),
                             stepLimitMs);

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
    QVERIFY(XTestInput::click(shell->topBar()->notificationsButton()));
    NotificationCenter *center = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((center = window->findChild<NotificationCenter *>())
                                 && center->panel()->isVisible(),
                             stepLimitMs);
    NotificationPanel *panel = center->panel();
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

int main(int argc, char *argv[])
{
    VirtualDisplay display;
    if (!display.started()) {
        std::fprintf(stderr, "tst_windowonscreen: %s\n", qPrintable(display.error()));
        return 1;
    }
    display.exportToEnvironment();
    QApplication app(argc, argv);
    TestWindowOnScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowonscreen.moc"
