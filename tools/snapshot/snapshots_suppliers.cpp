/*
 * Registers snapshots of three supplier forms: payment, manual purchase invoice and support. Every
 * form opens over a blank window through payment() or opened(), which wait for it to load and only
 * then run the fill function that types the values for that entry. Replies that hang are queued on
 * the fake server before the form opens, so that a later save() stays in progress. The shared
 * check loaded passes once the form has finished loading; the saving entries use their own, which
 * passes only while the save is running.
 */
#include "posfind.h"
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/suppliers/manualinvoiceline.h"
#include "features/suppliers/manualpurchaseinvoicescreen.h"
#include "features/suppliers/supplierpaymentscreen.h"
#include "features/suppliers/supplierproductsearch.h"
#include "features/suppliers/suppliersupportscreen.h"
#include "shared/widgets/posdatefield.h"
#include "shared/widgets/posmoneyfield.h"
#include "shared/widgets/possearchfield.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

// Used both for the window under a form and in each entry, so the two can't drift apart.
const QSize windowSize(1100, 780);

// The last test is made after the loop, so a condition met by the final batch of events still
// counts. The callers here don't look at the result; an entry's check reports a form that is still
// loading.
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

// Looks only below the window, never at the window itself, since the forms are opened over a plain
// one. Asking for PosFormDialog finds any of the three forms.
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
    // No sign-in happens here, unlike in opened().
    QWidget *window = newWindow();
    auto *form = SupplierPaymentScreen::open(window, context.registry, supplier);
    // Filling waits for the load, as some fills reach for the fields of single invoices by id.
    waitFor([form] { return !form->isLoading(); });
    if (fill)
        fill(form);
    return window;
}

// Signs the demo owner in, so the branch scope is loaded as in the shell.
void signIn(SnapshotContext &context)
{
    AuthProvider *auth = context.registry->auth();
    // The order matters: login needs a ready provider, and the branch scope is waited for after
    // the sign-in it belongs to.
    waitFor([auth] { return auth->ready(); });
    auth->loginWithPinRole(QStringLiteral("0852"), QStringLiteral("admin"));
    waitFor([auth] { return auth->isSignedIn(); });
    BranchProvider *scope = context.registry->branches();
    waitFor([scope] { return scope->loaded() && !scope->loading(); });
}

// Once the column is laid out, as far down as it goes.
void scrollToEnd(PosFormDialog *form)
{
    // The maximum is read when the timer fires, not now, when the column may not have its full
    // height. With the bar as context, the call is dropped if the form is gone by then.
    QScrollBar *bar = form->findChild<QScrollArea *>()->verticalScrollBar();
    QTimer::singleShot(150, bar, [bar] { bar->setValue(bar->maximum()); });
}

// For any form with a static open() that takes window, registry and supplier. Form has to be named
// at the call, because it can't be deduced from a lambda. The sign-in comes first, so the form
// finds the branch scope loaded.
template<typename Form>
QWidget *opened(SnapshotContext &context,
                std::optional<qint64> supplier,
                const std::function<void(Form *)> &fill = {})
{
    signIn(context);
    QWidget *window = newWindow();
    auto *form = Form::open(window, context.registry, supplier);
    waitFor([form] { return !form->isLoading(); });
    if (fill)
        fill(form);
    return window;
}

// Types into the product search and waits for its answer.
void searchFor(SupplierProductSearch *search, const QString &text)
{
    PosFind::child<PosSearchField>(search, "productSearchField")->lineEdit()->setText(text);
    // Expects a search that has no results yet: any left from before would end the wait at once. A
    // text with no match waits the full 3000 ms.
    waitFor([search] { return !search->results().isEmpty(); });
}

// The empty string means ready, and the two texts tell a missing form from a slow one.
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
        // Only the amount is given; no share is typed for any invoice, unlike in the manual entry
        // below.
        return payment(context, 21, [](SupplierPaymentScreen *form) {
            PosFind::child<PosMoneyField>(form, "paymentAmountField")
                ->lineEdit()
                ->setText(QStringLiteral("1,200,000"));
            PosFind::child<QLineEdit>(form, "paymentReference")
                ->setText(QStringLiteral("TR-2026-77"));
            PosFind::child<QLineEdit>(form, "paymentNotes")->setText(QStringLiteral("تحويل مصرفي"));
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
            PosFind::child<PosMoneyField>(form, "paymentAmountField")
                ->lineEdit()
                ->setText(QStringLiteral("1,000,000"));
            // Fifo is turned off before the shares are typed. 250,000 + 600,000 with the third
            // share blank makes 850,000, so 150,000 of the 1,000,000 is left over when save() is
            // called.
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
            PosFind::child<PosMoneyField>(form, "paymentAmountField")
                ->lineEdit()
                ->setText(QStringLiteral("abc"));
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
        // Queued before the form opens, for the POST that save() sends. With no answer coming,
        // isSaving() stays true until the grab.
        context.server->enqueue("POST", QStringLiteral("supplier-payments"), FakeReply::hang());
        return payment(context, 22, [](SupplierPaymentScreen *form) {
            PosFind::child<PosMoneyField>(form, "paymentAmountField")
                ->lineEdit()
                ->setText(QStringLiteral("96,250"));
            form->save();
        });
    },
    400,
    [](QWidget *window) {
        const auto *form = formOn<PosFormDialog>(window);
        return form && form->isSaving() ? QString() : QStringLiteral("not saving");
    },
}};

const SnapshotRegistration paymentPreview{SnapshotEntry{
    QStringLiteral("supplier-payment-fifo-invoices"),
    windowSize,
    [](SnapshotContext &context) {
        return payment(context, 21, [](SupplierPaymentScreen *form) {
            PosFind::child<PosMoneyField>(form, "paymentAmountField")
                ->lineEdit()
                ->setText(QStringLiteral("1,200,000"));
            // Same amount as in the fifo entry, but scrolled down to show the lower end of the
            // form.
            scrollToEnd(form);
        });
    },
    500,
    loaded,
}};

const SnapshotRegistration invoiceEmpty{SnapshotEntry{
    QStringLiteral("supplier-invoice-empty"),
    windowSize,
    [](SnapshotContext &context) {
        return opened<ManualPurchaseInvoiceScreen>(context, std::nullopt);
    },
    400,
    loaded,
}};

// Gives the invoice two lines made in different ways: one from a found product, one typed by hand.
// Used for the filled entry and, followed by save(), for the saving one.
void fillInvoice(ManualPurchaseInvoiceScreen *form)
{
    PosFind::child<QLineEdit>(form, "invoiceNumber")->setText(QStringLiteral("NH-7790"));
    searchFor(PosFind::child<SupplierProductSearch>(form, "invoiceProductSearch"),
              QStringLiteral("با"));
    // If the search found nothing, value(0) gives a default-built product instead of reading past
    // the end.
    form->addProductToLine(
        PosFind::child<SupplierProductSearch>(form, "invoiceProductSearch")->results().value(0));
    // A loaded form already has a line, and the product picked above is expected to land in it.
    ManualInvoiceLine *first = form->lines().constFirst();
    first->quantityField()->setText(QStringLiteral("24"));
    PosFind::child<QLineEdit>(first, "invoiceLineBatch")->setText(QStringLiteral("B-2291"));
    // Counted from today, so the expiry lies ahead whenever the snapshot is taken; the date shown
    // moves with the day.
    PosFind::child<PosDateField>(first, "invoiceLineExpiry")
        ->setDate(QDate::currentDate().addDays(540));
    // 1,500 at 250.5 comes to 375,750, which puts a thousands separator and a decimal fraction in
    // one line.
    ManualInvoiceLine *second = form->addLine();
    second->nameField()->setText(QStringLiteral("شاش طبي معقم"));
    second->quantityField()->setText(QStringLiteral("1,500"));
    second->priceField()->setText(QStringLiteral("250.5"));
    PosFind::child<QPlainTextEdit>(form, "invoiceNotes")
        ->setPlainText(QStringLiteral("وصلت مع المندوب"));
}

const SnapshotRegistration invoiceFilled{SnapshotEntry{
    QStringLiteral("supplier-invoice-filled"),
    windowSize,
    [](SnapshotContext &context) {
        return opened<ManualPurchaseInvoiceScreen>(context, 22, fillInvoice);
    },
    400,
    loaded,
}};

const SnapshotRegistration invoiceSearch{SnapshotEntry{
    QStringLiteral("supplier-invoice-search"),
    windowSize,
    [](SnapshotContext &context) {
        return opened<ManualPurchaseInvoiceScreen>(
            context, 22, [](ManualPurchaseInvoiceScreen *form) {
                // Stops with the results in and picks none, so the result list is what there is to
                // see.
                searchFor(PosFind::child<SupplierProductSearch>(form, "invoiceProductSearch"),
                          QStringLiteral("ملغ"));
            });
    },
    400,
    loaded,
}};

const SnapshotRegistration invoiceErrors{SnapshotEntry{
    QStringLiteral("supplier-invoice-errors"),
    windowSize,
    [](SnapshotContext &context) {
        return opened<ManualPurchaseInvoiceScreen>(
            context, 22, [](ManualPurchaseInvoiceScreen *form) {
                // The first line is there without addLine(). It gets a name but a quantity that
                // isn't a number before save() is called.
                form->lines().constFirst()->nameField()->setText(QStringLiteral("بروفين 400"));
                form->lines().constFirst()->quantityField()->setText(QStringLiteral("abc"));
                form->save();
            });
    },
    400,
    loaded,
}};

const SnapshotRegistration invoiceSaving{SnapshotEntry{
    QStringLiteral("supplier-invoice-saving"),
    windowSize,
    [](SnapshotContext &context) {
        context.server->enqueue("POST", QStringLiteral("purchase-invoices"), FakeReply::hang());
        return opened<ManualPurchaseInvoiceScreen>(
            context, 22, [](ManualPurchaseInvoiceScreen *form) {
                // Filled first, because the save must get as far as the POST for the form to stay
                // saving.
                fillInvoice(form);
                form->save();
            });
    },
    400,
    [](QWidget *window) {
        const auto *form = formOn<PosFormDialog>(window);
        return form && form->isSaving() ? QString() : QStringLiteral("not saving");
    },
}};

const SnapshotRegistration supportEmpty{SnapshotEntry{
    QStringLiteral("supplier-support-empty"),
    windowSize,
    [](SnapshotContext &context) { return opened<SupplierSupportScreen>(context, std::nullopt); },
    400,
    loaded,
}};

// Supplier 21, its second invoice, a product picked from the search, then `type` and its
// figures.
std::function<void(SupplierSupportScreen *)>
support(const QString &type, const QString &value, const QString &quantity = {})
{
    // The values are captured by copy, since the function runs after support() has returned.
    return [type, value, quantity](SupplierSupportScreen *form) {
        form->chooseInvoice(5102);
        searchFor(PosFind::child<SupplierProductSearch>(form, "supportProductSearch"),
                  QStringLiteral("أموكسي"));
        form->pickProduct(PosFind::child<SupplierProductSearch>(form, "supportProductSearch")
                              ->results()
                              .value(0));
        form->chooseType(type);
        PosFind::child<QLineEdit>(form, "supportValue")->setText(value);
        // Both fields are written for every type; the one without a figure gets empty text and
        // stays blank.
        PosFind::child<QLineEdit>(form, "supportQuantity")->setText(quantity);
        PosFind::child<QLineEdit>(form, "supportNotes")->setText(QStringLiteral("عرض الشهر"));
        scrollToEnd(form);
    };
}

const SnapshotRegistration supportAmount{SnapshotEntry{
    QStringLiteral("supplier-support-amount"),
    windowSize,
    [](SnapshotContext &context) {
        return opened<SupplierSupportScreen>(
            context, 21, support(QStringLiteral("discount_amount"), QStringLiteral("150.5")));
    },
    400,
    loaded,
}};

const SnapshotRegistration supportPercentage{SnapshotEntry{
    QStringLiteral("supplier-support-percentage"),
    windowSize,
    [](SnapshotContext &context) {
        return opened<SupplierSupportScreen>(
            context, 21, support(QStringLiteral("discount_percentage"), QStringLiteral("7.5")));
    },
    400,
    loaded,
}};

const SnapshotRegistration supportFree{SnapshotEntry{
    QStringLiteral("supplier-support-free-quantity"),
    windowSize,
    [](SnapshotContext &context) {
        // Here the figure is the quantity, 12, and the value is left blank.
        return opened<SupplierSupportScreen>(
            context, 21, support(QStringLiteral("free_quantity"), QString(), QStringLiteral("12")));
    },
    400,
    loaded,
}};

const SnapshotRegistration supportDifference{SnapshotEntry{
    QStringLiteral("supplier-support-price-difference"),
    windowSize,
    [](SnapshotContext &context) {
        return opened<SupplierSupportScreen>(
            context, 21, support(QStringLiteral("price_difference"), QStringLiteral("2,000")));
    },
    400,
    loaded,
}};

const SnapshotRegistration supportErrors{SnapshotEntry{
    QStringLiteral("supplier-support-errors"),
    windowSize,
    [](SnapshotContext &context) {
        return opened<SupplierSupportScreen>(context, 21, [](SupplierSupportScreen *form) {
            // This fill chooses no invoice, product or type, only a value, so save() meets an
            // incomplete form.
            PosFind::child<QLineEdit>(form, "supportValue")->setText(QStringLiteral("10"));
            form->save();
        });
    },
    400,
    loaded,
}};

const SnapshotRegistration supportSaving{SnapshotEntry{
    QStringLiteral("supplier-support-saving"),
    windowSize,
    [](SnapshotContext &context) {
        context.server->enqueue("POST", QStringLiteral("supplier-supports"), FakeReply::hang());
        return opened<SupplierSupportScreen>(context, 21, [](SupplierSupportScreen *form) {
            // support() only builds the function; the second pair of parentheses runs it on this
            // form. The scroll it queues happens after save(), once the timer fires.
            support(QStringLiteral("discount_amount"), QStringLiteral("500"))(form);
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
