/*
 * Pictures the customers and receivables pages, alone and with dialogs over them. entry() gives
 * each one the same page size and a settling time; withDialog() wraps a page builder so that a
 * dialog opens shortly after the page is returned. Replies for empty and loading states are queued
 * before the page is constructed, so its first requests already meet them. No entry has a check,
 * so a wrong state shows up only in the picture itself.
 */
#include "posfind.h"
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/customers/customerdetaildialog.h"
#include "features/customers/customerformdialog.h"
#include "features/customers/customerpaymentdialog.h"
#include "features/customers/customersscreen.h"
#include "features/customers/receivablesscreen.h"
#include "shared/widgets/posmoneyfield.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace {

constexpr QSize pageSize(1100, 760);

using Build = std::function<QWidget *(SnapshotContext &)>;

// The default of 700 ms covers a dialog opened at 150 ms with 550 ms to spare; dialogs that load
// their own data ask for more. Names are read as Latin-1, so keep them to plain letters.
SnapshotEntry entry(const char *name, Build build, int settleMs = 700)
{
    return SnapshotEntry{QString::fromLatin1(name), pageSize, std::move(build), settleMs};
}

QWidget *customers(SnapshotContext &context)
{
    auto *page = new CustomersScreen(context.registry->api());
    // Set on the page itself, from which its child widgets inherit the direction.
    page->setLayoutDirection(Qt::RightToLeft);
    return page;
}

QWidget *receivables(SnapshotContext &context)
{
    auto *page = new ReceivablesScreen(context.registry->api());
    page->setLayoutDirection(Qt::RightToLeft);
    return page;
}

// A page with a dialog opened over it once it is on screen.
Build withDialog(Build page, std::function<void(QWidget *, PosApi *)> open)
{
    // The returned builder runs long after this function has ended, so it holds copies of both
    // functions, not references.
    return [page, open](SnapshotContext &context) {
        QWidget *shown = page(context);
        PosApi *api = context.registry->api();
        // The delay lets the builder return the page first, so the dialog has a parent on screen
        // to open over. If the page is destroyed earlier, the timer does nothing.
        QTimer::singleShot(150, shown, [shown, api, open] { open(shown, api); });
        return shown;
    };
}

// The key is present and its array is empty: a successful answer without rows, as opposed to a
// failed or missing one.
const FakeReply emptyList = FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray()}});

// Nothing is queued here, so the rows are those the fake server gives by default.
const SnapshotRegistration customersRows{entry("customers-page", customers)};

const SnapshotRegistration customersEmpty{
    entry("customers-page-empty", [](SnapshotContext &context) {
        context.server->enqueue("GET", QStringLiteral("customers"), emptyList);
        return customers(context);
    })};

const SnapshotRegistration customersLoading{
    entry("customers-page-loading", [](SnapshotContext &context) {
        // A reply that hangs keeps the list from arriving, so the page is still loading at 700 ms.
        context.server->enqueue("GET", QStringLiteral("customers"), FakeReply::hang());
        return customers(context);
    })};

const SnapshotRegistration customersNew{
    entry("customers-new-customer", withDialog(customers, [](QWidget *page, PosApi *) {
              auto *form = new CustomerFormDialog(page, QStringLiteral("عميل جديد"));
              // Just the name is filled in, so the picture shows a typed field beside untouched
              // ones.
              PosFind::child<PosFormField>(form, "customerNameField")
                  ->lineEdit()
                  ->setText(QStringLiteral("سعد جاسم"));
              form->open();
          }))};

// The dialog receives an id and the api, not the customer's data. Opened at 150 ms, it has 1050 of
// the 1200 ms to fetch and lay out its content.
const SnapshotRegistration customersDetail{entry(
    "customers-detail",
    withDialog(
        customers,
        [](QWidget *page, PosApi *api) {
            (new CustomerDetailDialog(page, api, 41, CustomerDetailDialog::Kind::customer))->open();
        }),
    1200)};

// Same dialog and timing as above; the id alone selects the other case from the demo data.
const SnapshotRegistration customersDetailSettled{entry(
    "customers-detail-settled",
    withDialog(
        customers,
        [](QWidget *page, PosApi *api) {
            (new CustomerDetailDialog(page, api, 42, CustomerDetailDialog::Kind::customer))->open();
        }),
    1200)};

// The form gets its values directly as an object, so this picture does not depend on a customer in
// the demo data.
const SnapshotRegistration customersEdit{
    entry("customers-edit", withDialog(customers, [](QWidget *page, PosApi *) {
              (new CustomerFormDialog(
                   page,
                   QStringLiteral("تعديل العميل"),
                   QJsonObject{{QStringLiteral("name"), QStringLiteral("مصطفى حسن")},
                               {QStringLiteral("address"), QStringLiteral("الأعظمية")},
                               {QStringLiteral("notes"), QStringLiteral("يسدد نهاية كل شهر")}}))
                  ->open();
          }))};

const SnapshotRegistration customersPayment{
    entry("customers-payment", withDialog(customers, [](QWidget *page, PosApi *api) {
              (new CustomerPaymentDialog(page, api, 41, 12500.75))->open();
          }))};

const SnapshotRegistration customersPaymentRefused{
    entry("customers-payment-above-debt", withDialog(customers, [](QWidget *page, PosApi *api) {
              auto *pay = new CustomerPaymentDialog(page, api, 41, 12500.75);
              pay->open();
              // 12501 is 0.25 above the 12500.75 handed to the dialog, the smallest whole amount
              // that exceeds it. The text must be set before confirm(), which judges what the
              // field holds.
              PosFind::child<PosMoneyField>(pay, "paymentAmountField")
                  ->lineEdit()
                  ->setText(QStringLiteral("12501"));
              pay->confirm();
          }))};

const SnapshotRegistration receivablesRows{entry("receivables-page", receivables)};

const SnapshotRegistration receivablesEmpty{
    entry("receivables-page-empty", [](SnapshotContext &context) {
        // The page has two sources, so both are emptied: the summary gets an object without
        // figures and the list one without rows. Emptying one alone would mix demo data into the
        // picture.
        context.server->enqueue(
            "GET", QStringLiteral("receivables/summary"), FakeReply::ok(QJsonObject()));
        context.server->enqueue("GET", QStringLiteral("receivables/customers"), emptyList);
        return receivables(context);
    })};

const SnapshotRegistration receivablesLoading{
    entry("receivables-page-loading", [](SnapshotContext &context) {
        // Just the summary is held back; nothing is queued for the customers list.
        context.server->enqueue("GET", QStringLiteral("receivables/summary"), FakeReply::hang());
        return receivables(context);
    })};

// Uses the same id as customers-detail, so the two pictures differ by the dialog's kind and the
// page behind it.
const SnapshotRegistration receivableDetail{entry(
    "receivables-detail",
    withDialog(receivables,
               [](QWidget *page, PosApi *api) {
                   (new CustomerDetailDialog(page, api, 41, CustomerDetailDialog::Kind::receivable))
                       ->open();
               }),
    1200)};

} // namespace
