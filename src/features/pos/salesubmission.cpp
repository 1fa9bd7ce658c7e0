#include "features/pos/salesubmission.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/services/offlinesyncservice.h"
#include "shared/widgets/posfeedback.h"
#include "state/authprovider.h"

SaleSubmission::SaleSubmission(PosApi *api,
                               OfflineSyncService *offline,
                               const PosSaleDraft &draft,
                               QWidget *page)
    : QObject(offline)
    , m_api(api)
    , m_offline(offline)
    , m_draft(draft)
    , m_page(page)
    , m_window(page ? page->window() : nullptr)
{}

void SaleSubmission::start()
{
    // Written ahead: a window closed or a process killed before the answer comes leaves the
    // sale queued with its key, not nowhere.
    m_journaled = m_offline->journalSale(m_draft.body, m_draft.idempotencyKey);
    m_api->createSale(m_draft.body, m_draft.idempotencyKey)
        .then(
            this,
            // Anything but "status" true is declined, on the failure path.
            PosAccept::only(PosAnswer::Data::any),
            [this](const QJsonObject &object) { answer(object); },
            [this](const PosApiError &error) { fail(error); });
}

bool SaleSubmission::takesOfflinePath(const PosApiError &error)
{
    if (error.isRefusal())
        return false;
    if (error.isTypeError() || error.kind() != PosErrorKind::errorStatus)
        return true;
    const int status = error.statusCode();
    return status < 400 || status >= 500;
}

QString SaleSubmission::queuedText()
{
    return QStringLiteral("تم حفظ البيع محلياً — سيُزامن عند عودة الاتصال");
}

QString SaleSubmission::notStoredText()
{
    return QStringLiteral("تعذر إرسال البيع وتعذر حفظه على الجهاز — الفاتورة باقية كما هي");
}

void SaleSubmission::answer(const QJsonObject &object)
{
    m_offline->settleSale(m_draft.idempotencyKey, true);
    m_offline->confirmSignedIn();
    emit accepted(PosAnswer(object).dataObject().value_or(QJsonObject()));
    finish();
}

void SaleSubmission::fail(const PosApiError &error)
{
    // The server answered and did not take the sale: nothing is queued or shown.
    if (error.isRefusal()) {
        m_offline->settleSale(m_draft.idempotencyKey, true);
        emit declined();
        finish();
        return;
    }
    if (takesOfflinePath(error)) {
        keepOffline();
        return;
    }
    // Refused outright: the cashier is told, and the invoice stays on the screen to try again.
    m_offline->settleSale(m_draft.idempotencyKey, true);
    const QString message = AuthProvider::extractError(error);
    if (m_page)
        PosFeedback::show(m_page, message, PosToastKind::error);
    emit refused(message);
    finish();
}

void SaleSubmission::keepOffline()
{
    // Already queued ahead of the post; the write is tried again when it failed then.
    m_offline->settleSale(m_draft.idempotencyKey, false);
    const bool stored = m_journaled || m_offline->enqueueSale(m_draft.body, m_draft.idempotencyKey);
    // The cashier is told this sale was kept nowhere and keeps the invoice to try again: it
    // must not also be replayed from memory.
    if (!stored)
        m_offline->withdrawSale(m_draft.idempotencyKey);
    m_offline->markOffline();
    QWidget *toastOn = m_page ? m_page.data() : m_window.data();
    if (toastOn) {
        PosFeedback::show(toastOn,
                          stored ? queuedText() : notStoredText(),
                          stored ? PosToastKind::warning : PosToastKind::error,
                          QStringLiteral("حسناً"));
    }
    emit queued(stored);
    finish();
}

void SaleSubmission::finish()
{
    emit finished();
    deleteLater();
}
