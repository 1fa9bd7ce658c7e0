/*
 * Queues functions and runs them one per timer timeout, each held until a visible page has had a
 * paint event or the wait for one has run out. Adding to an empty queue shuts off the page's mouse
 * input and installs the event filter; running the queue empty undoes both and emits finished().
 */
#include "shared/widgets/possteps.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

PosSteps::PosSteps(QWidget *page)
    : QObject(page)
    , m_page(page)
    , m_next(new QTimer(this))
    , m_paintWait(new QTimer(this))
{
    setObjectName(QStringLiteral("posSteps"));
    // Not 0: a timer of no interval started while timers are being run may be run in the same
    // pass; one that falls due after this moment waits at least for the next.
    m_next->setSingleShot(true);
    m_next->setTimerType(Qt::PreciseTimer);
    m_next->setInterval(1);
    connect(m_next, &QTimer::timeout, this, &PosSteps::runNext);
    m_paintWait->setSingleShot(true);
    m_paintWait->setInterval(longestPaintWaitMs);
    connect(m_paintWait, &QTimer::timeout, this, [this] {
        // Running out of time counts as a paint, or runNext() would start waiting again.
        m_painted = true;
        runNext();
    });
}

void PosSteps::add(std::function<void()> step)
{
    const bool first = m_steps.empty();
    m_steps.push_back(std::move(step));
    // The run already under way picks up later steps.
    if (!first)
        return;
    m_page->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_page->installEventFilter(this);
    m_painted = false;
    m_next->start();
}

bool PosSteps::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Paint) {
        m_painted = true;
        // The step that waited runs in the pass after this paint.
        if (m_paintWait->isActive()) {
            m_paintWait->stop();
            // The filter sees the event before the page does, so the step goes through the timer
            // rather than changing the page ahead of its own paint.
            m_next->start();
        }
    }
    return false;
}

void PosSteps::runNext()
{
    if (m_steps.empty())
        return;
    if (m_page->isVisible() && !m_painted) {
        if (!m_paintWait->isActive())
            m_paintWait->start();
        return;
    }
    // The step leaves the queue before it runs, so it may add more; the check below then sees them
    // and finished() is held back.
    const std::function<void()> step = std::move(m_steps.front());
    m_steps.pop_front();
    step();
    if (!m_steps.empty()) {
        m_painted = false;
        m_next->start();
        return;
    }
    m_page->removeEventFilter(this);
    m_page->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    emit finished();
}

void PosSteps::afterSteps(QWidget *page, QObject *context, std::function<void()> fn)
{
    auto *steps
        = page ? page->findChild<PosSteps *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!steps || steps->done()) {
        QTimer::singleShot(0, context, std::move(fn));
        return;
    }
    // The connection serves one finished() only, so a later batch of steps does not call the
    // function again.
    connect(
        steps,
        &PosSteps::finished,
        context,
        [context, fn = std::move(fn)] { QTimer::singleShot(0, context, fn); },
        Qt::SingleShotConnection);
}
