#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>

// A page and the pages opened over it, one shown at a time: push() shows a page over the
// current one, pop() closes the top page and shows the one under it again. The stack owns
// its pages; a popped page is deleted once control returns to the event loop, so it may pop
// itself from one of its own handlers.
class PosPageStack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit PosPageStack(QWidget *root, QWidget *parent = nullptr);

    QWidget *top() const;
    int depth() const { return int(m_pushed.size()); }

    void push(QWidget *page);
    // Closes the top page (never the root).
    void pop();

signals:
    // A page was closed; the page under it shows again.
    void popped();

private:
    QWidget *m_root;
    QList<QPointer<QWidget>> m_pushed;
};
