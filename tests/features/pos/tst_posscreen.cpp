/*
 * Drives a whole PosScreen inside a window, with a server that gives canned answers and a clock
 * the test moves by hand, and checks what the cashier would meet: cart lines, grid cards, focus,
 * toasts, painted regions and the requests sent. Every test makes its own PosTestBench, brings the
 * page up, then acts through keys, clicks or direct calls to the screen and its state. Answers and
 * some focus changes arrive through the event loop, so a test waits for a signal or a condition
 * before it compares. Settings outlive a bench, which is why init() empties them before each run.
 * Helpers at the top read the toast, the grid and the painted pixels from the widgets themselves.
 */
#include "core/theme/postheme.h"
#include "features/pos/actionbtn.h"
#include "features/pos/cartrowdelegate.h"
#include "features/pos/carttable.h"
#include "features/pos/footerbar.h"
#include "features/pos/paymentmethodchip.h"
#include "features/pos/paymentpanel.h"
#include "features/pos/posproductoffer.h"
#include "features/pos/productbrowser.h"
#include "features/pos/productgrid.h"
#include "features/pos/saleunitdialog.h"
#include "features/pos/topactions.h"
#include "posfind.h"
#include "postestbench.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postoast.h"
#include "shared/widgets/postoasthost.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Turns a JSON literal into a product row. Text that does not parse gives an empty object and no
// error, so a slip in a literal shows up as a product without an id or a price. The bytes are read
// as UTF-8, which the Arabic names rely on.
QJsonObject row(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Waits up to 3 seconds for the unit dialog to be open and returns it, or null when the time runs
// out, so callers check the pointer first. The dialog belongs to the window's object tree and is
// not to be deleted. An earlier dialog that still counts as open would be returned too: wait for
// dialogOpen() to be false before asking for the next one.
SaleUnitDialog *openDialog(QWidget *window)
{
    SaleUnitDialog *dialog = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            // Looked up again on each turn, as the dialog may be created while this waits.
            dialog = window->findChild<SaleUnitDialog *>();
            return dialog && dialog->isOpen();
        },
        3000);
    // At the timeout `dialog` may point to one that was found but had not opened; null is returned
    // instead of it.
    return opened ? dialog : nullptr;
}

// No toast reads as an empty string, so a comparison with QString() in a test means that the
// cashier was told nothing.
QString toastText(QWidget *context)
{
    PosToast *toast = PosFeedback::currentToast(context);
    return toast ? toast->message() : QString();
}

// The ids come from the rows the grid widget holds, not from the screen's state, so a change that
// never reached the grid is noticed. Order is the order of the cards; a row without an `id` counts
// as 0.
QList<qint64> gridIds(PosScreen *screen)
{
    QList<qint64> ids;
    for (const QJsonObject &card :
         PosFind::child<ProductGrid>(PosFind::child<ProductBrowser>(screen, "posProductBrowser"),
                                     "productGrid")
             ->rows())
        ids.append(card.value(QLatin1String("id")).toInteger());
    return ids;
}

// The regions a widget was asked to paint, while it lives.
class PaintRegions : public QObject
{
public:
    // The recorder becomes a child of the widget it watches and goes away with it, so the tests do
    // not delete it. Recording starts here: make it when the page is still, or paints of an
    // earlier change are counted as well.
    explicit PaintRegions(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    // The union of the regions so far, in the widget's own coordinates. It grows with each paint
    // event and is not emptied between steps.
    QRegion painted;

protected:
    // Sees the event ahead of the widget and returns false, so the widget still paints and the
    // test watches without changing the outcome.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// What the window shows now in `area` (window coordinates), as its backing store holds it.
QImage shown(QWidget *window, const QRect &area)
{
    // The cast holds for a raster window, whose backing store paints into a QImage. `area` is used
    // as image pixels without scaling, so it fits a device pixel ratio of 1.
    const auto *image = static_cast<const QImage *>(window->backingStore()->paintDevice());
    // Images of different formats do not compare equal, so this side and the freshly grabbed one
    // are both brought to RGB32.
    return image->copy(area).convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in `_data` fills
// the table for the test of the same name, which then runs once per row, with init() before each
// of those runs.
class TestPosScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posscreen")); }
    void init();

    void startsWithTheQuickLists();
    void paymentAndGridComeAfterTheFirstPass();
    void addsWithoutDialogAndMerges();
    void addingPaintsOnlyWhatChanged();
    void bestSellerIsAddedAtItsOwnPrice_data();
    void bestSellerIsAddedAtItsOwnPrice();
    void priceThatIsNoPriceIsNotAdded_data();
    void priceThatIsNoPriceIsNotAdded();
    void saleUnitDialogChoosesTheUnit();
    void saleUnitDialogWorksByKeys();
    void cancelledDialogAddsNothing();
    void pinsAndRecentSalesAreKeptPerStore();
    void paidFieldFollowsTheTotal();
    void balanceLineFollowsThePaidText_data();
    void balanceLineFollowsThePaidText();
    void cartStepperAndRemoveButton();

    void scannerAddsTheExactHit();
    void scanQueuedBehindABusyLoopIsOneScan();
    void handTypedCodeSearchesThroughTheField();
    void digitsInThePaidFieldAreAScan();
    void scanIntoThePaidFieldLeavesItAsItWas();
    void exactHitRules_data();
    void exactHitRules();
    void scanCancelsThePendingTypingSearch();
    void onlyTheLatestAnswerIsShown();
    void emptiedFieldDropsTheAnswerAndSendsNothing();
    void spacesOnlySearchNothing();
    void broadSearchKeepsOnlyTheShownRows();
    void keystrokeRepaintsOnlyTheChangedNames();
    void gridCardsTakeALiveThemeSwitch();

    void deleteInTheSearchFieldRemovesTheLastLine();
    void keysActWhileNoWindowCountsActive();
    void shortcutsNeedExactModifiers();
    void escapeClearsOnlyACart();
    void readyToPrintNeedsASale();
    void keysAreOffWhileADialogIsOpen();
    void footerShowsTheStore_data();
    void footerShowsTheStore();
};

// Pins and recent sales are saved under the store's id, and the tests share that store. Without
// this, the products sold in one test would turn up in the recent list of the next. A reopened
// page within one test still finds what it saved, since this runs between tests and not between
// visits.
void TestPosScreen::init()
{
    QSettings().clear();
}

// Checks the first sight of the page: which requests it sent, what the grid and the cart show, and
// where the keys go.
void TestPosScreen::startsWithTheQuickLists()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    // Page 1 of the store's own products, then the best sellers.
    const QList<RecordedRequest> loads = bench.server.requests("GET", QStringLiteral("inventory"));
    // QCOMPARE leaves the function when it fails, so first() below is not reached with an empty
    // list.
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads.first().queryValue(QStringLiteral("page")), QStringLiteral("1"));
    QCOMPARE(loads.first().queryValue(QStringLiteral("local_only")), QStringLiteral("1"));
    QCOMPARE(bench.server.count("GET", QStringLiteral("dashboard")), 1);
    // "best" first: the sellers in order; one not on page 1 made from its own row.
    QCOMPARE(gridIds(bench.screen), (QList<qint64>{101, 102, 108, 140, 103}));
    // The browser names the part it shows; "grid" stands against "empty", which
    // pinsAndRecentSalesAreKeptPerStore() meets when a category has no products.
    QCOMPARE(PosFind::child<ProductBrowser>(bench.screen, "posProductBrowser")->shownPart(),
             QStringLiteral("grid"));
    QVERIFY(PosFind::child<CartTable>(bench.screen, "posCartTable")->showsEmptyState());
    // The search field has the focus.
    QCOMPARE(QApplication::focusWidget(),
             PosFind::child<TopActions>(bench.screen, "posTopActions")->searchEdit());
}

// The page's first pass makes the frame, the search and the cart; the payment column and the
// product grid come in passes of their own after it, in their places, and the search field
// takes the focus once the page is whole.
void TestPosScreen::paymentAndGridComeAfterTheFirstPass()
{
    // Signs in but puts the window together by hand, because the checks after show() have to run
    // before the event loop turns again.
    PosTestBench bench;
    QVERIFY(bench.signIn());
    bench.window = std::make_unique<QWidget>();
    // Set before the screen is made; the check further down that the payment column lies left of
    // the cart depends on it.
    bench.window->setLayoutDirection(Qt::RightToLeft);
    bench.window->resize(1440, 900);
    auto *layout = new QVBoxLayout(bench.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the screen to the layout makes it a child of the window, so the bench's window frees
    // it.
    auto *screen = new PosScreen(bench.registry.get(), bench.registry->offlineSync());
    layout->addWidget(screen);
    // From here to the wait for the active window nothing may run the event loop: one turn could
    // already build the payment column and the grid, and the three checks for their absence would
    // fail.
    bench.window->show();
    QVERIFY(!screen->findChild<PaymentPanel *>());
    QVERIFY(!screen->findChild<ProductBrowser *>());
    QVERIFY(!screen->paymentColumn());
    // The cart and the search field are looked up before the loop turns, which shows that they
    // belong to the first pass.
    auto *cart = PosFind::child<CartTable>(screen, "posCartTable");
    QLineEdit *search = PosFind::child<TopActions>(screen, "posTopActions")->searchEdit();

    // An inactive window gives the application no focus widget, so the focus can be compared only
    // after this.
    QVERIFY(QTest::qWaitForWindowActive(bench.window.get()));
    QTRY_COMPARE(QApplication::focusWidget(), search);
    auto *payment = PosFind::child<PaymentPanel>(screen, "paymentPanel");
    auto *browser = PosFind::child<ProductBrowser>(screen, "posProductBrowser");
    QCOMPARE(screen->paymentColumn(), payment);
    QVERIFY(payment->isVisible() && browser->isVisible());
    QCOMPARE(payment->width(), PosScreen::paymentColumnWidth);
    // Right to left: the payment column at the left of the cart, the grid under the cart and
    // taller than nothing, as if made at once.
    QVERIFY(payment->geometry().right() < cart->geometry().left());
    QVERIFY(browser->geometry().top() > cart->geometry().bottom());
    QVERIFY(browser->height() > 100);
    // Whole, it takes clicks: the card method is chosen by a click at the painted chip.
    PaymentMethodChip *card = payment->methodChip(QStringLiteral("card"));
    // The click goes to the native window at the chip's place in window coordinates, not to the
    // chip itself. It has to find its way as a real click does, so a widget lying over the chip
    // would take it and the method would not change.
    QTest::mouseClick(bench.window->windowHandle(),
                      Qt::LeftButton,
                      {},
                      card->mapTo(bench.window.get(), card->rect().center()));
    QTRY_COMPARE(screen->state()->paymentMethod(), QStringLiteral("card"));
}

// A product with a single unit goes straight into the cart, and the same product in the same unit
// raises the quantity of its line.
void TestPosScreen::addsWithoutDialogAndMerges()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    // The row has neither `units_per_storage` nor `packs_per_carton`, the fields that bring up the
    // unit dialog in the tests further down. Its `storage_unit` is the word the toast shows in
    // parentheses.
    const QJsonObject plain = row(R"({"id":101,"trade_name":"باراسيتامول","selling_price":1500,
                                      "unit_purchase_price":1000,"storage_unit":"علبة"})");
    bench.screen->addProduct(plain);
    bench.screen->addProduct(plain); // two quick taps: two units, one line
    QCOMPARE(state->cart().size(), 1);
    QCOMPARE(state->cart().first().qty, 2.0);
    QCOMPARE(state->cart().first().saleUnit, QStringLiteral("storage"));
    QCOMPARE(toastText(bench.screen), QStringLiteral("أُضيف: باراسيتامول (علبة)"));
    QVERIFY(!PosFind::child<CartTable>(bench.screen, "posCartTable")->showsEmptyState());

    // A row without a name: an empty name, the toast goes straight to the unit.
    bench.screen->addProduct(row(R"({"id":5,"selling_price":100,"available_quantity":0})"));
    // A stock of 0 did not hold the product back: it still makes a line. With no `storage_unit` in
    // the row, the toast falls back to a default word for the unit.
    QCOMPARE(state->cart().size(), 2);
    QCOMPARE(state->cart().at(1).name, QString());
    QCOMPARE(toastText(bench.screen), QStringLiteral("أُضيف:  (باكيت)"));
    // Rows that cannot be sold add nothing.
    bench.screen->addProduct(row(R"({"trade_name":"بلا رقم"})"));
    // The row before has no id; this one has an id, but its `available_units` is text.
    bench.screen->addProduct(row(R"({"id":9,"available_units":"x"})"));
    QCOMPARE(state->cart().size(), 2);
    // The focus stays in the search field through all these additions, so the next code typed or
    // scanned lands there.
    QCOMPARE(QApplication::focusWidget(),
             PosFind::child<TopActions>(bench.screen, "posTopActions")->searchEdit());
}

// A product added while the bar of the one before is shown: its line, the figures and the
// bar's text are painted again; the product grid and the buttons are not, though the bar
// lies over the panels' bottom edges.
void TestPosScreen::addingPaintsOnlyWhatChanged()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreen *screen = bench.screen;
    // Rows with one unit and a price of 1500, so two different ones make two lines and a total of
    // 3000, the figure compared at the end.
    const auto product = [](qint64 id, const QString &name) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("trade_name"), name},
                           {QStringLiteral("selling_price"), 1500}};
    };
    screen->addProduct(product(1, QStringLiteral("باراسيتامول")));
    // The first product's bar has to be up before recording starts. Otherwise the second addition
    // would also paint the bar's appearance, and the check on its text alone could not hold.
    PosToast *toast = PosFeedback::currentToast(screen);
    QVERIFY(toast);
    // The bar has faded in and the page is still.
    auto *fade = qobject_cast<PosElevationEffect *>(
        PosToastHost::of(screen->window(), false)->graphicsEffect());
    QVERIFY(fade);
    // While the opacity still changes, the bar is painted again and again; those paints would be
    // taken for the work of the second addition.
    QTRY_COMPARE(fade->opacity(), 1.0);
    // Posted events and waiting updates are used up now, so the recorders made below start with
    // nothing outstanding.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    QList<QWidget *> untouched{PosFind::child<ProductGrid>(
        PosFind::child<ProductBrowser>(screen, "posProductBrowser"), "productGrid")};
    untouched.append(PosFind::child<PaymentPanel>(screen, "paymentPanel")->checkoutButton());
    untouched.append(PosFind::child<ActionBtn>(PosFind::child<PaymentPanel>(screen, "paymentPanel"),
                                               "paymentCancel"));
    untouched.append(PosFind::child<ActionBtn>(PosFind::child<PaymentPanel>(screen, "paymentPanel"),
                                               "paymentHold"));
    // The top bar's own buttons; the search field's icons fade on a clock of their own, which a
    // slow run (under the sanitizers) may still be painting.
    for (QAbstractButton *button :
         PosFind::child<TopActions>(screen, "posTopActions")->findChildren<QAbstractButton *>()) {
        // An icon's button has the line edit as its parent, which tells it from the buttons of the
        // bar itself.
        if (!qobject_cast<QLineEdit *>(button->parentWidget()))
            untouched.append(button);
    }
    // Runs parallel to `untouched`: recorder i watches widget i, and the failure message below
    // takes the class name by the same index.
    QList<PaintRegions *> others;
    for (QWidget *widget : std::as_const(untouched))
        others.append(new PaintRegions(widget));
    // An item view paints its rows on the viewport, so that is the widget to watch, not the list.
    auto *cart = new PaintRegions(
        PosFind::child<QListView>(PosFind::child<CartTable>(screen, "posCartTable"), "cartList")
            ->viewport());
    // The bar and the cart must be painted. They prove that the page did repaint, so that empty
    // regions on the other widgets mean something.
    auto *bar = new PaintRegions(toast);
    screen->addProduct(product(2, QStringLiteral("أموكسيسيلين")));
    QCOMPARE(toastText(screen), QStringLiteral("أُضيف: أموكسيسيلين (باكيت)"));
    // This wait lets the paint happen; the checks after it look at what has been recorded without
    // giving the loop another turn.
    QTRY_VERIFY(!bar->painted.isEmpty());
    QVERIFY(!cart->painted.isEmpty());
    for (int i = 0; i < others.size(); ++i)
        QVERIFY2(others.at(i)->painted.isEmpty(), untouched.at(i)->metaObject()->className());
    // Only the bar's text, within its straight middle, not its rounded ends.
    QVERIFY(bar->painted.boundingRect().height() < toast->height());
    QCOMPARE(PosFind::child<PaymentPanel>(screen, "paymentPanel")->totalText(),
             PaymentPanel::amount(3000));
}

// A best seller's `revenue` is what it earned: the line is made at the product's own price,
// from the loaded page, from the seller's own price, or from the product's row fetched first.
void TestPosScreen::bestSellerIsAddedAtItsOwnPrice_data()
{
    // A best seller as the server sends it. The rows name its id in three ways, `pos_product_id`,
    // `product_id` and `id`, and carry a large `revenue` that must not pass for a price.
    QTest::addColumn<QJsonObject>("seller");
    QTest::addColumn<qint64>("id");
    // Whether the grid's row has a known price before anything is fetched.
    QTest::addColumn<bool>("cardShowsAPrice");
    // Searches sent by the addition alone; those from before it are subtracted.
    QTest::addColumn<int>("searches");
    QTest::addColumn<double>("price"); // -1: nothing added

    // Product 101 is on the loaded page at 1500, so no search is needed although the seller itself
    // has no price.
    QTest::addRow("loaded, without a price: the loaded row")
        << row(R"({"pos_product_id":101,"revenue":1250000})") << qint64(101) << true << 0 << 1500.0;
    // Two prices meet here: the seller's 999 loses to the 1500 of the loaded row.
    QTest::addRow("loaded, with another price: the loaded row")
        << row(R"({"pos_product_id":101,"selling_price":999,"revenue":1250000})") << qint64(101)
        << true << 0 << 1500.0;
    // Product 140 is not loaded, so its own 8000 counts. The rows below, which do fetch, end at
    // 8500, so a needless fetch here would show in the price as well as in the number of searches.
    QTest::addRow("not loaded, with its price")
        << row(R"({"product_id":140,"trade_name":"مضمضة فموية ليسترين","selling_price":8000,
                   "revenue":255000})")
        << qint64(140) << true << 0 << 8000.0;
    // No price anywhere on the page: one search is sent, and the line is made at 8500 from the
    // fetched row.
    QTest::addRow("not loaded, without a price: fetched by barcode")
        << row(R"({"product_id":140,"trade_name":"مضمضة","revenue":255000,
                   "barcode":"3574661011837"})")
        << qint64(140) << false << 1 << 8500.0;
    QTest::addRow("not loaded, without a price nor barcode: fetched by name")
        << row(R"({"id":140,"trade_name":"مضمضة فموية ليسترين","revenue":255000})") << qint64(140)
        << false << 1 << 8500.0;
    // A null price counts as unknown, not as 0, so the product is fetched and not given away.
    QTest::addRow("not loaded, a null price: fetched")
        << row(R"({"id":140,"trade_name":"ليسترين","selling_price":null,"revenue":255000})")
        << qint64(140) << false << 1 << 8500.0;
    // The search is sent, so the count is 1, but no product comes of it: a toast says so and the
    // cart stays empty.
    QTest::addRow("not loaded and not found: nothing added")
        << row(R"({"product_id":140,"trade_name":"ليس في الكتالوج","revenue":255000})")
        << qint64(140) << false << 1 << -1.0;
}

void TestPosScreen::bestSellerIsAddedAtItsOwnPrice()
{
    QFETCH(QJsonObject, seller);
    QFETCH(qint64, id);
    QFETCH(bool, cardShowsAPrice);
    QFETCH(int, searches);
    QFETCH(double, price);

    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    // With this category the grid's rows are the best sellers, so the one seller set next is the
    // whole list.
    state->setQuickCategory(PosScreenState::categoryBest());
    // Replaces the sellers loaded when the page opened.
    state->setBestSellers({seller});
    const QList<QJsonObject> rows = state->gridProducts();
    QCOMPARE(rows.size(), 1);
    // The grid's row carries the id as `id`, whichever of the three names the seller used.
    QCOMPARE(rows.first().value(QLatin1String("id")).toInteger(), id);
    QCOMPARE(!PosProductOffer::priceUnknown(rows.first()), cardShowsAPrice);
    // A card never shows the revenue as its price.
    QVERIFY(rows.first().value(QLatin1String("selling_price")).toDouble() < 100000);

    // Made before the addition, since with a known price the signal can come inside addProduct()
    // itself.
    QSignalSpy added(bench.screen, &PosScreen::productAdded);
    // The bench counts from its start; the difference taken at the end leaves just the searches of
    // this addition.
    const int searchesBefore = bench.searches();
    bench.screen->addProduct(rows.first());
    if (price < 0) {
        QTRY_COMPARE(toastText(bench.screen), PosScreen::priceFetchFailedText());
        QVERIFY(state->cartEmpty());
    } else {
        // The count is looked at first. If the signal has already come, wait() would stand by for
        // a second one and fail after 3 seconds.
        QVERIFY(added.count() == 1 || added.wait(3000));
        QCOMPARE(state->cart().size(), 1);
        QCOMPARE(state->cart().first().productId, id);
        QCOMPARE(state->cart().first().unitPrice, price);
    }
    QCOMPARE(bench.searches() - searchesBefore, searches);
}

// A row whose price is not a finite amount of 0 or more is not sold at some other figure: the
// cashier is told why, and the cart does not change.
void TestPosScreen::priceThatIsNoPriceIsNotAdded_data()
{
    // Products whose `selling_price` cannot be used as an amount; the same refusal is expected for
    // each.
    QTest::addColumn<QJsonObject>("product");
    // JSON has no literal for NaN or infinity, so they can reach a row only as text.
    QTest::addRow("NaN as text") << row(R"({"id":7,"trade_name":"دواء","selling_price":"NaN"})");
    QTest::addRow("negative") << row(R"({"id":7,"trade_name":"دواء","selling_price":-1500})");
    // 1e308 is still a finite number, so it is its size that rules it out.
    QTest::addRow("too large") << row(R"({"id":7,"trade_name":"دواء","selling_price":1e308})");
    QTest::addRow("just past the limit")
        << row(R"({"id":7,"trade_name":"دواء","selling_price":10000000000000})");
    // Given straight to addProduct(), a null price is refused; the best seller with a null price
    // in the test above went through the grid's rows and was fetched.
    QTest::addRow("null") << row(R"({"id":7,"trade_name":"دواء","selling_price":null})");
    QTest::addRow("an object") << row(R"({"id":7,"trade_name":"دواء","selling_price":{}})");
    QTest::addRow("a word") << row(R"({"id":7,"trade_name":"دواء","selling_price":"abc"})");
    QTest::addRow("Infinity as text")
        << row(R"({"id":7,"trade_name":"دواء","selling_price":"Infinity"})");
}

void TestPosScreen::priceThatIsNoPriceIsNotAdded()
{
    QFETCH(QJsonObject, product);
    PosTestBench bench;
    QVERIFY(bench.open());
    QSignalSpy added(bench.screen, &PosScreen::productAdded);
    bench.screen->addProduct(product);
    // The refusal is complete when addProduct() returns, so nothing is waited for: cart, signal
    // and toast are compared at once.
    QVERIFY(bench.screen->state()->cartEmpty());
    QCOMPARE(added.count(), 0);
    QCOMPARE(toastText(bench.screen),
             QStringLiteral("لم يُضف دواء: سعر بيعه غير صالح، صحّحه في بطاقة المنتج"));
}

// A product sold in more than one unit asks first, and each unit gets a line of its own at its own
// price.
void TestPosScreen::saleUnitDialogChoosesTheUnit()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    // A pack of 12 strips at 6000, so a strip costs 6000 / 12 = 500. The stock of 1250 is counted
    // in strips and shown with a thousands separator.
    const QJsonObject strips = row(R"({"id":77,"trade_name":"أموكسيسيلين","units_per_storage":12,
                                       "selling_price":6000,"available_quantity":1250})");
    bench.screen->addProduct(strips);
    SaleUnitDialog *dialog = openDialog(bench.window.get());
    QVERIFY(dialog);
    QVERIFY(bench.screen->dialogOpen());
    QCOMPARE(dialog->title(), QStringLiteral("اختر وحدة البيع"));
    QCOMPARE(dialog->availableText(), QStringLiteral("المتاح: 1,250 شريط"));
    // There is no `packs_per_carton` in the row, so no carton is offered. The order of the keys is
    // the order of the buttons: index 0 is the pack, index 1 the strip.
    QCOMPARE(dialog->choiceKeys(),
             (QStringList{QStringLiteral("storage"), QStringLiteral("base")}));
    QCOMPARE(dialog->choiceButtons().at(1)->accessibleName(), QStringLiteral("شريط 500 د.ع"));
    QTest::mouseClick(dialog->choiceButtons().at(1), Qt::LeftButton);
    QTRY_COMPARE(state->cart().size(), 1);
    QCOMPARE(state->cart().first().saleUnit, QStringLiteral("base"));
    QCOMPARE(state->cart().first().unitPrice, 500.0);
    // The first dialog has to be gone before the next addition, or openDialog() could return the
    // old one.
    QTRY_VERIFY(!bench.screen->dialogOpen());

    // The same product in another unit is a second line.
    bench.screen->addProduct(strips);
    // Asked for again, not reused: the pointer from the first opening says nothing about this one.
    dialog = openDialog(bench.window.get());
    QVERIFY(dialog);
    QTest::mouseClick(dialog->choiceButtons().at(0), Qt::LeftButton);
    QTRY_COMPARE(state->cart().size(), 2);
    // The id is the same as that of the first line, yet the quantity there was not raised: lines
    // merge on product and unit together.
    QCOMPARE(state->cart().at(1).unitPrice, 6000.0);
}

// The dialog by keys alone: it opens on its first choice, Down and Up move along the choices
// (stopping at the ends) and Return takes the focused one.
void TestPosScreen::saleUnitDialogWorksByKeys()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    // 10 in a pack and 5 packs in a carton give three choices, enough to have a middle one and two
    // ends.
    bench.screen->addProduct(row(R"({"id":78,"units_per_storage":10,"packs_per_carton":5,
                                     "selling_price":6000})"));
    SaleUnitDialog *dialog = openDialog(bench.window.get());
    QVERIFY(dialog);
    QCOMPARE(dialog->choiceKeys(),
             (QStringList{QStringLiteral("carton"), QStringLiteral("storage"), u"base"_s}));
    // The focus reaches the first choice through the event loop, so it is waited for before any
    // key is sent.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->choiceButtons().at(0));
    // Up on the first choice stays there and does not go round to the last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), dialog->choiceButtons().at(0));
    // Three presses for two steps: 0 to 1, 1 to 2, then held at 2. If the choices went round, the
    // third press would land on 0. The focus widget is read again for each press, because the one
    // before has moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), dialog->choiceButtons().at(2));
    // One step back to the middle, so the Return that follows takes neither end and the result
    // shows that the focused choice was used.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), dialog->choiceButtons().at(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(state->cart().size(), 1);
    QCOMPARE(state->cart().first().saleUnit, QStringLiteral("storage"));
    QCOMPARE(state->cart().first().unitPrice, 6000.0);
}

void TestPosScreen::cancelledDialogAddsNothing()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    // Here the carton comes first: 10 packs at 6000 make the 60,000 on its button.
    bench.screen->addProduct(row(R"({"id":78,"packs_per_carton":10,"selling_price":6000})"));
    SaleUnitDialog *dialog = openDialog(bench.window.get());
    QVERIFY(dialog);
    QCOMPARE(dialog->choiceButtons().first()->accessibleName(),
             QStringLiteral("كارتون 60,000 د.ع"));
    QTest::mouseClick(static_cast<QWidget *>(dialog->cancelButton()), Qt::LeftButton);
    // Compared only after the dialog has closed, when a choice would already have put its line in
    // the cart.
    QTRY_VERIFY(!bench.screen->dialogOpen());
    QVERIFY(bench.screen->state()->cart().isEmpty());
    QCOMPARE(toastText(bench.screen), QString());
}

void TestPosScreen::pinsAndRecentSalesAreKeptPerStore()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    // The pin is waited for, while the sales below are compared right after the additions.
    bench.screen->togglePin(103);
    QTRY_COMPARE(bench.screen->state()->pinnedIds(), QList<qint64>{103});
    bench.screen->addProduct(row(R"({"id":101,"selling_price":1500})"));
    bench.screen->addProduct(row(R"({"id":107,"selling_price":5250})"));
    // The latest sale comes first: 101 was added before 107.
    QCOMPARE(bench.screen->state()->recentSoldIds(), (QList<qint64>{107, 101}));
    // Stored under the store's id.
    QTRY_VERIFY(QSettings().contains(QStringLiteral("pos_recent_sold_product_ids_12")));
    QVERIFY(QSettings().contains(QStringLiteral("pos_pinned_product_ids_12")));

    // The next visit of the page loads them back; the grid's categories show them.
    QVERIFY(bench.reopen());
    // Taken after the reopening, so that it is the state of the new visit, with what it read back
    // from the settings.
    PosScreenState *state = bench.screen->state();
    QCOMPARE(state->pinnedIds(), QList<qint64>{103});
    QCOMPARE(state->recentSoldIds(), (QList<qint64>{107, 101}));
    // The category decides which list fills the grid: first the recent sales in their order, then
    // the single pin.
    state->setQuickCategory(PosScreenState::categoryRecent());
    QCOMPARE(gridIds(bench.screen), (QList<qint64>{107, 101}));
    state->setQuickCategory(PosScreenState::categoryPinned());
    QCOMPARE(gridIds(bench.screen), QList<qint64>{103});
    // Unpinning through the heart of the card.
    ProductGrid *grid = PosFind::child<ProductGrid>(
        PosFind::child<ProductBrowser>(bench.screen, "posProductBrowser"), "productGrid");
    // Card 0 is product 103, the only pin. The click goes to its heart; anywhere else on the card
    // could count as adding the product.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->heartRect(0).center());
    QTRY_VERIFY(state->pinnedIds().isEmpty());
    QVERIFY(state->cart().isEmpty()); // the heart adds nothing
    // The pinned category is still chosen and has lost its last product, so the browser changes
    // from the cards to its empty part.
    QCOMPARE(PosFind::child<ProductBrowser>(bench.screen, "posProductBrowser")->shownPart(),
             QStringLiteral("empty"));
}

// The paid amount keeps up with the total until the cashier edits it, and F8 ties it to the total
// again.
void TestPosScreen::paidFieldFollowsTheTotal()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    bench.screen->addProduct(row(R"({"id":1,"selling_price":17500})"));
    QCOMPARE(state->paidText(), QStringLiteral("17500"));
    // The text and the edited mark are two settings. It is the mark that makes the next addition
    // leave the 20000 alone.
    state->setPaidText(QStringLiteral("20000"));
    state->setPaidEdited(true);
    // A second unit of the same product takes the total to 35000, which the edited field does not
    // follow.
    bench.screen->addProduct(row(R"({"id":1,"selling_price":17500})"));
    QCOMPARE(state->paidText(), QStringLiteral("20000"));
    // F8 puts the total in and clears the mark, so the field follows again.
    bench.press(Qt::Key_F8);
    QCOMPARE(state->paidText(), QStringLiteral("35000"));
    QVERIFY(!state->paidEdited());
}

// The line under the paid amount, as the cashier types it on either keyboard: a figure only
// from an amount that can be read, and nothing (not a change of 0) while it cannot.
void TestPosScreen::balanceLineFollowsThePaidText_data()
{
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("line");
    // True when the field's own validation turns the text down.
    QTest::addColumn<bool>("refusedAtCheckout");
    // A cart of 6,500.
    QTest::addRow("western change") << u"10000"_s << u"الباقي للزبون: 3,500 د.ع"_s << false;
    QTest::addRow("Arabic-Indic change") << u"١٠٠٠٠"_s << u"الباقي للزبون: 3,500 د.ع"_s << false;
    QTest::addRow("Eastern remaining") << u"۱۰۰۰"_s << u"المتبقي: 5,500 د.ع"_s << false;
    QTest::addRow("Arabic separators") << u"٦٬٥٠٠٫٠"_s << u"الباقي للزبون: 0 د.ع"_s << false;
    QTest::addRow("letters") << u"abc"_s << QString() << true;
    QTest::addRow("beyond an amount") << u"1e308"_s << QString() << true;
}

void TestPosScreen::balanceLineFollowsThePaidText()
{
    QFETCH(QString, paid);
    QFETCH(QString, line);
    QFETCH(bool, refusedAtCheckout);
    PosTestBench bench;
    QVERIFY(bench.open());
    bench.screen->addProduct(row(R"({"id":1,"selling_price":6500})"));
    // The column is handed out as a plain widget; the cast gives the panel with its paid field.
    auto *panel = qobject_cast<PaymentPanel *>(bench.screen->paymentColumn());
    QLineEdit *edit = panel->paidField()->lineEdit();
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    // The field already holds the total of 6500. Selecting it makes the first key replace it, so
    // the text ends up as typed and not appended.
    edit->selectAll();
    // The keys come 200 ms apart, the pace of a hand, so the digits are not taken for a scan.
    bench.type(paid, 200, false);
    QCOMPARE(bench.screen->state()->paidText(), paid);
    QCOMPARE(PosFind::child<QLabel>(panel, "paymentBalance")->text(), line);
    QCOMPARE(!panel->paidField()->validate(), refusedAtCheckout);
}

void TestPosScreen::cartStepperAndRemoveButton()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    bench.screen->addProduct(row(R"({"id":1,"selling_price":100})"));
    bench.screen->addProduct(row(R"({"id":2,"selling_price":200})"));
    QListView *list = PosFind::child<QListView>(
        PosFind::child<CartTable>(bench.screen, "posCartTable"), "cartList");
    // Lets the list lay out its two rows; the click positions are worked out from the rows'
    // rectangles.
    QCoreApplication::processEvents();
    // Reads the row's rectangle anew at each call, so the positions stay right after a line has
    // gone. The layout direction matters because the buttons change sides in a right-to-left list.
    const auto parts = [list](int position) {
        return CartRowDelegate::parts(list->visualRect(list->model()->index(position, 0)),
                                      list->layoutDirection());
    };
    // The first line goes from 1 to 2: 2 x 100 + 200 = 400, which the paid field takes over as it
    // was not edited.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, parts(0).plus.center());
    QCOMPARE(state->cart().at(0).qty, 2.0);
    QCOMPARE(state->paidText(), QStringLiteral("400"));
    // Taps 250 ms apart reach the view as press, release, double click, release: both count.
    const auto doubleTap = [list](const QPoint &at) {
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        // The second tap is built by hand as a double click event, since that is what the view
        // gets in place of a second press.
        QMouseEvent second(QEvent::MouseButtonDblClick,
                           QPointF(at),
                           QPointF(list->viewport()->mapToGlobal(at)),
                           Qt::LeftButton,
                           Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &second);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    };
    // Three pairs are six taps: 2 + 6 = 8. A view that ignored the double click would count one
    // tap of each pair and stop at 5.
    for (int pair = 0; pair < 3; ++pair)
        doubleTap(parts(0).plus.center());
    QCOMPARE(state->cart().at(0).qty, 8.0);
    doubleTap(parts(0).minus.center());
    QCOMPARE(state->cart().at(0).qty, 6.0);
    QCOMPARE(state->cart().at(1).qty, 1.0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, parts(1).minus.center());
    QCOMPARE(state->cart().size(), 1); // minus on a quantity of 1 removes the line
    // The remove button takes the whole line away, although its quantity is 6.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, parts(0).remove.center());
    QVERIFY(state->cart().isEmpty());
    // With the cart empty the paid field is empty too, not "0".
    QCOMPARE(state->paidText(), QString());
    QVERIFY(PosFind::child<CartTable>(bench.screen, "posCartTable")->showsEmptyState());
}

// The main path of a scan: keys 10 ms apart fill the scanner's buffer, Enter closes the code, one
// search goes out, and the single row with that barcode is added.
void TestPosScreen::scannerAddsTheExactHit()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    QSignalSpy added(bench.screen, &PosScreen::productAdded);
    bench.type(QStringLiteral("6291041500213"), 10);
    // The field, the results and the searching flag are settled when the signal arrives, so the
    // checks below need no waiting of their own.
    QVERIFY(added.wait(3000));
    PosScreenState *state = bench.screen->state();
    QCOMPARE(state->cart().size(), 1);
    QCOMPARE(state->cart().first().productId, 101);
    QCOMPARE(PosFind::child<TopActions>(bench.screen, "posTopActions")->searchEdit()->text(),
             QString());
    QVERIFY(state->searchResults().isEmpty());
    QVERIFY(!state->searching());
    // The code was also typed into the search field, where edits start a search of their own; the
    // scan leaves just one request.
    QCOMPARE(bench.searches(), 1);
    const RecordedRequest search
        = bench.server.requests("GET", QStringLiteral("inventory/search")).first();
    QCOMPARE(search.queryValue(QStringLiteral("q")), QStringLiteral("6291041500213"));
    QVERIFY(state->recentSearches().contains(QStringLiteral("6291041500213")));
    QCOMPARE(PosFind::child<TopActions>(bench.screen, "posTopActions")->recentChips().first(),
             QStringLiteral("6291041500213"));
}

void TestPosScreen::scanQueuedBehindABusyLoopIsOneScan()
{
    // The scanner pressed the keys 10 ms apart, but the event loop was held for 300 ms after
    // the sixth (a page being built), so the rest came in one burst: still one scan.
    PosTestBench bench;
    QVERIFY(bench.open());
    QSignalSpy added(bench.screen, &PosScreen::productAdded);
    const QString code = QStringLiteral("6291041500213");
    // The time stamped on each key, apart from the bench's clock, which says when the key is
    // handled.
    quint64 pressedAt = 900'000;
    // Runs one step past the code; that last step is the Enter.
    for (int i = 0; i <= code.size(); ++i) {
        // Before the seventh digit the clock jumps 300 ms while the stamp moves by 10. Timed by
        // the clock, that gap would empty the buffer, and the search would be for "1500213", the
        // last seven digits, not for the whole code.
        bench.now += i == 6 ? 300 : 1;
        pressedAt += 10;
        if (i == code.size())
            bench.press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false, pressedAt);
        else
            bench.press(Qt::Key_0 + code.at(i).digitValue(),
                        Qt::NoModifier,
                        QString(code.at(i)),
                        false,
                        pressedAt);
    }
    QVERIFY(added.wait(3000));
    QCOMPARE(bench.screen->state()->cart().size(), 1);
    QCOMPARE(bench.screen->state()->cart().first().productId, 101);
    const QList<RecordedRequest> searches
        = bench.server.requests("GET", QStringLiteral("inventory/search"));
    // Both the number and the text are checked: a code cut in two could also end in a single
    // search, but not for the full 13 digits.
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches.first().queryValue(QStringLiteral("q")), code);
}

void TestPosScreen::handTypedCodeSearchesThroughTheField()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    QSignalSpy added(bench.screen, &PosScreen::productAdded);
    bench.type(QStringLiteral("5702191005133"), 200);
    // The scanner let Enter through: the field's own Enter searched with the exact addition.
    QCOMPARE(bench.screen->scanner().buffer().size(), 0); // Enter is no character
    QVERIFY(added.wait(3000));
    QCOMPARE(bench.screen->state()->cart().first().productId, 107);
    // The typing search waiting behind it was replaced: none waits for the pause, none is on
    // its way, and only the one of the Enter was sent.
    QVERIFY(!bench.screen->searchPending());
    QVERIFY(!bench.screen->state()->searching());
    // Thirteen edits and an Enter, and one request in the end.
    QCOMPARE(bench.searches(), 1);
}

void TestPosScreen::digitsInThePaidFieldAreAScan()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    // Any field inside the screen: a line edit standing in for the paid field.
    auto *paid = new QLineEdit(bench.screen->paymentColumn());
    paid->show();
    paid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), paid);
    QSignalSpy added(bench.screen, &PosScreen::productAdded);
    bench.type(QStringLiteral("6253010004410"), 10);
    // Either outcome will do, an added product or the unit dialog; what this test is after is that
    // the digits were searched for.
    QVERIFY(added.wait(3000) || openDialog(bench.window.get()));
    QCOMPARE(bench.server.requests("GET", QStringLiteral("inventory/search"))
                 .first()
                 .queryValue(QStringLiteral("q")),
             QStringLiteral("6253010004410"));
    // Only the Enter was kept from the field: the code's digits are taken out again.
    QCOMPARE(paid->text(), QString());
}

// The cashier has typed what the customer handed over and scans one more product: the product
// is added and the paid amount stays as typed, the code's digits not appended to it.
void TestPosScreen::scanIntoThePaidFieldLeavesItAsItWas()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    // Gives a total of 1500, which the paid field shows until it is typed over.
    bench.screen->addProduct(row(R"({"id":1,"selling_price":1500})"));
    QLineEdit *paid
        = qobject_cast<PaymentPanel *>(bench.screen->paymentColumn())->paidField()->lineEdit();
    paid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), paid);
    // The typed amount replaces the 1500 and does not follow it.
    paid->selectAll();
    // The bench's clock stands still unless moved. This pause parts the amount from whatever was
    // pressed before, and the same step after it parts the amount from the scan, so that its
    // digits do not count as the start of the code.
    bench.now += 1000;
    QTest::keyClicks(paid, QStringLiteral("10000"), Qt::NoModifier, 0);
    QCOMPARE(bench.screen->state()->paidText(), QStringLiteral("10000"));
    bench.now += 1000;
    QSignalSpy added(bench.screen, &PosScreen::productAdded);
    bench.type(QStringLiteral("6291041500213"), 10);
    QVERIFY(added.wait(3000));
    // The added product makes the total larger, and an amount that was not edited would have
    // followed it; this one stays at 10000 and stays marked as edited.
    QCOMPARE(bench.screen->state()->cart().size(), 2);
    QCOMPARE(bench.screen->state()->paidText(), QStringLiteral("10000"));
    QVERIFY(bench.screen->state()->paidEdited());
    QCOMPARE(paid->text(), QStringLiteral("10000"));
}

// Answers that look like a hit but are not one; for each the cart must stay empty and the rows
// must be offered as cards.
void TestPosScreen::exactHitRules_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QJsonArray>("answer");

    // The barcode in small letters, used against the same query and against one in capitals.
    const QJsonObject lower{{QStringLiteral("id"), 1},
                            {QStringLiteral("barcode"), QStringLiteral("abcd1234")}};
    // Both rows have the very barcode asked for, so neither can be picked without asking.
    QTest::addRow("two rows") << "abcd1234"
                              << QJsonArray{lower,
                                            QJsonObject{{QStringLiteral("id"), 2},
                                                        {QStringLiteral("barcode"),
                                                         QStringLiteral("abcd1234")}}};
    // A single row, but it is the name that equals the query; the barcode is another.
    QTest::addRow("name match") << "بنادول"
                                << QJsonArray{QJsonObject{
                                       {QStringLiteral("id"), 3},
                                       {QStringLiteral("trade_name"), QStringLiteral("بنادول")},
                                       {QStringLiteral("barcode"), QStringLiteral("999")}}};
    // The comparison is by exact characters: ABCD1234 does not match abcd1234.
    QTest::addRow("case differs") << "ABCD1234" << QJsonArray{lower};
    QTest::addRow("no barcode") << "abcd1234" << QJsonArray{QJsonObject{{QStringLiteral("id"), 4}}};
}

void TestPosScreen::exactHitRules()
{
    QFETCH(QString, query);
    QFETCH(QJsonArray, answer);
    PosTestBench bench;
    QVERIFY(bench.open());
    // Set after the page has opened and before the search, so that it is the answer this search
    // gets.
    bench.server.on("GET",
                    QStringLiteral("inventory/search"),
                    FakeReply::ok(QJsonObject{{QStringLiteral("items"), answer}}));
    QSignalSpy finished(bench.screen, &PosScreen::searchFinished);
    // Puts the query in the field, as if it had been typed, so the last check can tell that it was
    // left there.
    bench.screen->state()->setSearchText(query);
    // The second argument asks for an exact hit to be added, as Enter does; without it the empty
    // cart would prove nothing.
    bench.screen->searchProducts(query, true);
    QVERIFY(finished.wait(3000));
    QVERIFY(bench.screen->state()->cart().isEmpty());
    QCOMPARE(PosFind::child<ProductGrid>(
                 PosFind::child<ProductBrowser>(bench.screen, "posProductBrowser"), "productGrid")
                 ->cardCount(),
             answer.size());
    QCOMPARE(PosFind::child<TopActions>(bench.screen, "posTopActions")->searchEdit()->text(),
             query);
}

// Each character of a scan starts the wait of the typing search. If the scan did not cancel it,
// the same code would be searched again after the pause and its answer would cover the quick
// lists.
void TestPosScreen::scanCancelsThePendingTypingSearch()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    QSignalSpy added(bench.screen, &PosScreen::productAdded);
    // The scanner types into the search field: each character is an edit of the field.
    bench.type(QStringLiteral("6291041500213"), 10);
    QVERIFY(added.wait(3000));
    // No second search, neither waiting for the pause nor on its way: the grid shows the
    // quick lists again, not the scanned product.
    QVERIFY(!bench.screen->searchPending());
    QVERIFY(!bench.screen->state()->searching());
    // The count alone could be 1 just because a second search had not left yet; together with the
    // two checks above it rules that out.
    QCOMPARE(bench.searches(), 1);
    QVERIFY(bench.screen->state()->searchResults().isEmpty());
    QCOMPARE(PosFind::child<TopActions>(bench.screen, "posTopActions")->searchEdit()->text(),
             QString());
}

void TestPosScreen::onlyTheLatestAnswerIsShown()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    // The answer for "ab" is slow and arrives after the one for "abc".
    const auto answer = [](qint64 id) {
        return FakeReply::ok(QJsonObject{
            {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("id"), id}}}}});
    };
    // Answers are used up in the order the requests arrive: the first search gets row 1 after 400
    // ms, the second gets row 2 at once.
    bench.server.enqueue("GET", QStringLiteral("inventory/search"), answer(1).delayed(400));
    bench.server.enqueue("GET", QStringLiteral("inventory/search"), answer(2));
    QSignalSpy finished(bench.screen, &PosScreen::searchFinished);
    bench.screen->searchProducts(QStringLiteral("ab"));
    // The first request has to be at the server before the second is sent, so that it is the one
    // to take the slow answer.
    QTRY_COMPARE(bench.searches(), 1);
    bench.screen->searchProducts(QStringLiteral("abc"));
    // The signal comes for the outdated search too. At two, both are over, and the grid can be
    // compared knowing that nothing is still to come.
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(gridIds(bench.screen), QList<qint64>{2});
    QVERIFY(!bench.screen->state()->searching());
}

// Emptying the field ends the search at once for the cashier, though its answer still arrives and
// has to be dropped.
void TestPosScreen::emptiedFieldDropsTheAnswerAndSendsNothing()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    bench.server.enqueue(
        "GET",
        QStringLiteral("inventory/search"),
        FakeReply::ok(QJsonObject{{QStringLiteral("items"),
                                   QJsonArray{QJsonObject{{QStringLiteral("id"), 9}}}}})
            .delayed(300));
    QSignalSpy finished(bench.screen, &PosScreen::searchFinished);
    bench.screen->state()->setSearchText(QStringLiteral("بار"));
    bench.screen->searchProducts(QStringLiteral("بار"));
    // The flag is set within the call, before the request has reached the server.
    QVERIFY(bench.screen->state()->searching());
    // The cashier empties the field while the answer is on its way: the request has reached
    // the server (emptied before, it would be aborted unsent).
    QTRY_COMPARE(bench.searches(), 1);
    QLineEdit *field = PosFind::child<TopActions>(bench.screen, "posTopActions")->searchEdit();
    // The text is selected, so a single Backspace empties the field in one edit.
    field->selectAll();
    bench.press(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QCOMPARE(field->text(), QString());
    // Not waited for: the flag falls with the edit, while the answer is still held back by its 300
    // ms.
    QVERIFY(!bench.screen->state()->searching());
    // The signal still comes for the dropped search. Waiting for it, and for the server to have
    // answered, makes the next checks speak of the time after the answer.
    QVERIFY(finished.wait(3000));
    QVERIFY(bench.server.waitUntilAnswered("GET", QStringLiteral("inventory/search")));
    QVERIFY(bench.screen->state()->searchResults().isEmpty());
    QCOMPARE(gridIds(bench.screen).first(), 101); // the quick lists, not the late answer
    QCOMPARE(bench.searches(), 1);
}

void TestPosScreen::spacesOnlySearchNothing()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    bench.type(QStringLiteral("   "), 200, false);
    // An edit starts the pause even when the text is blank; that there is nothing to search for is
    // found when the pause ends.
    QVERIFY(bench.screen->searchPending());
    // The pause has passed and sent nothing: a search would be on its way, or answered.
    QTRY_VERIFY(!bench.screen->searchPending());
    QVERIFY(!bench.screen->state()->searching());
    QCOMPARE(bench.searches(), 0);
    // Typing pauses send one search, not one per key.
    bench.type(QStringLiteral("ماء"), 5, false);
    // Three keys 5 ms apart come at a scanner's pace, but no code is made of them: the search is
    // the typing search, sent after the pause.
    QTRY_COMPARE(bench.searches(), 1);
    QTRY_VERIFY(!bench.screen->state()->searchResults().isEmpty());
    QCOMPARE(gridIds(bench.screen), QList<qint64>{103});
}

// A search that matches a whole catalogue: the grid's 40 cards, and no more rows kept.
void TestPosScreen::broadSearchKeepsOnlyTheShownRows()
{
    // The answer holds 3000 rows whose barcodes all begin with the query 629 while none is equal
    // to it.
    PosTestBench bench;
    QVERIFY(bench.open());
    QJsonArray items;
    for (int id = 1; id <= 3000; ++id)
        items.append(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("trade_name"), QStringLiteral("صنف %1").arg(id)},
                                 {QStringLiteral("barcode"), QStringLiteral("629%1").arg(id)},
                                 {QStringLiteral("selling_price"), 500}});
    bench.server.enqueue("GET",
                         QStringLiteral("inventory/search"),
                         FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}}));
    QSignalSpy finished(bench.screen, &PosScreen::searchFinished);
    bench.screen->searchProducts(QStringLiteral("629"), true);
    QVERIFY(finished.wait(5000));
    QList<qint64> first40;
    for (qint64 id = 1; id <= 40; ++id)
        first40.append(id);
    // The cut is made in the state and not just in the grid, so the other 2960 rows are not held
    // in memory by the results.
    QCOMPARE(bench.screen->state()->searchResults().size(), 40);
    QCOMPARE(gridIds(bench.screen), first40);
    QVERIFY(bench.screen->state()->cart().isEmpty()); // many rows: no exact hit
}

// Typing in the search field marks the matching part of the names on the cards; this checks that
// only cards whose marking changes are painted, and that the patched picture equals a full one.
void TestPosScreen::keystrokeRepaintsOnlyTheChangedNames()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    QList<QJsonObject> rows;
    // Odd ids get a name with the letter typed later, even ids one without it.
    for (int id = 1; id <= 40; ++id) {
        rows.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("trade_name"),
                                 id % 2 ? QStringLiteral("باراسيتامول %1").arg(id)
                                        : QStringLiteral("فيتامين %1").arg(id)},
                                {QStringLiteral("selling_price"), 1000 + id}});
    }
    bench.screen->state()->setSearchResults(rows);
    ProductGrid *grid = PosFind::child<ProductGrid>(
        PosFind::child<ProductBrowser>(bench.screen, "posProductBrowser"), "productGrid");
    QTRY_COMPARE(grid->cardCount(), 40);
    // Lets the paints of the new cards finish before the recorder is made.
    QTest::qWait(50);

    auto *regions = new PaintRegions(grid);
    // "ب" highlights the odd names only; the even ones and every frame stay as painted.
    bench.press(Qt::Key_A, Qt::NoModifier, QStringLiteral("ب"));
    QTRY_VERIFY(!regions->painted.isEmpty());
    QTest::qWait(20);
    int seen = 0;
    for (int card = 0; card < 40; ++card) {
        const QRect box = grid->cardRect(card);
        // Even on a card whose name changed, the heart is outside the painted region.
        QVERIFY(!regions->painted.contains(grid->heartRect(card).center()));
        // Cards scrolled out of sight are painted when they come in.
        if ((QRegion(box) - grid->visibleRegion()).isEmpty())
            ++seen;
        else
            continue;
        // Cards count from 0 and ids from 1, so card 0 is id 1: the even cards are the ones with
        // odd ids, whose names hold the letter.
        QCOMPARE(regions->painted.intersects(box), card % 2 == 0);
    }
    // Guards against a window so small that the loop skipped nearly every card and checked
    // nothing.
    QVERIFY(seen >= 6);
    // The pixels are those of the whole grid painted afresh.
    const QRect visible = grid->visibleRegion().boundingRect();
    // The visible part in the grid's coordinates, moved to those of the window, which both
    // pictures are cut by.
    const QRect area(grid->mapTo(bench.window.get(), visible.topLeft()), visible.size());
    // grab() renders the widgets anew into a picture of its own, while shown() reads what the
    // partial paints left in the window. A name painted over its old pixels without clearing them
    // would differ here.
    const QImage fresh = bench.window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown(bench.window.get(), area), fresh);
}

void TestPosScreen::gridCardsTakeALiveThemeSwitch()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    QList<QJsonObject> rows;
    for (int id = 1; id <= 6; ++id)
        rows.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("trade_name"), QStringLiteral("دواء %1").arg(id)},
                                {QStringLiteral("selling_price"), 1000}});
    bench.screen->state()->setSearchResults(rows);
    ProductGrid *grid = PosFind::child<ProductGrid>(
        PosFind::child<ProductBrowser>(bench.screen, "posProductBrowser"), "productGrid");
    QTRY_COMPARE(grid->cardCount(), 6);
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // The theme belongs to the application and outlives this bench. The guard puts light back even
    // when a failing check leaves the function early.
    const auto restore = qScopeGuard([app] { PosTheme::apply(*app, PosTheme::Mode::light); });
    const QRect box = grid->cardRect(0);
    // Beside the thumbnail on the card's plain fill, and inside the thumbnail's tinted square
    // clear of its icon.
    const QPoint fill(box.right() - 8, box.top() + 40);
    // 28 to the left of the card's middle and 20 below its top.
    const QPoint tint(box.center().x() - 28, box.top() + 20);
    // The same grid goes through both modes, so a colour or picture kept from the dark pass would
    // show up in the light one.
    for (const PosTheme::Mode mode : {PosTheme::Mode::dark, PosTheme::Mode::light}) {
        PosTheme::apply(*app, mode);
        const PosColors &colors = PosTheme::colors(mode);
        const QImage shown = grid->grab().toImage();
        // The picture is in device pixels and the points are in the grid's own units; at a ratio
        // of 2, the point (10, 40) is the pixel (20, 80).
        const qreal ratio = shown.devicePixelRatio();
        QCOMPARE(shown.pixelColor(fill * ratio), colors.card);
        // The tint is judged by lightness and not by an exact colour: below 0.3 in dark, above 0.8
        // in light.
        const qreal lightness = shown.pixelColor(tint * ratio).lightnessF();
        QVERIFY2(mode == PosTheme::Mode::dark ? lightness < 0.3 : lightness > 0.8,
                 qPrintable(QString::number(lightness)));
    }
}

void TestPosScreen::deleteInTheSearchFieldRemovesTheLastLine()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    for (int id = 1; id <= 3; ++id)
        bench.screen->addProduct(
            QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("selling_price"), 10}});
    QLineEdit *field = PosFind::child<TopActions>(bench.screen, "posTopActions")->searchEdit();
    bench.type(QStringLiteral("abc"), 200, false);
    // With the cursor before "abc", a Delete that reached the field would eat the "a"; at the end
    // of the text it would leave no trace.
    field->setCursorPosition(0);
    bench.press(Qt::Key_Delete);
    QCOMPARE(state->cart().size(), 2);
    QCOMPARE(field->text(), QStringLiteral("abc"));
    // Held down: one line per auto-repeat.
    bench.press(Qt::Key_Delete, Qt::NoModifier, QString(), true);
    // The second repeat: with the one before it the cart goes from 2 lines to 0.
    bench.press(Qt::Key_Delete, Qt::NoModifier, QString(), true);
    QVERIFY(state->cart().isEmpty());
    bench.press(Qt::Key_Delete); // an empty cart: nothing
    // Even with nothing to remove the key is kept from the field, or a Delete held a moment too
    // long would start on the text.
    QCOMPARE(field->text(), QStringLiteral("abc"));
}

// After the window changed mode, X gives it the keys while the application may count no window
// active and no focus widget at all: the bindings follow the window's own focus widget.
void TestPosScreen::keysActWhileNoWindowCountsActive()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    // Two lines, one for each key: Delete takes the last, Escape clears the other.
    for (int id = 1; id <= 2; ++id)
        bench.screen->addProduct(
            QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("selling_price"), 10}});
    QLineEdit *field = PosFind::child<TopActions>(bench.screen, "posTopActions")->searchEdit();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    // Brings about the state described above: no active window, and so no focus widget for the
    // application.
    QApplication::setActiveWindow(nullptr);
    QCOMPARE(QApplication::focusWidget(), nullptr);
    // The window still remembers its focus widget, and this is what the keys have to go by.
    QCOMPARE(bench.window->focusWidget(), field);

    // The keys are sent to the native window, as the window system would do, and not to a widget,
    // which would bypass the question of where they go.
    QWindow *window = bench.window->windowHandle();
    QTest::keyClick(window, Qt::Key_Delete);
    QCOMPARE(state->cart().size(), 1);
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(state->cart().isEmpty());
    QCOMPARE(field->text(), QString());
}

void TestPosScreen::shortcutsNeedExactModifiers()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    QLineEdit *field = PosFind::child<TopActions>(bench.screen, "posTopActions")->searchEdit();
    // The focus is moved off the search field first, so that a shortcut's jump to it can be seen.
    bench.screen->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), bench.screen);
    // F2 with Ctrl is another combination and does nothing; the same goes for Ctrl+Shift+F below,
    // where Ctrl+F alone would act.
    bench.press(Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), bench.screen);
    bench.press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), bench.screen);
    bench.press(Qt::Key_F2, Qt::KeypadModifier); // Num Lock does not matter
    QTRY_COMPARE(QApplication::focusWidget(), field);
    bench.screen->setFocus();
    bench.press(Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), field);
}

// Escape with an empty cart leaves the rest of the sale alone; with a line in the cart it resets
// the whole sale.
void TestPosScreen::escapeClearsOnlyACart()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    // A discount, a note and a customer without any product: all three must survive the first
    // Escape.
    state->setDiscountText(QStringLiteral("500"));
    state->setNotesText(QStringLiteral("توصيل"));
    state->setCustomer(4, QStringLiteral("علي"));
    bench.press(Qt::Key_Escape);
    QCOMPARE(state->discountText(), QStringLiteral("500"));
    QCOMPARE(state->notesText(), QStringLiteral("توصيل"));
    QCOMPARE(state->customerId(), std::optional<qint64>(4));

    bench.screen->addProduct(
        QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("selling_price"), 10}});
    bench.press(Qt::Key_Escape);
    QVERIFY(state->cart().isEmpty());
    // The discount goes back to "0" and not to an empty text, unlike the notes.
    QCOMPARE(state->discountText(), QStringLiteral("0"));
    QCOMPARE(state->notesText(), QString());
    QVERIFY(!state->customerId());
}

void TestPosScreen::readyToPrintNeedsASale()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    bench.press(Qt::Key_P, Qt::ControlModifier);
    // Before any sale the key says nothing at all, not even that there is nothing to print.
    QCOMPARE(toastText(bench.screen), QString());
    // Stands in for a finished sale: this number is what the toast and the footer show.
    bench.screen->state()->setLastInvoiceNumber(QStringLiteral("INV-0042"));
    bench.press(Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(toastText(bench.screen), QStringLiteral("جاهز للطباعة: INV-0042"));
    QCOMPARE(PosFind::child<FooterBar>(bench.screen, "checkoutFooter")->invoiceText(),
             QStringLiteral("آخر فاتورة: INV-0042"));
}

void TestPosScreen::keysAreOffWhileADialogIsOpen()
{
    PosTestBench bench;
    QVERIFY(bench.open());
    PosScreenState *state = bench.screen->state();
    bench.screen->addProduct(
        QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("selling_price"), 10}});
    // The pack of 10 brings up the unit dialog, so this product is not in the cart yet and the
    // count stays at 1.
    bench.screen->addProduct(row(R"({"id":2,"units_per_storage":10,"selling_price":100})"));
    SaleUnitDialog *dialog = openDialog(bench.window.get());
    QVERIFY(dialog);
    // Until the focus has left the screen, keys would still go to one of its widgets and act
    // there. The wait makes sure that they are sent with the dialog in front.
    QTRY_VERIFY(QApplication::focusWidget()
                && !bench.screen->isAncestorOf(QApplication::focusWidget()));
    bench.press(Qt::Key_Delete);
    // The line added before the dialog is still there: Delete did not reach the cart.
    QCOMPARE(state->cart().size(), 1);
    bench.type(QStringLiteral("6291041500213"), 10);
    // A full scan at 10 ms, and no request: the scanner is off as well, not just the shortcuts.
    QCOMPARE(bench.searches(), 0);
}

void TestPosScreen::footerShowsTheStore_data()
{
    // In the second row the store has an id but no name, so the footer has to fall back to the
    // name from the sign-in; both lead to the same text.
    QTest::addColumn<QJsonObject>("pharmacy");
    QTest::addColumn<QString>("shown");
    QTest::addRow("the employee's store") << PosTestBench::defaultPharmacy() << "صيدلية النور";
    QTest::addRow("the signed-in store name")
        << QJsonObject{{QStringLiteral("id"), 12}} << "صيدلية النور";
}

void TestPosScreen::footerShowsTheStore()
{
    QFETCH(QJsonObject, pharmacy);
    QFETCH(QString, shown);
    // The store is given to the bench before it opens the page, as the footer is compared right
    // after the opening.
    PosTestBench bench(pharmacy);
    QVERIFY(bench.open());
    QCOMPARE(PosFind::child<FooterBar>(bench.screen, "checkoutFooter")->storeText(), shown);
    // With no sale made and no customer chosen, the footer speaks of a new invoice and a general
    // customer.
    QCOMPARE(PosFind::child<FooterBar>(bench.screen, "checkoutFooter")->invoiceText(),
             QStringLiteral("فاتورة جديدة"));
    QCOMPARE(PosFind::child<FooterBar>(bench.screen, "checkoutFooter")->customerText(),
             QStringLiteral("اسم الفاتورة: عميل عام"));
}

// Makes a full QApplication, which the widgets, the focus and the painting in these tests need.
QTEST_MAIN(TestPosScreen)
#include "tst_posscreen.moc"
