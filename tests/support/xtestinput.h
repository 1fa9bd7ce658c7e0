#pragma once

#include <QString>

class QWidget;

// Input the way a cashier gives it: key presses and pointer clicks sent to the X server
// (through its XTest extension, by xdotool), which delivers them to whichever window it
// decides, exactly as it would the keyboard's and the mouse's. Each returns false when the
// events could not be sent; they arrive once the caller's event loop runs.
namespace XTestInput {

// Moves the pointer to the middle of `widget` as it is on screen and presses the left button.
bool click(const QWidget *widget);
// Types `text` into the window that has the keyboard focus, `delayMs` between keys (a
// barcode scanner types about every 10 ms).
bool type(const QString &text, int delayMs = 20);
// Presses and releases one key or chord by its X names ("Return", "Escape", "ctrl+p").
bool key(const QString &name);

} // namespace XTestInput
