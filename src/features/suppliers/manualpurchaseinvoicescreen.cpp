#include "features/suppliers/manualpurchaseinvoicescreen.h"

#include "app/posregistry.h"

#include <QTimer>

ManualPurchaseInvoiceScreen::ManualPurchaseInvoiceScreen(QWidget *window,
                                                         PosApi *api,
                                                         BranchProvider *branches,
                                                         std::optional<qint64> supplierId)
    : PosFormDialog(window,
                    QStringLiteral("فاتورة شراء يدوية"),
                    QStringLiteral("receipt_long"),
                    QStringLiteral("حفظ الفاتورة"))
    , m_api(api)
    , m_branches(branches)
    , m_supplierId(supplierId)
{}

ManualPurchaseInvoiceScreen::~ManualPurchaseInvoiceScreen() = default;

ManualPurchaseInvoiceScreen *
ManualPurchaseInvoiceScreen::open(QWidget *context,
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
    auto *form = new ManualPurchaseInvoiceScreen(
        context->window(), registry->api(), registry->branches(), supplierId);
    if (receiver && done)
        connect(
            form, &PosFormDialog::answered, receiver, std::move(done), Qt::SingleShotConnection);
    form->PosModalOverlay::open();
    return form;
}
