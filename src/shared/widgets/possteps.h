#pragma once

#include <QObject>

#include <deque>
#include <functional>

class QTimer;
class QWidget;

// Makes the rest of a page in steps after the pass that made its frame: a page too large to
// make in one pass keeps the loop answering (the frames of the page change, a key) between its
// parts. Each step runs in a pass of its own, just after the page was next painted (or
// pictured by a page change), so that it does not share a pass with the page's next paint; a
// hidden page, or one not painted in a while, goes on without waiting. While steps are left
// the page takes no clicks, so nothing half made can be used; whoever holds the keys typed
// meanwhile waits for `afterSteps`.
class PosSteps : public QObject
{
    Q_OBJECT

public:
    // A paint that has not come by then is not waited for.
    static constexpr int longestPaintWaitMs = 50;

    explicit PosSteps(QWidget *page);

    // Run in the order added.
    void add(std::function<void()> step);
    bool done() const { return m_steps.empty(); }

    // Calls `fn` in the pass after the last step of `page` (after the next pass when it makes
    // itself at once), while `context` lives.
    static void afterSteps(QWidget *page, QObject *context, std::function<void()> fn);

signals:
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runNext();

    QWidget *m_page;
    QTimer *m_next;
    QTimer *m_paintWait;
    std::deque<std::function<void()>> m_steps;
    bool m_painted = false; // since the last step
};
