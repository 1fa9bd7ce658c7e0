#include "features/suppliers/supplierpaymentscreen.h"

#include "app/posregistry.h"

#include <QTimer>

SupplierPaymentScreen::SupplierPaymentScreen(QWidget *window,
                                             PosApi *api,
                                             std::optional<qint64> supplierId)
    : PosFormDialog(window,
                    QStringLiteral("دفعة مورد"),
                    QStringLiteral("payments"),
                    QStringLiteral("حفظ الدفعة"))
    , m_api(api)
    , m_supplierId(supplierId)
{}

SupplierPaymentScreen::~SupplierPaymentScreen() = default;

SupplierPaymentScreen *SupplierPaymentScreen::open(QWidget *context,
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
    auto *form = new SupplierPaymentScreen(context->window(), registry->api(), supplierId);
    if (receiver && done)
        connect(
            form, &PosFormDialog::answered, receiver, std::move(done), Qt::SingleShotConnection);
    form->PosModalOverlay::open();
    return form;
}
