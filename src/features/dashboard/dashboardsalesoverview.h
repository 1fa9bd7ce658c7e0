#pragma once

#include "features/dashboard/dashboardfigures.h"
#include "features/dashboard/dashboardpanel.h"

#include <QList>

class DashboardTile;
class DashboardTileGrid;
class PosChip;
class PosLineChart;
class QLabel;

// "نظرة عامة على المبيعات": the period chips, the caption, the sales chart of the chosen
// period and the week's four mini statistics. Choosing a chip only asks the page to redraw
// with that period; nothing is requested.
class DashboardSalesOverview : public DashboardPanel
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 200;

    explicit DashboardSalesOverview(QWidget *parent = nullptr);

    void showFigures(const DashboardFigures &figures, DashboardPeriod period);

    QString caption() const;
    PosChip *chip(DashboardPeriod period) const;
    const QList<DashboardChartPoint> &points() const { return m_points; }
    QList<DashboardTile *> miniStats() const;

    // The title under a chart point: dates keep their month and day, hours only every third.
    static QString titleFor(DashboardPeriod period, int index, const QString &label);

signals:
    void periodChosen(DashboardPeriod period);

private:
    QList<PosChip *> m_chips;
    QLabel *m_caption;
    PosLineChart *m_chart;
    DashboardTileGrid *m_stats;
    QList<DashboardChartPoint> m_points;
    DashboardPeriod m_period = DashboardPeriod::week;
};
