#pragma once

#include "shared/widgets/poswindowoverlay.h"

#include <QPointer>

// A full page over a whole window, the shell's bars included, under the window's toasts and
// dialogs. While it is open nothing behind it can be reached, so the shell cannot replace
// the page that opened it (choosing a branch in the top bar would discard what was typed).
// It owns its page; closePage() hides it and deletes it once control returns to the event loop,
// so the page may close it from one of its own handlers.
class PosPageOverlay : public PosWindowOverlay
{
    Q_OBJECT

public:
    PosPageOverlay(QWidget *window, QWidget *page);

    QWidget *page() const { return m_page; }
    bool isOpen() const { return m_open; }

    // Shows the page over the window and gives it the focus.
    void open();
    void closePage();

signals:
    // The page was closed; the window's content shows again.
    void closed();

private:
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_focusBefore;
    bool m_open = false;
};
