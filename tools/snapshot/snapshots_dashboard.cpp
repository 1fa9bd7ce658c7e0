/*
 * Pictures the dashboard in several widths, periods and server states, and the shared line chart
 * on its own. Dashboard builders sign the owner in, then set any special answer, then create the
 * screen, so that the sign-in runs on the normal demo data and the first dashboard request meets
 * the special answer. Entries made by page() share one check, shown(), while the loading and
 * failure entries expect another view and bring their own. The chart entries need neither server
 * nor sign-in and feed fixed values to the widget.
 */
#include "posfind.h"
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/dashboard/dashboardrows.h"
#include "features/dashboard/dashboardsalesoverview.h"
#include "features/dashboard/dashboardscreen.h"
#include "shared/widgets/poslinechart.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// Blocks the builder but not the application: each pass handles pending events for up to about 10
// ms. Returns false if the condition still does not hold when the time is up.
bool waitFor(const std::function<bool()> &condition, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Each step depends on the one before: the provider must be ready before the login, and the
// branches are awaited after it. With three waits of 3000 ms each, it returns after about nine
// seconds at worst.
void signInOwner(SnapshotContext &context)
{
    AuthProvider *auth = context.registry->auth();
    waitFor([auth] { return auth->ready(); });
    auth->loginWithPinRole(QStringLiteral("0852"), QStringLiteral("admin"));
    waitFor([auth] { return auth->isSignedIn(); });
    BranchProvider *scope = context.registry->branches();
    waitFor([scope] { return scope->loaded() && !scope->loading(); });
}

// Tells whether the picture may be taken: an empty string means yes. The view is tested first, so
// the chart is looked up only on a screen that shows its content. A chart still moving is refused,
// because its picture would depend on the exact moment.
QString shown(QWidget *window)
{
    auto *screen = qobject_cast<DashboardScreen *>(window);
    if (!screen || screen->view() != DashboardScreen::View::shown)
        return QStringLiteral("the dashboard is not shown");
    if (PosFind::child<PosLineChart>(
            PosFind::child<DashboardSalesOverview>(screen, "dashboardSalesOverview"),
            "dashboardSalesChart")
            ->isAnimating())
        return QStringLiteral("the chart is still moving");
    return {};
}

// Builds the entry for a dashboard that is expected to load. The height follows the width: 1600
// and 1920 give 1000, while 1280 and the narrower ones give 900. `prepare` is optional and may
// change the server's answers.
SnapshotEntry page(const QString &name,
                   int width,
                   DashboardPeriod period = DashboardPeriod::week,
                   std::function<void(SnapshotContext &)> prepare = {})
{
    return SnapshotEntry{
        name,
        QSize(width, width >= 1600 ? 1000 : 900),
        [period, prepare](SnapshotContext &context) -> QWidget * {
            // This order matters: `prepare` runs after the sign-in and before the screen exists,
            // so its answer is in place for the screen's first request.
            signInOwner(context);
            if (prepare)
                prepare(context);
            auto *screen = new DashboardScreen(context.registry);
            // Week needs no switch, as it is taken to be the period the screen starts with.
            if (period != DashboardPeriod::week) {
                // The period is changed once the first content is on screen; a render while
                // loading is ignored. For month, the first shown render calls setPeriod(month),
                // and later ones find the period already equal and do nothing, which keeps the
                // handler from calling itself forever.
                QObject::connect(screen, &DashboardScreen::rendered, screen, [screen, period] {
                    if (screen->view() == DashboardScreen::View::shown
                        && screen->period() != period)
                        screen->setPeriod(period);
                });
            }
            return screen;
        },
        700,
        shown,
    };
}

const SnapshotRegistration at1280{page(QStringLiteral("dashboard-1280"), 1280)};
const SnapshotRegistration at1600{page(QStringLiteral("dashboard-1600"), 1600)};
const SnapshotRegistration at1920{page(QStringLiteral("dashboard-1920"), 1920)};
// Here the name and the window width differ by 36: 1186 for 1150, and 1036 for 1000 below. Keep
// that distance when adding narrow sizes.
const SnapshotRegistration at1150{page(QStringLiteral("dashboard-1150"), 1186)};
const SnapshotRegistration at1000{page(QStringLiteral("dashboard-1000"), 1036)};
const SnapshotRegistration today{
    page(QStringLiteral("dashboard-period-today"), 1600, DashboardPeriod::today)};
const SnapshotRegistration month{
    page(QStringLiteral("dashboard-period-month"), 1600, DashboardPeriod::month)};
const SnapshotRegistration year{
    page(QStringLiteral("dashboard-period-year"), 1600, DashboardPeriod::year)};

const SnapshotRegistration linked{page(
    QStringLiteral("dashboard-linked"), 1600, DashboardPeriod::week, [](SnapshotContext &context) {
        // Starts from the full demo answer and replaces a few keys, so the rest of the page stays
        // as in the other pictures.
        QJsonObject data = DemoBackOffice::dashboardData();
        data.insert(QStringLiteral("marketplace"),
                    QJsonObject{{QStringLiteral("linked"), true},
                                {QStringLiteral("today_orders"), 5},
                                {QStringLiteral("today_sales"), 420000}});
        // The combined figures are fixed, not summed. Less the marketplace's 420000 and 5 orders
        // they leave 1845000 and 37, so a change to one side needs a matching change here.
        data.insert(QStringLiteral("combined_today_sales"), 2265000);
        data.insert(QStringLiteral("combined_today_orders"), 42);
        context.server->on("GET", QStringLiteral("dashboard"), FakeReply::ok(data));
    })};

const SnapshotRegistration empty{page(
    QStringLiteral("dashboard-empty"), 1600, DashboardPeriod::week, [](SnapshotContext &context) {
        // The body carries a true status and no figures. As page() applies shown(), the screen has
        // to treat this as content to show, not as a failure.
        context.server->on("GET",
                           QStringLiteral("dashboard"),
                           FakeReply::json(QJsonObject{{QStringLiteral("status"), true}}));
    })};

const SnapshotRegistration loading{SnapshotEntry{
    QStringLiteral("dashboard-loading"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        signInOwner(context);
        // Set after the sign-in and before the screen is built, so just the dashboard's own
        // request is left hanging.
        context.server->on("GET", QStringLiteral("dashboard"), FakeReply::hang());
        return new DashboardScreen(context.registry);
    },
    500,
    [](QWidget *window) {
        // The cast gives null for any other widget, which ends in the message as well.
        auto *screen = qobject_cast<DashboardScreen *>(window);
        return screen && screen->view() == DashboardScreen::View::loading
                   ? QString()
                   : QStringLiteral("the dashboard is not loading");
    },
}};

const SnapshotRegistration failure{SnapshotEntry{
    QStringLiteral("dashboard-failure"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        signInOwner(context);
        // The server answers, but with status 500, so this covers a refused request and not a lost
        // connection.
        context.server->on("GET",
                           QStringLiteral("dashboard"),
                           FakeReply::error(500, QStringLiteral("خطأ في الخادم")));
        return new DashboardScreen(context.registry);
    },
    1000,
    [](QWidget *window) {
        auto *screen = qobject_cast<DashboardScreen *>(window);
        return screen && screen->view() == DashboardScreen::View::failed
                   ? QString()
                   : QStringLiteral("the dashboard has not failed");
    },
}};

} // namespace

namespace {

// The shared chart on its own: two series with value labels at the left, and a year of days
// whose titles thin out.
QWidget *chartCard(const std::function<void(PosLineChart *)> &fill)
{
    auto *host = new QWidget;
    host->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(16, 16, 16, 16);
    auto *chart = new PosLineChart(host);
    // Animation is switched off before `fill` hands over the data, so the chart goes straight to
    // its final shape and no check for movement is needed.
    chart->setAnimationDuration(0);
    fill(chart);
    layout->addWidget(chart);
    return host;
}

const SnapshotRegistration twoSeries{SnapshotEntry{
    QStringLiteral("widgets-line-chart-two-series"),
    QSize(900, 300),
    [](SnapshotContext &) -> QWidget * {
        return chartCard([](PosLineChart *chart) {
            PosChartSeries sales;
            PosChartSeries purchases;
            // With both ends at zero the purchases get no fill, so the area under the sales stays
            // readable.
            purchases.fillTop = purchases.fillBottom = 0;
            const double a[] = {1200, 0, 0, 3400, 2800, 5100, 4700, 900, 0, 2600};
            const double b[] = {800, 900, 1500, 1200, 2000, 1800, 2500, 2400, 1900, 2100};
            // The count must match the length of both arrays, and the 9 in the pointer position
            // below is this count less one.
            for (int i = 0; i < 10; ++i) {
                const QString day = QDate(2025, 3, 10).addDays(i).toString(Qt::ISODate);
                sales.points.append({day, a[i] * 1000});
                purchases.points.append({day, b[i] * 1000});
            }
            // Cuts month and day out of an ISO date: 2025-03-10 becomes 03-10.
            chart->setTitleText([](int, const QString &label) { return label.mid(5, 5); });
            // Values from a million up are shown in millions with one decimal, smaller ones in
            // whole thousands: 3400000 gives 3.4M, 800000 gives 800K and 0 gives 0K.
            chart->setValueAxis(44, [](double v) -> QString {
                return v >= 1e6 ? QString::number(v / 1e6, 'f', 1) + QLatin1Char('M')
                                : QString::number(v / 1e3, 'f', 0) + QLatin1Char('K');
            });
            chart->setSeries({sales, purchases});
            // The pointer over the fifth day of the first series shows its tooltip.
            QTimer::singleShot(100, chart, [chart] {
                // Read inside the timer, since the plot has its real size only after the window
                // has been laid out.
                const QRectF plot = chart->plotRect();
                // Ten evenly spread points leave nine gaps, so a whole number of ninths falls on a
                // point instead of between two.
                const QPointF at(plot.left() + plot.width() * 5 / 9, plot.top() + 10);
                QMouseEvent move(QEvent::MouseMove,
                                 at,
                                 chart->mapToGlobal(at),
                                 Qt::NoButton,
                                 Qt::NoButton,
                                 Qt::NoModifier);
                // Sent straight to the chart, so the tooltip does not depend on where the real
                // pointer is.
                QCoreApplication::sendEvent(chart, &move);
            });
        });
    },
}};

const SnapshotRegistration yearOfDays{SnapshotEntry{
    QStringLiteral("widgets-line-chart-365"),
    QSize(1600, 400),
    [](SnapshotContext &) -> QWidget * {
        return chartCard([](PosLineChart *chart) {
            QList<PosChartPoint> points;
            // Covers January 1 to December 31. The two waves add at most 0.5 either way, so values
            // stay between 0.6 and 1.8 million, and being computed from the index they are the
            // same in each run.
            for (int i = 0; i < 365; ++i)
                points.append({QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate),
                               1.2e6 * (1 + 0.35 * std::sin(i / 9.0) + 0.15 * std::sin(i / 2.3))});
            chart->setTitleText([](int, const QString &label) { return label.mid(5, 5); });
            chart->setPoints(points);
        });
    },
}};

} // namespace
