#pragma once

#include <QString>

class LockScreen;

enum class PinEntry { wait, pressReturn, clickConfirm };

// Opens the cashier's PIN dialog of `lock` with a click and types `digits`, then presses Return
// or clicks "دخول" as asked, all through the X server, each step once the window is ready for
// it. Events arrive some time after they are sent, so a step is given again only when its
// effect has not shown within 800 ms.
void typePin(LockScreen *lock, const QString &digits, PinEntry then);
