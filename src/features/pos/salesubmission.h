#pragma once

#include "features/pos/possaledraft.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class OfflineSyncService;
class PosApi;
class PosApiError;

// Posts one sale and settles what its answer means, whether or not the checkout page is still
// there when the answer comes: it lives beside the offline queue, not under the page.
//
// - "status" true: accepted(), with the sale record (the answer's "data" object).
// - another answer: declined(); nothing is queued or shown.
// - a refusal (a 4xx status): refused() with the server's words; nothing is queued.
// - no usable answer (none, a time-out, a broken connection, a 5xx, an answer that is not an
//   object): the sale is queued with its idempotency key and the connection marked offline,
//   then queued(stored) where `stored` says whether the queue reached the disk. The toast that
//   says so goes to the page, or to its window when the page is gone.
// finished() follows each of them; the object then deletes itself.
//
// The sale is in the offline queue (on disk) before it is posted, held back from the replay
// until its answer: an answer that settles it takes it out again, any other leaves it queued.
class SaleSubmission : public QObject
{
    Q_OBJECT

public:
    SaleSubmission(PosApi *api,
                   OfflineSyncService *offline,
                   const PosSaleDraft &draft,
                   QWidget *page);

    void start();
    const PosSaleDraft &draft() const { return m_draft; }

    // A post that failed this way may still have reached the server, or never got a usable
    // answer: it is kept to be sent again. A 4xx is the server's considered refusal.
    static bool takesOfflinePath(const PosApiError &error);

    static QString queuedText(); // "تم حفظ البيع محلياً — سيُزامن عند عودة الاتصال"
    static QString notStoredText(); // neither sent nor saved on this terminal

signals:
    void accepted(const QJsonObject &record);
    void declined();
    void refused(const QString &message);
    void queued(bool stored);
    void finished();

private:
    void answer(const QJsonObject &answer);
    void fail(const PosApiError &error);
    void keepOffline();
    void finish();

    PosApi *m_api;
    OfflineSyncService *m_offline;
    PosSaleDraft m_draft;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_window;
    bool m_journaled = false;
};
