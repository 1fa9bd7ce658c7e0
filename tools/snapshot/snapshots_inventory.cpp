/*
 * Registers scenes of the inventory page: its table, empty, loading and busy bodies, the cashier's
 * view, and the dialogs that open over it. Most builders go through catalogue(), which signs in,
 * creates the screen and turns the event loop until loading ends; withDialog() adds a fixed size
 * and a callback on top of that. Scenes that need an unusual answer script the fake server after
 * sign-in and before the call that sends the request. Several entries also carry a check that
 * inspects the finished widget and returns an empty string when it shows the intended state.
 */
#include "posfind.h"
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/inventory/businesstypedialog.h"
#include "features/inventory/inventoryheader.h"
#include "features/inventory/inventoryscreen.h"
#include "features/inventory/productformdialog.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posnoticedialog.h"
#include "shared/widgets/posscrollcolumn.h"
#include "shared/widgets/posswitch.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// Blocks the caller while keeping Qt alive: each turn handles pending events for up to 10 ms, so
// replies and timers can change what the condition reads. A condition that already holds returns
// at once without handling events. It is tested once more after the loop, so a change made in the
// very last turn still counts, and false means the time ran out.
bool waitFor(const std::function<bool()> &condition, int ms = 4000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Takes the session through three stages in order: stored state ready, user signed in, branches
// loaded. Each stage is waited for before the next one starts, because login and branch loading
// finish through events and not within the call. A wait that times out does not stop the sequence.
void signIn(SnapshotContext &context, bool administrator = true)
{
    AuthProvider *auth = context.registry->auth();
    waitFor([auth] { return auth->ready(); });
    auth->loginWithPinRole(administrator ? QStringLiteral("0852") : QStringLiteral("1234"),
                           administrator ? QStringLiteral("admin") : QStringLiteral("cashier"));
    waitFor([auth] { return auth->isSignedIn(); });
    BranchProvider *scope = context.registry->branches();
    // Both flags are tested, so branches that were loaded once but are being fetched again do not
    // count as ready.
    waitFor([scope] { return scope->loaded() && !scope->loading(); });
}

// The catalogue page as the shell shows it, loaded (and searched when `search` is given).
InventoryScreen *catalogue(SnapshotContext &context, const QString &search = {})
{
    // The session and branches must be in place before the screen is constructed, since it is
    // handed the same registry.
    signIn(context);
    auto *screen = new InventoryScreen(context.registry);
    waitFor([screen] { return !screen->isLoading(); });
    if (!search.isEmpty()) {
        PosFind::child<QLineEdit>(PosFind::child<InventoryHeader>(screen, "inventoryHeader"),
                                  "inventorySearch")
            ->setText(search);
        // The load is started directly after the text is set, so the wait below follows this
        // request and does not depend on how the search box reacts to typing.
        screen->load(1);
        waitFor([screen] { return !screen->isLoading(); });
    }
    return screen;
}

// Returns an empty string for a match and a short reason otherwise, so callers test for emptiness
// and not for true or false. The window may be the screen itself or a parent that holds it, and
// both are tried.
QString bodyIs(QWidget *window, InventoryScreen::Body wanted)
{
    auto *screen = qobject_cast<InventoryScreen *>(window);
    if (!screen)
        screen = window->findChild<InventoryScreen *>();
    if (!screen)
        return QStringLiteral("no inventory screen");
    return screen->body() == wanted ? QString() : QStringLiteral("the body is not the one named");
}

// A catalogue page with a dialog over it.
QWidget *withDialog(SnapshotContext &context, const std::function<void(InventoryScreen *)> &open)
{
    InventoryScreen *screen = catalogue(context);
    // The page gets the entry's 1280 by 800 before the callback runs, so a dialog placed over it
    // is laid out against the final size.
    screen->resize(1280, 800);
    open(screen);
    return screen;
}

// A complete product for the edit form, whose quantities agree with its units: 30 boxes of 3
// strips make the 90 available, and a carton of 20 boxes would hold 60 strips. Keep them in step
// when changing one. Only the auto-pricing flag varies between scenes.
QJsonObject editedProduct(bool autoPricing)
{
    return QJsonObject{{QStringLiteral("id"), 5003},
                       {QStringLiteral("trade_name"), QStringLiteral("أموكسيسيلين 500 ملغ كبسول")},
                       {QStringLiteral("scientific_name"), QStringLiteral("Amoxicillin")},
                       {QStringLiteral("barcode"), QStringLiteral("6281086011045")},
                       {QStringLiteral("sku"), QStringLiteral("PH-00042")},
                       {QStringLiteral("selling_price"), 6000},
                       {QStringLiteral("average_cost"), 1400},
                       {QStringLiteral("available_quantity"), 90},
                       {QStringLiteral("storage_quantity"), 30},
                       {QStringLiteral("min_stock"), 10},
                       {QStringLiteral("storage_unit"), QStringLiteral("علبة")},
                       {QStringLiteral("base_unit"), QStringLiteral("شريط")},
                       {QStringLiteral("carton_unit"), QStringLiteral("كارتون")},
                       {QStringLiteral("units_per_storage"), 3},
                       {QStringLiteral("packs_per_carton"), 20},
                       {QStringLiteral("auto_pricing"), autoPricing},
                       {QStringLiteral("profit_margin"), 15},
                       {QStringLiteral("is_active"), true}};
}

// Scrolls the form to the pricing section once it is laid out.
void showPricing(ProductFormDialog *dialog)
{
    // Scrolling needs real positions, so it waits 600 ms for the layout, which still falls inside
    // the 900 ms of the scene that uses it. The dialog is the timer's context object, so the
    // callback is dropped if the dialog is destroyed first.
    QTimer::singleShot(600, dialog, [dialog] {
        PosFind::child<PosScrollColumn>(dialog, "productFormScroll")
            ->ensureVisible(dialog->field(QStringLiteral("min_stock")));
    });
}

// Opens the form over the screen and returns it still open, so the caller can go on to fill,
// scroll or save it. A product of nullopt gives the form nothing to edit, which is the new-product
// case.
ProductFormDialog *openForm(InventoryScreen *screen,
                            SnapshotContext &context,
                            const std::optional<QJsonObject> &product)
{
    auto *dialog = new ProductFormDialog(
        screen, context.registry->api(), context.registry->images(), product);
    dialog->open();
    return dialog;
}

const SnapshotRegistration page{SnapshotEntry{
    QStringLiteral("inventory-catalogue"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * { return catalogue(context); },
    1200,
    [](QWidget *window) { return bodyIs(window, InventoryScreen::Body::table); },
}};

const SnapshotRegistration searching{SnapshotEntry{
    QStringLiteral("inventory-searching"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        return catalogue(context, QStringLiteral("فيتامين"));
    },
    1200,
    [](QWidget *window) { return bodyIs(window, InventoryScreen::Body::table); },
}};

const SnapshotRegistration empty{SnapshotEntry{
    QStringLiteral("inventory-empty"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        // The text is a name meant to match no product, so the check below expects the empty body
        // where the other search expects the table.
        return catalogue(context, QStringLiteral("لا يوجد هذا الاسم"));
    },
    600,
    [](QWidget *window) { return bodyIs(window, InventoryScreen::Body::empty); },
}};

const SnapshotRegistration loading{SnapshotEntry{
    QStringLiteral("inventory-loading"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        signIn(context);
        // The order matters here: sign-in comes first, then the unanswered reply, then the screen
        // that asks for it. catalogue() is not used because it would wait its full 4000 ms for a
        // load that cannot end.
        context.server->enqueue("GET", QStringLiteral("inventory"), FakeReply::hang());
        return new InventoryScreen(context.registry);
    },
    500,
    [](QWidget *window) { return bodyIs(window, InventoryScreen::Body::loading); },
}};

const SnapshotRegistration busy{SnapshotEntry{
    QStringLiteral("inventory-busy"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        // The page is fully loaded first, so the busy state is drawn over a filled table and not
        // over a loading one.
        InventoryScreen *screen = catalogue(context);
        // A template download that does not answer holds the page busy.
        context.server->enqueue(
            "GET", QStringLiteral("inventory/import-template"), FakeReply::hang());
        screen->downloadTemplate();
        return screen;
    },
    900,
    [](QWidget *window) {
        auto *screen = qobject_cast<InventoryScreen *>(window);
        return screen && screen->isBusy() ? QString() : QStringLiteral("not busy");
    },
}};

const SnapshotRegistration cashier{SnapshotEntry{
    QStringLiteral("inventory-catalogue-readonly"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        // Signs in as a cashier and returns the screen without waiting for it, so the page does
        // its loading during the entry's longer 1500 ms.
        signIn(context, false);
        return new InventoryScreen(context.registry);
    },
    1500,
}};

const SnapshotRegistration businessType{SnapshotEntry{
    QStringLiteral("inventory-business-type"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        // Here the dialog is opened by a direct call; in the next scene the server's answer is
        // what asks for it.
        return withDialog(context,
                          [](InventoryScreen *screen) { screen->showBusinessTypeDialog(false); });
    },
    900,
}};

const SnapshotRegistration businessTypeForced{SnapshotEntry{
    QStringLiteral("inventory-business-type-required"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        signIn(context);
        QJsonObject data{{QStringLiteral("items"), QJsonArray()},
                         {QStringLiteral("requires_business_type"), true},
                         {QStringLiteral("pharmacy"), QJsonObject{{QStringLiteral("id"), 12}}}};
        // Set after sign-in and before the screen exists, so the page's own request receives the
        // answer that requires a business type.
        context.server->on("GET", QStringLiteral("inventory"), FakeReply::ok(data));
        return new InventoryScreen(context.registry);
    },
    1200,
}};

const SnapshotRegistration formNew{SnapshotEntry{
    QStringLiteral("inventory-form-new"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        return withDialog(context, [&context](InventoryScreen *screen) {
            ProductFormDialog *dialog = openForm(screen, context, std::nullopt);
            dialog->field(QStringLiteral("trade_name"))
                ->lineEdit()
                ->setText(QStringLiteral("شراب السعال للأطفال 120 مل"));
            dialog->field(QStringLiteral("average_cost"))
                ->lineEdit()
                ->setText(QStringLiteral("333"));
        });
    },
    900,
}};

const SnapshotRegistration formErrors{SnapshotEntry{
    QStringLiteral("inventory-form-new-errors"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        return withDialog(context, [&context](InventoryScreen *screen) {
            ProductFormDialog *dialog = openForm(screen, context, std::nullopt);
            // click() flips the switch instead of setting a value, so the pricing mode in the
            // picture depends on the state in which the form starts.
            PosFind::child<PosSwitch>(dialog, "productAutoPricing")->click();
            // Zero packs per carton is entered while the trade name stays empty, so one save() has
            // several fields to judge.
            dialog->field(QStringLiteral("packs_per_carton"))
                ->lineEdit()
                ->setText(QStringLiteral("0"));
            dialog->save();
        });
    },
    900,
}};

const SnapshotRegistration formEdit{SnapshotEntry{
    QStringLiteral("inventory-form-edit"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        return withDialog(context, [&context](InventoryScreen *screen) {
            showPricing(openForm(screen, context, editedProduct(false)));
        });
    },
    900,
}};

const SnapshotRegistration formFailure{SnapshotEntry{
    QStringLiteral("inventory-form-edit-failure"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        return withDialog(context, [&context](InventoryScreen *screen) {
            // The failure travels in the reply's body as a false status with a message, unlike an
            // HTTP error. It is queued before save() sends the request, and the wildcard stands
            // for the product's id in the path.
            context.server->enqueue("PUT",
                                    QStringLiteral("inventory/*"),
                                    FakeReply::json(QJsonObject{
                                        {QStringLiteral("status"), false},
                                        {QStringLiteral("message"),
                                         QStringLiteral("الباركود مستخدم لمنتج آخر في المتجر")}}));
            ProductFormDialog *dialog = openForm(screen, context, editedProduct(true));
            dialog->save();
        });
    },
    1200,
}};

const SnapshotRegistration importResult{SnapshotEntry{
    QStringLiteral("inventory-import-result"),
    QSize(1280, 800),
    [](SnapshotContext &context) -> QWidget * {
        return withDialog(context, [](InventoryScreen *screen) {
            // The counts add up: 31 new, 15 updated and 2 errors make the total of 48.
            PosNoticeDialog::show(screen,
                                  QStringLiteral("نتيجة الاستيراد"),
                                  QStringLiteral("الإجمالي: 48\nجديد: 31\nتحديث: 15\nأخطاء: 2"),
                                  true,
                                  screen);
        });
    },
    900,
}};

} // namespace
