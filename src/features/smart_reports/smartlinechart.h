#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QWidget>

class PosLineChart;

// One series of report points as a line chart: point i at x = i and y = its value under
// `valueKey`, a curved 3 px line without dots over an area at 12 %, compact value labels at the
// left and a date under about every sixth of the points. Without points, a 180 px area that
// says there is nothing to draw.
class SmartLineChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 220;
    static constexpr int emptyHeight = 180;
    static inline const QString emptyText = QStringLiteral("لا توجد بيانات للرسم");

    SmartLineChart(const QList<QJsonObject> &points,
                   const QString &valueKey,
                   const QColor &color,
                   QWidget *parent = nullptr);

    // A number as it is, a text without its commas as a number, anything else 0.
    static double pointValue(const QJsonObject &point, const QString &valueKey);
    // (number of points) / 6, held between 1 and 30.
    static qreal labelInterval(int count);
    // A date of 10 characters or more loses its first five ("2024-03-15" shows "03-15").
    static QString dateLabel(const QString &date);
    // The short English form of the value axis: 950, 1.2K, 3.4M.
    static QString compactNumber(double value);

private:
    PosLineChart *m_chart = nullptr;
};
