/*
 * Turns one JSON figure into the two texts of a metric card. Both come from static functions that
 * read only their arguments, so the constructor can format the value while it is still calling the
 * base class and set the subtitle once the base exists.
 */
#include "features/smart_reports/smartcomparemetric.h"

#include "features/smart_reports/smartlabels.h"

#include "core/utils/postext.h"

SmartCompareMetric::SmartCompareMetric(const QString &title,
                                       const QJsonObject &data,
                                       const QString &icon,
                                       const QColor &color,
                                       int index,
                                       SmartMetricValueKind kind,
                                       const QString &unit,
                                       QWidget *parent)
    : MetricCard(title, valueText(data, kind, unit), icon, color, index, parent)
{
    setSubtitle(subtitleText(data));
}

QString SmartCompareMetric::valueText(const QJsonObject &data,
                                      SmartMetricValueKind kind,
                                      const QString &unit)
{
    const QJsonValue value = data.value(QStringLiteral("value"));
    return kind == SmartMetricValueKind::count ? smartCountLabel(value, unit)
                                               : smartMoneyLabel(value);
}

QString SmartCompareMetric::subtitleText(const QJsonObject &data)
{
    const QJsonValue comparison = data.value(QStringLiteral("comparison"));
    // A missing key reads as undefined, so it ends here like a null or a bare number.
    if (!comparison.isObject())
        return {};
    const QJsonValue change = comparison.toObject().value(QStringLiteral("change_percentage"));
    // A change of 0 is still a change and gets its line; only a missing or null one leaves the
    // subtitle empty.
    if (change.isUndefined() || change.isNull())
        return {};
    // Isolated, so a leading minus stays with its number in the Arabic line.
    return posIsolateLtr(smartPctLabel(change)) + QStringLiteral(" مقارنة بالفترة السابقة");
}
