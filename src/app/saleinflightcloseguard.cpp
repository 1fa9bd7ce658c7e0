/*
 * Turns a window close into a delayed one while a posted sale is unanswered. The first close is
 * refused and starts a wait, which ends with the queue's changed signal, the patience timer or a
 * second close. Once closeNow() has cleared m_waiting, the trigger that comes later does nothing.
 */
#include "app/saleinflightcloseguard.h"

#include "core/services/offlinesyncservice.h"
#include "shared/widgets/posfeedback.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

SaleInFlightCloseGuard::SaleInFlightCloseGuard(QWidget *window, QueueLookup queue, int patience)
    : QObject(window)
    , m_window(window)
    , m_queue(std::move(queue))
    , m_patience(patience)
{
    window->installEventFilter(this);
}

QString SaleInFlightCloseGuard::waitingText()
{
    return QStringLiteral("بيع في طريقه إلى الخادم — يُغلق البرنامج عند وصول الرد، وإن لم يصل "
                          "بقي البيع محفوظاً ويُرسل عند التشغيل التالي");
}

bool SaleInFlightCloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close || m_closing)
        return QObject::eventFilter(watched, event);
    // Looked up again on each close until found; without a queue the close passes.
    if (!m_offline)
        m_offline = m_queue ? m_queue() : nullptr;
    if (!m_offline || !m_offline->hasSaleInFlight())
        return QObject::eventFilter(watched, event);
    if (m_waiting) {
        // Asked twice: the sale is on disk already, so the window may go now.
        m_closing = true;
        return QObject::eventFilter(watched, event);
    }
    event->ignore();
    m_waiting = true;
    PosFeedback::show(m_window, waitingText(), PosToastKind::warning);
    // The signal also comes for other changes, so the sale is checked again each time.
    connect(m_offline, &OfflineSyncService::changed, this, [this] {
        if (m_waiting && !m_offline->hasSaleInFlight())
            closeNow();
    });
    QTimer::singleShot(m_patience, this, [this] {
        if (m_waiting)
            closeNow();
    });
    return true;
}

void SaleInFlightCloseGuard::closeNow()
{
    m_waiting = false;
    // Set before the close is posted: window->close() sends a new close event through
    // eventFilter(), which must let it pass.
    m_closing = true;
    // After the answer's own handlers have run (the celebration, the queue toast).
    QTimer::singleShot(0, m_window, [window = m_window] { window->close(); });
}
