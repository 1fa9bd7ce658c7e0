#pragma once

#include "core/api/poscall.h"
#include "core/api/poscallslot.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class PosSpinner;
class QLabel;
class QWidget;

// How the supplier pages (the hub, a supplier's account, the reports tab) load and show their
// loading: answers asked one after the other, a spinner page, a line for the failure.
namespace SupplierPageLoad {

// One request of a load and what is done with its answer.
struct Step
{
    std::function<PosCall<QJsonObject>()> ask;
    std::function<void(const QJsonObject &)> take;
};

// Asks the steps in order, each once the one before has answered, and then runs `done`; the
// first failure ends the load with its Arabic text. Each request is held in `load`, the page's
// slot: a newer start there drops the rest of this load.
void run(PosCallSlot &load,
         QList<Step> steps,
         std::function<void()> done,
         std::function<void(const QString &)> failed);

// The page shown while a page loads: `spinner`, made 32 px, in its middle.
QWidget *spinnerPage(PosSpinner *spinner);
// The failure line that stands in for a page's body: bold, red, centred, wrapped.
void setUpErrorLabel(QLabel *label, const QString &objectName);

} // namespace SupplierPageLoad
