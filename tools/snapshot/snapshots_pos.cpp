/*
 * Builds checkout pages in named states for the snapshot tool. Each entry holds a lambda that
 * signs a cashier in and opens a PosScreen through checkout(), then hands the screen to an
 * optional prepare step that fills the cart, searches or switches the quick list. The order
 * matters: product() looks rows up in the quick list, so checkout() waits for that list before a
 * prepare step runs. Steps that depend on replies block in waitFor(), which keeps the event loop
 * turning meanwhile.
 */
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "features/pos/posproductoffer.h"
#include "features/pos/posscreen.h"
#include "features/pos/posscreenstate.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace {

// Polls the condition while running the event loop, so replies and timers can make it true
// although the caller is blocked. It gives up after `ms` and returns false; the callers below go
// on regardless, so a timeout yields a snapshot of whatever state was reached.
bool waitFor(const std::function<bool()> &condition, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Tested once more, so a condition met by the last round of events counts even if the time has
    // run out.
    return condition();
}

// The demo cashier signed in and the checkout page with its quick lists loaded.
PosScreen *checkout(SnapshotContext &context)
{
    AuthProvider *auth = context.registry->auth();
    // The login is sent once the provider reports ready, and the screen is made once the sign-in
    // has gone through.
    waitFor([auth] { return auth->ready(); });
    auth->loginWithPinRole(QStringLiteral("1234"), QStringLiteral("cashier"));
    waitFor([auth] { return auth->isSignedIn(); });
    auto *screen = new PosScreen(context.registry, context.registry->offlineSync());
    screen->show();
    waitFor([screen] { return !screen->state()->quickProducts().isEmpty(); });
    return screen;
}

// Searches the quick list, not the whole catalogue, and gives an empty object when the id is not
// in it.
QJsonObject product(const PosScreen *screen, qint64 id)
{
    for (const QJsonObject &row : screen->state()->quickProducts()) {
        if (row.value(QLatin1String("id")).toInteger() == id)
            return row;
    }
    return {};
}

void addLine(PosScreen *screen, qint64 id, const char *unit, double qty)
{
    const std::optional<PosProductOffer> offer = PosProductOffer::fromRow(product(screen, id));
    // A row that yields no offer adds nothing, so the cart simply ends up one line shorter.
    if (!offer)
        return;
    // The offer fills in the line for the chosen unit; the quantity is then overwritten before the
    // line enters the cart.
    PosCartLine line = offer->lineFor(QString::fromLatin1(unit));
    line.qty = qty;
    screen->state()->addLine(line);
}

// Three lines in three units: strips with a profit, a carton, a packet without barcode or cost.
void fillCart(PosScreen *screen)
{
    addLine(screen, 102, PosSaleUnit::base, 2);
    addLine(screen, 103, PosSaleUnit::carton, 1);
    addLine(screen, 105, PosSaleUnit::storage, 3);
}

SnapshotEntry
entry(const char *name, QSize size, std::function<void(PosScreen *)> prepare, int settleMs = 600)
{
    return SnapshotEntry{
        QString::fromLatin1(name),
        size,
        [prepare](SnapshotContext &context) -> QWidget * {
            PosScreen *screen = checkout(context);
            // The empty-checkout entry passes no step, and calling an empty std::function would
            // throw.
            if (prepare)
                prepare(screen);
            return screen;
        },
        settleMs,
    };
}

const QSize standard(1440, 900);

const SnapshotRegistration empty{entry("checkout-empty", standard, {})};

const SnapshotRegistration cart{entry("checkout-cart", standard, fillCart)};

// Setting the text and starting the search are separate calls; the wait then holds the entry until
// there are results to draw.
const SnapshotRegistration search{entry("checkout-search", standard, [](PosScreen *screen) {
    fillCart(screen);
    screen->state()->setSearchText(QStringLiteral("ملغ"));
    screen->searchProducts(QStringLiteral("ملغ"));
    waitFor([screen] { return !screen->state()->searchResults().isEmpty(); });
})};

// Goes through the screen's own addProduct() without naming a unit, where the addLine() helper
// above picks one itself.
const SnapshotRegistration unitDialog{
    entry("checkout-sale-unit-dialog", standard, [](PosScreen *screen) {
        screen->addProduct(product(screen, 104));
    })};

// The ids are written straight into the state, so no sale has to be made first.
const SnapshotRegistration railRecent{
    entry("checkout-rail-recent", standard, [](PosScreen *screen) {
        screen->state()->setRecentSoldIds({107, 110, 101});
        screen->state()->setQuickCategory(PosScreenState::categoryRecent());
    })};

const SnapshotRegistration railPinned{
    entry("checkout-rail-pinned", standard, [](PosScreen *screen) {
        screen->state()->setPinnedIds({111, 103});
        screen->state()->setQuickCategory(PosScreenState::categoryPinned());
    })};

const SnapshotRegistration railAll{entry("checkout-rail-all", standard, [](PosScreen *screen) {
    screen->state()->setPinnedIds({101});
    screen->state()->setQuickCategory(PosScreenState::categoryAll());
})};

const SnapshotRegistration narrow{entry("checkout-narrow", QSize(1280, 800), fillCart)};

const SnapshotRegistration wideWindow{
    entry("checkout-wide", QSize(1920, 1080), [](PosScreen *screen) {
        fillCart(screen);
        screen->state()->setRecentSearches({QStringLiteral("باراسيتامول"),
                                            QStringLiteral("6291041500213"),
                                            QStringLiteral("فيتامين"),
                                            QStringLiteral("مرهم"),
                                            QStringLiteral("قطرة"),
                                            QStringLiteral("شاش")});
    })};

} // namespace
