#include "core/window/poswindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QSize compactSize(480, 640);

void centreOnCursorScreen(QWidget *window)
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace

void PosWindow::applyStartupOptions(QWidget *window)
{
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setWindowState(Qt::WindowNoState);
    window->setFixedSize(compactSize);
    centreOnCursorScreen(window);
    window->setWindowTitle(QStringLiteral("لونيث للكاشير"));
}

void PosWindow::applyAppIcon(QWidget *)
{
}

void PosWindow::showCompactAuth(QWidget *window)
{
    applyStartupOptions(window);
}

void PosWindow::showWorkspace(QWidget *window)
{
    window->setWindowFlag(Qt::FramelessWindowHint, false);
    window->setMinimumSize(1100, 700);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->showMaximized();
}
