/*
 * Drives the PIN dialog from a repeating timer that looks at the lock screen on every tick and
 * takes at most one step. What the dialog shows decides the step, so a lost click or key press is
 * simply sent again.
 */
#include "pinentry.h"
#include "posfind.h"

#include "features/auth/lockscreen.h"
#include "features/auth/pindialog.h"
#include "features/auth/rolebutton.h"
#include "shared/widgets/posfilledbutton.h"
#include "xtestinput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void typePin(LockScreen *lock, const QString &digits, PinEntry then)
{
    auto *steps = new QTimer(lock);
    steps->setInterval(100);
    int tick = 0;
    // Far enough back that the first tick, 1 + 100 >= 8, may act at once.
    int lastAction = -100;
    bool finished = false;
    // The counters are copies kept inside the lambda, which is why it is mutable; they outlive
    // this function.
    QObject::connect(steps, &QTimer::timeout, lock, [=]() mutable {
        ++tick;
        const bool due = tick - lastAction >= 8;
        PinDialog *dialog = lock->pinDialog();
        if (!dialog) {
            if (finished)
                steps->stop();
            else if (due && XTestInput::click(PosFind::child<RoleButton>(lock, "cashierButton")))
                lastAction = tick;
            return;
        }
        const QString typed = PosFind::child<QLineEdit>(dialog, "pinField")->text();
        // Part of the digits means keys are still arriving, and typing again now would mix two
        // entries.
        if (!PosFind::child<QLineEdit>(dialog, "pinField")->hasFocus()
            || (!typed.isEmpty() && typed != digits))
            return;
        if (typed.isEmpty()) {
            if (due && XTestInput::type(digits))
                lastAction = tick;
            return;
        }
        if (then == PinEntry::wait || !dialog->errorText().isEmpty()) {
            steps->stop();
            return;
        }
        if (!due)
            return;
        // A failed send leaves this false, so the step is tried again 8 ticks later.
        finished = then == PinEntry::pressReturn ? XTestInput::key(QStringLiteral("Return"))
                                                 : XTestInput::click(dialog->confirmButton());
        lastAction = tick;
    });
    steps->start();
}
