#include "features/pos/posscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/services/offlinesyncservice.h"
#include "core/storage/possession.h"
#include "core/theme/postheme.h"
#include "core/utils/posnum.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"
#include "features/pos/carttable.h"
#include "features/pos/customerpickerdialog.h"
#include "features/pos/discountdialog.h"
#include "features/pos/footerbar.h"
#include "features/pos/heldinvoice.h"
#include "features/pos/heldinvoicesdialog.h"
#include "features/pos/notesdialog.h"
#include "features/pos/paymentpanel.h"
#include "features/pos/posproductoffer.h"
#include "features/pos/possaledraft.h"
#include "features/pos/posscreenstate.h"
#include "features/pos/productbrowser.h"
#include "features/pos/salesubmission.h"
#include "features/pos/saleunitdialog.h"
#include "features/pos/thumbimages.h"
#include "features/pos/topactions.h"
#include "features/shift/openshiftflow.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/possteps.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr Qt::KeyboardModifiers bindingModifiers
    = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

// The rows of a list answer under data.items: none when missing, nullopt when malformed.
std::optional<QList<QJsonObject>> itemRows(const QJsonObject &answer)
{
    const PosAnswer envelope(answer);
    const QJsonValue data = envelope.data();
    if (!data.isObject())
        return data.isUndefined() || data.isNull() ? std::optional(QList<QJsonObject>())
                                                   : std::nullopt;
    const QJsonValue items = data.toObject().value(QLatin1String("items"));
    if (items.isUndefined() || items.isNull())
        return QList<QJsonObject>();
    if (!items.isArray())
        return std::nullopt;
    QList<QJsonObject> rows;
    for (const QJsonValue &item : items.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        rows.append(item.toObject());
    }
    return rows;
}

} // namespace

struct PosScreen::Binding
{
    int key;
    Qt::KeyboardModifiers modifiers;
    void (PosScreen::*run)();
};

PosScreen::PosScreen(PosPageContext *pageContext, OfflineSyncService *offline, QWidget *parent)
    : QWidget(parent)
    , m_pageContext(pageContext)
    , m_api(pageContext->api())
    , m_offline(offline)
    , m_session(pageContext->session())
    , m_auth(pageContext->auth())
    , m_branches(pageContext->branches())
    , m_state(new PosScreenState(this))
    , m_images(new ThumbImages(pageContext->images(), this))
    , m_top(new TopActions)
    , m_cart(new CartTable(m_state, m_images))
    , m_browser(nullptr)
    , m_payment(nullptr)
    , m_footer(new FooterBar)
    , m_steps(new PosSteps(this))
    , m_debounce(new QTimer(this))
{
    m_top->setObjectName(QStringLiteral("posTopActions"));
    m_cart->setObjectName(QStringLiteral("posCartTable"));
    setObjectName(QStringLiteral("posScreen"));
    setProperty("posVariant", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // The focus area of the screen: it takes the focus when nothing inside has it.
    setFocusPolicy(Qt::StrongFocus);

    // The frame, the search, the cart and the footer are made in the page's first pass; the
    // payment column and the product grid in passes of their own after it (the whole page in
    // one pass held the event loop for more than a frame). Until they come, empty places of
    // their size keep the frame from moving.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *work = new QHBoxLayout;
    work->setContentsMargins(14, 14, 14, 14);
    work->setSpacing(14);
    auto *main = new QVBoxLayout;
    main->setSpacing(12);
    main->addWidget(m_top);
    main->addWidget(m_cart, 3);
    m_browserPlace = new QWidget;
    main->addWidget(m_browserPlace, 2);
    m_paymentPlace = new QWidget;
    m_paymentPlace->setFixedWidth(paymentColumnWidth);
    // Right-to-left: the main column at the right, the payment column at the left.
    work->addLayout(main, 1);
    work->addWidget(m_paymentPlace);
    column->addLayout(work, 1);
    column->addWidget(m_footer);

    m_debounce->setSingleShot(true);
    m_debounce->setInterval(searchDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, [this] {
        if (!m_pendingQuery.trimmed().isEmpty())
            searchProducts(m_pendingQuery, false);
    });

    connect(m_top, &TopActions::searchEdited, this, [this](const QString &text) {
        m_state->setSearchText(text);
        onSearchChanged(text);
    });
    connect(m_top, &TopActions::searchNow, this, [this] {
        searchProducts(m_top->searchEdit()->text(), true);
    });
    connect(m_top, &TopActions::recentChosen, this, [this](const QString &text) {
        m_state->setSearchText(text);
        searchProducts(text, true);
    });
    connect(m_top, &TopActions::customerRequested, this, &PosScreen::pickCustomer);
    connect(m_top, &TopActions::discountRequested, this, &PosScreen::editDiscount);
    connect(m_top, &TopActions::notesRequested, this, &PosScreen::editNotes);
    connect(m_top, &TopActions::holdRequested, this, &PosScreen::hold);
    connect(m_top, &TopActions::clearRequested, this, &PosScreen::clearCart);
    connect(m_cart, &CartTable::quantityRequested, m_state, &PosScreenState::changeQuantity);
    connect(m_cart, &CartTable::removeRequested, m_state, &PosScreenState::removeLine);
    connect(m_footer, &FooterBar::resumeHeldRequested, this, &PosScreen::resumeHeld);
    connect(m_footer, &FooterBar::drawerRequested, this, [this] {
        PosFeedback::show(this,
                          QStringLiteral("فتح درج النقدية"),
                          PosToastKind::info,
                          QString(),
                          std::chrono::milliseconds(4000));
    });

    connect(m_state, &PosScreenState::changed, this, &PosScreen::render);
    connect(m_state, &PosScreenState::gridSourcesChanged, this, &PosScreen::renderGrid);
    connect(m_auth, &AuthProvider::changed, this, &PosScreen::render);

    qApp->installEventFilter(this);
    render();

    // The payment column is the largest part: it is made in one pass and put in place (shown,
    // and so styled) in the next.
    m_steps->add([this] { makePayment(); });
    m_steps->add([this] { replacePlace(m_paymentPlace, m_payment); });
    m_steps->add([this] { makeBrowser(); });
    // Made whole: the search field takes the keys, once the page has been shown.
    m_steps->add([this] {
        if (!m_firstShow)
            focusSearch();
    });
}

void PosScreen::makePayment()
{
    m_payment = new PaymentPanel(this);
    m_payment->setFixedWidth(paymentColumnWidth);
    connect(m_payment, &PaymentPanel::paidEdited, this, [this](const QString &text) {
        m_state->setPaidText(text);
        m_state->setPaidEdited(!text.trimmed().isEmpty());
    });
    connect(m_payment, &PaymentPanel::methodChosen, m_state, &PosScreenState::setPaymentMethod);
    connect(m_payment, &PaymentPanel::checkoutRequested, this, &PosScreen::checkout);
    connect(m_payment, &PaymentPanel::cancelRequested, this, &PosScreen::clearCart);
    connect(m_payment, &PaymentPanel::holdRequested, this, &PosScreen::hold);
    m_payment->render(*m_state, m_state->cartLocked());
}

void PosScreen::makeBrowser()
{
    m_browser = new ProductBrowser(m_images);
    m_browser->setObjectName(QStringLiteral("posProductBrowser"));
    connect(m_browser, &ProductBrowser::addRequested, this, &PosScreen::addProduct);
    connect(m_browser, &ProductBrowser::pinToggled, this, &PosScreen::togglePin);
    connect(m_browser, &ProductBrowser::categoryChosen, m_state, &PosScreenState::setQuickCategory);
    renderGrid();
    replacePlace(m_browserPlace, m_browser);
}

void PosScreen::replacePlace(QWidget *&place, QWidget *part)
{
    // The layout item keeps its stretch; the part is shown with the page.
    delete layout()->replaceWidget(place, part, Qt::FindChildrenRecursively);
    delete std::exchange(place, nullptr);
    if (isVisible())
        part->show();
}

bool PosScreen::made() const
{
    return m_steps->done();
}

PosScreen::~PosScreen()
{
    qApp->removeEventFilter(this);
}

void PosScreen::setClockForTesting(PosScanDetector::Clock clock)
{
    m_scanner.setClock(std::move(clock));
}

QString PosScreen::storeName() const
{
    const QJsonValue pharmacy = m_auth->employee().value(QLatin1String("pharmacy"));
    if (pharmacy.isObject()) {
        const QJsonValue name = pharmacy.toObject().value(QLatin1String("name"));
        if (name.isString())
            return name.toString();
        if (name.isDouble())
            return name.toVariant().toString();
    }
    if (!m_auth->pharmacyName().isNull())
        return m_auth->pharmacyName();
    return QStringLiteral("لونيث للكاشير");
}

std::optional<qint64> PosScreen::storeId() const
{
    return m_auth->pharmacyId();
}

void PosScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    // After the first frame: the search field takes the focus and the quick lists load.
    QTimer::singleShot(0, this, [this] {
        // A page still being made gives the focus at its last step.
        if (m_steps->done())
            focusSearch();
        bootstrapQuick();
    });
}

PosScreen::RenderBatch::RenderBatch(PosScreen *screen)
    : m_screen(screen)
{
    ++m_screen->m_renderHold;
}

PosScreen::RenderBatch::~RenderBatch()
{
    if (--m_screen->m_renderHold == 0 && m_screen->m_renderDue)
        m_screen->render();
}

void PosScreen::render()
{
    // Several changes in a row (an invoice emptied) are shown once, at the end.
    if (m_renderHold > 0) {
        m_renderDue = true;
        return;
    }
    m_renderDue = false;
    m_top->setSearching(m_state->searching());
    // Hold and cancel wait while a sale is on its way, as for an empty cart.
    m_top->setCartEmpty(m_state->cartEmpty() || m_state->cartLocked());
    if (m_payment)
        m_payment->render(*m_state, m_state->cartLocked());
    m_top->setRecentSearches(m_state->recentSearches());
    QLineEdit *search = m_top->searchEdit();
    if (search->text() != m_state->searchText())
        search->setText(m_state->searchText());
    m_footer->showInvoice(storeName(),
                          m_state->lastInvoiceNumber(),
                          m_state->customerName().value_or(QStringLiteral("عميل عام")));
    renderGrid();
}

void PosScreen::renderGrid()
{
    if (!m_browser)
        return;
    m_browser->showRows(m_state->gridProducts(),
                        m_state->searching(),
                        m_state->searchText(),
                        m_state->quickCategory(),
                        m_state->pinnedIds());
}

// Adding products ---------------------------------------------------------------------------

void PosScreen::addProduct(const QJsonObject &row)
{
    if (PosProductOffer::priceUnknown(row)) {
        if (!refuseWhileLocked())
            fetchAndAdd(row);
        return;
    }
    const std::optional<PosProductOffer> offer = PosProductOffer::fromRow(row);
    if (!offer || refuseWhileLocked())
        return;
    if (!offer->needsChoice()) {
        commitAdd(*offer, QString::fromLatin1(PosSaleUnit::storage));
        return;
    }
    auto *dialog = new SaleUnitDialog(window(), *offer);
    connect(dialog,
            &SaleUnitDialog::chosen,
            this,
            [this, product = *offer](const std::optional<QString> &unit) {
                if (unit)
                    commitAdd(product, *unit);
            });
    openDialog(dialog);
}

void PosScreen::fetchAndAdd(const QJsonObject &row)
{
    // The product's own row, found by its barcode (else its name) and its id: a best seller's
    // figure is what it earned, not what one unit costs.
    const std::optional<qint64> id = PosRow::id(row.value(QLatin1String("id")));
    const QString barcode = PosRow::text(row.value(QLatin1String("barcode"))).trimmed();
    const QString name = ProductRecord::tradeName(row).trimmed();
    const QString query = barcode.isEmpty() ? name : barcode;
    const auto failed
        = [this] { PosFeedback::show(this, priceFetchFailedText(), PosToastKind::error); };
    if (!id || query.isEmpty())
        return failed();
    const bool allBranches = m_branches->isAllBranchesMode();
    const std::optional<qint64> branchId = m_branches->readBranchId();
    m_api->searchProducts(query, allBranches, branchId)
        .then(
            this,
            PosAccept::asIs(),
            [this, id, failed](const QJsonObject &answer) {
                const std::optional<QList<QJsonObject>> rows = itemRows(answer);
                if (rows) {
                    for (const QJsonObject &product : *rows) {
                        if (PosRow::id(product.value(QLatin1String("id"))) == id
                            && !PosProductOffer::priceUnknown(product)) {
                            if (isVisible())
                                addProduct(product);
                            return;
                        }
                    }
                }
                failed();
            },
            [failed](const PosApiError &) { failed(); });
}

QString PosScreen::priceFetchFailedText()
{
    return QStringLiteral("تعذر جلب سعر المنتج — ابحث عنه بالاسم أو الباركود");
}

void PosScreen::commitAdd(const PosProductOffer &offer, const QString &unit)
{
    if (refuseWhileLocked())
        return;
    if (const std::optional<QString> refusal = offer.priceRefusal(unit)) {
        PosFeedback::show(this, *refusal, PosToastKind::error);
        return;
    }
    const PosCartLine line = offer.lineFor(unit);
    int position = -1;
    {
        // The line, the paid field and the recent sales change one after another: the screen
        // is rendered once, after the last.
        const RenderBatch batch(this);
        position = m_state->addLine(line);
        // Not awaited; a failed write is not reported, the list in memory has changed already.
        m_session->pushRecentSoldProduct(offer.id, storeId()).then(this, {}, {});
        m_state->noteSold(offer.id);
    }
    focusSearch();
    PosFeedback::show(this,
                      QStringLiteral("أُضيف: ") + offer.name + QStringLiteral(" (")
                          + line.unitLabel() + QLatin1Char(')'),
                      PosToastKind::success,
                      QString(),
                      addedToastDuration);
    emit productAdded(position);
}

void PosScreen::togglePin(qint64 productId)
{
    const QList<qint64> pins = m_state->pinsToggled(productId);
    m_session->savePinnedProductIds(pins, storeId())
        .then(this, [this, pins] { m_state->setPinnedIds(pins); }, {});
}

void PosScreen::bootstrapQuick()
{
    if (m_bootstrapStarted)
        return;
    m_bootstrapStarted = true;
    const std::optional<qint64> store = storeId();
    // Any failure before the last step abandons the load: none of the lists is set.
    m_session->readPinnedProductIds(store).then(
        this,
        [this, store](const QList<qint64> &pins) {
            m_session->readRecentSoldProductIds(store).then(
                this,
                [this, store, pins](const QList<qint64> &sold) {
                    m_session->readRecentSearches(store).then(
                        this,
                        [this, pins, sold](const QStringList &searches) {
                            m_branches->ensureLoaded(this, [this, pins, sold, searches] {
                                PosInventoryQuery query;
                                query.localOnly = true;
                                query.allBranches = m_branches->isAllBranchesMode();
                                query.branchId = m_branches->readBranchId();
                                m_api->inventory(1, query).then(
                                    this,
                                    PosAccept::asIs(),
                                    [this, pins, sold, searches](const QJsonObject &answer) {
                                        const std::optional<QList<QJsonObject>> products
                                            = itemRows(answer);
                                        if (!products)
                                            return;
                                        const auto apply
                                            = [this, pins, sold, searches, rows = *products](
                                                  const QList<QJsonObject> &sellers) {
                                                  m_state->setQuickProducts(rows);
                                                  m_state->setBestSellers(sellers);
                                                  m_state->setPinnedIds(pins);
                                                  m_state->setRecentSoldIds(sold);
                                                  m_state->setRecentSearches(searches);
                                              };
                                        m_api->dashboard().then(
                                            this,
                                            PosAccept::asIs(),
                                            [apply](const QJsonObject &dashboard) {
                                                QList<QJsonObject> sellers;
                                                const QJsonValue data = PosAnswer(dashboard).data();
                                                const QJsonArray list
                                                    = data.toObject()
                                                          .value(QLatin1String("best_sellers"))
                                                          .toArray();
                                                for (const QJsonValue &seller : list) {
                                                    if (seller.isObject())
                                                        sellers.append(seller.toObject());
                                                }
                                                apply(sellers);
                                            },
                                            [apply](const PosApiError &) { apply({}); });
                                    },
                                    {});
                            });
                        },
                        {});
                },
                {});
        },
        {});
}

// Search ------------------------------------------------------------------------------------

void PosScreen::onSearchChanged(const QString &text)
{
    m_debounce->stop();
    if (!text.isEmpty()) {
        m_pendingQuery = text;
        m_debounce->start();
        return;
    }
    // Emptied: whatever answer is still on its way is no longer wanted.
    dropSearch();
    m_state->setSearching(false);
    m_state->setSearchResults({});
}

bool PosScreen::searchPending() const
{
    return m_debounce->isActive();
}

void PosScreen::searchProducts(const QString &query, bool autoAddExactBarcode)
{
    // An explicit search (Enter, a scan, a chip) replaces the typing search still waiting.
    m_debounce->stop();
    dropSearch();
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        m_state->setSearching(false);
        m_state->setSearchResults({});
        return;
    }
    const bool allBranches = m_branches->isAllBranchesMode();
    const std::optional<qint64> branchId = m_branches->readBranchId();
    const std::optional<qint64> store = storeId();
    // The grid shows 40 cards: a search that matches the whole catalogue brings no more rows
    // than that onto the event loop, and keeps no more in the results.
    m_search
        .start(m_api->searchProducts(trimmed, allBranches, branchId, PosScreenState::maxGridCards))
        .then(
            PosAccept::asIs(),
            [this, query, trimmed, store, autoAddExactBarcode](const QJsonObject &answer) {
                const std::optional<QList<QJsonObject>> rows = itemRows(answer);
                if (!rows) {
                    failSearch();
                    return;
                }
                // Every answered search is remembered, scans included; a newer search drops
                // the rest of this one as well.
                QObject *step = m_search.startStep();
                m_session->pushRecentSearch(query, store)
                    .then(
                        step,
                        [this, step, trimmed, store, rows, autoAddExactBarcode] {
                            m_session->readRecentSearches(store).then(
                                step,
                                [this, trimmed, rows, autoAddExactBarcode](
                                    const QStringList &recent) {
                                    m_state->setRecentSearches(recent);
                                    finishSearch(trimmed, *rows, autoAddExactBarcode);
                                },
                                [this](const PosStorageError &) { failSearch(); });
                        },
                        [this](const PosStorageError &) { failSearch(); });
            },
            [this](const PosApiError &) { failSearch(); });
    // Shown once the request is on its way: the screen's render does not hold it back.
    m_state->setSearching(true);
}

void PosScreen::finishSearch(const QString &trimmed,
                             const QList<QJsonObject> &rows,
                             bool autoAddExactBarcode)
{
    if (autoAddExactBarcode && rows.size() == 1) {
        const QJsonValue code = rows.first().value(QLatin1String("barcode"));
        const QString barcode = code.isString()   ? code.toString()
                                : code.isDouble() ? code.toVariant().toString()
                                                  : QString();
        if (!barcode.isEmpty() && barcode == trimmed) {
            m_state->setSearchText(QString());
            m_state->setSearchResults({});
            m_state->setSearching(false);
            addProduct(rows.first());
            emit searchFinished(trimmed);
            return;
        }
    }
    {
        // The rows and the search's end are rendered once.
        const RenderBatch batch(this);
        m_state->setSearchResults(rows);
        m_state->setSearching(false);
    }
    emit searchFinished(trimmed);
}

void PosScreen::failSearch()
{
    m_state->setSearchResults({});
    m_state->setSearching(false);
    emit searchFinished(QString());
}

void PosScreen::dropSearch()
{
    // Typed on, emptied or searched again: only the latest search is shown. The one dropped
    // still finishes, from the event loop rather than inside the keystroke that dropped it.
    if (!m_state->searching())
        return;
    m_search.drop();
    QTimer::singleShot(0, this, [this] { emit searchFinished(QString()); });
}

void PosScreen::focusSearch()
{
    m_top->searchEdit()->setFocus(Qt::ShortcutFocusReason);
}

void PosScreen::focusPayment()
{
    m_state->syncPaidToTotal(true);
    m_state->setPaidEdited(false);
}

// Keys --------------------------------------------------------------------------------------

const PosScreen::Binding *PosScreen::bindingFor(const QKeyEvent &event)
{
    static const Binding bindings[] = {
        {Qt::Key_F2, {}, &PosScreen::focusSearch},
        {Qt::Key_F, Qt::ControlModifier, &PosScreen::focusSearch},
        {Qt::Key_F3, {}, &PosScreen::pickCustomer},
        {Qt::Key_F4, {}, &PosScreen::editDiscount},
        {Qt::Key_F5, {}, &PosScreen::newInvoice},
        {Qt::Key_F6, {}, &PosScreen::resumeHeld},
        {Qt::Key_F8, {}, &PosScreen::focusPayment},
        {Qt::Key_F12, {}, &PosScreen::checkout},
        {Qt::Key_Escape, {}, &PosScreen::escapePressed},
        {Qt::Key_P, Qt::ControlModifier, &PosScreen::showReadyToPrint},
        {Qt::Key_Delete, {}, &PosScreen::deletePressed},
    };
    // Exactly the modifiers of the binding; Num Lock (the keypad flag) does not count.
    const Qt::KeyboardModifiers held = event.modifiers() & bindingModifiers;
    for (const Binding &binding : bindings) {
        if (binding.key == event.key() && binding.modifiers == held)
            return &binding;
    }
    return nullptr;
}

bool PosScreen::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    if (m_dialogOpen || !isVisible())
        return false;
    // Each key once, at the widget it is sent to first, and only inside this screen. That is the
    // focus widget of this window as the window itself knows it: the application's focus
    // widget is null whenever the application does not count the window active, yet the
    // window system still delivers the keys to it.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget != keyTarget() || (widget != this && !isAncestorOf(widget)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::ShortcutOverride) {
        // The bound keys are the screen's: no window shortcut and no field takes them.
        if (bindingFor(*key)) {
            key->accept();
            return true;
        }
        return false;
    }
    return handleKey(key);
}

QWidget *PosScreen::keyTarget() const
{
    QWidget *top = window();
    QWidget *focus = top->focusWidget();
    return focus ? focus : top;
}

bool PosScreen::handleKey(QKeyEvent *event)
{
    // The field as it was before this key: if the key starts what turns out to be a scan, the
    // code typed into a field other than the search is taken out of it again.
    auto *field = qobject_cast<QLineEdit *>(keyTarget());
    BeforeScan before{field,
                      field ? field->text() : QString(),
                      field ? field->cursorPosition() : 0,
                      m_state->paidText(),
                      m_state->paidEdited()};
    const std::optional<QString> code = m_scanner.feed(*event);
    if (m_scanner.buffer().size() == 1)
        m_beforeScan = std::move(before);
    if (code) {
        restoreBeforeScan();
        scanned(*code);
        return true;
    }
    // The bindings fire on every auto-repeat too: holding Delete removes a line per repeat.
    if (const Binding *binding = bindingFor(*event)) {
        // Keys that would change or drop the invoice wait for the answer of a sale's post.
        const bool changesInvoice = binding->run == &PosScreen::escapePressed
                                    || binding->run == &PosScreen::newInvoice
                                    || binding->run == &PosScreen::resumeHeld
                                    || binding->run == &PosScreen::deletePressed;
        if (changesInvoice && refuseWhileLocked())
            return true;
        (this->*binding->run)();
        return true;
    }
    return false;
}

void PosScreen::restoreBeforeScan()
{
    const BeforeScan before = std::exchange(m_beforeScan, BeforeScan{});
    QLineEdit *field = before.field;
    if (!field || field != keyTarget() || field == m_top->searchEdit())
        return;
    if (m_payment && field == m_payment->paidField()->lineEdit()) {
        // The paid field shows the state: the amount and whether it was typed come back.
        const RenderBatch batch(this);
        m_state->setPaidText(before.paidText);
        m_state->setPaidEdited(before.paidEdited);
        return;
    }
    field->setText(before.text);
    field->setCursorPosition(before.cursor);
}

void PosScreen::scanned(const QString &code)
{
    m_state->setSearchText(code);
    searchProducts(code, true);
}

void PosScreen::escapePressed()
{
    if (!m_state->cartEmpty())
        clearCart();
}

void PosScreen::deletePressed()
{
    m_state->removeLastLine();
}

void PosScreen::showReadyToPrint()
{
    if (const std::optional<QString> number = m_state->lastInvoiceNumber())
        PosFeedback::show(this, QStringLiteral("جاهز للطباعة: ") + *number, PosToastKind::info);
}

void PosScreen::openDialog(PosModalOverlay *dialog)
{
    m_dialogOpen = true;
    connect(dialog, &PosModalOverlay::closed, this, [this] {
        m_dialogOpen = false;
        emit dialogClosed();
    });
    dialog->open();
}

// Operations of the payment, held-invoice, discount, notes and customer work -----------------

void PosScreen::pickCustomer()
{
    auto *picker = new CustomerPickerDialog(window(), m_api);
    connect(picker,
            &CustomerPickerDialog::chosen,
            this,
            [this](const std::optional<CustomerPickerDialog::Choice> &choice) {
                if (!choice)
                    return;
                if (!choice->customer) {
                    m_state->setCustomer(std::nullopt, std::nullopt);
                    return;
                }
                const QJsonValue id = choice->customer->value(QLatin1String("id"));
                m_state->setCustomer(id.isDouble() ? std::optional(posInt(id)) : std::nullopt,
                                     posText(choice->customer->value(QLatin1String("name"))));
            });
    openDialog(picker);
}

void PosScreen::editDiscount()
{
    auto *dialog = new DiscountDialog(window(), m_state->discountText(), m_state->subtotal());
    connect(dialog, &DiscountDialog::submitted, this, [this](const std::optional<QString> &text) {
        if (!text)
            return;
        m_state->setDiscountText(*text);
        m_state->syncPaidToTotal(true);
        m_state->setPaidEdited(false);
    });
    openDialog(dialog);
}

void PosScreen::editNotes()
{
    auto *dialog = new NotesDialog(window(), m_state->notesText());
    connect(dialog, &NotesDialog::submitted, this, [this](const std::optional<QString> &text) {
        if (text)
            m_state->setNotesText(*text);
    });
    openDialog(dialog);
}

void PosScreen::resumeHeld()
{
    const auto failed = [this] { PosMessageBar::show(this, QStringLiteral("تعذر الاستئناف")); };
    m_api->heldSales().then(
        this,
        PosAccept::asIs(),
        [this, failed](const QJsonObject &answer) {
            const std::optional<QList<QJsonObject>> entries = itemRows(answer);
            if (!entries)
                return failed();
            if (entries->isEmpty()) {
                PosMessageBar::show(this, QStringLiteral("لا توجد فواتير معلقة"));
                return;
            }
            auto *dialog = new HeldInvoicesDialog(window(), *entries);
            connect(dialog,
                    &HeldInvoicesDialog::chosen,
                    this,
                    [this](const std::optional<QJsonObject> &entry) {
                        if (entry)
                            resume(*entry);
                    });
            openDialog(dialog);
        },
        [failed](const PosApiError &) { failed(); });
}

void PosScreen::resume(const QJsonObject &entry)
{
    const auto failed = [this] { PosMessageBar::show(this, QStringLiteral("تعذر الاستئناف")); };
    const QJsonValue id = entry.value(QLatin1String("id"));
    if (!id.isDouble())
        return failed();
    m_api->resumeHeld(posInt(id))
        .then(
            this,
            // A refusal is not an empty invoice.
            PosAccept::only(PosAnswer::Data::any),
            [this, failed](const PosAnswer &envelope) {
                // Every line is read before anything changes: a payload with one bad line leaves
                // the invoice on the screen as it was.
                const QJsonValue data = envelope.data();
                if (!(data.isObject() || data.isUndefined() || data.isNull()))
                    return failed();
                const std::optional<HeldInvoice::Restored> restored
                    = HeldInvoice::read(data.toObject().value(QLatin1String("cart_payload")));
                // While a sale is posted its cart is not replaced.
                if (!restored || m_state->submitting())
                    return failed();
                const RenderBatch batch(this);
                m_state->replaceCart(restored->lines);
                m_state->setDiscountText(restored->discountText);
                m_state->setNotesText(restored->notes);
                m_state->setCustomer(restored->customerId, restored->customerName);
                m_state->setPaidEdited(false);
                m_state->syncPaidToTotal(true);
            },
            [failed](const PosApiError &) { failed(); });
}

void PosScreen::hold()
{
    if (m_state->cartEmpty() || m_holding || m_checkoutRunning || m_state->submitting())
        return;
    m_holding = true;
    m_api->holdSale(HeldInvoice::payload(*m_state), HeldInvoice::label(QTime::currentTime()))
        .then(
            this,
            // Only an accepted answer means the server keeps the invoice.
            PosAccept::only(PosAnswer::Data::any),
            [this](const QJsonObject &) {
                m_holding = false;
                clearCart();
                PosFeedback::show(this, QStringLiteral("تم تعليق الفاتورة"), PosToastKind::info);
            },
            [this](const PosApiError &) {
                m_holding = false;
                PosFeedback::show(this, QStringLiteral("تعذر تعليق الفاتورة"), PosToastKind::error);
            });
}

void PosScreen::clearCart()
{
    const RenderBatch batch(this);
    m_state->replaceCart({});
    m_state->setDiscountText(QStringLiteral("0"));
    m_state->setNotesText(QString());
    m_state->setCustomer(std::nullopt, std::nullopt);
    m_state->syncPaidToTotal();
}

void PosScreen::newInvoice()
{
    clearCart();
    m_state->setSearchText(QString());
    onSearchChanged(QString());
    focusSearch();
}
