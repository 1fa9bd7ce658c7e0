/*
 * Keeps one supplier's invoices and their loading state for a form and reports each change through
 * a single callback, from which the form reads everything again. load() first goes back to an
 * empty, unloaded state and then ends as loaded or failed. A first load stops the form's spinner
 * on each of its ways out, also when no supplier is chosen.
 */
#include "features/suppliers/supplierinvoiceload.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/utils/posrow.h"
#include "features/suppliers/supplierforms.h"
#include "shared/widgets/posformdialog.h"
#include "state/branchprovider.h"

SupplierInvoiceLoad::SupplierInvoiceLoad(PosFormDialog *form,
                                         PosApi *api,
                                         bool openOnly,
                                         std::function<void()> changed)
    : m_form(form)
    , m_api(api)
    , m_openOnly(openOnly)
    , m_changed(std::move(changed))
{}

void SupplierInvoiceLoad::load(std::optional<qint64> supplierId, bool first)
{
    // Dropped before the reset, because with no supplier no new request follows that would replace
    // the one still on its way.
    m_load.drop();
    m_invoices.clear();
    m_of = supplierId;
    m_loaded = false;
    m_failed = false;
    m_changed();
    if (!supplierId) {
        if (first)
            finishFirstLoad();
        return;
    }
    m_load.start(m_api->supplierInvoices(*supplierId, m_openOnly))
        .then(
            // A refused or malformed read is a failed one: read as "no invoices", it would let
            // a payment be spread over none of the supplier's real invoices.
            PosAccept::only(PosAnswer::Data::object, PosErrorText::unreadableAnswerText()),
            [this, first](const QJsonObject &answer) {
                m_invoices = PosRow::objects(PosAnswer(answer).data()[QLatin1String("items")]);
                m_loaded = true;
                m_changed();
                if (first)
                    finishFirstLoad();
            },
            [this, first](const PosApiError &error) {
                m_failed = true;
                m_changed();
                // Has to come before finishFirstLoad(): tell() needs m_firstLoad still set to keep
                // a second message of the first load quiet.
                fail(error);
                if (first)
                    finishFirstLoad();
            });
}

void SupplierInvoiceLoad::fail(const PosApiError &error)
{
    tell(BranchProvider::friendlyError(error));
}

void SupplierInvoiceLoad::tell(const QString &failure)
{
    // One message for the first load, whichever of its requests failed first.
    if (m_firstLoad && m_failureShown)
        return;
    // Only the first load sets this; later failures are each told, since m_firstLoad is false by
    // then.
    m_failureShown = m_failureShown || m_firstLoad;
    m_form->notify(failure, PosToastKind::error);
}

void SupplierInvoiceLoad::finishFirstLoad()
{
    m_firstLoad = false;
    m_form->setLoading(false);
}
