#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// One display as the window manager reports it, in logical pixels.
struct PosDisplay
{
    QRect geometry; // the whole display
    QRect visible;  // its work area (without task bars); null when not reported
};

// What centring a window needs to know about the displays: the primary one, all of them and
// where the mouse cursor is. `current()` asks the system; tests build their own.
struct PosDisplayLayout
{
    PosDisplay primary;
    QList<PosDisplay> displays;
    QPoint cursor;

    static PosDisplayLayout current();
};
