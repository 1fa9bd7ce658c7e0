/*
 * Checks that a drag on the window's content moves it, that a press taken by a child does not, and
 * that a double click maximises the workspace shape but not the compact one. Each test gives its
 * own window a shape through PosWindow, shows it, waits until it is exposed and then installs
 * PosWindowDrag. The drag and double-click events go straight to the widget, so the real pointer
 * plays no part.
 */
#include "core/window/poswindow.h"
#include "core/window/poswindowdrag.h"
#include "testenvironment.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The global position is mapped from where the target stands at the time of the call, so the same
// local point gives another global point once the window has moved. sendEvent delivers before it
// returns, so callers can check the result on the next line.
void send(QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    // No button causes a move; the ones held during it are passed in buttons. For a press or
    // release, buttons is the state after the event.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(
        type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestPosWindowDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_poswindowdrag")); }
    void draggingTheContentMovesTheWindow();
    void pressesTakenByAChildDoNotDrag();
    void doubleClickMaximisesOnlyWhatMayBeMaximised();
};

void TestPosWindowDrag::draggingTheContentMovesTheWindow()
{
    QWidget window;
    PosWindow::showCompactAuth(&window);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PosWindowDrag::install(&window);
    const QPoint start = window.pos();

    send(&window, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
    // The offscreen platform has no system move, so the window follows the mouse itself.
    send(&window, QEvent::MouseMove, QPoint(70, 50), Qt::LeftButton);
    // The pointer went from (20, 20) to (70, 50), so the window must move by (50, 30).
    QCOMPARE(window.pos(), start + QPoint(50, 30));
    send(&window, QEvent::MouseButtonRelease, QPoint(70, 50), Qt::NoButton);

    // Moving without a pressed button does nothing.
    const QPoint after = window.pos();
    send(&window, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
    QCOMPARE(window.pos(), after);
}

void TestPosWindowDrag::pressesTakenByAChildDoNotDrag()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("دخول"), &window);
    layout->addWidget(button);
    PosWindow::showCompactAuth(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PosWindowDrag::install(&window);
    const QPoint start = window.pos();

    const QPoint onButton = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, onButton);
    // The left button is reported as held, so this would count as a drag if the window had taken
    // the press.
    send(button, QEvent::MouseMove, onButton + QPoint(40, 40), Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton, {}, onButton + QPoint(40, 40));
    QCOMPARE(window.pos(), start);
}

void TestPosWindowDrag::doubleClickMaximisesOnlyWhatMayBeMaximised()
{
    QWidget window;
    PosWindow::showCompactAuth(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PosWindowDrag::install(&window);

    // The compact window is fixed: a double click leaves it as it is.
    send(&window, QEvent::MouseButtonDblClick, QPoint(30, 30), Qt::LeftButton);
    QVERIFY(!window.isMaximized());
    QCOMPARE(window.size(), QSize(480, 640));

    // In the workspace shape it maximises and restores.
    PosWindow::showWorkspace(&window);
    // showWorkspace maximises the window, so it is restored first to give the double click
    // something to change.
    window.showNormal();
    QVERIFY(!window.isMaximized());
    send(&window, QEvent::MouseButtonDblClick, QPoint(30, 30), Qt::LeftButton);
    QVERIFY(window.isMaximized());
    send(&window, QEvent::MouseButtonDblClick, QPoint(30, 30), Qt::LeftButton);
    QVERIFY(!window.isMaximized());
}

QTEST_MAIN(TestPosWindowDrag)
#include "tst_poswindowdrag.moc"
