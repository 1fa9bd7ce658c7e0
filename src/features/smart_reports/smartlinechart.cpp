/*
 * Draws a list of dated report points as one line, or a muted message when the list is empty. The
 * constructor does all the work: it copies the points into a chart series in the order given, sets
 * up the chart and leaves the wording of both axes to the static helpers. The helpers depend on
 * their arguments alone.
 */
#include "features/smart_reports/smartlinechart.h"

#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "shared/widgets/poslinechart.h"
#include "shared/widgets/postextstyles.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

SmartLineChart::SmartLineChart(const QList<QJsonObject> &points,
                               const QString &valueKey,
                               const QColor &color,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("smartLineChart"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (points.isEmpty()) {
        auto *empty = new QLabel(emptyText);
        empty->setAlignment(Qt::AlignCenter);
        empty->setFont(PosTextStyles::body());
        empty->setProperty("posVariant", QStringLiteral("muted"));
        empty->setFixedHeight(emptyHeight);
        layout->addWidget(empty);
        // m_chart stays null on this path, so code added later has to test it before use.
        return;
    }
    QList<PosChartPoint> shown;
    shown.reserve(points.size());
    for (const QJsonObject &point : points)
        shown.append({posText(point.value(QStringLiteral("date"))).value_or(QString()),
                      pointValue(point, valueKey)});
    PosChartSeries series;
    series.points = shown;
    series.color = color;
    series.lineWidth = 3;
    series.fillTop = 0.12;
    series.fillBottom = 0.12;

    m_chart = new PosLineChart(this);
    m_chart->setObjectName(QStringLiteral("smartLineChartPlot"));
    m_chart->setFixedHeight(chartHeight);
    m_chart->setDotsUpTo(0);
    m_chart->setTitleSpace(22);
    m_chart->setTitlePixelSize(10);
    m_chart->setTitleInterval(labelInterval(int(points.size())));
    m_chart->setTitleText([](int, const QString &label) { return dateLabel(label); });
    m_chart->setValueAxis(44, &SmartLineChart::compactNumber);
    m_chart->setSeries({series});
    layout->addWidget(m_chart);
}

double SmartLineChart::pointValue(const QJsonObject &point, const QString &valueKey)
{
    const double value = posDouble(point.value(valueKey));
    // A value that is not finite is drawn as 0, so the chart is given finite heights only.
    return std::isfinite(value) ? value : 0.0;
}

qreal SmartLineChart::labelInterval(int count)
{
    // 30 points give 5, 3 points give 0.5 raised to 1, and 365 points give about 60.8 held at 30.
    return std::clamp(qreal(count) / 6.0, 1.0, 30.0);
}

QString SmartLineChart::dateLabel(const QString &date)
{
    // Whatever follows the day is kept, so "2024-03-15 10:00" gives "03-15 10:00"; a short text
    // such as "2024-03" is shown whole.
    return date.size() >= 10 ? date.mid(5) : date;
}

QString SmartLineChart::compactNumber(double value)
{
    // The magnitude picks the unit but the signed value is divided, so -2500 gives "-2.5K".
    const double magnitude = std::abs(value);
    const auto shortForm = [value](double unit, QChar suffix) -> QString {
        QString number = QString::number(value / unit, 'f', 1);
        // 3000 is first written "3.0", then shortened to "3K".
        if (number.endsWith(QStringLiteral(".0")))
            number.chop(2);
        return number + suffix;
    };
    // The largest unit is tested first, because a trillion would pass the smaller tests as well.
    if (magnitude >= 1e12)
        return shortForm(1e12, QLatin1Char('T'));
    if (magnitude >= 1e9)
        return shortForm(1e9, QLatin1Char('B'));
    if (magnitude >= 1e6)
        return shortForm(1e6, QLatin1Char('M'));
    if (magnitude >= 1e3)
        return shortForm(1e3, QLatin1Char('K'));
    return QString::number(std::round(value), 'f', 0);
}
