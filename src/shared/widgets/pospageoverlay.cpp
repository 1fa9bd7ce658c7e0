/*
 * Covers a window with one page and hands the focus back on closing. open() and closePage() are
 * guarded by one flag, so repeated calls do nothing; a closed overlay deletes itself and is not
 * for reopening.
 */
#include "shared/widgets/pospageoverlay.h"

#include <QApplication>
#include <QVBoxLayout>

PosPageOverlay::PosPageOverlay(QWidget *window, QWidget *page)
    : PosWindowOverlay(window, Layer::pages)
    , m_page(page)
{
    setObjectName(QStringLiteral("posPageOverlay"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page);
    hide();
}

void PosPageOverlay::open()
{
    if (m_open)
        return;
    m_open = true;
    // Noted before the page takes the focus, or there would be nothing to go back to.
    m_focusBefore = QApplication::focusWidget();
    followWindow(hostWindow()->size());
    show();
    restack(hostWindow());
    if (m_page)
        m_page->setFocus(Qt::OtherFocusReason);
}

void PosPageOverlay::closePage()
{
    if (!m_open)
        return;
    m_open = false;
    hide();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    emit closed();
    deleteLater();
}
