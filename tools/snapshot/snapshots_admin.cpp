// Store administration: the settings page (as administrator and not, its printers listed from
// a private CUPS scheduler, the profile and link cards in each state), the employees page and
// its dialogs, the audit log and the About page on its own and in its dialog.
#include "posfind.h"
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/about/aboutdialog.h"
#include "features/about/aboutscreen.h"
#include "features/audit/auditlogscreen.h"
#include "features/employees/branchassigndialog.h"
#include "features/employees/employeesscreen.h"
#include "features/employees/newemployeedialog.h"
#include "features/employees/permissionsdialog.h"
#include "features/settings/marketplacelinkcard.h"
#include "features/settings/printersettingscard.h"
#include "features/settings/settingsscreen.h"
#include "features/settings/storeprofilecard.h"
#include "privatecups.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/possecretedit.h"
#include "shared/widgets/posswitch.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Runs the event loop here, inside the builder, until the condition holds or `ms` have passed. A
// condition that already holds returns without handling an event, and the last evaluation is the
// result, so one that comes true in the final pass still counts.
bool waitFor(const std::function<bool()> &condition, int ms = 4000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// The settings page lists the installed printers: a scheduler of our own, started once, with
// two receipt printers and an office printer, so no system service is asked.
void ensurePrinters()
{
    // Shared by all settings entries in both themes and kept until the program ends. It is created
    // when a page is built, not at registration, so listing the entries starts no scheduler.
    static std::unique_ptr<PrivateCups> cups;
    if (cups)
        return;
    // The pointer is set before start() is tried, so a scheduler that fails to start is not tried
    // again and the pages are captured without these queues.
    cups = std::make_unique<PrivateCups>();
    if (cups->start()) {
        cups->addCaptureQueue(QStringLiteral("POS-80_Demo"));
        cups->addCaptureQueue(QStringLiteral("XP-58_Pharmacy"));
        cups->addCaptureQueue(QStringLiteral("Office_LaserJet"));
    }
}

// Signs the demo owner (PIN 0852) or cashier (1234) in and waits for the branch scope.
void signIn(SnapshotContext &context, bool administrator)
{
    // The steps depend on each other: the provider must be ready before the login, and the
    // branches are waited for only after it. Each wait gives up after 4 s and the next step
    // follows regardless, so a failed sign-in shows up in the entry's check or in the picture.
    // Every capture has a fresh registry and therefore signs in again.
    AuthProvider *auth = context.registry->auth();
    waitFor([auth] { return auth->ready(); });
    auth->loginWithPinRole(administrator ? QStringLiteral("0852") : QStringLiteral("1234"),
                           administrator ? QStringLiteral("admin") : QStringLiteral("cashier"));
    waitFor([auth] { return auth->isSignedIn(); });
    BranchProvider *scope = context.registry->branches();
    waitFor([scope] { return scope->loaded() && !scope->loading(); });
}

SettingsScreen *settingsIn(QWidget *window)
{
    // findChild looks only at descendants, so a window that is itself the settings screen has to
    // be recognised by the cast.
    auto *screen = qobject_cast<SettingsScreen *>(window);
    return screen ? screen : window->findChild<SettingsScreen *>();
}

// The page read, its printers listed, and scrolled to `target` (the top when none).
std::function<QString(QWidget *)> settingsReady(std::function<QWidget *(SettingsScreen *)> target
                                                = {})
{
    // The tool calls this again and again for up to 10 s, then once more for the verdict, so a
    // call that finds everything in place must change nothing. Loading and listing come first
    // because rows that arrive later could move the target.
    return [target](QWidget *window) -> QString {
        SettingsScreen *screen = settingsIn(window);
        if (!screen || screen->isLoading())
            return QStringLiteral("settings still loading");
        if (PosFind::child<PrinterSettingsCard>(screen, "printerSettingsCard")->isListing())
            return QStringLiteral("printers still listing");
        if (target) {
            auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("settingsScroll"));
            QScrollBar *bar = scroll->verticalScrollBar();
            // The position is taken within the scrolled content, so it stays the same once the bar
            // has moved. With the target at 500 and a maximum of 900, the first call scrolls to
            // 488 and the next finds 488 and passes. A target at 950 with a maximum of 600 is
            // bounded to 600; unbounded, the bar would stop at 600, never equal 938, and the check
            // could not pass.
            const int wanted = qBound(bar->minimum(),
                                      target(screen)->mapTo(scroll->widget(), QPoint()).y() - 12,
                                      bar->maximum());
            // Scrolled first, captured on a later pass, once the new place is painted.
            if (bar->value() != wanted) {
                bar->setValue(wanted);
                return QStringLiteral("scrolling");
            }
        }
        return {};
    };
}

// Printers and sign-in come before the screen is made, so its first requests already find the
// queues and the signed-in user. The result is always a SettingsScreen, which the casts in the
// entries below rely on.
QWidget *settingsPage(SnapshotContext &context, bool administrator)
{
    ensurePrinters();
    signIn(context, administrator);
    return new SettingsScreen(context.registry);
}

const QSize settingsSize(1000, 1000);

// The lambda runs at capture, not at start-up. With no target, the check waits for the page and
// its printers and leaves the scroll position alone.
const SnapshotRegistration settingsAdmin{
    SnapshotEntry{QStringLiteral("admin-settings-top"),
                  settingsSize,
                  [](SnapshotContext &c) { return settingsPage(c, true); },
                  400,
                  settingsReady()}};
const SnapshotRegistration settingsPrinters{
    SnapshotEntry{QStringLiteral("admin-settings-printers"),
                  settingsSize,
                  [](SnapshotContext &c) { return settingsPage(c, true); },
                  400,
                  settingsReady([](SettingsScreen *s) -> QWidget * {
                      // The target is the widget around the margin box, so its top edge, not the
                      // box itself, lands 12 px below the top of the view.
                      return PosFind::child<PosFormField>(s, "settingsMarginBox")->parentWidget();
                  })}};
const SnapshotRegistration settingsAllPrinters{
    SnapshotEntry{QStringLiteral("admin-settings-printers-all"),
                  settingsSize,
                  [](SnapshotContext &c) {
                      SettingsScreen *screen = static_cast<SettingsScreen *>(settingsPage(c, true));
                      // The check does not look at the switch, so the 1200 ms of settling must
                      // outlast this 600 ms delay. click() toggles, so it has to run just once.
                      QTimer::singleShot(600, screen, [screen] {
                          PosFind::child<PosSwitch>(
                              PosFind::child<PrinterSettingsCard>(screen, "printerSettingsCard"),
                              "printersShowAll")
                              ->click();
                      });
                      return static_cast<QWidget *>(screen);
                  },
                  1200,
                  settingsReady([](SettingsScreen *s) -> QWidget * {
                      return PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard");
                  })}};
const SnapshotRegistration settingsOperating{
    SnapshotEntry{QStringLiteral("admin-settings-operating"),
                  settingsSize,
                  [](SnapshotContext &c) { return settingsPage(c, true); },
                  400,
                  settingsReady([](SettingsScreen *s) -> QWidget * {
                      // As with the margin box, the view is aligned to the button's container, as
                      // far as the end of the page allows.
                      return PosFind::child<PosPrimaryButton>(s, "settingsSave")->parentWidget();
                  })}};
// The same page and check as the administrator's first entry; only the PIN and role used to sign
// in differ.
const SnapshotRegistration settingsCashier{
    SnapshotEntry{QStringLiteral("admin-settings-cashier-top"),
                  settingsSize,
                  [](SnapshotContext &c) { return settingsPage(c, false); },
                  400,
                  settingsReady()}};
const SnapshotRegistration settingsCashierPrinters{
    SnapshotEntry{QStringLiteral("admin-settings-cashier-printers"),
                  settingsSize,
                  [](SnapshotContext &c) { return settingsPage(c, false); },
                  400,
                  settingsReady([](SettingsScreen *s) -> QWidget * {
                      return PosFind::child<PrinterSettingsCard>(s, "printerSettingsCard");
                  })}};
const SnapshotRegistration settingsLinked{
    SnapshotEntry{QStringLiteral("admin-settings-linked"),
                  settingsSize,
                  [](SnapshotContext &c) {
                      // Starts from the demo's own settings and replaces just the marketplace
                      // value, so the rest of the page matches the other entries.
                      QJsonObject data = DemoBackOffice::fixture(QStringLiteral("admin.json"))
                                             .value(QStringLiteral("settings"))
                                             .toObject();
                      data.insert(QStringLiteral("marketplace"),
                                  QJsonObject{{QStringLiteral("linked"), true},
                                              {QStringLiteral("vendor_name"),
                                               QStringLiteral("صيدلية النور — متجر التطبيق")}});
                      // Must be set before settingsPage(), since the page's read has to meet this
                      // reply and not the demo's.
                      c.server->on("GET", QStringLiteral("settings"), FakeReply::ok(data));
                      return settingsPage(c, true);
                  },
                  400,
                  settingsReady()}};
const SnapshotRegistration settingsPicked{SnapshotEntry{
    QStringLiteral("admin-settings-logo-picked"),
    settingsSize,
    [](SnapshotContext &c) {
        auto *screen = static_cast<SettingsScreen *>(settingsPage(c, true));
        // Waits 500 ms so that the page's own read has time to finish before the fields are
        // filled. The check covers loading and listing but not these values, so the 900 ms of
        // settling is what guarantees they are in.
        QTimer::singleShot(500, screen, [screen] {
            PosFind::child<StoreProfileCard>(screen, "storeProfileCard")
                ->setPickedLogo(QStringLiteral(":/assets/images/logo.png"));
            // The field is looked up inside its card, which keeps the search from reaching a
            // widget of the same name elsewhere on the page.
            PosFind::child<PosFormField>(
                PosFind::child<MarketplaceLinkCard>(screen, "marketplaceLinkCard"), "merchantLogin")
                ->lineEdit()
                ->setText(QStringLiteral("merchant@example.com"));
            PosFind::child<PosSecretEdit>(
                PosFind::child<MarketplaceLinkCard>(screen, "marketplaceLinkCard"),
                "merchantPasswordField")
                ->setText(QStringLiteral("secret123"));
        });
        return static_cast<QWidget *>(screen);
    },
    900,
    settingsReady()}};
const SnapshotRegistration settingsFailed{SnapshotEntry{
    QStringLiteral("admin-settings-read-failed"),
    settingsSize,
    [](SnapshotContext &c) {
        // Scripted before the page exists, so its first read fails. The check asks only that
        // loading has ended, which a failed read can satisfy as well.
        c.server->on("GET", QStringLiteral("settings"), FakeReply::error(500, QStringLiteral("x")));
        return settingsPage(c, true);
    },
    400,
    settingsReady()}};

// Signs in before the page is made, as settingsPage() does, but starts no print scheduler.
QWidget *employeesPage(SnapshotContext &context, bool administrator)
{
    signIn(context, administrator);
    return new EmployeesScreen(context.registry);
}

// An empty list counts as still loading, so a page without employees fails the run after the
// tool's 10 s of waiting. The window must be the screen itself; children are not searched.
QString employeesLoaded(QWidget *window)
{
    auto *screen = qobject_cast<EmployeesScreen *>(window);
    return screen && !screen->isLoading() && !screen->rows().isEmpty()
               ? QString()
               : QStringLiteral("employees still loading");
}

// Finds the dialog by type among the window's descendants, so it must have been created under the
// page. It proves only that the dialog is open, not that its fields are filled; the entry's
// settleMs has to allow for those.
template<typename Dialog>
std::function<QString(QWidget *)> dialogOpen()
{
    return [](QWidget *window) -> QString {
        Dialog *dialog = window->findChild<Dialog *>();
        return dialog && dialog->isOpen() ? QString() : QStringLiteral("the dialog is not open");
    };
}

const QSize employeesSize(1000, 700);

const SnapshotRegistration employees{
    SnapshotEntry{QStringLiteral("admin-employees"),
                  employeesSize,
                  [](SnapshotContext &c) { return employeesPage(c, true); },
                  400,
                  employeesLoaded}};
// Uses the same check as the administrator's entry, so the cashier's page must also end up with
// rows.
const SnapshotRegistration employeesCashier{
    SnapshotEntry{QStringLiteral("admin-employees-nonadmin"),
                  employeesSize,
                  [](SnapshotContext &c) { return employeesPage(c, false); },
                  400,
                  employeesLoaded}};
const SnapshotRegistration employeesRights{
    SnapshotEntry{QStringLiteral("admin-employees-permissions"),
                  QSize(1000, 760),
                  [](SnapshotContext &c) {
                      auto *screen = static_cast<EmployeesScreen *>(employeesPage(c, true));
                      QTimer::singleShot(600, screen, [screen] {
                          // Row 2 is the third employee, so at least three are needed. With fewer,
                          // nothing opens and dialogOpen reports it instead of a plain page being
                          // saved.
                          if (screen->rows().size() > 2)
                              screen->editPermissions(screen->rows().at(2));
                      });
                      return static_cast<QWidget *>(screen);
                  },
                  1200,
                  dialogOpen<PermissionsDialog>()}};
const SnapshotRegistration employeesNew{
    SnapshotEntry{QStringLiteral("admin-employees-new"),
                  QSize(1000, 800),
                  [](SnapshotContext &c) {
                      auto *screen = static_cast<EmployeesScreen *>(employeesPage(c, true));
                      QTimer::singleShot(600, screen, [screen] {
                          screen->create();
                          // Looked up straight after create(), so the dialog has to exist by the
                          // time that call returns. If it does not, the fields are skipped and the
                          // check fails the entry.
                          if (auto *dialog = screen->findChild<NewEmployeeDialog *>()) {
                              PosFind::child<QLineEdit>(dialog, "employeeNameField")
                                  ->setText(QStringLiteral("علي حسين"));
                              PosFind::child<PosSecretEdit>(dialog, "employeePasswordField")
                                  ->setText(QStringLiteral("s3cret!"));
                              PosFind::child<PosSecretEdit>(dialog, "employeePinField")
                                  ->setText(QStringLiteral("4821"));
                          }
                      });
                      return static_cast<QWidget *>(screen);
                  },
                  1200,
                  dialogOpen<NewEmployeeDialog>()}};
const SnapshotRegistration employeesNewLimited{
    SnapshotEntry{QStringLiteral("admin-employees-new-nonadmin"),
                  QSize(1000, 800),
                  [](SnapshotContext &c) {
                      auto *screen = static_cast<EmployeesScreen *>(employeesPage(c, false));
                      // Signed in as the cashier, and the fields stay as create() leaves them.
                      QTimer::singleShot(600, screen, [screen] { screen->create(); });
                      return static_cast<QWidget *>(screen);
                  },
                  1200,
                  dialogOpen<NewEmployeeDialog>()}};
const SnapshotRegistration employeesBranches{
    SnapshotEntry{QStringLiteral("admin-employees-branches"),
                  employeesSize,
                  [](SnapshotContext &c) {
                      auto *screen = static_cast<EmployeesScreen *>(employeesPage(c, true));
                      QTimer::singleShot(600, screen, [screen] {
                          // The same three-row condition as for the permissions dialog. The 1500
                          // ms leaves about 900 ms after opening for what the dialog shows to
                          // arrive, which the check does not test.
                          if (screen->rows().size() > 2)
                              screen->editBranches(screen->rows().at(2));
                      });
                      return static_cast<QWidget *>(screen);
                  },
                  1500,
                  dialogOpen<BranchAssignDialog>()}};

// Unlike employeesLoaded, this accepts a log without rows, because the entry with the failed read
// shares it.
QString auditLoaded(QWidget *window)
{
    auto *screen = qobject_cast<AuditLogScreen *>(window);
    return screen && !screen->isLoading() ? QString() : QStringLiteral("audit log still loading");
}

// Needs no sign-in step: the screen is given only the registry's API object.
const SnapshotRegistration audit{SnapshotEntry{
    QStringLiteral("admin-audit-log"),
    QSize(1200, 640),
    [](SnapshotContext &c) -> QWidget * { return new AuditLogScreen(c.registry->api()); },
    400,
    auditLoaded}};
const SnapshotRegistration auditEmpty{SnapshotEntry{
    QStringLiteral("admin-audit-log-failed"),
    QSize(1000, 420),
    [](SnapshotContext &c) -> QWidget * {
        // The error reply is in place before the screen is made, so the first read already meets
        // it.
        c.server->on(
            "GET", QStringLiteral("audit-logs"), FakeReply::error(500, QStringLiteral("x")));
        return new AuditLogScreen(c.registry->api());
    },
    400,
    auditLoaded}};

// Has no check and uses nothing from the context, so the 500 ms of settling alone decides when the
// picture is taken.
const SnapshotRegistration about{
    SnapshotEntry{QStringLiteral("admin-about"),
                  QSize(760, 1000),
                  [](SnapshotContext &) -> QWidget * { return new AboutScreen; },
                  500}};
// The same screen at 480 px instead of 760, to show how its layout takes a narrow window.
const SnapshotRegistration aboutNarrow{
    SnapshotEntry{QStringLiteral("admin-about-narrow"),
                  QSize(480, 1000),
                  [](SnapshotContext &) -> QWidget * { return new AboutScreen; },
                  500}};
const SnapshotRegistration aboutDialog{
    SnapshotEntry{QStringLiteral("admin-about-dialog"),
                  settingsSize,
                  [](SnapshotContext &c) {
                      auto *screen = static_cast<SettingsScreen *>(settingsPage(c, true));
                      // Opens over a full settings page 500 ms after the build. The check looks
                      // for the dialog only, so the page behind it has the 1200 ms of settling,
                      // and no more, to finish loading.
                      QTimer::singleShot(500, screen, [screen] { screen->openAbout(); });
                      return static_cast<QWidget *>(screen);
                  },
                  1200,
                  dialogOpen<AboutDialog>()}};

} // namespace
