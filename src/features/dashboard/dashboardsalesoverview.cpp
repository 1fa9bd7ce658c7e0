/*
 * Builds the chips, caption, chart and four tiles once, then refills them in place on each
 * showFigures() call. A click on a chip emits periodChosen, and the new figures appear when the
 * owner answers with showFigures() for that period. Chips are found by position, so m_chips must
 * stay in the order of kPeriods. The chart's tooltip reads m_points, which therefore has to
 * describe the same points as the series on show.
 */
#include "features/dashboard/dashboardsalesoverview.h"

#include "core/theme/postheme.h"
#include "features/dashboard/dashboardtile.h"
#include "features/dashboard/dashboardtilegrid.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/poslinechart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

struct PeriodChip
{
    const char *label;
    DashboardPeriod period;
};

// Chip i in m_chips belongs to entry i here; showFigures() and chip() both rely on that. The
// labels are narrow UTF-8 strings, hence the fromUtf8() where the chips are made.
const PeriodChip kPeriods[] = {
    {"اليوم", DashboardPeriod::today},
    {"أسبوع", DashboardPeriod::week},
    {"شهر", DashboardPeriod::month},
    {"سنة", DashboardPeriod::year},
};

} // namespace

DashboardSalesOverview::DashboardSalesOverview(QWidget *parent)
    : DashboardPanel(QStringLiteral("نظرة عامة على المبيعات"), parent)
    , m_caption(new QLabel(this))
    , m_chart(new PosLineChart(this))
    , m_stats(new DashboardTileGrid(10, this))
{
    m_chart->setObjectName(QStringLiteral("dashboardSalesChart"));
    auto *chips = new QWidget(this);
    auto *row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const PeriodChip &entry : kPeriods) {
        auto *chip = new PosChip(QString::fromUtf8(entry.label), chips);
        chip->setCheckable(true);
        chip->setFixedHeight(32);
        chip->setFont(PosTheme::font(12, QFont::Bold));
        const DashboardPeriod period = entry.period;
        connect(chip, &PosChip::clicked, this, [this, period] { emit periodChosen(period); });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    setTrailing(chips);

    m_caption->setFont(PosTheme::font(12));
    m_caption->setProperty("posVariant", QStringLiteral("muted"));
    body()->addWidget(m_caption);

    m_chart->setFixedHeight(chartHeight);
    m_chart->setSmoothness(0.28);
    m_chart->setDotsUpTo(12);
    m_chart->setMaxXSpan(100);
    m_chart->setHeadroom(1.25);
    m_chart->setTitleSpace(28);
    m_chart->setEmptyText(QStringLiteral("لا توجد مبيعات بعد"),
                          PosLineChart::EmptyWhen::nothingAboveZero);
    // Runs later, when the chart asks for a tooltip, and reads m_points as it is then. An index
    // outside the list gets a default point instead of reading past the end.
    m_chart->setTooltipText([this](int, int index) {
        const bool known = index >= 0 && index < m_points.size();
        const DashboardChartPoint point = known ? m_points[index] : DashboardChartPoint{};
        // Both values go into one arg() call, so a percent sign followed by a digit in the first
        // value is not taken for a placeholder.
        return QStringLiteral("%1\n%2 فاتورة")
            .arg(DashboardFigures::money(point.total), QString::number(point.orders));
    });
    body()->addWidget(m_chart);

    QList<QWidget *> stats;
    for (int i = 0; i < 4; ++i)
        stats.append(new DashboardTile(DashboardTile::Kind::miniStat));
    m_stats->setTiles(stats);
    m_stats->setColumns(4);
    body()->addWidget(m_stats);
}

// For today, indexes 0, 3, 6 and so on keep a title and the rest get an empty one. A label of ten
// or more characters is cut to characters 5 to 9, so YYYY-MM-DD becomes MM-DD, while a short one
// such as 14:00 stays whole.
QString DashboardSalesOverview::titleFor(DashboardPeriod period, int index, const QString &label)
{
    if (period == DashboardPeriod::today && index % 3 != 0)
        return {};
    return label.size() >= 10 ? label.mid(5, 5) : label;
}

void DashboardSalesOverview::showFigures(const DashboardFigures &figures, DashboardPeriod period)
{
    m_period = period;
    // A checkable chip toggles itself when clicked, so every chip is set from the period here;
    // that leaves one checked even after a click on the active one.
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(kPeriods[i].period == period);
    m_caption->setText(DashboardFigures::caption(period));

    m_points = figures.chartPoints(period);
    QList<PosChartPoint> points;
    points.reserve(m_points.size());
    for (const DashboardChartPoint &point : std::as_const(m_points))
        points.append({point.label, point.total});
    PosChartSeries series;
    series.points = points;
    series.color = PosTheme::colors().accent;
    series.lineWidth = 3.5;
    series.fillTop = 0.28;
    series.fillBottom = 0.02;
    // The period is captured by value, so the titles keep the rule of the period these points were
    // taken for.
    m_chart->setTitleText(
        [period](int index, const QString &label) { return titleFor(period, index, label); });
    m_chart->setSeries({series});

    const QList<DashboardMiniStat> stats = figures.miniStats();
    // Stops at the shorter list; a tile without a statistic keeps what it showed before. The cast
    // holds because the constructor puts only DashboardTile objects in this grid.
    for (qsizetype i = 0; i < stats.size() && i < m_stats->tiles().size(); ++i)
        static_cast<DashboardTile *>(m_stats->tiles()[i])->setMiniStat(stats[i]);
}

QString DashboardSalesOverview::caption() const
{
    return m_caption->text();
}

// Null when no chip stands for the period.
PosChip *DashboardSalesOverview::chip(DashboardPeriod period) const
{
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        if (kPeriods[i].period == period)
            return m_chips[i];
    }
    return nullptr;
}

QList<DashboardTile *> DashboardSalesOverview::miniStats() const
{
    QList<DashboardTile *> out;
    for (QWidget *tile : m_stats->tiles())
        out.append(static_cast<DashboardTile *>(tile));
    return out;
}
