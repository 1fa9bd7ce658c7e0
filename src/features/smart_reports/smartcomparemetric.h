#pragma once

#include "shared/widgets/metriccard.h"

#include <QJsonObject>

#include <functional>

enum class SmartMetricValueKind { money, count };

// A figure tile of the smart summary: the `value` of `data` as money or as a count with its
// unit, and below it, when `data` holds a comparison with a change, that change against the
// previous period.
class SmartCompareMetric : public MetricCard
{
    Q_OBJECT

public:
    SmartCompareMetric(const QString &title,
                       const QJsonObject &data,
                       const QString &icon,
                       const QColor &color,
                       int index,
                       SmartMetricValueKind kind = SmartMetricValueKind::money,
                       const QString &unit = QString(),
                       QWidget *parent = nullptr);

    static QString
    valueText(const QJsonObject &data, SmartMetricValueKind kind, const QString &unit);
    // Empty when there is no change to show.
    static QString subtitleText(const QJsonObject &data);
};
