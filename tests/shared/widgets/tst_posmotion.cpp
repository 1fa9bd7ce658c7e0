#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/pospagetransition.h"
#include "shared/widgets/pospulse.h"
#include "shared/widgets/posstagger.h"
#include "shared/widgets/possurface.h"
#include "testenvironment.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

// A page that fills its own background, as most pages of the shell do.
QWidget *filledPage(const QColor &color)
{
    auto *page = new QWidget;
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, color);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    return page;
}

// The colour the window shows at `point` of `widget`: what was painted into its backing
// store, not a fresh rendering of the widgets.
QColor shownAt(const QWidget *widget, const QPoint &point)
{
    const QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, point);
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

} // namespace

class TestPosMotion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posmotion")); }
    void staggerDuration_data();
    void staggerDuration();
    void staggerEntersOnceOnFirstShow();
    void pulseOnlyWhileActive();
    void pulseRepaintsOnlyItsStrip();
    void pageTransitionByKey();
    void pageChangeIsSeenBetweenBothPages();
    void pageChangeMovesInItsFirstFrame();
};

void TestPosMotion::staggerDuration_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("ms");
    QTest::addRow("first") << 0 << 280;
    QTest::addRow("fifth") << 5 << 455;
    QTest::addRow("twelfth") << 12 << 700;
    QTest::addRow("beyond twelve") << 40 << 700;
    QTest::addRow("negative") << -3 << 280;
}

void TestPosMotion::staggerDuration()
{
    QFETCH(int, index);
    QFETCH(int, ms);
    QCOMPARE(PosStagger::durationMs(index), ms);
}

void TestPosMotion::staggerEntersOnceOnFirstShow()
{
    PosStagger item(0, new QLabel(QStringLiteral("فاتورة")));
    QVERIFY(!item.hasStarted());
    QCOMPARE(item.contentOpacity(), 0.0);
    item.show();
    QVERIFY(item.hasStarted());
    QTRY_COMPARE_WITH_TIMEOUT(item.contentOpacity(), 1.0, 1000);
    item.setIndex(9);
    item.hide();
    item.show();
    QCOMPARE(item.contentOpacity(), 1.0);

    // A card enters through its own effect, so its shadow is not cut by a wrapper.
    PosSurface card(new QLabel(QStringLiteral("فاتورة")), QMargins(16, 16, 16, 16));
    auto *effect = qobject_cast<PosElevationEffect *>(card.graphicsEffect());
    QVERIFY(effect);
    PosStagger::enter(&card, 3);
    QCOMPARE(card.graphicsEffect(), effect);
    QCOMPARE(effect->opacity(), 0.0);
    QVERIFY(effect->translation().y() > 0);
    card.show();
    QTRY_COMPARE_WITH_TIMEOUT(effect->opacity(), 1.0, 1000);
    QCOMPARE(effect->translation(), QPointF());
    QVERIFY(effect->shadow().color.alpha() > 0);
}

void TestPosMotion::pulseOnlyWhileActive()
{
    PosPulse pulse(new QLabel(QStringLiteral("غير متصل")), false);
    pulse.show();
    QCOMPARE(pulse.contentOpacity(), 1.0);
    QVERIFY(!pulse.isPulsing());

    pulse.setActive(true);
    QVERIFY(pulse.isPulsing());
    QCOMPARE(pulse.contentOpacity(), 0.72);
    QTRY_VERIFY(pulse.contentOpacity() > 0.72);
    QVERIFY(pulse.contentOpacity() <= 1.0);

    pulse.setActive(false);
    QVERIFY(!pulse.isPulsing());
    QCOMPARE(pulse.contentOpacity(), 1.0);
    QTest::qWait(50);
    QCOMPARE(pulse.contentOpacity(), 1.0);

    // Back on, from full opacity: it breathes out first, staying within its range.
    pulse.setActive(true);
    QCOMPARE(pulse.contentOpacity(), 1.0);
    QTRY_VERIFY(pulse.contentOpacity() < 1.0);
    QVERIFY(pulse.contentOpacity() >= 0.72);
}

namespace {

// A widget that counts its paints; opaque when it fills itself, as the status banner does.
class PaintCounter : public QWidget
{
public:
    explicit PaintCounter(bool opaque, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::darkYellow);
    }
};

} // namespace

void TestPosMotion::pulseRepaintsOnlyItsStrip()
{
    // A page behind a pulsing banner: the breath repaints the banner, never the page, and
    // nothing at all once the banner is hidden.
    PaintCounter page(false);
    page.resize(800, 600);
    auto *banner = new PaintCounter(true);
    auto *pulse = new PosPulse(banner, true, &page);
    pulse->setGeometry(0, 0, 800, 36);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY(banner->paints > 0);
    const int pagePaints = page.paints;
    const int bannerPaints = banner->paints;
    QTRY_VERIFY(banner->paints >= bannerPaints + 5);
    QCOMPARE(page.paints, pagePaints);
    // Only the steps the eye can tell: a breath of 2.4 s is at most a few dozen paints.
    const int before = banner->paints;
    QTRY_VERIFY_WITH_TIMEOUT(pulse->contentOpacity() > 0.98, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(pulse->contentOpacity() < 0.74, 3000);
    QVERIFY2(banner->paints - before <= 2 * 18,
             qPrintable(QString::number(banner->paints - before)));

    pulse->hide();
    QVERIFY(!pulse->isPulsing());
}

void TestPosMotion::pageTransitionByKey()
{
    PosPageTransition pages;
    pages.resize(400, 300);
    pages.show();
    QPointer<QWidget> first = new QLabel(QStringLiteral("الرئيسية"));
    pages.setPage(first, QStringLiteral("home"));
    QCOMPARE(pages.currentPage(), first.data());
    QVERIFY(!pages.isTransitioning());

    // Same key, same page: nothing at all.
    pages.setPage(first, QStringLiteral("home"));
    QVERIFY(!pages.isTransitioning());
    QCOMPARE(pages.currentPage(), first.data());

    // Same key, new page: swapped at once, no transition; the old page is hidden and deleted
    // once the event that replaced it is over (it may be the one handling that event).
    QPointer<QWidget> rebuilt = new QLabel(QStringLiteral("الرئيسية"));
    pages.setPage(rebuilt, QStringLiteral("home"));
    QVERIFY(!pages.isTransitioning());
    QVERIFY(first.isNull() || !first->isVisible());
    QTRY_VERIFY(first.isNull());
    QCOMPARE(pages.currentPage(), rebuilt.data());

    // New key: both pages while it runs, the old one gone after 280 ms.
    QPointer<QWidget> sales = new QLabel(QStringLiteral("المبيعات"));
    pages.setPage(sales, QStringLiteral("sales"));
    QVERIFY(pages.isTransitioning());
    QCOMPARE(pages.currentPage(), sales.data());
    QVERIFY(!rebuilt.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(!pages.isTransitioning(), 1000);
    QVERIFY(rebuilt.isNull());
    QCOMPARE(pages.pageKey().toString(), QStringLiteral("sales"));

    // A change during a change: the page that was leaving goes at once.
    QPointer<QWidget> stock = new QLabel(QStringLiteral("المخزون"));
    pages.setPage(stock, QStringLiteral("stock"));
    QPointer<QWidget> reports = new QLabel(QStringLiteral("التقارير"));
    pages.setPage(reports, QStringLiteral("reports"));
    QVERIFY(sales.isNull());
    QVERIFY(!stock.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(stock.isNull(), 1000);
    QCOMPARE(pages.currentPage(), reports.data());
}

void TestPosMotion::pageChangeIsSeenBetweenBothPages()
{
    QWidget window;
    window.resize(400, 300);
    auto *pages = new PosPageTransition(&window);
    pages->setGeometry(window.rect());
    pages->setPage(filledPage(Qt::red), QStringLiteral("red"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint middle = pages->rect().center();
    QTRY_COMPARE(shownAt(pages, middle), QColor(Qt::red));

    // While the change runs, the window shows the blue page coming in over the red one; a
    // page that fills its own background once hid every frame of it until the end.
    pages->setPage(filledPage(Qt::blue), QStringLiteral("blue"));
    const auto between = [&] {
        const QColor shown = shownAt(pages, middle);
        return shown.red() > 20 && shown.red() < 235 && shown.blue() > 20 && shown.blue() < 235;
    };
    QTRY_VERIFY_WITH_TIMEOUT(between() || !pages->isTransitioning(), 2000);
    QVERIFY2(between(), "no frame between the two pages was shown");
    QTRY_VERIFY_WITH_TIMEOUT(!pages->isTransitioning(), 2000);
    QTRY_COMPARE(shownAt(pages, middle), QColor(Qt::blue));
}

// A click answered by a frame that looks as the one before is answered a frame late: the
// change's first frame already shows the leaving page on its way. The leaving page is pictured
// as the window shows it, without what floats over it.
void TestPosMotion::pageChangeMovesInItsFirstFrame()
{
    QWidget window;
    window.resize(400, 300);
    auto *pages = new PosPageTransition(&window);
    pages->setGeometry(window.rect());
    pages->setPage(filledPage(Qt::red), QStringLiteral("red"));
    QWidget *floating = filledPage(Qt::green);
    floating->setParent(&window);
    floating->setGeometry(150, 100, 100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint corner(20, 250);
    const QPoint underFloating(200, 150);
    QTRY_COMPARE(shownAt(pages, corner), QColor(Qt::red));
    QTRY_COMPARE(shownAt(pages, underFloating), QColor(Qt::green));

    // As the shell does: the change begins on a page still to be made.
    pages->setPage(nullptr, QStringLiteral("next"));
    QColor first;
    bool framed = false;
    pages->afterNextFrame(&window, [&] {
        first = shownAt(pages, corner);
        framed = true;
    });
    QTRY_VERIFY(framed);
    QVERIFY2(first != QColor(Qt::red),
             "the change's first frame showed the leaving page as it stood");
    QVERIFY2(
        first.red() > first.green() + 60,
        qPrintable(
            QStringLiteral("the first frame shows %1, not the leaving page").arg(first.name())));

    // The leaving page fades over the page colour as the change runs (far by now on a slow
    // machine): it stays reddish and greys, and shows no green where the green page floated.
    floating->hide();
    QColor under;
    bool changing = false;
    framed = false;
    pages->afterNextFrame(&window, [&] {
        under = shownAt(pages, underFloating);
        changing = pages->isTransitioning();
        framed = true;
    });
    QTRY_VERIFY(framed);
    QVERIFY(changing);
    QVERIFY2(under.red() > under.green() && under.green() < under.blue() + 30,
             qPrintable(QStringLiteral("the leaving page's picture shows %1 where something "
                                       "floated over it")
                            .arg(under.name())));
}

QTEST_MAIN(TestPosMotion)
#include "tst_posmotion.moc"
