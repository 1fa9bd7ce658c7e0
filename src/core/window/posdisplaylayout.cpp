/*
 * Copies the screens and the cursor position from Qt into plain values, so the layout holds no
 * QScreen pointers.
 */
#include "core/window/posdisplaylayout.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

PosDisplay displayOf(const QScreen *screen)
{
    // Qt has no primary screen when no display is connected; null rectangles then stand for it.
    if (!screen)
        return {};
    return {screen->geometry(), screen->availableGeometry()};
}

} // namespace

PosDisplayLayout PosDisplayLayout::current()
{
    PosDisplayLayout layout;
    layout.primary = displayOf(QGuiApplication::primaryScreen());
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        layout.displays.append(displayOf(screen));
    layout.cursor = QCursor::pos();
    return layout;
}
