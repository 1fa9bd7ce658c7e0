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
    emit accepted(PosAnswer(object).dataObject().value_or(QJsonObject()));
    finish();
}

void SaleSubmission::fail(const PosApiError &error)
{
    // The server answered and did not take the sale: nothing is queued or shown.
    if (error.isRefusal()) {
        emit declined();
        finish();
        return;
    }
    if (takesOfflinePath(error)) {
        keepOffline();
        return;
    }
    const QString message = AuthProvider::extractError(error);
    if (m_page)
        PosFeedback::show(m_page, message, PosToastKind::error);
    emit refused(message);
    finish();
}

void SaleSubmission::keepOffline()
{
    const bool stored = m_offline->enqueueSale(m_draft.body, m_draft.idempotencyKey);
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
