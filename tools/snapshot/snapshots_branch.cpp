/*
 * Pictures the branch chip, banner, picker sheet and branches page against the fake back office.
 * Each builder first signs in and pumps events until the branch scope has loaded, then creates its
 * widgets, so they start from settled state. Server answers that differ from the demo data must be
 * set before the sign-in, because the branches are loaded during it.
 */
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "core/theme/postheme.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/branch/branchactivebanner.h"
#include "features/branch/brancheshubscreen.h"
#include "features/branch/branchpickersheet.h"
#include "features/branch/branchselectorchip.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace {

// Lets network replies and timers run while a builder is still on the stack. The condition is
// tested before the first pass, so one that already holds costs nothing, and again at the end, so
// a change in the last pass counts. It is called many times and should have no side effects.
bool waitFor(const std::function<bool()> &condition, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Signs the demo owner (or cashier) in and waits for the branch scope's first load.
BranchProvider *signIn(SnapshotContext &context, bool administrator)
{
    AuthProvider *auth = context.registry->auth();
    waitFor([auth] { return auth->ready(); });
    // The PIN and the role have to belong together, so both follow the same flag.
    auth->loginWithPinRole(administrator ? QStringLiteral("0852") : QStringLiteral("1234"),
                           administrator ? QStringLiteral("admin") : QStringLiteral("cashier"));
    waitFor([auth] { return auth->isSignedIn(); });
    BranchProvider *scope = context.registry->branches();
    // Both tests are needed: a scope that has loaded once may be loading again.
    waitFor([scope] { return scope->loaded() && !scope->loading(); });
    return scope;
}

void answerOneBranch(SnapshotContext &context)
{
    QJsonObject data = DemoBackOffice::fixture(QStringLiteral("branches-single.json"));
    // insert() replaces a value already under this key, so the chip is pictured with one branch
    // while the feature is switched on.
    data.insert(QStringLiteral("multi_branch_enabled"), true);
    context.server->on("GET", QStringLiteral("branches"), FakeReply::ok(data));
}

// The top of the workspace: the chip over the banner, on the page colour.
QWidget *topOfShell(SnapshotContext &context)
{
    auto *host = new QWidget;
    host->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(16);
    auto *chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(16, 0, 16, 0);
    chipRow->addWidget(new BranchSelectorChip(context.registry->branches(), host));
    // The stretch takes the spare width and leaves the chip at its natural size.
    chipRow->addStretch(1);
    column->addLayout(chipRow);
    column->addWidget(new BranchActiveBanner(context.registry->branches(), host));
    column->addStretch(1);
    return host;
}

const SnapshotRegistration chipSingle{SnapshotEntry{
    QStringLiteral("branch-chip-single"),
    QSize(480, 130),
    [](SnapshotContext &context) -> QWidget * {
        answerOneBranch(context);
        signIn(context, false);
        return topOfShell(context);
    },
}};

const SnapshotRegistration chipSeveral{SnapshotEntry{
    QStringLiteral("branch-chip-several"),
    QSize(480, 130),
    [](SnapshotContext &context) -> QWidget * {
        signIn(context, true);
        return topOfShell(context);
    },
}};

const SnapshotRegistration chipAll{SnapshotEntry{
    QStringLiteral("branch-chip-all"),
    QSize(480, 130),
    [](SnapshotContext &context) -> QWidget * {
        // The scope is switched before the chip and banner exist, so they are built in the
        // all-branches state.
        signIn(context, true)->setViewAllBranches(true);
        return topOfShell(context);
    },
}};

const SnapshotRegistration pickerSheet{SnapshotEntry{
    QStringLiteral("branch-picker-sheet"),
    QSize(480, 360),
    [](SnapshotContext &context) -> QWidget * {
        BranchProvider *scope = signIn(context, true);
        bool switched = false;
        // The switch is answered through a callback, so the builder waits for it and creates the
        // sheet afterwards.
        scope->selectBranch(2, scope, [&switched](bool) { switched = true; });
        waitFor([&switched] { return switched; });
        auto *window = new QWidget;
        // The sheet opens before the caller receives the window, so the parent gets the entry's
        // size here.
        window->resize(480, 360);
        (new BranchPickerSheet(scope, window))->open();
        return window;
    },
}};

const SnapshotRegistration pageAdmin{SnapshotEntry{
    QStringLiteral("branches-page-admin"),
    QSize(900, 520),
    [](SnapshotContext &context) -> QWidget * {
        signIn(context, true);
        return new BranchesHubScreen(context.registry);
    },
    600,
}};

// Differs from the administrator's page in the sign-in alone, so any difference between the two
// pictures comes from the role.
const SnapshotRegistration pageCashier{SnapshotEntry{
    QStringLiteral("branches-page-cashier"),
    QSize(900, 520),
    [](SnapshotContext &context) -> QWidget * {
        signIn(context, false);
        return new BranchesHubScreen(context.registry);
    },
    600,
}};

} // namespace
