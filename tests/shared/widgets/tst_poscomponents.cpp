/*
 * Drives the shared widgets with mouse, key, hover and focus events and checks what they report,
 * how they look and whether they can be used. Widgets are built anew in each test, but the
 * application's theme is shared by all of them, so a test that switches it sets a mode again
 * before it ends. Animated values are polled or waited for, while state that must change at once
 * is compared directly. Colours and cached faces are judged from grabbed images.
 */
#include "animationwait.h"
#include "posfind.h"
#include "shared/widgets/metriccard.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posbusybutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posiconlabel.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/posqtystepper.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/posthemedsheet.h"
#include "testenvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

class TestPosComponents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_poscomponents")); }
    void stepperRequests_data();
    void stepperRequests();
    void stepperText_data();
    void stepperText();
    void metricCardGrowsUnderThePointerWithoutAnAction();
    void metricCardTapsOnlyWithALiveAction();
    void metricCardShowsWhatChangedSinceItsLastPaint();
    void primaryButtonLoadingAndActions();
    void busyButtonsKeepTheFocus_data();
    void busyButtonsKeepTheFocus();
    void themedPartsFollowALiveSwitch_data();
    void themedPartsFollowALiveSwitch();
};

void TestPosComponents::stepperRequests_data()
{
    // Minus asks for one less but not below the minimum, plus for one more. From 1.5 with a
    // minimum of 1, minus asks for 1 rather than 0.5, and plus asks for 2.5.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("afterMinus");
    QTest::addColumn<double>("afterPlus");
    QTest::addRow("half drops to the minimum") << 0.5 << 0.0 << 0.0 << 1.5;
    // Minus still sends a request here, with the unchanged value, as the test counts one request
    // per click.
    QTest::addRow("at the minimum stays there") << 0.0 << 0.0 << 0.0 << 1.0;
    QTest::addRow("whole step") << 3.0 << 0.0 << 2.0 << 4.0;
    QTest::addRow("other minimum") << 1.5 << 1.0 << 1.0 << 2.5;
    QTest::addRow("no upper bound") << 999999.0 << 0.0 << 999998.0 << 1000000.0;
}

void TestPosComponents::stepperRequests()
{
    QFETCH(double, value);
    QFETCH(double, minimum);
    QFETCH(double, afterMinus);
    QFETCH(double, afterPlus);
    // Nothing answers the requests, so both clicks count from the starting value: from 3, minus
    // asks for 2 and plus then asks for 4, not 3.
    PosQtyStepper stepper(value, minimum);
    stepper.show();
    QSignalSpy requests(&stepper, &PosQtyStepper::valueRequested);
    QTest::mouseClick(PosFind::child<PosIconButton>(stepper, "minusButton"), Qt::LeftButton);
    QTest::mouseClick(PosFind::child<PosIconButton>(stepper, "plusButton"), Qt::LeftButton);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).at(0).toDouble(), afterMinus);
    QCOMPARE(requests.at(1).at(0).toDouble(), afterPlus);
    // A second tap soon after the first arrives as a double click: it counts too.
    QAbstractButton *plus = PosFind::child<PosIconButton>(stepper, "plusButton");
    const QPoint centre = plus->rect().center();
    QTest::mousePress(plus, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(plus, Qt::LeftButton, {}, centre);
    // Built by hand to take the place of the second press, which is how Qt delivers a quick second
    // tap. The release after it completes the click.
    QMouseEvent second(QEvent::MouseButtonDblClick,
                       QPointF(centre),
                       QPointF(plus->mapToGlobal(centre)),
                       Qt::LeftButton,
                       Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(plus, &second);
    QTest::mouseRelease(plus, Qt::LeftButton, {}, centre);
    // Two requests from the single clicks and two from the quick pair.
    QCOMPARE(requests.size(), 4);
    // It reports; the owner decides. Its own value is untouched.
    QCOMPARE(stepper.value(), value);
    // Holds for the row that starts at its minimum too: the button is not switched off there.
    QVERIFY(PosFind::child<PosIconButton>(stepper, "minusButton")->isEnabled());
}

void TestPosComponents::stepperText_data()
{
    // At most one decimal is shown, and a zero decimal is dropped. 1.75 lies halfway between 1.7
    // and 1.8 and comes out as 1.8.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("whole") << 3.0 << QStringLiteral("3");
    QTest::addRow("whole given as real") << 2.0 << QStringLiteral("2");
    QTest::addRow("half") << 2.5 << QStringLiteral("2.5");
    QTest::addRow("one decimal only") << 1.75 << QStringLiteral("1.8");
    QTest::addRow("zero") << 0.0 << QStringLiteral("0");
    QTest::addRow("thousands without separators") << 1200.0 << QStringLiteral("1200");
}

void TestPosComponents::stepperText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(PosQtyStepper::formatValue(value), text);
}

void TestPosComponents::metricCardGrowsUnderThePointerWithoutAnAction()
{
    MetricCard card(QStringLiteral("المبيعات"),
                    QStringLiteral("1,250 د.ع"),
                    QStringLiteral("point_of_sale"),
                    QColor(0x0B, 0x6E, 0x4F));
    card.resize(280, 118);
    card.show();
    QVERIFY(!card.isTappable());
    QCOMPARE(card.currentScale(), 1.0);

    // Sent straight to the card, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QApplication::sendEvent(&card, &enter);
    QVERIFY(card.isHovered());
    // The hover flag changes at once but the scale is animated, so it is polled for up to a
    // second.
    QTRY_COMPARE_WITH_TIMEOUT(card.currentScale(), MetricCard::hoverScale, 1000);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&card, &leave);
    QVERIFY(!card.isHovered());
    QTRY_COMPARE_WITH_TIMEOUT(card.currentScale(), 1.0, 1000);
}

void TestPosComponents::metricCardTapsOnlyWithALiveAction()
{
    MetricCard card;
    card.resize(280, 118);
    card.show();
    int taps = 0;
    QTest::mouseClick(&card, Qt::LeftButton);
    QCOMPARE(taps, 0);

    // On the heap so that it can be destroyed in the middle of the test while the card and the
    // counter live on.
    auto owner = std::make_unique<QObject>();
    card.setOnTap(owner.get(), [&taps] { ++taps; });
    QVERIFY(card.isTappable());
    QTest::mouseClick(&card, Qt::LeftButton);
    QCOMPARE(taps, 1);

    // The action dies with the object that gave it.
    owner.reset();
    // The card still exists and gets the click, but the stored action must neither run nor touch
    // the deleted owner.
    QTest::mouseClick(&card, Qt::LeftButton);
    QCOMPARE(taps, 1);
}

void TestPosComponents::metricCardShowsWhatChangedSinceItsLastPaint()
{
    // A resting tile keeps its painted face: a new value, colour, size or theme paints anew.
    MetricCard card(QStringLiteral("المبيعات"),
                    QStringLiteral("1,250 د.ع"),
                    QStringLiteral("point_of_sale"),
                    QColor(0x0B, 0x6E, 0x4F));
    card.resize(280, 118);
    card.show();
    // While the entrance runs, two grabs could differ through the animation alone, so the
    // reference image waits for its end.
    QVERIFY(AnimationWait::over(card.graphicsEffect())); // its entrance
    const QImage first = card.grab().toImage();
    // Both points lie at half the height, one near the left edge and one in the middle. If the
    // image were a single flat colour, the equal comparisons below would prove nothing.
    QVERIFY(first.pixel(30, 59) != first.pixel(140, 59)); // something is drawn
    QCOMPARE(card.grab().toImage(), first);

    // Each property is changed and then set back. The first grab must differ, so no old face is
    // shown, and the second must equal the reference pixel for pixel, so nothing of the change
    // remains.
    card.setValue(QStringLiteral("9,999 د.ع"));
    QVERIFY(card.grab().toImage() != first);
    card.setValue(QStringLiteral("1,250 د.ع"));
    QCOMPARE(card.grab().toImage(), first);

    card.setColor(QColor(0xC2, 0x41, 0x0C));
    QVERIFY(card.grab().toImage() != first);
    card.setColor(QColor(0x0B, 0x6E, 0x4F));
    QCOMPARE(card.grab().toImage(), first);

    card.resize(300, 118);
    QCOMPARE(card.grab().size(), QSize(300, 118));

    // Back to the reference size, since the last comparison is with an image 280 pixels wide.
    card.resize(280, 118);
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Whichever mode is active is remembered and the other one applied, so the test works from
    // both.
    const PosTheme::Mode mode = PosTheme::current();
    PosTheme::apply(*app,
                    mode == PosTheme::Mode::dark ? PosTheme::Mode::light : PosTheme::Mode::dark);
    const QImage switched = card.grab().toImage();
    // Restored before the checks: a failed check returns from the test at once and would leave the
    // other mode to those that follow.
    PosTheme::apply(*app, mode);
    QVERIFY(switched != first);
    QCOMPARE(card.grab().toImage(), first);
}

void TestPosComponents::primaryButtonLoadingAndActions()
{
    QWidget parent;
    parent.resize(400, 100);
    auto *button = new PosPrimaryButton(
        QStringLiteral("إتمام البيع"), QStringLiteral("check_circle"), &parent);
    button->setGeometry(0, 0, 400, 54);
    parent.show();
    QCOMPARE(button->height(), 54);

    // No action: disabled, no shadow.
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->shadow().color.alpha(), 0);

    int presses = 0;
    // Giving the button an action is enough to enable it and bring its shadow back; no separate
    // call is needed.
    button->setOnPressed(&parent, [&presses] { ++presses; });
    QVERIFY(button->isEnabled());
    QVERIFY(button->shadow().color.alpha() > 0);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(presses, 1);

    button->setLoading(true);
    QVERIFY(!button->isEnabled());
    auto *spinner = button->findChild<PosSpinner *>();
    QVERIFY(spinner && spinner->isVisible());
    QVERIFY(spinner->isSpinning());
    QCOMPARE(spinner->size(), QSize(22, 22));
    // Both ways of pressing are tried while it loads, and the count must stay at 1.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(presses, 1);

    button->setLoading(false);
    QVERIFY(button->isEnabled());
    // The same spinner object is read again after loading, so it has to be hidden rather than
    // deleted.
    QVERIFY(!spinner->isVisible());
    // The action given before loading is still in place and need not be set again.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(presses, 2);
}

void TestPosComponents::busyButtonsKeepTheFocus_data()
{
    QTest::addColumn<bool>("primary");
    QTest::addRow("primary button") << true;
    QTest::addRow("busy button") << false;
}

// A focused button that turns busy hands the focus to no other control (the next one in the
// chain is a switch a Space would toggle), and takes it back when it is done; a focus the
// user moved meanwhile stays where it was put.
void TestPosComponents::busyButtonsKeepTheFocus()
{
    QFETCH(bool, primary);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    PosFilledButton *button = nullptr;
    PosPrimaryButton *primaryButton = nullptr;
    PosBusyButton *busyButton = nullptr;
    // The two buttons name their busy call differently, so each keeps a pointer of its own type
    // for setBusy below. The focus checks use the common base pointer.
    if (primary) {
        primaryButton = new PosPrimaryButton(QStringLiteral("طباعة اختبار"), QString(), &window);
        // Without an action this button is disabled and could not take the focus at all.
        primaryButton->setOnPressed(this, [] {});
        button = primaryButton;
    } else {
        busyButton = new PosBusyButton(QStringLiteral("حفظ"), QString(), &window);
        button = busyButton;
    }
    auto *next = new QCheckBox(QStringLiteral("السماح بالمرتجعات"), &window);
    column->addWidget(field);
    column->addWidget(button);
    column->addWidget(next);
    window.show();
    // Only an active window has a focus widget, so every focus check below depends on this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto setBusy = [&](bool busy) {
        if (primaryButton)
            primaryButton->setLoading(busy);
        else
            busyButton->setBusy(busy);
    };

    button->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), button);
    // Disabling a focused widget makes Qt pass the focus along the chain, which here leads to the
    // check box. The checks below require that neither neighbour gets it.
    setBusy(true);
    QVERIFY(!button->isEnabled());
    QVERIFY(!next->hasFocus());
    QVERIFY(!field->hasFocus());
    setBusy(false);
    // Compared without polling: the focus has to be back by the time the call returns.
    QCOMPARE(QApplication::focusWidget(), button);

    setBusy(true);
    // Plays the user clicking into another field during the work. The button must then give up its
    // claim, or typing would be cut off when the work ends.
    field->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    setBusy(false);
    QCOMPARE(QApplication::focusWidget(), field);
}

void TestPosComponents::themedPartsFollowALiveSwitch_data()
{
    QTest::addColumn<bool>("toDark");
    QTest::addRow("light to dark") << true;
    QTest::addRow("dark to light") << false;
}

// Built in one mode and switched to the other while open: the card, an icon on it and a style
// sheet of roles all take the new mode's colours (the card used to stay white in dark).
void TestPosComponents::themedPartsFollowALiveSwitch()
{
    QFETCH(bool, toDark);
    const PosTheme::Mode from = toDark ? PosTheme::Mode::light : PosTheme::Mode::dark;
    const PosTheme::Mode to = toDark ? PosTheme::Mode::dark : PosTheme::Mode::light;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Applied before anything is built, so the widgets first take the colours of the starting
    // mode, whatever an earlier row or test left behind.
    PosTheme::apply(*app, from);
    auto *content = new QWidget;
    content->setFixedSize(160, 80);
    PosSurface surface(content, QMargins(16, 16, 16, 16));
    // The icon and the sheet below are given members of PosColors, not colour values. A role can
    // be looked up again in the new mode, a fixed colour could not.
    auto *icon = new PosIconLabel(QStringLiteral("circle"), &PosColors::brandText, 24, content);
    auto *note = new QLabel(QStringLiteral("تعذر التحميل"), content);
    PosThemedSheet::apply(note, QStringLiteral("color: %1;"), {&PosColors::danger});
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));

    PosTheme::apply(*app, to);
    const PosColors &colors = PosTheme::colors(to);
    const QImage card = surface.grab().toImage();
    // Eight pixels above the bottom edge is the middle of the 16 pixel margin, where the content
    // does not cover the card's own ground.
    const QColor ground = card.pixelColor(surface.width() / 2, surface.height() - 8);
    // Contrast near 1 means almost the same brightness. The small allowance accepts slight
    // rendering differences but not a card left in the other mode.
    QVERIFY2(PosTheme::contrast(ground, colors.card) < 1.05, qPrintable(ground.name()));
    const QImage glyph = icon->pixmap().toImage();
    // The icon's centre is sampled, away from the blended pixels at its rim.
    const QColor drawn = glyph.pixelColor(glyph.width() / 2, glyph.height() / 2);
    QVERIFY2(PosTheme::contrast(drawn, colors.brandText) < 1.1, qPrintable(drawn.name()));
    // The sheet's text itself must have been filled in again with the new mode's colour.
    QVERIFY(note->styleSheet().contains(colors.danger.name()));
    // Ends in light mode for both rows, so the row that switches to dark does not leave it on.
    PosTheme::apply(*app, PosTheme::Mode::light);
}

QTEST_MAIN(TestPosComponents)
#include "tst_poscomponents.moc"
