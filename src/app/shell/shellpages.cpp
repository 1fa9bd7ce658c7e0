/*
 * Holds one fixed table that gives the workspace pages their labels, icons, conditions and maker
 * functions, and filters it for the signed-in employee. The shell asks for the permitted list
 * whenever it renders; no screen is built then, because an item carries only the function that
 * makes its page. Positions in the filtered list shift with permissions and the multi-branch
 * setting, so the label is what identifies a page from one render to the next.
 */
#include "app/shell/shellpages.h"

#include "app/posregistry.h"

#include "app/shell/shellicons.h"
#include "features/about/aboutscreen.h"
#include "features/addons/addonsscreen.h"
#include "features/audit/auditlogscreen.h"
#include "features/branch/brancheshubscreen.h"
#include "features/customers/customersscreen.h"
#include "features/customers/receivablesscreen.h"
#include "features/dashboard/dashboardscreen.h"
#include "features/employees/employeesscreen.h"
#include "features/inventory/inventoryscreen.h"
#include "features/pos/posscreen.h"
#include "features/reports/reportsscreen.h"
#include "features/returns/returnsscreen.h"
#include "features/settings/settingsscreen.h"
#include "features/smart_reports/smartreportshubscreen.h"
#include "features/stock/inventorycountscreen.h"
#include "features/stock/pendingreceivingscreen.h"
#include "features/stock/stocktransfersscreen.h"
#include "features/suppliers/suppliershubscreen.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

namespace {

// Who may see an entry: a permission key (or the administrator right), the store's
// multi-branch setting, or the administrator right alone. No condition: always shown.
struct Condition
{
    const char *key = nullptr;
    // Holds for administrators too: with the setting off they lose these entries like everyone
    // else.
    bool needsMultiBranch = false;
    bool adminOnly = false;
};

// One row of the table. The label doubles as the page's identity: PosShell::openPage takes the
// first entry whose label matches, so a second row with the same label would be out of its reach.
struct Entry
{
    const char *label;
    const char *icon;
    const char *selectedIcon;
    Condition shownWhen;
    NavItem::PageFactory page;
};

// This and the makers below share the signature of NavItem::PageFactory, so the label arrives
// although none of them reads it. They pass no parent: the shell hands the new page to its page
// transition right after the call.
QWidget *homeDashboard(PosRegistry *registry, const QString &)
{
    return new DashboardScreen(registry);
}

QWidget *checkout(PosRegistry *registry, const QString &)
{
    return new PosScreen(registry, registry->offlineSync());
}

QWidget *branchesHub(PosRegistry *registry, const QString &)
{
    return new BranchesHubScreen(registry);
}

QWidget *inventory(PosRegistry *registry, const QString &)
{
    return new InventoryScreen(registry);
}

QWidget *returns(PosRegistry *registry, const QString &)
{
    return new ReturnsScreen(registry->api());
}

QWidget *customers(PosRegistry *registry, const QString &)
{
    return new CustomersScreen(registry->api());
}

QWidget *receivables(PosRegistry *registry, const QString &)
{
    return new ReceivablesScreen(registry->api());
}

QWidget *addons(PosRegistry *registry, const QString &)
{
    return new AddonsScreen(registry->api(), registry->auth(), registry->branches());
}

QWidget *classicReports(PosRegistry *registry, const QString &)
{
    return new ReportsScreen(registry->api(), registry->branches());
}

QWidget *smartReportsHub(PosRegistry *registry, const QString &)
{
    return new SmartReportsHubScreen(registry, registry->smartReports());
}

QWidget *employeesPage(PosRegistry *registry, const QString &)
{
    return new EmployeesScreen(registry);
}

QWidget *auditLogPage(PosRegistry *registry, const QString &)
{
    return new AuditLogScreen(registry->api());
}

QWidget *settingsPage(PosRegistry *registry, const QString &)
{
    return new SettingsScreen(registry);
}

QWidget *aboutPage(PosRegistry *, const QString &)
{
    return new AboutScreen;
}

QWidget *receivingPage(PosRegistry *registry, const QString &)
{
    return new PendingReceivingScreen(registry->api(), registry->branches());
}

QWidget *transfersPage(PosRegistry *registry, const QString &)
{
    return new StockTransfersScreen(registry->api(), registry->auth(), registry->branches());
}

QWidget *inventoryCountPage(PosRegistry *registry, const QString &)
{
    return new InventoryCountScreen(registry->api());
}

QWidget *suppliersHub(PosRegistry *registry, const QString &)
{
    return new SuppliersHubScreen(registry);
}

using namespace ShellIcons;

// The page list in its fixed order.
const Entry kEntries[] = {
    {"لوحة التحكم", dashboard, dashboard, {"dashboard"}, homeDashboard},
    {"نقطة البيع", pointOfSale, pointOfSale, {"pos"}, checkout},
    {"استلام المشتريات", deliveryTruck, deliveryTruck, {"receive_purchases"}, receivingPage},
    {"إدارة الموردين", handshake, handshake, {"receive_purchases"}, suppliersHub},
    {"المخزون", stockBox, stockBox, {"inventory"}, inventory},
    {"تحويل بين الفروع", twoArrows, twoArrows, {"inventory", true}, transfersPage},
    {"الفروع", branchTree, branchTree, {nullptr, true, true}, branchesHub},
    {"جرد المخزون", tickedList, tickedList, {"inventory_count"}, inventoryCountPage},
    {"المرتجعات", returnArrowOutlined, returnArrow, {"returns"}, returns},
    {"العملاء", peopleOutline, people, {"customers"}, customers},
    {"الذمم", walletOutlined, wallet, {"customers"}, receivables},
    {"متجر الإضافات", puzzle, puzzle, {"addons"}, addons},
    {"الموظفون", nameBadge, nameBadge, {"employees"}, employeesPage},
    {"التقارير", analytics, analytics, {"view_reports"}, classicReports},
    {"التقارير الذكية", insights, insights, {"view_reports"}, smartReportsHub},
    {"سجل التدقيق", history, history, {"system_logs"}, auditLogPage},
    {"الإعدادات", gear, gear, {"settings"}, settingsPage},
    {"حول البرنامج", infoOutline, info, {}, aboutPage},
};

// Every condition that is set must hold. The transfers row needs the multi-branch setting and the
// inventory key; the branches row needs the setting and the administrator right, with no key. The
// about row sets nothing and passes for everyone, which keeps the permitted list from being empty.
// auth must not be null.
bool isShown(const Condition &condition, const AuthProvider *auth, const BranchProvider *branches)
{
    // A null branches counts as the setting being off.
    if (condition.needsMultiBranch && !(branches && branches->multiBranchEnabled()))
        return false;
    if (condition.adminOnly && !auth->isAdmin())
        return false;
    return !condition.key || ShellPages::allowed(auth, QString::fromLatin1(condition.key));
}

} // namespace

namespace ShellPages {

// The administrator right answers first, so for an administrator any key passes without a lookup.
// The shell puts the same test before the top bar's employees, reports and settings actions, which
// keeps them in step with the page list.
bool allowed(const AuthProvider *auth, const QString &key)
{
    return auth->isAdmin() || auth->permission(key);
}

// Builds a new list at each call. A non-administrator with only the inventory key in a
// multi-branch store gets inventory at 0, transfers at 1 and about at 2. With the setting off,
// about moves to 1, and since the shell's page key holds the position, an open about page is made
// afresh.
QList<NavItem> permitted(const AuthProvider *auth, const BranchProvider *branches)
{
    QList<NavItem> items;
    for (const Entry &entry : kEntries) {
        if (!isShown(entry.shownWhen, auth, branches))
            continue;
        // The labels are Arabic and need UTF-8 decoding; the icon names are plain ASCII, which
        // Latin-1 reads correctly.
        items.append(NavItem{QLatin1String(entry.icon),
                             QLatin1String(entry.selectedIcon),
                             QString::fromUtf8(entry.label),
                             entry.page});
    }
    return items;
}

} // namespace ShellPages
