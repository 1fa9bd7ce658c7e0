/*
 * Registers snapshots of the stock screens: pending receipts, one invoice's receipt, transfers and
 * the stocktake. Each builder sets the fake server replies it needs, signs in, then returns a new
 * screen; the replies come first so that no request goes out before them. The check answers an
 * empty string when the screen can be grabbed, or the reason it can't yet. Three checks also do
 * the typing: they enter values on one look, return a reason, and pass on a later look that finds
 * the values in place.
 */
#include "posfind.h"
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/stock/createtransferdialog.h"
#include "features/stock/inventorycountscreen.h"
#include "features/stock/pendingreceivingscreen.h"
#include "features/stock/receiptlinesmodel.h"
#include "features/stock/receiveshipmentscreen.h"
#include "features/stock/stocktakemodel.h"
#include "features/stock/stocktransfersscreen.h"
#include "features/stock/transferproductsmodel.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QWidget>

#include <functional>

namespace {

// Handles events in slices of up to 10 ms until the condition holds or ms milliseconds have gone
// by. Events have to run here, or the replies being waited for would stay queued. A timeout is no
// error: the condition is tested once more and its value returned.
bool waitFor(const std::function<bool()> &condition, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Signs the demo owner (or cashier) in and waits for the branch scope.
void signIn(SnapshotContext &context, bool administrator = true)
{
    AuthProvider *auth = context.registry->auth();
    // Each step builds on the one before: login once the provider is ready, branches once someone
    // is signed in. After a timeout the next step runs all the same.
    waitFor([auth] { return auth->ready(); });
    auth->loginWithPinRole(administrator ? QStringLiteral("0852") : QStringLiteral("1234"),
                           administrator ? QStringLiteral("admin") : QStringLiteral("cashier"));
    waitFor([auth] { return auth->isSignedIn(); });
    BranchProvider *scope = context.registry->branches();
    waitFor([scope] { return scope->loaded() && !scope->loading(); });
}

// Finds the screen whether the window is the screen itself, as the builders here return it, or
// holds it somewhere below. Null if neither.
template<typename Screen>
Screen *screenIn(QWidget *window)
{
    auto *screen = qobject_cast<Screen *>(window);
    return screen ? screen : window->findChild<Screen *>();
}

const SnapshotRegistration pending{SnapshotEntry{
    QStringLiteral("stock-pending"),
    QSize(1000, 640),
    [](SnapshotContext &context) -> QWidget * {
        signIn(context);
        return new PendingReceivingScreen(context.registry->api(), context.registry->branches());
    },
    600,
    [](QWidget *window) {
        auto *screen = screenIn<PendingReceivingScreen>(window);
        return screen && screen->rows().size() == 4 ? QString() : QStringLiteral("rows not shown");
    },
}};

const SnapshotRegistration pendingEmpty{SnapshotEntry{
    QStringLiteral("stock-pending-empty"),
    QSize(1000, 640),
    [](SnapshotContext &context) -> QWidget * {
        // A successful answer with no items, so the screen takes its empty state rather than an
        // error.
        context.server->on("GET",
                           QStringLiteral("purchase-invoices/pending"),
                           FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray()}}));
        signIn(context);
        return new PendingReceivingScreen(context.registry->api(), context.registry->branches());
    },
    900,
    [](QWidget *window) {
        auto *screen = screenIn<PendingReceivingScreen>(window);
        return screen && screen->isEmptyShown() ? QString()
                                                : QStringLiteral("empty state not shown");
    },
}};

// The receipt of the demo's six-line invoice, with three entries refused under their fields.
const SnapshotRegistration receiptErrors{SnapshotEntry{
    QStringLiteral("stock-receipt-errors"),
    QSize(1280, 720),
    [](SnapshotContext &context) -> QWidget * {
        signIn(context);
        return new ReceiveShipmentScreen(
            context.registry->api(), context.registry->branches(), 502);
    },
    600,
    [](QWidget *window) {
        auto *screen = screenIn<ReceiveShipmentScreen>(window);
        if (!screen || screen->state() != ReceiveShipmentScreen::State::ready)
            return QStringLiteral("invoice not loaded");
        ReceiptLinesModel *model = screen->model();
        // The error on row 1 marks whether the entries were already made. The first look finds
        // none, types and submits; a later look finds it and passes without typing again. The
        // check therefore depends on -3 being refused as a received quantity.
        if (model->lines().at(1).error[ReceiptLine::received].isEmpty()) {
            model->setField(0, ReceiptLine::received, QStringLiteral("1,200"));
            model->setField(1, ReceiptLine::received, QStringLiteral("-3"));
            model->setField(2, ReceiptLine::factor, QStringLiteral("ع"));
            model->setField(3, ReceiptLine::damaged, QStringLiteral("2"));
            screen->submit();
            // Grabbed at the next look, once the errors are painted.
            return QStringLiteral("errors just shown");
        }
        return QString();
    },
}};

const SnapshotRegistration receiptBusy{SnapshotEntry{
    QStringLiteral("stock-receipt-busy"),
    QSize(1280, 720),
    [](SnapshotContext &context) -> QWidget * {
        // The submit's reply hangs, which keeps the screen busy for the grab. The 502 in the route
        // is the invoice the screen below is opened with, and the two must match.
        context.server->on(
            "POST", QStringLiteral("purchase-invoices/502/receive"), FakeReply::hang());
        signIn(context);
        return new ReceiveShipmentScreen(
            context.registry->api(), context.registry->branches(), 502);
    },
    600,
    [](QWidget *window) {
        auto *screen = screenIn<ReceiveShipmentScreen>(window);
        if (!screen || screen->state() != ReceiveShipmentScreen::State::ready)
            return QStringLiteral("invoice not loaded");
        // Submits once only: a look that finds the screen busy leaves it alone.
        if (!screen->isBusy())
            screen->submit();
        return screen->isBusy() ? QString() : QStringLiteral("not busy");
    },
}};

// One entry for either role. The flag is captured by value, since the builder runs after this
// function has returned. Both roles must end up with five transfers for the check to pass.
SnapshotEntry transfers(const char *name, bool administrator)
{
    return SnapshotEntry{
        QString::fromLatin1(name),
        QSize(1000, 900),
        [administrator](SnapshotContext &context) -> QWidget * {
            signIn(context, administrator);
            return new StockTransfersScreen(
                context.registry->api(), context.registry->auth(), context.registry->branches());
        },
        600,
        [](QWidget *window) {
            auto *screen = screenIn<StockTransfersScreen>(window);
            return screen && screen->transfers().size() == 5
                       ? QString()
                       : QStringLiteral("transfers not shown");
        },
    };
}
const SnapshotRegistration transfersAdmin{transfers("stock-transfers-admin", true)};
const SnapshotRegistration transfersCashier{transfers("stock-transfers-cashier", false)};

const SnapshotRegistration transferDialog{SnapshotEntry{
    QStringLiteral("stock-transfer-dialog"),
    QSize(1100, 860),
    [](SnapshotContext &context) -> QWidget * {
        signIn(context);
        auto *screen = new StockTransfersScreen(
            context.registry->api(), context.registry->auth(), context.registry->branches());
        screen->create();
        return screen;
    },
    900,
    [](QWidget *window) {
        auto *dialog = window->findChild<CreateTransferDialog *>();
        // At least three rows, because row 2 is chosen below. The null test must come first, as
        // the model is looked up inside the dialog.
        if (!dialog || dialog->isLoading()
            || PosFind::child<TransferProductsModel>(dialog, "transferProductsModel")->rowCount()
                   < 3)
            return QStringLiteral("products not loaded");
        TransferProductsModel *products
            = PosFind::child<TransferProductsModel>(dialog, "transferProductsModel");
        // No selection means this is the first look. Rows 0 and 2 are then chosen with row 1 left
        // out, and only row 2 gets a typed quantity, 4.
        if (products->selectedCount() == 0) {
            products->setSelected(0, true);
            products->setSelected(2, true);
            products->setData(products->index(2, TransferProductsModel::quantityColumn),
                              QStringLiteral("4"));
            return QStringLiteral("rows just chosen");
        }
        return QString();
    },
}};

const SnapshotRegistration stocktake{SnapshotEntry{
    QStringLiteral("stock-stocktake"),
    QSize(1000, 720),
    [](SnapshotContext &context) -> QWidget * {
        signIn(context);
        return new InventoryCountScreen(context.registry->api());
    },
    600,
    [](QWidget *window) {
        auto *screen = screenIn<InventoryCountScreen>(window);
        // Rows 1 to 3 are typed into, so four rows are needed; row 0 stays as loaded.
        if (!screen || screen->isLoading() || screen->model()->rowCount() < 4)
            return QStringLiteral("products not loaded");
        StocktakeModel *model = screen->model();
        const QModelIndex more = model->index(1, StocktakeModel::countColumn);
        // Row 1 reading 50 is the mark that the counts are in. The text is looked up by the row's
        // id, while the typing goes by model index. Row 3 gets a word instead of digits, for a
        // count that isn't a number.
        if (model->countText(model->idAt(1)) != QStringLiteral("50")) {
            model->setData(more, QStringLiteral("50"));
            model->setData(model->index(2, StocktakeModel::countColumn), QStringLiteral("60"));
            model->setData(model->index(3, StocktakeModel::countColumn), QStringLiteral("خمسة"));
            return QStringLiteral("counts just typed");
        }
        return QString();
    },
}};

const SnapshotRegistration stocktakeEmpty{SnapshotEntry{
    QStringLiteral("stock-stocktake-empty"),
    QSize(1000, 720),
    [](SnapshotContext &context) -> QWidget * {
        // The list stays empty because its request fails with a 500.
        context.server->on(
            "GET", QStringLiteral("inventory"), FakeReply::error(500, QStringLiteral("تعطل")));
        signIn(context);
        return new InventoryCountScreen(context.registry->api());
    },
    600,
    [](QWidget *window) {
        auto *screen = screenIn<InventoryCountScreen>(window);
        // Any end of loading passes, since a failed request brings no rows to count.
        return screen && !screen->isLoading() ? QString() : QStringLiteral("still loading");
    },
}};

} // namespace
