#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class OfflineSyncService;
class QWidget;

// Holds the window open while a sale the checkout posted waits for its answer. The sale is
// queued on disk before it goes out, so nothing is lost either way: the cashier is told, the
// window closes once the answer is in, or after `patience` with the sale left queued for the
// next start. A second close asked for meanwhile closes at once.
class SaleInFlightCloseGuard : public QObject
{
    Q_OBJECT

public:
    static constexpr int patienceMs = 10000;

    // `queue` finds the queue when it exists (none before the workspace was first shown).
    using QueueLookup = std::function<OfflineSyncService *()>;
    SaleInFlightCloseGuard(QWidget *window, QueueLookup queue, int patience = patienceMs);

    static QString waitingText();
    bool isWaiting() const { return m_waiting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeNow();

    QWidget *m_window;
    QueueLookup m_queue;
    QPointer<OfflineSyncService> m_offline;
    int m_patience;
    bool m_waiting = false;
    bool m_closing = false;
};
