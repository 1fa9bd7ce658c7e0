/*
 * Builds snapshots of the application shell and of its top bar, status bar and banners. Those that
 * need a user set up fake server replies, create an empty host window and pass signInThen() a
 * builder. Sign-in then runs on the auth provider's change signal, and the builder adds the real
 * widget to the host's layout once it succeeds, so the window can be returned while still empty.
 * Replies must be in place before sign-in starts, and the entry's settle time has to cover both
 * sign-in and drawing. The banners need none of this and are made directly.
 */
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "app/shell/accentpill.h"
#include "app/shell/posshell.h"
#include "app/shell/statusbanner.h"
#include "app/shell/systemstatusbar.h"
#include "app/shell/topbar.h"
#include "core/storage/possession.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "memorycredentialstore.h"
#include "state/authprovider.h"
#include "state/systemstatusprovider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTime>
#include <QVBoxLayout>

#include <functional>

namespace {

const QSize wide(1440, 900);

// Describes who signs in: administrator or not, the permission keys granted, and whether a shift
// is open. employeeRecord() and signInThen() turn it into the server's login answer.
struct Employee
{
    bool administrator = true;
    QStringList keys;
    bool openShift = false;
};

QJsonObject employeeRecord(const Employee &who)
{
    QJsonObject permissions{{QStringLiteral("is_admin"), who.administrator}};
    // Granted keys are written as true; a permission that was not granted is left out, not written
    // as false.
    for (const QString &key : who.keys)
        permissions.insert(key, true);
    // Administrator and cashier differ in id, name and role label as well as in permissions; the
    // pharmacy is the same for both.
    return {{QStringLiteral("id"), who.administrator ? 1 : 3},
            {QStringLiteral("name"),
             who.administrator ? QStringLiteral("أحمد المالك") : QStringLiteral("سارة الكاشير")},
            {QStringLiteral("role_label"),
             who.administrator ? QStringLiteral("مالك") : QStringLiteral("كاشير")},
            {QStringLiteral("permissions"), permissions},
            {QStringLiteral("pharmacy"),
             QJsonObject{{QStringLiteral("id"), 12},
                         {QStringLiteral("name"), QStringLiteral("صيدلية النور")}}}};
}

// Signs the employee in through the demo back-office, then runs `build` inside `host`.
void signInThen(SnapshotContext &context,
                const Employee &who,
                QWidget *host,
                std::function<QWidget *()> build)
{
    // A default QJsonValue is null, so without an open shift the reply carries "open_shift" as
    // null.
    QJsonValue shift;
    if (who.openShift) {
        shift = QJsonObject{{QStringLiteral("id"), 41},
                            {QStringLiteral("opening_balance"), 150000},
                            {QStringLiteral("total_sales"), 86500.5}};
    }
    // Queued before the login below, so that request receives the employee described by `who`.
    context.server->enqueue(
        "POST",
        QStringLiteral("auth/login-pin"),
        FakeReply::ok(QJsonObject{
            {QStringLiteral("token"), QStringLiteral("snapshot")},
            {QStringLiteral("employee"), employeeRecord(who)},
            {QStringLiteral("open_shift"), shift},
            {QStringLiteral("pharmacy_bind"),
             QJsonObject{{QStringLiteral("pharmacy_id"), 12},
                         {QStringLiteral("pharmacy_name"), QStringLiteral("صيدلية النور")},
                         {QStringLiteral("bind_token"), QStringLiteral("demo-bind-5f2c9a71")}}},
        }));
    // Snapshots run without the platform's keychain; set before the registry makes its
    // preferences, and emptied so no earlier entry's sign-in is restored.
    PosSession::setCredentialStoreFactoryForTesting(
        [] { return std::make_unique<MemoryCredentialStore>(); });
    MemoryCredentialStore::sharedVault()->secrets.clear();
    AuthProvider *auth = context.registry->auth();
    // The flags are shared pointers because `step` is copied into the signal connection and also
    // called directly; both copies must see the same progress.
    auto started = std::make_shared<bool>(false);
    auto built = std::make_shared<bool>(false);
    // A small state machine run on each change: wait for ready, send the login once, then build
    // once when signed in. Changes that arrive in between, or after the build, do nothing.
    auto step = [auth, host, build, started, built] {
        if (!auth->ready())
            return;
        // The flag is set before the login is sent, so a change signalled during that call cannot
        // send a second one.
        if (!*started) {
            *started = true;
            // The role is the same for cashiers too: the queued reply, not this argument, decides
            // who ends up signed in.
            auth->loginWithPinRole(QStringLiteral("1111"), QStringLiteral("admin"));
            return;
        }
        // Marked as built before build() runs, for the same reason: building may itself cause a
        // change signal. The host must already have a layout here, which host() provides.
        if (auth->isSignedIn() && !*built) {
            *built = true;
            host->layout()->addWidget(build());
        }
    };
    // With host as the context object, the connection ends when the window is destroyed, so `step`
    // does not run with a dead pointer.
    QObject::connect(auth, &AuthProvider::changed, host, step);
    // Called once by hand, because a provider that is already ready may not signal again.
    step();
}

QWidget *host()
{
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    return window;
}

// Starts from the demo branches and replaces a single field, so the branch list stays the same
// whether multi-branch is on or off.
void answerMultiBranch(SnapshotContext &context, bool on)
{
    QJsonObject data = DemoBackOffice::fixture(QStringLiteral("branches.json"));
    data.insert(QStringLiteral("multi_branch_enabled"), on);
    context.server->on("GET", QStringLiteral("branches"), FakeReply::ok(data));
}

// Ties the steps together: the branches answer first, then the host window, then sign-in with a
// builder that makes the shell.
QWidget *shellFor(SnapshotContext &context,
                  const Employee &who,
                  bool multiBranch,
                  std::function<void(PosShell *)> then = {})
{
    answerMultiBranch(context, multiBranch);
    QWidget *window = host();
    PosRegistry *registry = context.registry;
    // The builder takes the registry pointer and not the context reference, since it can run after
    // this function has returned; the registry has to live until then.
    signInThen(context, who, window, [registry, window, then]() -> QWidget * {
        auto *shell = new PosShell(registry, PosShellOptions{0}, window);
        if (then)
            then(shell);
        return shell;
    });
    return window;
}

QWidget *topBarAt(SnapshotContext &context, bool openShift)
{
    QWidget *window = host();
    PosRegistry *registry = context.registry;
    // An administrator without extra keys, so the open shift is the one thing that varies between
    // callers.
    signInThen(context, Employee{true, {}, openShift}, window, [registry, window]() -> QWidget * {
        auto *bar = new TopBar(registry, window);
        bar->setTitle(QStringLiteral("تحويل بين الفروع"));
        TopBarActions actions;
        // One handler that does nothing is assigned to seven actions, so the bar has them set
        // without leading anywhere.
        actions.checkout = PosAction(bar, [] {});
        actions.receiving = actions.inventory = actions.customers = actions.checkout;
        actions.reports = actions.employees = actions.settings = actions.checkout;
        bar->setActions(actions);
        return bar;
    });
    // The cast is valid because host() installs a QVBoxLayout; the QLayout type returned by
    // layout() has no addStretch().
    static_cast<QVBoxLayout *>(window->layout())->addStretch(1);
    return window;
}

// The status bar as the poll leaves it. The offline state comes from the poll itself (the
// heartbeat fails), so no later poll can undo it before the capture; the clock is fixed.
QWidget *statusBar(SnapshotContext &context, bool offline)
{
    if (offline) {
        context.server->on("GET",
                           QStringLiteral("system/heartbeat"),
                           FakeReply::error(503, QStringLiteral("down")));
    }
    QWidget *window = host();
    PosRegistry *registry = context.registry;
    // A cashier with the pos permission and an open shift, the same person whether online or
    // offline.
    signInThen(context,
               Employee{false, {QStringLiteral("pos")}, true},
               window,
               [registry, window]() -> QWidget * {
                   auto *bar = new SystemStatusBar(registry, window);
                   // The time is pinned to 9:41:00, otherwise the picture would differ with each
                   // run.
                   bar->setClockForTesting([] { return QTime(9, 41, 0); });
                   return bar;
               });
    return window;
}

// The server chip must say what the entry's name says.
std::function<QString(QWidget *)> serverChipSays(const QString &expected)
{
    // Returns a check that compares the chip's text exactly and, on a mismatch, quotes what was
    // found.
    return [expected](QWidget *window) -> QString {
        auto *bar = window->findChild<SystemStatusBar *>();
        if (!bar)
            return QStringLiteral("no status bar");
        // The server chip is found by position, as the first in the list. Putting another chip in
        // front would make this check read the wrong one, and constFirst() needs a list that is
        // not empty.
        const QString shown = bar->chips().constFirst()->text();
        return shown == expected ? QString()
                                 : QStringLiteral("the server chip shows \"%1\"").arg(shown);
    };
}

QWidget *banner(const QString &text)
{
    auto *bar = new StatusBanner;
    bar->setText(text);
    return bar;
}

const Employee admin{true, {}, false};

// This entry and the next differ in the multi-branch flag alone, so a difference between the two
// pictures comes from it.
const SnapshotRegistration adminMulti{
    SnapshotEntry{QStringLiteral("shell-admin-multibranch"),
                  wide,
                  [](SnapshotContext &c) { return shellFor(c, admin, true); },
                  1200}};
const SnapshotRegistration adminSingle{
    SnapshotEntry{QStringLiteral("shell-admin-single-branch"),
                  wide,
                  [](SnapshotContext &c) { return shellFor(c, admin, false); },
                  1200}};
// Not an administrator: two granted keys and an open shift, with multi-branch on.
const SnapshotRegistration cashier{SnapshotEntry{
    QStringLiteral("shell-cashier-pos-customers"),
    wide,
    [](SnapshotContext &c) {
        return shellFor(
            c, Employee{false, {QStringLiteral("pos"), QStringLiteral("customers")}, true}, true);
    },
    1200}};
// The opposite extreme to the administrator: no keys, no shift and a single branch.
const SnapshotRegistration aboutOnly{
    SnapshotEntry{QStringLiteral("shell-about-only"),
                  wide,
                  [](SnapshotContext &c) {
                      return shellFor(c, Employee{false, {}, false}, false);
                  },
                  1200}};
// Nothing here asks for a collapsed sidebar; the setup is that of shell-admin-multibranch and just
// the window is smaller, 1200 by 800.
const SnapshotRegistration collapsed{
    SnapshotEntry{QStringLiteral("shell-sidebar-collapsed"),
                  QSize(1200, 800),
                  [](SnapshotContext &c) { return shellFor(c, admin, true); },
                  1200}};
const SnapshotRegistration offlineShell{
    SnapshotEntry{QStringLiteral("shell-offline-banner"),
                  wide,
                  [](SnapshotContext &c) {
                      // The heartbeat is made to fail before the shell is built, so offline is
                      // reached through the normal poll. The entry allows 1500 ms where the other
                      // shells have 1200.
                      c.server->on("GET",
                                   QStringLiteral("system/heartbeat"),
                                   FakeReply::error(503, QStringLiteral("down")));
                      return shellFor(c, admin, true);
                  },
                  1500}};

// The four top bar entries vary width and shift: 900 pixels with the shift closed and open, 520
// closed, and 400 open.
const SnapshotRegistration topWide{
    SnapshotEntry{QStringLiteral("shell-topbar-wide"),
                  QSize(900, 130),
                  [](SnapshotContext &c) { return topBarAt(c, false); },
                  900}};
const SnapshotRegistration topWideOpen{
    SnapshotEntry{QStringLiteral("shell-topbar-wide-open-shift"),
                  QSize(900, 130),
                  [](SnapshotContext &c) { return topBarAt(c, true); },
                  900}};
const SnapshotRegistration topNarrow{
    SnapshotEntry{QStringLiteral("shell-topbar-narrow"),
                  QSize(520, 130),
                  [](SnapshotContext &c) { return topBarAt(c, false); },
                  900}};
const SnapshotRegistration topVeryNarrow{
    SnapshotEntry{QStringLiteral("shell-topbar-very-narrow"),
                  QSize(400, 130),
                  [](SnapshotContext &c) { return topBarAt(c, true); },
                  900}};

// The check guards against a picture taken before the first poll has set the chip.
const SnapshotRegistration statusOnline{
    SnapshotEntry{QStringLiteral("shell-statusbar-online"),
                  QSize(1300, 42),
                  [](SnapshotContext &c) { return statusBar(c, false); },
                  900,
                  serverChipSays(QStringLiteral("الخادم: متصل"))}};
const SnapshotRegistration statusOffline{
    SnapshotEntry{QStringLiteral("shell-statusbar-offline"),
                  QSize(1300, 42),
                  [](SnapshotContext &c) { return statusBar(c, true); },
                  900,
                  serverChipSays(QStringLiteral("الخادم: غير متصل"))}};

const SnapshotRegistration bannerOffline{
    SnapshotEntry{QStringLiteral("shell-banner-offline"), QSize(900, 36), [](SnapshotContext &) {
                      return banner(SystemStatusProvider::offlineBannerText());
                  }}};
// Written out instead of using banner(), which sets nothing but the text, while this one also
// passes a second argument and adds an action.
const SnapshotRegistration bannerRefused{SnapshotEntry{
    QStringLiteral("shell-banner-refused-sales"), QSize(900, 36), [](SnapshotContext &) {
        auto *bar = new StatusBanner;
        // U+2066 and U+2069 open and close a left-to-right isolate around the count, so the digit
        // does not disturb the order of the surrounding Arabic text. The two must stay paired.
        bar->setText(SystemStatusProvider::syncedBannerText() + QStringLiteral(" • رفض الخادم ")
                         + QChar(0x2066) + QStringLiteral("2") + QChar(0x2069)
                         + QStringLiteral(" من المبيعات المؤجلة، وحُفظت للمراجعة"),
                     true);
        bar->setAction(PosShell::resendRefusedLabel());
        return bar;
    }}};
const SnapshotRegistration bannerSynced{
    SnapshotEntry{QStringLiteral("shell-banner-synced"), QSize(900, 36), [](SnapshotContext &) {
                      return banner(SystemStatusProvider::syncedBannerText());
                  }}};

} // namespace
