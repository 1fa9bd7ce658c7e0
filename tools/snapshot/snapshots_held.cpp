/*
 * Registers scenes in which one point-of-sale dialog lies over an empty right-to-left window. The
 * local entry() helper supplies the window, size and delay, and each registration adds only a
 * callback that opens its dialog. Callbacks that need server data reach it through the
 * SnapshotContext: the dialog gets the registry's API, and a scripted reply is queued on the fake
 * server before the dialog is made.
 */
#include "posfind.h"
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/pos/customerpickerdialog.h"
#include "features/pos/discountdialog.h"
#include "features/pos/heldinvoicesdialog.h"
#include "features/pos/newcustomerdialog.h"
#include "features/pos/notesdialog.h"
#include "shared/widgets/posformfield.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

namespace {

constexpr QSize windowSize(900, 640);

// The dialogs of the held invoices, discount, notes and customer picker over a plain window.
SnapshotEntry entry(const char *name, std::function<void(QWidget *, SnapshotContext &)> open)
{
    return SnapshotEntry{
        QString::fromLatin1(name),
        windowSize,
        [open](SnapshotContext &context) -> QWidget * {
            auto *window = new QWidget;
            window->setLayoutDirection(Qt::RightToLeft);
            window->resize(windowSize);
            // Runs last, so the dialog opens on a window whose direction and size are already set.
            open(window, context);
            return window;
        },
        700,
    };
}

const SnapshotRegistration discount{entry("pos-discount-dialog", [](QWidget *window, auto &) {
    (new DiscountDialog(window, QStringLiteral("1,500"), 6500))->open();
})};

const SnapshotRegistration discountRefused{
    entry("pos-discount-dialog-negative", [](QWidget *window, auto &) {
        // The amount is given as text, as a cashier would type it, and confirm() follows open() so
        // that the picture shows the answer to a negative discount and not the untouched dialog.
        auto *dialog = new DiscountDialog(window, QStringLiteral("-500"), 6500);
        dialog->open();
        dialog->confirm();
    })};

const SnapshotRegistration discountAboveSubtotal{
    entry("pos-discount-dialog-above-subtotal", [](QWidget *window, auto &) {
        // 7,000 is 500 more than the subtotal of 6500, which makes this the upper-bound
        // counterpart of the negative case.
        auto *dialog = new DiscountDialog(window, QStringLiteral("7,000"), 6500);
        dialog->open();
        dialog->confirm();
    })};

const SnapshotRegistration notes{entry("pos-notes-dialog", [](QWidget *window, auto &) {
    (new NotesDialog(window, QStringLiteral("مريض سكري، يعود بعد الظهر لأخذ الباقي")))->open();
})};

const SnapshotRegistration heldList{entry("pos-held-list", [](QWidget *window, auto &) {
    // The last entry has an id but no label, so the list also has to draw a row without one.
    const QList<QJsonObject> entries{
        {{QStringLiteral("id"), 503}, {QStringLiteral("label"), QStringLiteral("معلقة 14:7")}},
        {{QStringLiteral("id"), 502}, {QStringLiteral("label"), QStringLiteral("معلقة 9:5")}},
        {{QStringLiteral("id"), 498}},
    };
    (new HeldInvoicesDialog(window, entries))->open();
})};

const SnapshotRegistration pickerRows{
    entry("pos-customer-picker", [](QWidget *window, SnapshotContext &context) {
        (new CustomerPickerDialog(window, context.registry->api()))->open();
    })};

const SnapshotRegistration pickerEmpty{
    entry("pos-customer-picker-empty", [](QWidget *window, SnapshotContext &context) {
        // Queued before the dialog exists, so the reply is waiting whenever the request goes out.
        // It is a success with an empty items array, which tests the empty list and not a failure.
        context.server->enqueue(
            "GET",
            QStringLiteral("customers"),
            FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray()}}));
        (new CustomerPickerDialog(window, context.registry->api()))->open();
    })};

const SnapshotRegistration pickerLoading{
    entry("pos-customer-picker-loading", [](QWidget *window, SnapshotContext &context) {
        // A reply that never comes keeps the picker in its waiting state for as long as the
        // picture takes.
        context.server->enqueue("GET", QStringLiteral("customers"), FakeReply::hang());
        (new CustomerPickerDialog(window, context.registry->api()))->open();
    })};

const SnapshotRegistration newCustomer{entry("pos-new-customer", [](QWidget *window, auto &) {
    // Both fields are found by name and used at once, so these names must match the ones the
    // dialog gives its fields. The form is filled but not confirmed.
    auto *dialog = new NewCustomerDialog(window);
    PosFind::child<PosFormField>(dialog, "customerNameField")
        ->lineEdit()
        ->setText(QStringLiteral("سعد جاسم"));
    PosFind::child<PosFormField>(dialog, "customerPhoneField")
        ->lineEdit()
        ->setText(QStringLiteral("07701234567"));
    dialog->open();
})};

} // namespace
