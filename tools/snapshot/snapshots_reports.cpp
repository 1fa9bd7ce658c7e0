// The smart reports (summary, each section, the AI card's states, the custom range, failures)
// and the classic reports (empty, each report type, a failed request), on the demo store.
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/reports/reportrows.h"
#include "features/reports/reportsscreen.h"
#include "features/smart_reports/smartreportshubscreen.h"
#include "shared/widgets/posdaterangedialog.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/smartreportsprovider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace {

using Section = SmartReportSection;

// Stands above the registrations because static objects in one source file are initialised from
// top to bottom, and smartSection() reads it during that phase.
const QSize page(1280, 860);

// Runs the event loop until the condition holds or `ms` has passed. The callers ignore the result,
// so a wait that fails costs its full time, five seconds by default, and the entry then continues.
bool waitFor(const std::function<bool()> &condition, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// The demo owner, signed in, with the branch scope loaded.
void signInOwner(SnapshotContext &context)
{
    AuthProvider *auth = context.registry->auth();
    // Three waits in sequence: the provider must be ready before the login, the sign-in must be
    // through before branches matter, and the scope must have loaded and be idle before a report
    // asks for it.
    waitFor([auth] { return auth->ready(); });
    auth->loginWithPinRole(QStringLiteral("0852"), QStringLiteral("admin"));
    waitFor([auth] { return auth->isSignedIn(); });
    BranchProvider *scope = context.registry->branches();
    waitFor([scope] { return scope->loaded() && !scope->loading(); });
}

// The smart reports page on `section`, once its data is in.
QWidget *smartPage(SnapshotContext &context, Section section)
{
    signInOwner(context);
    SmartReportsProvider *state = context.registry->smartReports();
    state->activate();
    // Not loading is also true before a request has begun, so the overview itself must be present
    // too.
    waitFor(
        [state] { return state->isActive() && !state->loadingOverview() && state->overview(); });
    state->setSection(section);
    // Waits for loading to end, not for data, so a section whose request fails gets past this
    // point as well; the sales error entry depends on that.
    waitFor([state] { return !state->loadingSection(); });
    // Made last, so the page is built over a provider that has already been activated and loaded.
    return new SmartReportsHubScreen(context.registry, context.registry->smartReports());
}

// Returns an empty string when the page shows the expected body, otherwise a reason. The window
// itself is tried before its descendants, since findChild() does not consider the object it is
// called on.
QString expectBody(QWidget *window, SmartReportsHubScreen::Body body)
{
    auto *screen = qobject_cast<SmartReportsHubScreen *>(window);
    if (!screen)
        screen = window->findChild<SmartReportsHubScreen *>();
    if (!screen)
        return QStringLiteral("no smart reports page");
    return screen->body() == body ? QString()
                                  : QStringLiteral("the body is not in the state named");
}

void smartSection(const char *name, Section section)
{
    // A function-local static is created on the first call and kept until the program ends, so the
    // registrations outlive this call as the namespace-level ones do.
    static QList<SnapshotRegistration> registrations;
    registrations.append(SnapshotRegistration{SnapshotEntry{
        QStringLiteral("smart-reports-") + QLatin1String(name),
        page,
        [section](SnapshotContext &context) { return smartPage(context, section); },
        900,
        [](QWidget *window) { return expectBody(window, SmartReportsHubScreen::Body::section); },
    }});
}

// The bool exists so that its initialiser runs the calls at program start. The name given here
// becomes the suffix: "sales" is registered as smart-reports-sales.
const bool sections = [] {
    smartSection("summary", Section::dashboard);
    smartSection("sales", Section::sales);
    smartSection("profit", Section::profit);
    smartSection("inventory", Section::inventory);
    smartSection("customers", Section::customers);
    smartSection("purchases", Section::purchases);
    smartSection("branches", Section::branches);
    return true;
}();

// The sales section again, at 700 pixels wide instead of 1280.
const SnapshotRegistration narrow{SnapshotEntry{
    QStringLiteral("smart-reports-narrow"),
    QSize(700, 860),
    [](SnapshotContext &context) { return smartPage(context, Section::sales); },
    900,
}};

const SnapshotRegistration aiSummary{SnapshotEntry{
    QStringLiteral("smart-reports-ai-summary"),
    page,
    [](SnapshotContext &context) {
        QWidget *screen = smartPage(context, Section::dashboard);
        SmartReportsProvider *state = context.registry->smartReports();
        state->loadAiSummary();
        // The request is started by hand, then awaited, so the card has its text when the page is
        // returned.
        waitFor([state] { return state->aiSummary().has_value(); });
        return screen;
    },
    900,
}};

const SnapshotRegistration aiLoading{SnapshotEntry{
    QStringLiteral("smart-reports-ai-loading"),
    page,
    [](SnapshotContext &context) {
        // The hanging reply is queued before the page exists. There is no wait after
        // loadAiSummary(), since one would just run into its timeout.
        context.server->enqueue(
            "POST", QStringLiteral("smart-reports/ai-summary"), FakeReply::hang());
        QWidget *screen = smartPage(context, Section::dashboard);
        context.registry->smartReports()->loadAiSummary();
        return screen;
    },
    900,
}};

const SnapshotRegistration aiError{SnapshotEntry{
    QStringLiteral("smart-reports-ai-error"),
    page,
    [](SnapshotContext &context) {
        context.server->enqueue(
            "POST",
            QStringLiteral("smart-reports/ai-summary"),
            FakeReply::error(503, QStringLiteral("خدمة الذكاء الاصطناعي مشغولة")));
        QWidget *screen = smartPage(context, Section::dashboard);
        SmartReportsProvider *state = context.registry->smartReports();
        state->loadAiSummary();
        // Waits for the error, not the summary: a failed request brings no summary, and waiting
        // for one would use up the whole five seconds.
        waitFor([state] { return state->aiError().has_value(); });
        return screen;
    },
    900,
}};

const SnapshotRegistration overviewError{SnapshotEntry{
    QStringLiteral("smart-reports-error"),
    page,
    [](SnapshotContext &context) {
        context.server->on("GET",
                           QStringLiteral("smart-reports/overview"),
                           FakeReply::error(500, QStringLiteral("x")));
        // Signs in and builds the page directly. smartPage() waits for an overview, which the
        // failing reply does not deliver, so it would sit out its timeout first.
        signInOwner(context);
        return new SmartReportsHubScreen(context.registry, context.registry->smartReports());
    },
    900,
    [](QWidget *window) { return expectBody(window, SmartReportsHubScreen::Body::error); },
}};

const SnapshotRegistration salesError{SnapshotEntry{
    QStringLiteral("smart-reports-sales-error"),
    page,
    [](SnapshotContext &context) {
        // Here the failure is in the body, as a false status, and not in an error reply like the
        // one for the overview.
        context.server->on("GET",
                           QStringLiteral("smart-reports/sales"),
                           FakeReply::json(QJsonObject{{QStringLiteral("status"), false}}));
        return smartPage(context, Section::sales);
    },
    900,
}};

const SnapshotRegistration customRange{SnapshotEntry{
    QStringLiteral("smart-reports-custom-range"),
    page,
    [](SnapshotContext &context) {
        // The cast is unchecked and holds because smartPage() returns the hub screen itself;
        // wrapping that page in another widget would make it invalid.
        auto *screen = static_cast<SmartReportsHubScreen *>(smartPage(context, Section::dashboard));
        // Delayed so the page is returned before the picker opens. Of the 1200 ms the entry
        // allows, about 900 remain for it to appear.
        QTimer::singleShot(300, screen, [screen] { screen->pickCustomPeriod(); });
        return static_cast<QWidget *>(screen);
    },
    1200,
}};

// The classic reports with `type` shown (none: the page as it opens).
QWidget *classicPage(SnapshotContext &context, const QString &type)
{
    signInOwner(context);
    auto *screen = new ReportsScreen(context.registry->api(), context.registry->branches());
    // With no type the page is left as it opens and nothing is requested. Otherwise the type is
    // chosen before load(), and the wait lasts until that load has ended, whether it succeeded or
    // not.
    if (!type.isEmpty()) {
        screen->chooseType(type);
        screen->load();
        waitFor([screen] { return !screen->isLoading(); });
    }
    return screen;
}

const SnapshotRegistration classicEmpty{SnapshotEntry{
    QStringLiteral("reports-empty"),
    page,
    [](SnapshotContext &context) { return classicPage(context, QString()); },
}};

// Registers one entry for each type that ReportRows lists, so a type added there gets its snapshot
// without a change here.
const bool classicTypes = [] {
    static QList<SnapshotRegistration> registrations;
    for (const ReportRows::Type &type : ReportRows::types()) {
        // The key is copied, then captured by value, because `type` is gone when the entry is run.
        const QString key = type.key;
        // replace() edits in place, so it works on a copy: a key "a_b" gives the name reports-a-b
        // while chooseType() still receives "a_b".
        registrations.append(SnapshotRegistration{SnapshotEntry{
            QStringLiteral("reports-") + QString(key).replace(QLatin1Char('_'), QLatin1Char('-')),
            page,
            [key](SnapshotContext &context) { return classicPage(context, key); },
            600,
        }});
    }
    return true;
}();

const SnapshotRegistration classicFailure{SnapshotEntry{
    QStringLiteral("reports-failure"),
    page,
    [](SnapshotContext &context) {
        // Queued ahead of classicPage(), whose load() makes the request that is to fail.
        context.server->enqueue(
            "GET", QStringLiteral("reports"), FakeReply::error(500, QStringLiteral("x")));
        return classicPage(context, QStringLiteral("weekly"));
    },
    400,
}};

} // namespace
