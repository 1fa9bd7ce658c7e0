// What the home dashboard costs the event loop:
//   chart   the sales chart of 365 points at 1600 × 400 painted into an image: once with its
//           paths already built ("warm"), once right after new data, so the curve, the area
//           and the thinned titles are built in the same pass ("cold");
//   page    the whole page at 1600 × 1000, from the decoded dashboard answer handed over
//           (the spinner shown before) to the page laid out and painted.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/dashboard/bench_dashboard [runs]
#include "app/posregistry.h"
#include "core/api/tessalapiconfig.h"
#include "core/storage/possession.h"
#include "core/theme/posfonts.h"
#include "core/theme/postheme.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/auth/authprovider.h"
#include "features/dashboard/dashboardscreen.h"
#include "memorycredentialstore.h"
#include "shared/widgets/poslinechart.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

bool waitFor(const std::function<bool()> &condition, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return condition();
}

void drain()
{
    // Twice: a layout pass may post the next update request.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void report(QTextStream &out, const char *name, std::vector<double> costs, const char *goal)
{
    std::sort(costs.begin(), costs.end());
    const auto at = [&costs](double q) {
        return costs[std::min(costs.size() - 1, size_t(q * costs.size()))];
    };
    out << name << ": runs " << costs.size() << ", median " << at(0.5) << " ms, p25 " << at(0.25)
        << " ms, p75 " << at(0.75) << " ms, p95 " << at(0.95) << " ms, min " << costs.front()
        << " ms, worst " << costs.back() << " ms (goal " << goal << ")\n";
}

QList<PosChartPoint> yearOfDays(int shift)
{
    QList<PosChartPoint> points;
    const QDate first(2025, 1, 1);
    for (int i = 0; i < 365; ++i) {
        const double wave = 1.0 + 0.35 * std::sin((i + shift) / 9.0) + 0.15 * std::sin(i / 2.3);
        points.append({first.addDays(i).toString(Qt::ISODate), 1200000 * wave});
    }
    return points;
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("luneth-bench"));
    app.setLayoutDirection(Qt::RightToLeft);
    PosFonts::load();
    PosTheme::apply(app, PosTheme::Mode::light);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    QTextStream out(stdout);

    // 1. The chart alone.
    {
        PosLineChart chart;
        chart.setAnimationDuration(0);
        chart.resize(1600, 400);
        PosChartSeries series;
        series.lineWidth = 3.5;
        series.fillTop = 0.28;
        series.fillBottom = 0.02;
        series.points = yearOfDays(0);
        chart.setTitleText([](int, const QString &label) { return label.mid(5, 5); });
        chart.setSeries({series});
        QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
        QElapsedTimer timer;
        std::vector<double> warm;
        std::vector<double> cold;
        for (int i = 0; i < runs + 10; ++i) {
            image.fill(Qt::white);
            timer.start();
            chart.render(&image);
            if (i >= 10)
                warm.push_back(timer.nsecsElapsed() / 1e6);
        }
        const QList<PosChartPoint> other = yearOfDays(40);
        for (int i = 0; i < runs + 10; ++i) {
            series.points = i % 2 ? other : yearOfDays(0);
            chart.setSeries({series});
            image.fill(Qt::white);
            timer.start();
            chart.render(&image);
            if (i >= 10)
                cold.push_back(timer.nsecsElapsed() / 1e6);
        }
        out << "titles shown under 365 points: " << chart.shownTitles().size() << "\n";
        report(out, "chart, 365 points at 1600 x 400, warm paint", warm, "< 4 ms");
        report(out, "chart, 365 points at 1600 x 400, new data then paint", cold, "< 4 ms");
    }

    // 2. The whole page.
    FakeBackOffice server;
    DemoBackOffice demo(server);
    server.start();
    TessalApiConfig::setHostOverride(server.origin());
    PosSession::setCredentialStoreFactory([] { return std::make_unique<MemoryCredentialStore>(); });
    PosRegistry registry;
    AuthProvider *auth = registry.auth();
    if (!waitFor([auth] { return auth->ready(); }))
        return 1;
    auth->loginWithPinRole(QStringLiteral("0852"), QStringLiteral("admin"));
    if (!waitFor([auth] { return auth->isSignedIn(); }))
        return 1;

    DashboardScreen screen(&registry);
    screen.resize(1600, 1000);
    screen.show();
    if (!waitFor([&screen] { return screen.view() == DashboardScreen::View::shown; }))
        return 1;
    drain();

    // Two answers in turn, so every pass draws changed figures; the requests of the loads
    // below hang, the answer is handed over as the network layer would.
    QJsonObject week = DemoBackOffice::dashboardData();
    QJsonObject other = week;
    other.insert(QStringLiteral("today_sales"), 2265000);
    other.insert(QStringLiteral("recent_sales"), QJsonArray());
    const QJsonObject answers[]
        = {QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("data"), week}},
           QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("data"), other}}};
    server.on("GET", QStringLiteral("dashboard"), FakeReply::hang());
    std::vector<double> page;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        screen.load();
        drain(); // the spinner is up
        timer.start();
        screen.applyAnswer(answers[i % 2]);
        drain();
        page.push_back(timer.nsecsElapsed() / 1e6);
    }
    report(out, "page, decoded answer to the whole page painted (1600 x 1000)", page, "< 30 ms");
    server.closeAllConnections();
    return 0;
}
