/*
 * Registers snapshots of the suppliers hub, tab by tab with and without data, of its new-supplier
 * dialog, and of the detail dialog's tabs. Builders run in a fixed order: fake replies where
 * needed, owner sign-in, the widget, then the tab. Two functions make the entries that differ only
 * by name, tab and data, and hubShown is the check shared by the hub tabs. A check returns an
 * empty string once it is satisfied, else what it is still waiting for.
 */
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/suppliers/newsupplierdialog.h"
#include "features/suppliers/supplierdetaildialog.h"
#include "features/suppliers/supplierdetailpage.h"
#include "features/suppliers/supplierreportstab.h"
#include "features/suppliers/suppliershubscreen.h"
#include "posfind.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/postabbar.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <functional>

namespace {

const QSize pageSize(1100, 720);

// Keeps the event loop turning while it waits, since the loading it waits for goes on through
// events. Returns false if the condition still fails after ms milliseconds.
bool waitFor(const std::function<bool()> &condition, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

void signInOwner(SnapshotContext &context)
{
    // Three waits of up to 3000 ms each, so a server that never answers costs about 9 seconds
    // here.
    AuthProvider *auth = context.registry->auth();
    waitFor([auth] { return auth->ready(); });
    auth->loginWithPinRole(QStringLiteral("0852"), QStringLiteral("admin"));
    waitFor([auth] { return auth->isSignedIn(); });
    BranchProvider *scope = context.registry->branches();
    waitFor([scope] { return scope->loaded() && !scope->loading(); });
}

// Must run before the hub is built, so that its first requests get these answers. The two report
// routes are not among them; the empty reports entry sets those itself.
void answerEmpty(SnapshotContext &context)
{
    const QJsonObject empty{{QStringLiteral("items"), QJsonArray()}};
    for (const char *route : {"supplier-balances", "supplier-payments", "supplier-supports"})
        context.server->on("GET", QString::fromLatin1(route), FakeReply::ok(empty));
}

QString hubShown(QWidget *window)
{
    auto *hub = qobject_cast<SuppliersHubScreen *>(window);
    if (!hub)
        hub = window->findChild<SuppliersHubScreen *>();
    if (!hub || hub->isLoading())
        return QStringLiteral("the suppliers page is still loading");
    // The reports tab has a loading state of its own. Its widget may not exist yet when the tab is
    // current, so it is looked up as optional first and its absence counts as loading.
    if (PosFind::child<PosTabBar>(hub, "suppliersTabs")->currentIndex()
            == SuppliersHubScreen::reportsTab
        && (!PosFind::optional<SupplierReportsTab>(hub, "supplierReportsTab")
            || PosFind::child<SupplierReportsTab>(hub, "supplierReportsTab")->isLoading()))
        return QStringLiteral("the reports tab is still loading");
    // An empty tab's placeholder fades in after the load.
    for (const PosEmptyState *empty : hub->findChildren<PosEmptyState *>()) {
        // Visibility is asked relative to the hub, so placeholders hidden inside it can't hold up
        // the grab, and the answer doesn't depend on the hub itself being shown.
        if (empty->isVisibleTo(hub) && empty->contentOpacity() < 1.0)
            return QStringLiteral("a placeholder is still fading in");
    }
    return {};
}

// The tab is an index in the hub's tab bar: 0 suppliers, 1 payments, 2 supports, 3 reports.
SnapshotEntry hubEntry(const QString &name, int tab, bool empty)
{
    return SnapshotEntry{
        name,
        pageSize,
        [tab, empty](SnapshotContext &context) -> QWidget * {
            if (empty)
                answerEmpty(context);
            signInOwner(context);
            auto *hub = new SuppliersHubScreen(context.registry);
            PosFind::child<PosTabBar>(hub, "suppliersTabs")->setCurrentIndex(tab);
            return hub;
        },
        600,
        hubShown,
    };
}

const SnapshotRegistration suppliers{hubEntry(QStringLiteral("suppliers-tab-suppliers"), 0, false)};
const SnapshotRegistration payments{hubEntry(QStringLiteral("suppliers-tab-payments"), 1, false)};
const SnapshotRegistration supports{hubEntry(QStringLiteral("suppliers-tab-supports"), 2, false)};
const SnapshotRegistration reports{hubEntry(QStringLiteral("suppliers-tab-reports"), 3, false)};
const SnapshotRegistration suppliersEmpty{
    hubEntry(QStringLiteral("suppliers-tab-suppliers-empty"), 0, true)};
const SnapshotRegistration paymentsEmpty{
    hubEntry(QStringLiteral("suppliers-tab-payments-empty"), 1, true)};
const SnapshotRegistration supportsEmpty{
    hubEntry(QStringLiteral("suppliers-tab-supports-empty"), 2, true)};
const SnapshotRegistration reportsEmpty{SnapshotEntry{
    QStringLiteral("suppliers-tab-reports-empty"),
    pageSize,
    [](SnapshotContext &context) -> QWidget * {
        // Built by hand instead of through hubEntry, because the report routes need their own
        // answers as well.
        answerEmpty(context);
        context.server->on("GET", QStringLiteral("supplier-support-report"), FakeReply::ok());
        context.server->on("GET", QStringLiteral("supplier-cost-report"), FakeReply::ok());
        signInOwner(context);
        auto *hub = new SuppliersHubScreen(context.registry);
        PosFind::child<PosTabBar>(hub, "suppliersTabs")
            ->setCurrentIndex(SuppliersHubScreen::reportsTab);
        return hub;
    },
    600,
    hubShown,
}};

const SnapshotRegistration newSupplier{SnapshotEntry{
    QStringLiteral("suppliers-new-supplier-dialog"),
    pageSize,
    [](SnapshotContext &context) -> QWidget * {
        signInOwner(context);
        auto *hub = new SuppliersHubScreen(context.registry);
        // Sized before the dialog opens, so that the dialog meets the hub at its final size.
        hub->resize(pageSize);
        hub->createSupplier();
        return hub;
    },
    600,
    [](QWidget *window) -> QString {
        return window->findChild<NewSupplierDialog *>() ? QString()
                                                        : QStringLiteral("no new-supplier dialog");
    },
}};

SnapshotEntry detailEntry(const QString &name, int tab)
{
    return SnapshotEntry{
        name,
        QSize(1100, 800),
        [tab](SnapshotContext &context) -> QWidget * {
            signInOwner(context);
            auto *window = new QWidget;
            window->resize(1100, 800);
            // A null dialog is allowed for: the bare window is then returned and the check goes on
            // reporting the page as loading.
            SupplierDetailDialog *dialog = SupplierDetailDialog::open(window, context.registry, 21);
            if (dialog)
                PosFind::child<PosTabBar>(
                    PosFind::child<SupplierDetailPage>(dialog, "supplierDetailPage"),
                    "supplierDetailTabs")
                    ->setCurrentIndex(tab);
            return window;
        },
        600,
        [](QWidget *window) -> QString {
            auto *page = window->findChild<SupplierDetailPage *>();
            return page && !page->isLoading() ? QString()
                                              : QStringLiteral("the detail page is still loading");
        },
    };
}

// These indexes belong to the detail page's own tab bar, not to the hub's.
const SnapshotRegistration detailInvoices{
    detailEntry(QStringLiteral("supplier-detail-invoices"), 0)};
const SnapshotRegistration detailPayments{
    detailEntry(QStringLiteral("supplier-detail-payments"), 1)};
const SnapshotRegistration detailSupports{
    detailEntry(QStringLiteral("supplier-detail-supports"), 2)};
const SnapshotRegistration detailReports{detailEntry(QStringLiteral("supplier-detail-reports"), 3)};

} // namespace
