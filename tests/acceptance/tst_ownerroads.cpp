// An owner's roads through the real application, from the outside: every page of the side
// bar opened by a click, the dashboard's search, a settings save and a branch switch, driven
// only through the X server and judged from the screen and from what the back-office received.

#include "acceptancerun.h"
#include "core/theme/postheme.h"
#include "screengrab.h"
#include "screenwait.h"
#include "testenvironment.h"
#include "virtualdisplay.h"
#include "xtestinput.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int stepLimitMs = AcceptanceRun::stepLimitMs;

// The side bar's eighteen pages in their order, as the owner of the demo store sees them.
const char *const pageLabels[] = {
    "لوحة التحكم",
    "نقطة البيع",
    "استلام المشتريات",
    "إدارة الموردين",
    "المخزون",
    "تحويل بين الفروع",
    "الفروع",
    "جرد المخزون",
    "المرتجعات",
    "العملاء",
    "الذمم",
    "متجر الإضافات",
    "الموظفون",
    "التقارير",
    "التقارير الذكية",
    "سجل التدقيق",
    "الإعدادات",
    "حول البرنامج",
};
constexpr int pageCount = int(std::size(pageLabels));
constexpr int settingsPage = 16;
constexpr int addOnsPage = 11;

// A frame shows both pages at once when this share of the changing pixels is mixed, and a
// page enters with a transition when one of its frames does. Measured on a loaded machine:
// a change shows some five to twenty such frames, at 10 % to 95 %; pages that switch in one
// step show none but for a page's own motion (charts growing, cards entering: up to some 27 %).
constexpr double blendLimit = 0.10;
constexpr int mixedFramesNeeded = 1;
// How often a page that showed no such frame is opened again from the page before it.
constexpr int reopenings = 2;
// How long each page is watched after the click: the change runs for 280 ms.
constexpr int watchMs = 700;
// Frames are kept at every fourth pixel of every fourth line.
constexpr int frameStep = 4;
// The pages slide by up to 2 % and 3 % of the page area: some 7 pixels of a reduced grab.
constexpr int slideReach = 7;

QString label(int page)
{
    return QString::fromUtf8(pageLabels[page]);
}

// The band of rows of `shot` in which `color` fills most of the width: a full-width button.
std::optional<QRect> band(const QImage &shot, QRgb color)
{
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        int found = 0;
        for (int x = 0; x < shot.width(); ++x)
            found += (line[x] | 0xFF000000) == (color | 0xFF000000);
        if (found > shot.width() / 2) {
            if (top < 0)
                top = y;
            bottom = y;
        } else if (top >= 0) {
            break;
        }
    }
    if (top < 0)
        return std::nullopt;
    return QRect(0, top, shot.width(), bottom - top + 1);
}

} // namespace

class TestOwnerRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyPageEntersWithATransition_data();
    void everyPageEntersWithATransition();
    void recentSearchChipCanBeTapped();
    void settingsSaveSendsTheForm();
    void aiHubTakesASecondQuestionByKeys();
    void branchSwitchFromTheTopBar();
    void shiftOpenedWithItsAnswerLostIsFoundOpen();

private:
    // What a page showed on being opened.
    struct Opening
    {
        bool clicked = false;
        QImage settled; // the page area once settled
        QImage after;   // the same, reduced as the frames are
        int frames = 0;
        int mixed = 0; // frames that show both pages at once
        double most = 0;
        std::optional<QPoint> black; // in the reduced frames
    };

    void startSignedIn(const QString &scheme);
    Opening open(int page, const QImage &before);

    std::optional<AcceptanceRun> m_run;
};

void TestOwnerRoads::initTestCase()
{
    TestEnvironment::prepare(u"tst_ownerroads"_s);
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
}

void TestOwnerRoads::init()
{
    if (const auto why = AcceptanceRun::skipReason(QTest::currentTestFunction()))
        QSKIP(qPrintable(*why));
}

void TestOwnerRoads::cleanup()
{
    if (m_run)
        ScreenWait::keepScreenOfFailure();
    m_run.reset();
}

void TestOwnerRoads::startSignedIn(const QString &scheme)
{
    PosTheme::apply(*qApp, scheme == "dark"_L1 ? PosTheme::Mode::dark : PosTheme::Mode::light);
    m_run.emplace(scheme);
    QVERIFY2(m_run->start(), qPrintable(m_run->why()));
    QVERIFY2(m_run->signIn(AcceptanceRun::Role::owner), qPrintable(m_run->why()));
}

void TestOwnerRoads::everyPageEntersWithATransition_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addRow("light") << u"light"_s;
    QTest::addRow("dark") << u"dark"_s;
}

// Opens side-bar page `page` by a click while the page area is grabbed as the change runs.
// Each grab is judged for black as it arrives and kept only reduced, to be judged against the
// page it ends on.
TestOwnerRoads::Opening TestOwnerRoads::open(int page, const QImage &before)
{
    Opening opening;
    const QRect area = m_run->pageArea();
    const QPoint entry = m_run->sideBarEntry(page);
    QList<QImage> frames;
    // Turning the side bar to its other end does not change the page area.
    if (!XTestInput::clickAt(entry))
        return opening;
    opening.clicked = true;
    ScreenWait::watch(area, watchMs, [&frames, &opening](const QImage &shot) {
        QImage small = ScreenWait::reduced(shot, frameStep);
        if (!opening.black)
            opening.black = ScreenGrab::blackTile(small, 32 / frameStep);
        frames.append(std::move(small));
    });
    // A page may go on loading or spinning: what it shows after a few seconds is judged.
    opening.settled = ScreenWait::settledOrLast(area, 1500);
    // A starved application can hold a frame of the change still for longer than the settle
    // check looks, mixed colours and all: such a page is given the step's time to end its
    // change. A page that never ends painted is still judged unpainted by the caller.
    const auto painted = [&page](const QImage &shot) {
        return ScreenGrab::paintingFault(shot, label(page)).isEmpty();
    };
    if (!painted(opening.settled) && ScreenWait::until(area, painted, stepLimitMs)) {
        qInfo("%s: still changing when it looked settled, judged once painted",
              qPrintable(label(page)));
        opening.settled = ScreenWait::settledOrLast(area, 1500);
    }
    opening.after = ScreenWait::reduced(opening.settled, frameStep);
    opening.frames = int(frames.size());
    // Both pages fade over the page colour while the change runs, and slide a little.
    const ScreenWait::BlendJudge judge(
        before, opening.after, PosTheme::colors().page.rgb(), slideReach);
    for (const QImage &frame : std::as_const(frames)) {
        const double share = judge.share(frame);
        opening.most = qMax(opening.most, share);
        opening.mixed += share >= blendLimit ? 1 : 0;
    }
    qInfo("%s: %d frames, %d mixed, at most %d%% mixed",
          qPrintable(label(page)),
          opening.frames,
          opening.mixed,
          qRound(opening.most * 100));
    return opening;
}

// Each page is opened by a click on its side-bar entry: the new page must come in through
// frames that show it with the old one, and end painted with the theme's colours, with no
// black region on the way. A page that shows no such frame is opened again from the page
// before it, twice at most: a busy machine may drop the frames of one change, not of three.
void TestOwnerRoads::everyPageEntersWithATransition()
{
    QFETCH(QString, scheme);
    startSignedIn(scheme);
    if (QTest::currentTestFailed())
        return;

    QStringList withoutTransition;
    QStringList unpainted;
    // The owner lands on the dashboard: it is opened last, from another page.
    QList<int> order;
    for (int page = 1; page < pageCount; ++page)
        order.append(page);
    order.append(0);
    QImage before = ScreenWait::reduced(ScreenWait::settled(m_run->pageArea(), 2500), frameStep);
    int previous = 0;
    for (const int page : std::as_const(order)) {
        Opening opening = open(page, before);
        QVERIFY(opening.clicked);
        QVERIFY2(m_run->app().isRunning(),
                 qPrintable(u"the application ended on opening %1"_s.arg(label(page))));
        const bool changed = ScreenWait::difference(before, opening.after) >= 0.05;
        for (int again = 0; again < reopenings && changed && opening.mixed < mixedFramesNeeded;
             ++again) {
            const Opening back = open(previous, opening.after);
            QVERIFY(back.clicked);
            opening = open(page, back.after);
            QVERIFY(opening.clicked);
        }
        if (opening.black) {
            unpainted.append(u"a frame of %1 is black around (%2, %3)"_s.arg(label(page))
                                 .arg(opening.black->x() * frameStep)
                                 .arg(opening.black->y() * frameStep));
        }
        if (!changed) {
            withoutTransition.append(label(page) + u" (the page did not change)"_s);
        } else if (opening.mixed < mixedFramesNeeded) {
            withoutTransition.append(u"%1 (%2 of %3 frames mixed, at most %4%)"_s.arg(label(page))
                                         .arg(opening.mixed)
                                         .arg(opening.frames)
                                         .arg(qRound(opening.most * 100)));
            ScreenWait::keep(opening.settled, u"%1-page%2-after"_s.arg(scheme).arg(page));
        }
        const QString fault = ScreenGrab::paintingFault(opening.settled, label(page));
        if (!fault.isEmpty()) {
            unpainted.append(fault);
            ScreenWait::keep(opening.settled, u"%1-page%2-unpainted"_s.arg(scheme).arg(page));
        }
        before = opening.after;
        previous = page;
    }
    // The sanitizers' application draws a few frames a change: whether it mixes the pages can
    // only be told at full speed. What it paints is judged all the same.
#ifndef __SANITIZE_ADDRESS__
    QVERIFY2(withoutTransition.isEmpty(),
             qPrintable(u"pages that appear in one step, with no transition frames: "_s
                        + withoutTransition.join(u"; "_s)));
#endif
    QVERIFY2(unpainted.isEmpty(), qPrintable(unpainted.join(u"; "_s)));
}

// A search on the dashboard keeps its text as a recent-search chip under the field (it sends
// no request: the dashboard's search only records); a tap on the chip puts it back into the
// field, and the application goes on running and answering.
void TestOwnerRoads::recentSearchChipCanBeTapped()
{
    startSignedIn(u"light"_s);
    if (QTest::currentTestFailed())
        return;
    // The row under the header card, where the chips come (the figures move down for them).
    const QRect row(m_run->at(10, 258), m_run->at(-280, 296));
    const QImage withoutChips = ScreenWait::settled(row);
    // The dashboard's search field, in its header card.
    QVERIFY(XTestInput::clickAt(m_run->at(484, 211)));
    QVERIFY(XTestInput::type(u"500"_s));
    QVERIFY(XTestInput::key(u"Return"_s));
    QVERIFY2(ScreenWait::changed(row, withoutChips, 0.05, stepLimitMs),
             "no recent-search chip appeared under the dashboard's search");
    const QImage oneChip = ScreenWait::settled(row);
    // The chip: the first thing painted from the right end of the row, on the page colour.
    const QRgb page = ScreenGrab::dominant(oneChip).color;
    int right = oneChip.width() - 1;
    while (right > 0 && (oneChip.pixel(right, oneChip.height() / 2) | 0xFF000000) == page)
        --right;
    QVERIFY2(right > oneChip.width() / 2, "no recent-search chip at the right of its row");
    QVERIFY(XTestInput::clickAt(row.topLeft() + QPoint(right - 30, oneChip.height() / 2)));
    // Still running and answering: the field keeps the focus, and a search typed after the
    // tap is recorded as a second chip.
    QVERIFY(XTestInput::type(u"9"_s));
    QVERIFY(XTestInput::key(u"Return"_s));
    const bool second = ScreenWait::changed(row, oneChip, 0.02, stepLimitMs).has_value();
    QVERIFY2(m_run->app().isRunning(),
             qPrintable(u"the application ended on a tap on the recent-search chip:\n"_s
                        + m_run->app().output()));
    QVERIFY2(second, "after a tap on the recent-search chip a search typed made no second chip");
}

// The store's data saved from the settings page: what the server received is the form.
// The owner asks the AI assistant two questions by keys alone: the hub opens on its question
// field, and after the first answer the field has the keys again, so the second question's
// Return sends it and leaves the hub and its conversation open.
void TestOwnerRoads::aiHubTakesASecondQuestionByKeys()
{
    startSignedIn(u"light"_s);
    if (QTest::currentTestFailed())
        return;
    const QRect strip(m_run->at(0, 0), m_run->at(-1, 12));
    const int undimmed = ScreenWait::lightness(ScreenGrab::root(strip));
    const auto dimmed = [&strip, undimmed] {
        return ScreenWait::lightness(ScreenGrab::root(strip)) < undimmed - 12;
    };
    // The cards take a click once their page has replaced the dashboard and settled: a screen
    // that has not begun to change yet looks settled too.
    const QImage dashboard = ScreenGrab::root(m_run->pageArea());
    QVERIFY(XTestInput::clickAt(m_run->sideBarEntry(addOnsPage)));
    QVERIFY2(ScreenWait::changed(m_run->pageArea(), dashboard, 0.1, stepLimitMs),
             "a click on the add-ons entry did not open its page");
    ScreenWait::settled(m_run->pageArea(), stepLimitMs);
    // The AI card's "مساعد الذكاء الاصطناعي" button, first of the cards.
    QVERIFY(XTestInput::clickAt(m_run->at(-426, 663)));
    const auto chat = DemoServerProcess::route(u"POST"_s, u"ai/chat"_s);
    QVERIFY2(
        m_run->server().waitFor(DemoServerProcess::route(u"GET"_s, u"ai/overview"_s), stepLimitMs)
            || QTest::qWaitFor(dimmed, stepLimitMs),
        "the AI card's button opened no hub");
    QVERIFY2(QTest::qWaitFor(dimmed, stepLimitMs), "the hub does not dim the window");
    // The hub is whole once its send button, beside the question field, is fully green.
    const QRect sendButton(m_run->at(330, 715), QSize(130, 90));
    const QRgb brand = PosTheme::colors().brand.rgb();
    QVERIFY2(ScreenWait::until(
                 sendButton,
                 [brand](const QImage &shot) { return ScreenWait::shareOf(shot, brand) > 0.25; },
                 stepLimitMs),
             "the hub never showed its question field and send button");

    // Each answer comes in a grey bubble of its own (the questions' are blue).
    const QRect conversation(m_run->at(360, 300), m_run->at(1200, 720));
    const QRgb answerBubble = PosTheme::colors().chip.rgb();
    for (int question = 1; question <= 2; ++question) {
        const double answered = ScreenWait::shareOf(ScreenGrab::root(conversation), answerBubble);
        QVERIFY(XTestInput::type(question == 1 ? u"stock"_s : u"sales"_s, 40));
        QVERIFY(XTestInput::key(u"Return"_s));
        QVERIFY2(QTest::qWaitFor([&] { return m_run->server().requests(chat).size() == question; },
                                 stepLimitMs),
                 qPrintable(u"question %1 typed with no click was not sent"_s.arg(question)));
        const bool shown = ScreenWait::until(
                               conversation,
                               [answerBubble, answered](const QImage &shot) {
                                   return ScreenWait::shareOf(shot, answerBubble) > answered + 0.04;
                               },
                               stepLimitMs)
                               .has_value();
        // A hub that closes instead has taken its barrier away by then.
        ScreenWait::settled(strip, stepLimitMs);
        QVERIFY2(dimmed(), qPrintable(u"the hub closed after question %1"_s.arg(question)));
        QVERIFY2(shown, qPrintable(u"the answer to question %1 was not shown"_s.arg(question)));
    }
    const QList<QJsonObject> sent = m_run->server().requests(chat);
    QVERIFY(DemoServerProcess::body(sent.at(1)).contains("conversation_id"_L1));
}

void TestOwnerRoads::settingsSaveSendsTheForm()
{
    startSignedIn(u"light"_s);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(XTestInput::clickAt(m_run->sideBarEntry(settingsPage)));
    QVERIFY(
        m_run->server().waitFor(DemoServerProcess::route(u"GET"_s, u"settings"_s), stepLimitMs));
    const QRect area = m_run->pageArea();
    const QImage page = ScreenWait::settled(area, stepLimitMs);
    // "حفظ بيانات المتجر": the first full-width button of the page, in the accent colour.
    const std::optional<QRect> save = band(page, PosTheme::colors().accent.rgb());
    QVERIFY2(save, "the settings page shows no save button");
    QVERIFY(XTestInput::clickAt(area.topLeft() + save->center()));
    const auto saved = m_run->server().waitFor(
        DemoServerProcess::route(u"POST"_s, u"settings/pharmacy"_s), stepLimitMs);
    QVERIFY2(saved, "a click on the save button sent nothing");
    const QString body = saved->value("body"_L1).toString();
    QVERIFY2(body.contains(u"صيدلية النور"_s),
             qPrintable(u"the saved store data lacks the store's name: "_s + body.left(300)));
    QVERIFY2(body.contains(u"المنصور"_s),
             qPrintable(u"the saved store data lacks the address: "_s + body.left(300)));
    QCOMPARE(m_run->server()
                 .requests(DemoServerProcess::route(u"POST"_s, u"settings/pharmacy"_s))
                 .size(),
             1);
}

// The branch chip of the top bar opens the branch sheet; choosing "فرع الكرادة" scopes the
// next reads to that branch.
void TestOwnerRoads::branchSwitchFromTheTopBar()
{
    startSignedIn(u"light"_s);
    if (QTest::currentTestFailed())
        return;
    const QRect window = m_run->window();
    QVERIFY(XTestInput::clickAt(QPoint(window.center().x() - 5, window.top() + 37)));
    // The sheet rises from the bottom edge, over the dimmed workspace.
    const QRect sheet(QPoint(window.center().x() - 200, window.bottom() - 300), QSize(400, 280));
    QVERIFY2(ScreenWait::changed(sheet, ScreenGrab::root(sheet), 0.3, stepLimitMs),
             "a click on the branch chip opened no branch sheet");
    ScreenWait::settled(sheet);
    const qsizetype seen = m_run->server().requests().size();
    // The third row of the sheet: the second branch.
    QVERIFY(XTestInput::clickAt(QPoint(window.center().x() + 190, window.bottom() - 113)));
    const auto scoped = m_run->server().waitFor(
        [](const QJsonObject &r) {
            return r.value("query"_L1).toString().contains(u"pos_pharmacy_branch_id=2"_s);
        },
        stepLimitMs);
    QVERIFY2(scoped, "after choosing the second branch no read asked for it");
    QVERIFY(m_run->server().requests().size() > seen);
}

// The owner has no shift: F12 at the checkout asks for one. The back-office opens it and the
// connection breaks before its answer; the checkout reads the open shift back and goes on with
// the sale, and no second shift is opened.
void TestOwnerRoads::shiftOpenedWithItsAnswerLostIsFoundOpen()
{
    startSignedIn(u"light"_s);
    if (QTest::currentTestFailed())
        return;
    const QRect page = m_run->pageArea();
    const QImage dashboard = ScreenGrab::root(page);
    QVERIFY(XTestInput::clickAt(m_run->sideBarEntry(1)));
    const QString barcode = u"6291041500213"_s;
    const auto searched = [&barcode](const QJsonObject &r) {
        return r.value("route"_L1).toString() == "inventory/search"_L1
               && r.value("query"_L1).toString().contains(barcode);
    };
    // The checkout takes the keys once it is whole: in place of the dashboard, and settled.
    QVERIFY2(ScreenWait::changed(page, dashboard, 0.3, stepLimitMs),
             "a click on the checkout's entry did not open it");
    ScreenWait::settled(page, stepLimitMs);
    QVERIFY(XTestInput::type(barcode, 10));
    QVERIFY(XTestInput::key(u"Return"_s));
    QVERIFY2(m_run->server().waitFor(searched, stepLimitMs), "the scan sent no product search");
    QVERIFY2(ScreenWait::until(m_run->cartArea(), AcceptanceRun::showsACartLine, stepLimitMs),
             "the scanned box shows no line in the cart");

    QVERIFY(XTestInput::key(u"F12"_s));
    const QRect window = m_run->window();
    QVERIFY2(ScreenWait::changed(window, ScreenGrab::root(window), 0.05, stepLimitMs),
             "F12 without a shift opened no shift dialog");
    ScreenWait::settled(window);
    // The balance field has the focus: its "0" goes, 777 comes.
    QVERIFY(XTestInput::key(u"ctrl+a"_s));
    QVERIFY(XTestInput::type(u"777"_s));
    QVERIFY(XTestInput::key(u"Return"_s));
    const auto opening = DemoServerProcess::route(u"POST"_s, u"shifts/open"_s);
    QVERIFY2(m_run->server().waitFor(opening, stepLimitMs), "the shift dialog sent nothing");
    // Read back: the shift is open, celebrated, and the sale goes on once that is closed.
    QVERIFY2(m_run->server().waitFor(DemoServerProcess::route(u"GET"_s, u"shifts/current"_s),
                                     stepLimitMs),
             "the lost answer was not resolved by reading the open shift back");
    // The celebration's card, in the middle of the window, shows its check in the brand colour
    // (the shift dialog shows none of it); Return closes it.
    const QRect middle(window.center() - QPoint(200, 200), QSize(400, 400));
    const double check = 100.0 / (middle.width() * middle.height());
    QVERIFY2(ScreenWait::until(
                 middle,
                 [check](const QImage &shot) {
                     return ScreenWait::shareOf(shot, PosTheme::colors().brand.rgb()) > check;
                 },
                 stepLimitMs),
             "the shift found open was not celebrated");
    QVERIFY(XTestInput::key(u"Return"_s));
    const auto sale = DemoServerProcess::route(u"POST"_s, u"sales"_s);
    QVERIFY2(m_run->server().waitFor(sale, stepLimitMs),
             "the sale did not go on after the shift was found open");
    QCOMPARE(m_run->server().requests(opening).size(), 1);
    QCOMPARE(m_run->server().requests(sale).size(), 1);
}

int main(int argc, char *argv[])
{
    VirtualDisplay display;
    if (!display.started()) {
        std::fprintf(stderr, "tst_ownerroads: %s\n", qPrintable(display.error()));
        return 1;
    }
    display.exportToEnvironment();
    QApplication app(argc, argv);
    TestOwnerRoads test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ownerroads.moc"
