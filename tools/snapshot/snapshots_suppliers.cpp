#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/auth/authprovider.h"
#include "features/branch/branchprovider.h"
#include "features/suppliers/supplierpaymentscreen.h"
#include "shared/widgets/posmoneyfield.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QWidget>

#include <functional>

namespace {

const QSize windowSize(1100, 780);

bool waitFor(const std::function<bool()> &condition, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

QWidget *newWindow()
{
    auto *window = new QWidget;
    window->resize(windowSize);
    return window;
}

template<typename Form>
Form *formOn(QWidget *window)
{
    return window->findChild<Form *>();
}

// The form loaded, with `fill` applied to it.
QWidget *payment(SnapshotContext &context,
                 std::optional<qint64> supplier,
                 const std::function<void(SupplierPaymentScreen *)> &fill = {})
{
    QWidget *window = newWindow();
    auto *form = SupplierPaymentScreen::open(window, context.registry, supplier);
    waitFor([form] { return !form->isLoading(); });
    if (fill)
        fill(form);
    return window;
}

QString loaded(QWidget *window)
{
    const auto *form = formOn<PosFormDialog>(window);
    if (!form)
        return QStringLiteral("no form");
    return form->isLoading() ? QStringLiteral("still loading") : QString();
}

const SnapshotRegistration paymentEmpty{SnapshotEntry{
    QStringLiteral("supplier-payment-empty"),
    windowSize,
    [](SnapshotContext &context) { return payment(context, std::nullopt); },
    400,
    loaded,
}};

const SnapshotRegistration paymentFifo{SnapshotEntry{
    QStringLiteral("supplier-payment-fifo"),
    windowSize,
    [](SnapshotContext &context) {
        return payment(context, 21, [](SupplierPaymentScreen *form) {
            form->amountField()->lineEdit()->setText(QStringLiteral("1,200,000"));
            form->referenceField()->setText(QStringLiteral("TR-2026-77"));
            form->notesField()->setText(QStringLiteral("تحويل مصرفي"));
        });
    },
    400,
    loaded,
}};

const SnapshotRegistration paymentUnbalanced{SnapshotEntry{
    QStringLiteral("supplier-payment-manual-unbalanced"),
    windowSize,
    [](SnapshotContext &context) {
        return payment(context, 21, [](SupplierPaymentScreen *form) {
            form->amountField()->lineEdit()->setText(QStringLiteral("1,000,000"));
            form->setFifo(false);
            form->allocationField(5101)->setText(QStringLiteral("250000"));
            form->allocationField(5102)->setText(QStringLiteral("600000"));
            form->allocationField(5103)->clear();
            form->save();
        });
    },
    400,
    loaded,
}};

const SnapshotRegistration paymentErrors{SnapshotEntry{
    QStringLiteral("supplier-payment-errors"),
    windowSize,
    [](SnapshotContext &context) {
        return payment(context, 22, [](SupplierPaymentScreen *form) {
            form->amountField()->lineEdit()->setText(QStringLiteral("abc"));
            form->save();
        });
    },
    400,
    loaded,
}};

const SnapshotRegistration paymentSaving{SnapshotEntry{
    QStringLiteral("supplier-payment-saving"),
    windowSize,
    [](SnapshotContext &context) {
        context.server->enqueue("POST", QStringLiteral("supplier-payments"), FakeReply::hang());
        return payment(context, 22, [](SupplierPaymentScreen *form) {
            form->amountField()->lineEdit()->setText(QStringLiteral("96,250"));
            form->save();
        });
    },
    400,
    [](QWidget *window) {
        const auto *form = formOn<PosFormDialog>(window);
        return form && form->isSaving() ? QString() : QStringLiteral("not saving");
    },
}};

} // namespace
