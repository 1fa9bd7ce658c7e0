#pragma once

class QLayout;
class QWidget;

// Widgets rebuilt from a tap on one of them (recent-search chips, filter chips, cards) must not
// be deleted while that tap is still being handled: Qt goes on delivering the event to the
// widget after the handler returns. These take a widget off the screen at once and delete it
// once control is back in the event loop.
namespace PosDispose {

// Hides `widget` (null is fine) and deletes it later.
void widget(QWidget *widget);
// Empties `layout` from its item `from` on: its items go now, their widgets as above.
void layoutItems(QLayout *layout, int from = 0);

} // namespace PosDispose
