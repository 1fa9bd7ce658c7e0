#include "features/suppliers/suppliersupportscreen.h"

#include "app/posregistry.h"

#include <QTimer>

SupplierSupportScreen::SupplierSupportScreen(QWidget *window,
                                             PosApi *api,
                                             BranchProvider *branches,
                                             std::optional<qint64> supplierId)
    : PosFormDialog(
        window, QStringLiteral("دعم مورد"), QStringLiteral("loyalty"), QStringLiteral("حفظ الدعم"))
    , m_api(api)
    , m_branches(branches)
    , m_supplierId(supplierId)
{}

SupplierSupportScreen::~SupplierSupportScreen() = default;

SupplierSupportScreen *SupplierSupportScreen::open(QWidget *context,
                                                   PosRegistry *registry,
                                                   std::optional<qint64> supplierId,
                                                   const QObject *receiver,
                                                   std::function<void(std::optional<bool>)> done)
{
    if (!context || !context->window() || !registry) {
        // Nowhere to show it: the opener still hears, after the frame, that nothing was saved.
        if (receiver && done)
            QTimer::singleShot(0, receiver, [done = std::move(done)] { done(std::nullopt); });
        return nullptr;
    }
    auto *form = new SupplierSupportScreen(
        context->window(), registry->api(), registry->branches(), supplierId);
    if (receiver && done)
        connect(
            form, &PosFormDialog::answered, receiver, std::move(done), Qt::SingleShotConnection);
    form->PosModalOverlay::open();
    return form;
}
