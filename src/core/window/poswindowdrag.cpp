/*
 * Turns left-button events on one widget into moves of the window that holds it. A press offers
 * the move to the window system first; when that is refused and the window is not maximised,
 * m_manual stays set and the following move events place the window here, until a release or
 * double click ends it.
 */
#include "core/window/poswindowdrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

PosWindowDrag::PosWindowDrag(QWidget *area)
    : QObject(area)
    , m_area(area)
{
    area->installEventFilter(this);
}

PosWindowDrag *PosWindowDrag::install(QWidget *area)
{
    return area ? new PosWindowDrag(area) : nullptr;
}

bool PosWindowDrag::canMaximise(const QWidget *window)
{
    // A fixed-size window has equal minimum and maximum sizes, so it is refused even when its
    // flags carry the maximise hint.
    return window && (window->windowFlags() & Qt::WindowMaximizeButtonHint)
           && window->minimumSize() != window->maximumSize();
}

void PosWindowDrag::toggleMaximised(QWidget *window)
{
    if (!canMaximise(window))
        return;
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

bool PosWindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_area)
        return false;
    QWidget *window = m_area->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        QWindow *handle = window->windowHandle();
        // Without the window manager's move, a maximised window stays where it is.
        m_manual = !(handle && handle->startSystemMove()) && !window->isMaximized();
        // Measured from the frame because move() places the frame: grabbed at (500, 300) with the
        // frame at (400, 250), the offset is (100, 50), and a cursor at (520, 310) moves the
        // window to (420, 260).
        m_grabOffset = mouse->globalPosition().toPoint() - window->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_manual || !(mouse->buttons() & Qt::LeftButton))
            return false;
        window->move(mouse->globalPosition().toPoint() - m_grabOffset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_manual)
            return false;
        m_manual = false;
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_manual = false;
        toggleMaximised(window);
        return true;
    default:
        return false;
    }
}
