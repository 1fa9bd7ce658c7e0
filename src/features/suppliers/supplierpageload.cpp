/*
 * Runs a page's requests as a chain and sets up its spinner page and failure label. run() packs
 * the steps and both endings into one shared record; runFrom() starts one step and, from its
 * answer, calls itself with the next index.
 */
#include "features/suppliers/supplierpageload.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "state/branchprovider.h"

#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace SupplierPageLoad {

namespace {

// The pending callbacks keep this record alive through their shared pointers. The slot is only
// pointed to, so it must outlive the load.
struct Chain
{
    PosCallSlot *load;
    QList<Step> steps;
    std::function<void()> done;
    std::function<void(const QString &)> failed;
};

void runFrom(const std::shared_ptr<const Chain> &chain, qsizetype index)
{
    // An empty list ends here too: `done` then runs before run() returns.
    if (index == chain->steps.size()) {
        chain->done();
        return;
    }
    chain->load->start(chain->steps.at(index).ask())
        .then(
            PosAccept::asIs(),
            [chain, index](const QJsonObject &answer) {
                // `take` may be empty. It runs before the next `ask`, so a later request can use
                // what an earlier answer stored.
                if (const auto &take = chain->steps.at(index).take)
                    take(answer);
                runFrom(chain, index + 1);
            },
            [chain](const PosApiError &error) {
                chain->failed(BranchProvider::friendlyError(error));
            });
}

} // namespace

void run(PosCallSlot &load,
         QList<Step> steps,
         std::function<void()> done,
         std::function<void(const QString &)> failed)
{
    runFrom(std::make_shared<const Chain>(
                Chain{&load, std::move(steps), std::move(done), std::move(failed)}),
            0);
}

QWidget *spinnerPage(PosSpinner *spinner)
{
    spinner->setFixedSize(32, 32);
    return new PosSpinnerPage(spinner);
}

void setUpErrorLabel(QLabel *label, const QString &objectName)
{
    label->setObjectName(objectName);
    label->setProperty("posVariant", QStringLiteral("error"));
    label->setFont(PosTheme::font(14, QFont::Bold));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
}

} // namespace SupplierPageLoad
