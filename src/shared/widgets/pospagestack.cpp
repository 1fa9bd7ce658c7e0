/*
 * Keeps pushed pages in a list of guarded pointers beside the stacked widget, whose last entry is
 * the page on top.
 */
#include "shared/widgets/pospagestack.h"

PosPageStack::PosPageStack(QWidget *root, QWidget *parent)
    : QStackedWidget(parent)
    , m_root(root)
{
    addWidget(root);
}

QWidget *PosPageStack::top() const
{
    return m_pushed.isEmpty() ? m_root : m_pushed.last().data();
}

void PosPageStack::push(QWidget *page)
{
    m_pushed.append(page);
    addWidget(page);
    setCurrentWidget(page);
    page->setFocus();
}

void PosPageStack::pop()
{
    if (m_pushed.isEmpty())
        return;
    QPointer<QWidget> page = m_pushed.takeLast();
    if (page) {
        // Removing a page from the stack neither hides nor deletes it, so both are done here.
        removeWidget(page);
        page->hide();
        page->deleteLater();
    }
    setCurrentWidget(top());
    emit popped();
}
