// Mouse input as a person gives it, through the X server to the real application: the wheel
// over a page with drop-downs, and quick taps on a cart line's "+".

#include "acceptancerun.h"
#include "core/theme/postheme.h"
#include "screengrab.h"
#include "screenwait.h"
#include "testenvironment.h"
#include "virtualdisplay.h"
#include "xtestinput.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int stepLimitMs = AcceptanceRun::stepLimitMs;
constexpr int settingsPage = 16;

} // namespace

class TestInputRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wheelOverADropDownScrollsThePage();
    void quickClicksOnPlusCountEach();

private:
    std::optional<AcceptanceRun> m_run;
};

void TestInputRoads::initTestCase()
{
    TestEnvironment::prepare(u"tst_inputroads"_s);
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    PosTheme::apply(*qApp, PosTheme::Mode::light);
}

void TestInputRoads::init()
{
    if (const auto why = AcceptanceRun::skipReason(QTest::currentTestFunction()))
        QSKIP(qPrintable(*why));
    m_run.emplace(u"light"_s);
    QVERIFY2(m_run->start(), qPrintable(m_run->why()));
}

void TestInputRoads::cleanup()
{
    if (m_run)
        ScreenWait::keepScreenOfFailure();
    m_run.reset();
}

// Turns the wheel one notch at a time over `pointer` until the page in `area` stops moving,
// and fails when a notch changes the page in place instead of scrolling it. Returns how far
// the page moved.
static int turnToTheEnd(const QRect &area, const QPoint &pointer, int direction)
{
    QImage before = ScreenWait::settled(area, stepLimitMs);
    int scrolled = 0;
    for (int notch = 0; notch < 80; ++notch) {
        if (!XTestInput::wheelAt(pointer, direction))
            return -1;
        QImage after = ScreenWait::settled(area, stepLimitMs);
        if (after == before) {
            // The end of the page, or a notch still on its way: it has half a second to come.
            if (!ScreenWait::changed(area, before, 0, 500))
                break;
            after = ScreenWait::settled(area, stepLimitMs);
        }
        const std::optional<int> moved = direction > 0 ? ScreenWait::scrolledBy(before, after, 300)
                                                       : ScreenWait::scrolledBy(after, before, 300);
        if (!moved) {
            const QString was = ScreenWait::keep(before, u"wheel-before"_s);
            const QString now = ScreenWait::keep(after, u"wheel-after"_s);
            qWarning("after %d px of scrolling a wheel notch changed the page in place instead "
                     "of scrolling it: a control under the pointer took the wheel (%s, %s)",
                     scrolled,
                     qPrintable(was),
                     qPrintable(now));
            return -1;
        }
        scrolled += *moved;
        before = after;
    }
    return scrolled;
}

// The settings page is turned by the wheel to its end and back to its top with the pointer
// resting over the middle of its fields: each notch must scroll the page, whatever passes
// under the pointer. A drop-down that takes a notch instead shows another value in place (one
// at its last value does so on the way back up).
void TestInputRoads::wheelOverADropDownScrollsThePage()
{
    QVERIFY2(m_run->signIn(AcceptanceRun::Role::owner), qPrintable(m_run->why()));
    QVERIFY(XTestInput::clickAt(m_run->sideBarEntry(settingsPage)));
    QVERIFY(
        m_run->server().waitFor(DemoServerProcess::route(u"GET"_s, u"settings"_s), stepLimitMs));
    const QRect area = m_run->pageArea();
    const QPoint pointer = area.topLeft() + QPoint(area.width() / 2, area.height() * 2 / 3);
    const int down = turnToTheEnd(area, pointer, 1);
    QVERIFY2(down >= 0, "scrolling the settings page down, a control took the wheel");
    QVERIFY2(down > 600,
             qPrintable(u"the wheel scrolled the settings page down by only %1 px"_s.arg(down)));
    const int up = turnToTheEnd(area, pointer, -1);
    QVERIFY2(up >= 0, "scrolling the settings page back up, a control took the wheel");
    QCOMPARE(up, down);
    // Nothing was changed behind the user's back: no save went out.
    QVERIFY(m_run->server().requests(DemoServerProcess::route(u"PUT"_s, u"settings"_s)).isEmpty());
}

// A product added from the quick products, then seven taps on its line's "+" 250 ms apart:
// the sale the checkout button posts holds eight.
void TestInputRoads::quickClicksOnPlusCountEach()
{
    QVERIFY2(m_run->signIn(AcceptanceRun::Role::cashier), qPrintable(m_run->why()));
    const QRect cart = m_run->cartArea();
    const QImage empty = ScreenWait::settled(cart);
    // Paracetamol, the first of the quick products (the right end of their row).
    QVERIFY(XTestInput::clickAt(m_run->at(1140, -303)));
    QVERIFY2(ScreenWait::changed(cart, empty, 0.01, stepLimitMs),
             "a click on the quick product added no line");
    ScreenWait::settled(cart);
    // The line's "+", left of its quantity.
    QVERIFY(XTestInput::clicksAt(m_run->at(503, 317), 7, 250));
    ScreenWait::settled(cart);
    // "إتمام البيع" under the payment.
    QVERIFY(XTestInput::clickAt(m_run->at(173, -203)));
    const auto sale
        = m_run->server().waitFor(DemoServerProcess::route(u"POST"_s, u"sales"_s), stepLimitMs);
    QVERIFY2(sale, "the checkout button posted no sale");
    const QJsonArray items = DemoServerProcess::body(*sale).value("items"_L1).toArray();
    QCOMPARE(items.size(), 1);
    const double quantity = items.at(0).toObject().value("quantity"_L1).toDouble();
    QVERIFY2(quantity == 8.0,
             qPrintable(u"seven taps on + 250 ms apart made a quantity of %1, not 8: taps that "
                        "came as double clicks were dropped"_s.arg(quantity)));
}

int main(int argc, char *argv[])
{
    VirtualDisplay display;
    if (!display.started()) {
        std::fprintf(stderr, "tst_inputroads: %s\n", qPrintable(display.error()));
        return 1;
    }
    display.exportToEnvironment();
    QApplication app(argc, argv);
    TestInputRoads test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inputroads.moc"
