/*
 * Registers pictures of the splash, the waiting page, the lock screen and its PIN dialog. Each
 * entry pairs a name with a builder; some add a settling time and a check that returns an empty
 * string once the window is in the wanted state, or a message if not. Lock screen entries build
 * through lockWindow(), which starts any typing or focusing 700 ms after the build, so settling
 * has to run past that: 1000 leaves 300 ms for the result. Checks find the screen again with
 * lockOf(), as builders return just the outer window.
 */
#include "posfind.h"
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/auth/lockscreen.h"
#include "features/auth/pindialog.h"
#include "features/auth/rolebutton.h"
#include "features/auth/splashscreen.h"
#include "features/auth/waitingscreen.h"
#include "pinentry.h"
#include "shared/widgets/posfilledbutton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by each entry below, and equal to the size of app-first-window, so these pictures can be
// compared with the app's own first window.
const QSize compact(480, 640);

QWidget *splashAt(int)
{
    return new SplashScreen;
}

// A compact window holding the lock screen; `then` runs once it is on screen.
QWidget *lockWindow(SnapshotContext &context, std::function<void(LockScreen *)> then = {})
{
    // The window has no parent, so it belongs to whoever receives it; the lock screen is its child
    // and goes with it.
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *lock = new LockScreen(context.registry->auth(), window);
    layout->addWidget(lock);
    // An empty function must not be called, hence the test. The timer has the lock screen as its
    // context, so the step is dropped if the screen is destroyed first, and `then` is captured by
    // value because the parameter is gone by the time it runs.
    if (then)
        QTimer::singleShot(700, lock, [lock, then] { then(lock); });
    return window;
}

// Null when the window holds no lock screen, so callers test the result before they use it.
LockScreen *lockOf(QWidget *window)
{
    return window->findChild<LockScreen *>();
}

// The three splash entries build the same widget and let it play; the settling time alone picks
// the moment: 120 ms here, then 1700 and 3300. A change to the length of the animation means
// choosing these again.
const SnapshotRegistration splashStart{SnapshotEntry{QStringLiteral("auth-splash-0-start"),
                                                     compact,
                                                     [](SnapshotContext &) { return splashAt(0); },
                                                     120}};
const SnapshotRegistration splashMiddle{SnapshotEntry{QStringLiteral("auth-splash-1-middle"),
                                                      compact,
                                                      [](SnapshotContext &) { return splashAt(1); },
                                                      1700}};
const SnapshotRegistration splashEnd{SnapshotEntry{QStringLiteral("auth-splash-2-done"),
                                                   compact,
                                                   [](SnapshotContext &) { return splashAt(2); },
                                                   3300}};

const SnapshotRegistration waiting{
    SnapshotEntry{QStringLiteral("auth-waiting"), compact, [](SnapshotContext &) -> QWidget * {
                      return new WaitingScreen;
                  }}};

// The screen at rest: no step is passed to lockWindow(), so nothing is typed or focused.
const SnapshotRegistration lock{
    SnapshotEntry{QStringLiteral("auth-lock"),
                  compact,
                  [](SnapshotContext &context) { return lockWindow(context); },
                  900}};

// The notice of a stored sign-in waiting for the server, as it sits above the busy bar.
const SnapshotRegistration lockUnreachable{
    SnapshotEntry{QStringLiteral("auth-lock-server-unreachable"),
                  compact,
                  [](SnapshotContext &context) {
                      // The label is shown by hand instead of making the server unreachable, so
                      // the picture covers its look and place, not the logic that raises it.
                      return lockWindow(context, [](LockScreen *screen) {
                          PosFind::child<QLabel>(screen, "lockServerNotice")->show();
                      });
                  },
                  1000}};

// The cashier's button reached by the keys, ringed.
const SnapshotRegistration lockKeyboardFocus{
    SnapshotEntry{QStringLiteral("auth-lock-keyboard-focus"),
                  compact,
                  [](SnapshotContext &context) {
                      return lockWindow(context, [](LockScreen *screen) {
                          auto *cashier = PosFind::child<RoleButton>(screen, "cashierButton");
                          cashier->setFocus(Qt::TabFocusReason);
                          // A key reaching the button, as after Tab once the window is active.
                          QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
                          // sendEvent() delivers before it returns, so an event on the stack is
                          // enough; Shift alone does not press the button.
                          QCoreApplication::sendEvent(cashier, &shift);
                      });
                  },
                  1000,
                  [](QWidget *window) -> QString {
                      LockScreen *lock = lockOf(window);
                      // hasFocus() is true just for the application's focus widget, so this also
                      // fails when the window never became active, even though setFocus() was
                      // called.
                      return lock && PosFind::child<RoleButton>(lock, "cashierButton")->hasFocus()
                                 ? QString()
                                 : QStringLiteral("the cashier's button has no focus");
                  }}};

const SnapshotRegistration pinDialog{SnapshotEntry{
    QStringLiteral("auth-pin-dialog"),
    compact,
    [](SnapshotContext &context) {
        // PinEntry::wait stops after the digits, which keeps the half-typed dialog open for the
        // picture.
        return lockWindow(context, [](LockScreen *screen) {
            typePin(screen, QStringLiteral("12"), PinEntry::wait);
        });
    },
    1000,
    [](QWidget *window) -> QString {
        LockScreen *lock = lockOf(window);
        // The tests run left to right: without a lock screen or an open dialog the field is never
        // looked up, and the message is returned.
        return lock && lock->pinDialog()
                       && PosFind::child<QLineEdit>(lock->pinDialog(), "pinField")->text().size()
                              == 2
                   ? QString()
                   : QStringLiteral("no PIN dialog holding two digits");
    }}};

// The longest PIN: a dot for each of its ten digits.
const SnapshotRegistration pinDialogFull{SnapshotEntry{
    QStringLiteral("auth-pin-dialog-full"),
    compact,
    [](SnapshotContext &context) {
        return lockWindow(context, [](LockScreen *screen) {
            typePin(screen, QStringLiteral("1234567890"), PinEntry::wait);
        });
    },
    1000,
    [](QWidget *window) -> QString {
        LockScreen *lock = lockOf(window);
        // Counting the characters also proves that the field took all ten; a shorter length limit
        // would end in the message.
        return lock && lock->pinDialog()
                       && PosFind::child<QLineEdit>(lock->pinDialog(), "pinField")->text().size()
                              == 10
                   ? QString()
                   : QStringLiteral("no PIN dialog holding ten digits");
    }}};

const SnapshotRegistration pinDialogError{
    SnapshotEntry{QStringLiteral("auth-pin-dialog-error"),
                  compact,
                  [](SnapshotContext &context) {
                      // Three digits are confirmed with a click, and the check then expects the
                      // dialog to be still open with an error text, not closed by a sign-in.
                      return lockWindow(context, [](LockScreen *screen) {
                          typePin(screen, QStringLiteral("123"), PinEntry::clickConfirm);
                      });
                  },
                  1000,
                  [](QWidget *window) -> QString {
                      LockScreen *lock = lockOf(window);
                      return lock && lock->pinDialog() && !lock->pinDialog()->errorText().isEmpty()
                                 ? QString()
                                 : QStringLiteral("no PIN dialog showing its error");
                  }}};

const SnapshotRegistration busy{SnapshotEntry{
    QStringLiteral("auth-lock-busy"),
    compact,
    [](SnapshotContext &context) {
        // Queued before the PIN is typed, so that the sign-in request meets a reply that hangs and
        // the screen stays busy until the picture is taken.
        context.server->enqueue("POST", QStringLiteral("auth/login-pin"), FakeReply::hang());
        return lockWindow(context, [](LockScreen *screen) {
            typePin(screen, QStringLiteral("1234"), PinEntry::pressReturn);
        });
    },
    1000,
    [](QWidget *window) -> QString {
        LockScreen *lock = lockOf(window);
        // isVisible() needs the bar and each of its ancestors to be shown, so a bar inside a
        // hidden page does not count as busy.
        return lock && PosFind::child<QProgressBar>(lock, "lockBusyBar")->isVisible()
                   ? QString()
                   : QStringLiteral("the lock screen is not busy");
    }}};

} // namespace
