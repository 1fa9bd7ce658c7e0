#pragma once

#include <QString>

class QPoint;

class QWidget;

// Input the way a cashier gives it: key presses and pointer clicks sent to the X server
// (through its XTest extension, by xdotool), which delivers them to whichever window it
// decides, exactly as it would the keyboard's and the mouse's. Each returns false when the
// events could not be sent; they arrive once the caller's event loop runs.
namespace XTestInput {

// Moves the pointer to the middle of `widget` as it is on screen and presses the left button.
bool click(const QWidget *widget);
// Moves the pointer to `point` of the screen and presses the left button once.
bool clickAt(const QPoint &point);
// Moves the pointer to `point` and presses the left button `count` times, `intervalMs` apart,
// as a cashier tapping quickly does.
bool clicksAt(const QPoint &point, int count, int intervalMs);
// Moves the pointer to `point` and turns the wheel by `notches` (positive: towards the user,
// which scrolls a page down).
bool wheelAt(const QPoint &point, int notches);
// Types `text` into the window that has the keyboard focus.
bool type(const QString &text);
// Types `text` with `delayMs` between keys (a barcode scanner sends about one key per 10 ms).
bool type(const QString &text, int delayMs);
// Presses and releases one key by its X name ("Return", "Escape", "ctrl+p").
bool key(const QString &name);

} // namespace XTestInput
