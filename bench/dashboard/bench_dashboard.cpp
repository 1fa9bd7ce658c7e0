// What the home dashboard costs the event loop:
//   chart   the sales chart of 365 points at 1600 × 400 painted into an image: once with its
//           paths already built ("warm"), once right after new data, so the curve, the area
//           and the thinned titles are built in the same pass ("cold");
//   page    the whole page at 1600 × 1000, from the decoded dashboard answer handed over
//           (the spinner shown before) to the page laid out and painted.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/dashboard/bench_dashboard [runs]
#include "benchapp.h"
#include "benchfigure.h"
#include "benchloop.h"
#include "demobench.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "features/dashboard/dashboardscreen.h"
#include "shared/widgets/poslinechart.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QTextStream>

#include <cmath>

namespace {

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
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_dashboard"));
    const int runs = BenchApp::runs(argc, argv, 200);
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
        BenchFigure warm;
        BenchFigure cold;
        for (int i = 0; i < runs + 10; ++i) {
            image.fill(Qt::white);
            timer.start();
            chart.render(&image);
            if (i >= 10)
                warm.add(timer);
        }
        const QList<PosChartPoint> other = yearOfDays(40);
        for (int i = 0; i < runs + 10; ++i) {
            series.points = i % 2 ? other : yearOfDays(0);
            chart.setSeries({series});
            image.fill(Qt::white);
            timer.start();
            chart.render(&image);
            if (i >= 10)
                cold.add(timer);
        }
        out << "titles shown under 365 points: " << chart.shownTitles().size() << "\n";
        warm.print(out,
                   QStringLiteral("chart, 365 points at 1600 x 400, warm paint"),
                   QStringLiteral("< 4 ms"));
        cold.print(out,
                   QStringLiteral("chart, 365 points at 1600 x 400, new data then paint"),
                   QStringLiteral("< 4 ms"));
    }

    // 2. The whole page.
    DemoBench bench;
    DemoSignIn owner;
    owner.role = QStringLiteral("admin");
    owner.permissions = DemoBench::permissions(true);
    if (!bench.signIn(owner))
        return 1;

    DashboardScreen screen(bench.registry.get());
    screen.resize(1600, 1000);
    screen.show();
    if (!BenchLoop::waitFor([&screen] { return screen.view() == DashboardScreen::View::shown; }))
        return 1;
    BenchLoop::drain();

    // Two answers in turn, so every pass draws changed figures; the requests of the loads
    // below hang, the answer is handed over as the network layer would.
    QJsonObject week = DemoBackOffice::dashboardData();
    QJsonObject other = week;
    other.insert(QStringLiteral("today_sales"), 2265000);
    other.insert(QStringLiteral("recent_sales"), QJsonArray());
    const QJsonObject answers[]
        = {QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("data"), week}},
           QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("data"), other}}};
    bench.server.on("GET", QStringLiteral("dashboard"), FakeReply::hang());
    BenchFigure page;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        screen.load();
        BenchLoop::drain(); // the spinner is up
        timer.start();
        screen.applyAnswer(answers[i % 2]);
        BenchLoop::drain();
        page.add(timer);
    }
    page.print(out,
               QStringLiteral("page, decoded answer to the whole page painted (1600 x 1000)"),
               QStringLiteral("< 30 ms"));
    bench.server.closeAllConnections();
    return 0;
}
