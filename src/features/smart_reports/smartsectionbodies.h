#pragma once

#include "state/smartreportsprovider.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;

// The bodies of the smart reports page, one per section, each a vertically scrolling column
// drawn from the section's map (an empty map when there is none). They keep nothing: the page
// builds one anew when the data under it changed.
namespace SmartSectionBodies {

struct Actions
{
    const QObject *context = nullptr;
    std::function<void(SmartReportSection)> openSection;
    std::function<void(const QJsonObject &alert)> openAlert;
};

// The summary: six compare tiles and the stock-alert tile, a slot for the AI card (returned in
// `aiSlot`, an empty column the page fills), and the alerts.
QWidget *summary(const QJsonObject &overview,
                 const std::optional<QJsonObject> &alerts,
                 const Actions &actions,
                 QWidget **aiSlot);
QWidget *sales(const QJsonObject &data);
QWidget *profit(const QJsonObject &data);
QWidget *inventory(const QJsonObject &data);
QWidget *customers(const QJsonObject &data);
QWidget *purchases(const QJsonObject &data);
QWidget *branches(const QJsonObject &data);

// The alerts the summary lists: those of the alerts answer when there is one, else the
// overview's preview; only objects count.
QList<QJsonObject> alertList(const QJsonObject &overview, const std::optional<QJsonObject> &alerts);
// The objects of a list value.
QList<QJsonObject> objects(const QJsonValue &value);
// The text of a branch comparison line's first column: "name (code)".
QString branchLabel(const QJsonObject &row);

} // namespace SmartSectionBodies
