/*
 * Fetches the dashboard's figures and shows one of three stacked pages: spinner, failure or
 * content. load() sets the state flags and sends the request, applyAnswer() or failLoad() clears
 * them, and each step ends in render(), which works out the page from the flags. The content
 * widgets are built once and refilled from m_figures, so a new period, a focus change or a sign-in
 * change redraws without a request. m_requestRunning admits one request at a time, so every way a
 * request can end must clear it.
 */
#include "features/dashboard/dashboardscreen.h"

#include "core/api/posapi.h"
#include "core/storage/possession.h"
#include "core/theme/postheme.h"
#include "core/utils/posoneline.h"
#include "features/dashboard/dashboardheader.h"
#include "features/dashboard/dashboardpanel.h"
#include "features/dashboard/dashboardrows.h"
#include "features/dashboard/dashboardsalesoverview.h"
#include "features/dashboard/dashboardsearchchip.h"
#include "features/dashboard/dashboardtile.h"
#include "features/dashboard/dashboardtilegrid.h"
#include "features/notifications/notificationcenter.h"
#include "features/sales/saledetailsheet.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posflowlayout.h"
#include "shared/widgets/posshadowpainter.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QWheelEvent>

namespace {

// Wheel travel upward past the top of the page that counts as pulling it down to refresh:
// three notches, so a fling that merely reaches the top does not reload.
constexpr int pullToRefresh = 360;

// The page's scrolling content: the page colour, and under every card its soft shadow, so
// cards 10 px apart keep their whole shadow instead of clipping it at their own edges.
class DashboardCanvas : public QWidget
{
public:
    using QWidget::QWidget;

    // Takes no ownership; the card only gets a shadow behind it. It may sit deeper than a direct
    // child, as the tiles in the grids do.
    void addCard(QWidget *card) { m_cards.append(card); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), PosTheme::colors().page);
        const PosShadow shadow = PosTheme::shadowSm();
        for (const QPointer<QWidget> &card : std::as_const(m_cards)) {
            if (!card || !card->isVisibleTo(this))
                continue;
            // Mapped through all parents, since a tile's own position is relative to its grid and
            // not to the canvas.
            const QRect box(card->mapTo(this, QPoint(0, 0)), card->size());
            const bool small
                = qobject_cast<DashboardTile *>(card) != nullptr
                  && static_cast<DashboardTile *>(card.data())->kind() == DashboardTile::Kind::chip;
            // The 24 px margin lets a card outside the repainted area still draw the shadow that
            // reaches into it. With a card ending at y 100 and a repaint starting at y 120, the
            // grown box ends at 124 and the shadow is drawn; without the margin that strip would
            // lose it.
            if (box.adjusted(-24, -24, 24, 24).intersects(event->rect()))
                PosShadowPainter::paint(&painter, box, small ? 16 : DashboardPanel::radius, shadow);
        }
    }

private:
    // Guarded pointers: a card deleted elsewhere turns null here and is skipped in painting, so
    // nobody has to unregister it.
    QList<QPointer<QWidget>> m_cards;
};

// Anything but a string or a number, including a missing key, gives an empty text, so callers can
// test isEmpty() to move on to their next fallback.
QString asText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return DashboardFigures::asSent(value);
    return {};
}

} // namespace

DashboardScreen::DashboardScreen(PosPageContext *pageContext, QWidget *parent)
    : QWidget(parent)
    , m_pageContext(pageContext)
    , m_stack(new QStackedWidget(this))
    , m_failure(new PosEmptyState(QStringLiteral("wifi_off"),
                                  failureTitle,
                                  failureMessage,
                                  PosTheme::colors().accent,
                                  this))
    , m_scroll(new QScrollArea(this))
{
    m_failure->setObjectName(QStringLiteral("dashboardFailure"));
    m_scroll->setObjectName(QStringLiteral("dashboardScroll"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    // The pages go in as spinner 0, failure 1 and content 2. render() selects them by these
    // numbers, so the order of the three addWidget() calls must match it.
    auto *loading = new PosSpinnerPage(nullptr, m_stack);
    loading->spinner()->setFixedSize(40, 40);
    loading->spinner()->setStrokeWidth(3.5);
    m_stack->addWidget(loading);

    m_failure->setAction(QStringLiteral("إعادة المحاولة"), this, [this] { load(); });
    m_failure->setActionIcon(QStringLiteral("refresh"));
    m_stack->addWidget(m_failure);

    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(buildContent());
    // The filter sees a wheel turn before the scroll area moves by it, so eventFilter() judges the
    // position the turn started from.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_stack->addWidget(m_scroll);

    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    // Works while the focus is on this screen or anything inside it, and stays quiet when the
    // focus is elsewhere in the window.
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, [this] {
        if (view() == View::shown)
            load();
    });

    AuthProvider *auth = m_pageContext->auth();
    // Signing in or out redraws the whole page, while a branch change touches the header's
    // identity alone. The latter does not ask which page is on show, so the header is already
    // right when the content comes back.
    connect(auth, &AuthProvider::changed, this, &DashboardScreen::render);
    connect(
        m_pageContext->branches(), &BranchProvider::changed, this, &DashboardScreen::renderHeader);

    // These two come last because their answers end in render(), which uses the widgets built
    // above.
    readRecentSearches();
    load();
}

QWidget *DashboardScreen::buildContent()
{
    // Created without a parent; the scroll area takes ownership when the constructor hands it to
    // setWidget().
    auto *canvas = new DashboardCanvas;
    m_content = canvas;
    auto *column = new QVBoxLayout(canvas);
    column->setContentsMargins(sidePadding, 16, sidePadding, 24);
    column->setSpacing(14);

    m_header = new DashboardHeader(canvas);
    canvas->addCard(m_header);
    column->addWidget(m_header);
    connect(m_header, &DashboardHeader::searchSubmitted, this, &DashboardScreen::submitSearch);
    // Queued: the focus also leaves the field while this screen is being destroyed (its window
    // closes), when rendering it would touch members already gone.
    connect(
        m_header,
        &DashboardHeader::searchFocusChanged,
        this,
        [this](bool focused) {
            // Being queued, the signal can arrive when nothing has changed any more, and a full
            // render would be wasted.
            if (focused == m_searchFocused)
                return;
            m_searchFocused = focused;
            render();
        },
        Qt::QueuedConnection);
    connect(m_header, &DashboardHeader::bellClicked, this, &DashboardScreen::openNotifications);

    m_recentChips = new QWidget(canvas);
    m_recentChips->setObjectName(QStringLiteral("dashboardRecentSearches"));
    // Constructed on the widget, so it becomes its layout; renderRecentSearches() fetches it again
    // through layout().
    new PosFlowLayout(m_recentChips, 8);
    // A press on a chip leaves the focus in the search field (the scroll area would take it
    // otherwise, and the chips would go before the tap ends).
    m_recentChips->setFocusPolicy(Qt::ClickFocus);
    m_recentChips->setFocusProxy(m_header->searchField());
    m_recentChips->hide();
    column->addWidget(m_recentChips);

    m_chips = new DashboardTileGrid(10, canvas);
    m_chips->setObjectName(QStringLiteral("dashboardOperations"));
    QList<QWidget *> chips;
    // The number of tiles is fixed here and render() fills them by position, so a further figure
    // needs a further tile. The same goes for the seven cards below.
    for (int i = 0; i < 6; ++i) {
        auto *tile = new DashboardTile(DashboardTile::Kind::chip);
        chips.append(tile);
    }
    m_chips->setTiles(chips);
    for (QWidget *tile : chips)
        canvas->addCard(tile);
    column->addWidget(m_chips);

    m_cards = new DashboardTileGrid(10, canvas);
    m_cards->setObjectName(QStringLiteral("dashboardFigures"));
    QList<QWidget *> cards;
    for (int i = 0; i < 7; ++i)
        cards.append(new DashboardTile(DashboardTile::Kind::card));
    m_cards->setTiles(cards);
    for (QWidget *tile : cards)
        canvas->addCard(tile);
    column->addWidget(m_cards);

    m_overview = new DashboardSalesOverview(canvas);
    m_overview->setObjectName(QStringLiteral("dashboardSalesOverview"));
    canvas->addCard(m_overview);
    connect(m_overview, &DashboardSalesOverview::periodChosen, this, &DashboardScreen::setPeriod);
    m_bestSellersPanel = new DashboardPanel(QStringLiteral("أكثر الأدوية مبيعاً"), canvas);
    canvas->addCard(m_bestSellersPanel);
    m_bestSellers = new DashboardRows(
        DashboardRows::Kind::bestSellers,
        QStringLiteral("لا بيانات بعد — نفّذ عملية بيع جديدة لظهور الأكثر مبيعاً"),
        m_bestSellersPanel);
    m_bestSellers->setObjectName(QStringLiteral("dashboardBestSellers"));
    m_bestSellersPanel->body()->addWidget(m_bestSellers);
    // Takes up spare height, so the rows stay at the top of the panel.
    m_bestSellersPanel->body()->addStretch(1);
    // The direction and the stretch factors are only starting values; arrange() sets both again
    // from the width.
    m_overviewRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_overviewRow->setSpacing(12);
    m_overviewRow->addWidget(m_overview, 3, Qt::AlignTop);
    m_overviewRow->addWidget(m_bestSellersPanel, 2, Qt::AlignTop);
    column->addLayout(m_overviewRow);

    // Returns the card for the layout and hands the rows back through the last argument. The three
    // members are therefore set once these calls are done, and must not be used earlier.
    const auto panel = [canvas](const QString &title,
                                DashboardRows::Kind kind,
                                const QString &empty,
                                DashboardRows **rows) {
        auto *card = new DashboardPanel(title, canvas);
        canvas->addCard(card);
        *rows = new DashboardRows(kind, empty, card);
        card->body()->addWidget(*rows);
        card->body()->addStretch(1);
        return card;
    };
    m_panelsRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_panelsRow->setSpacing(12);
    m_panelsRow->addWidget(panel(QStringLiteral("المخزون المنخفض"),
                                 DashboardRows::Kind::lowStock,
                                 QStringLiteral("لا يوجد نقص حالياً"),
                                 &m_lowStock),
                           1,
                           Qt::AlignTop);
    m_panelsRow->addWidget(panel(QStringLiteral("آخر الفواتير"),
                                 DashboardRows::Kind::invoices,
                                 QStringLiteral("لا فواتير بعد"),
                                 &m_invoices),
                           2,
                           Qt::AlignTop);
    m_panelsRow->addWidget(panel(QStringLiteral("التنبيهات"),
                                 DashboardRows::Kind::alerts,
                                 QStringLiteral("لا تنبيهات حالياً"),
                                 &m_alerts),
                           1,
                           Qt::AlignTop);
    column->addLayout(m_panelsRow);
    m_lowStock->setObjectName(QStringLiteral("dashboardLowStock"));
    m_invoices->setObjectName(QStringLiteral("dashboardInvoices"));
    m_alerts->setObjectName(QStringLiteral("dashboardAlerts"));
    column->addStretch(1);
    connect(m_invoices, &DashboardRows::saleRequested, this, &DashboardScreen::openSale);

    // Installed last, because a resize of the canvas runs arrange(), which needs the grids and
    // rows created above.
    canvas->installEventFilter(this);
    return canvas;
}

// A call during a running request is dropped, not queued. Otherwise the page turns to the spinner
// at once, even over good figures, and the retry button, the refresh key and the wheel pull all
// come through here.
void DashboardScreen::load()
{
    if (m_requestRunning)
        return;
    m_loading = true;
    m_error.reset();
    m_requestRunning = true;
    render();
    m_pageContext->api()->dashboard().then(
        this,
        PosAccept::asIs(),
        [this](const QJsonObject &answer) { applyAnswer(answer); },
        [this](const PosApiError &) { failLoad(); });
}

// A missing or null "data" counts as a valid answer without figures and shows the page with an
// empty object. An object replaces the figures. Anything else is a failed load: {} shows the page,
// while {"data": []} leads to the failure view and leaves m_figures as it was.
void DashboardScreen::applyAnswer(const QJsonObject &answer)
{
    const QJsonValue data = answer.value(QLatin1String("data"));
    if (data.isUndefined() || data.isNull())
        m_figures = QJsonObject();
    else if (data.isObject())
        m_figures = data.toObject();
    else
        return failLoad();
    m_requestRunning = false;
    m_loading = false;
    render();
}

void DashboardScreen::failLoad()
{
    // The figures of the last good load stay, unseen behind the failure view.
    m_requestRunning = false;
    m_loading = false;
    // Having a value is what makes view() report a failure; the failure page already got its
    // wording in the constructor.
    m_error = failureMessage;
    render();
}

// Renders even for the period already chosen, since a click on its chip has toggled the chip and
// it must be set back. Nothing is fetched: the figures at hand are read again for the new period.
void DashboardScreen::setPeriod(DashboardPeriod period)
{
    m_period = period;
    render();
}

// Loading outranks an error, and an error outranks the content.
DashboardScreen::View DashboardScreen::view() const
{
    if (m_loading)
        return View::loading;
    return m_error ? View::failed : View::shown;
}

// The room between the side margins that buildContent() gives the column; arrange() compares this
// with its limits, not the canvas width.
int DashboardScreen::contentWidth() const
{
    return m_content->width() - 2 * sidePadding;
}

// Reads the direction arrange() last applied instead of measuring again.
bool DashboardScreen::panelsSideBySideNow() const
{
    return m_panelsRow->direction() != QBoxLayout::TopToBottom;
}

// The generic word for a user stands in when there is no provider, nobody is signed in, or the
// name is neither a string nor a number.
QString DashboardScreen::employeeName(const AuthProvider *auth)
{
    if (!auth || !auth->isSignedIn())
        return QStringLiteral("مستخدم");
    const QJsonValue name = auth->employee().value(QLatin1String("name"));
    if (!name.isString() && !name.isDouble())
        return QStringLiteral("مستخدم");
    // The greeting is one line: a name of megabytes is cut before it is laid out.
    return posOneLine(asText(name));
}

// Takes the first text that is not empty: the role label, the pharmacy name in the employee
// record, the provider's pharmacy name, then a fixed text. Missing keys need no check, since
// reading through them ends in an empty string. The branch part is added after whichever was
// found, as in "role • branch".
QString DashboardScreen::subline(const AuthProvider *auth, const BranchProvider *branches)
{
    const QJsonObject employee = auth ? auth->employee() : QJsonObject();
    QString line = asText(employee.value(QLatin1String("role_label")));
    if (line.isEmpty()) {
        line = asText(
            employee.value(QLatin1String("pharmacy")).toObject().value(QLatin1String("name")));
        if (line.isEmpty() && auth)
            line = auth->pharmacyName();
        if (line.isEmpty())
            line = QStringLiteral("لونيث للكاشير");
    }
    if (branches && branches->multiBranchEnabled())
        line += QStringLiteral(" • ")
                + (branches->isAllBranchesMode() ? QStringLiteral("كل الفروع")
                                                 : branches->currentBranchName());
    return line;
}

// Safe to call in any state: while loading or failed it only switches the page, and the content
// widgets keep their last values unseen. rendered() is emitted on both paths, so a listener hears
// of each call.
void DashboardScreen::render()
{
    const View shown = view();
    m_stack->setCurrentIndex(shown == View::loading ? 0 : shown == View::failed ? 1 : 2);
    if (shown != View::shown) {
        emit rendered();
        return;
    }
    // Built anew from the stored JSON on each full render, so no derived figures have to be kept
    // in step with m_figures.
    const DashboardFigures figures(m_figures);
    renderHeader();
    m_header->setUnread(figures.unreadCount());
    m_header->setSearchFocused(m_searchFocused);
    m_header->setStamp(QDateTime::currentDateTime());
    renderRecentSearches();

    const QList<DashboardChip> chips = figures.chips();
    // Bounded by both lists, so neither a short nor a long list of figures reads out of range;
    // tiles without a figure keep their earlier content.
    for (qsizetype i = 0; i < chips.size() && i < m_chips->tiles().size(); ++i)
        static_cast<DashboardTile *>(m_chips->tiles()[i])->setChip(chips[i]);
    const QList<DashboardKpi> cards = figures.cards();
    for (qsizetype i = 0; i < cards.size() && i < m_cards->tiles().size(); ++i)
        static_cast<DashboardTile *>(m_cards->tiles()[i])->setCard(cards[i]);
    m_overview->showFigures(figures, m_period);
    m_bestSellers->setBestSellers(figures.bestSellers());
    m_lowStock->setLowStock(figures.lowStock());
    m_invoices->setInvoices(figures.recentInvoices());
    m_alerts->setAlerts(figures.alerts());
    arrange();
    emit rendered();
}

void DashboardScreen::renderHeader()
{
    AuthProvider *auth = m_pageContext->auth();
    m_header->setIdentity(employeeName(auth), subline(auth, m_pageContext->branches()));
}

// The list is empty unless the search field has the focus, which hides the chips. Visibility is
// set before the comparison with m_shownRecent; after it, an unchanged list ends the work, because
// every full render passes here.
void DashboardScreen::renderRecentSearches()
{
    const QStringList shown
        = m_searchFocused ? m_recentSearches.mid(0, shownRecentSearches) : QStringList();
    m_recentChips->setVisible(!shown.isEmpty());
    if (shown == m_shownRecent)
        return;
    m_shownRecent = shown;
    // The chips are kept and relabelled, so a tapped chip lives through its own press; the ones
    // no longer needed go once that press is over.
    QLayout *flow = m_recentChips->layout();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // itemAt() gives null past the last item, and that is how a missing chip is noticed and
        // created.
        QLayoutItem *item = flow->itemAt(int(i));
        auto *chip = item ? qobject_cast<DashboardSearchChip *>(item->widget()) : nullptr;
        if (!chip) {
            chip = new DashboardSearchChip(shown.at(i), m_recentChips);
            // The text is read at the click, not captured, because the chip may have been
            // relabelled since it was made. The tap only fills the field and puts the focus there;
            // submitSearch() is not called from here.
            connect(chip, &DashboardSearchChip::clicked, this, [this, chip] {
                m_header->searchField()->setText(chip->text());
                m_header->searchField()->setFocus(Qt::OtherFocusReason);
            });
            flow->addWidget(chip);
            continue;
        }
        if (chip->text() != shown.at(i)) {
            chip->setText(shown.at(i));
            // A new label can need another width, so the layout is told to ask for the size again.
            chip->updateGeometry();
        }
    }
    // Passes the number of chips in use as the point to clear from: going from three searches to
    // two, items 0 and 1 are relabelled and item 2 goes.
    PosDispose::layoutItems(flow, int(shown.size()));
}

// Chooses columns and directions from the content width alone. It runs on each full render and
// each resize of the canvas; a change of height it causes comes back as another resize, and the
// same width then gives the same arrangement.
void DashboardScreen::arrange()
{
    const int width = contentWidth();
    const bool wide = width >= panelsSideBySide;
    m_chips->setColumns(wide ? 6 : 2);
    m_cards->setColumns(width >= cardsInOneRow ? 7 : 2);
    const auto direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    for (QBoxLayout *row : {m_overviewRow, m_panelsRow}) {
        if (row->direction() != direction)
            row->setDirection(direction);
    }
    // Side by side, the factors share out the width: of 1012 px, 12 go to the gap and the rest
    // splits into 600 and 400, if the minimum sizes allow. Stacked, they would share out height
    // instead, so they are set to 0.
    m_overviewRow->setStretch(0, wide ? 3 : 0);
    m_overviewRow->setStretch(1, wide ? 2 : 0);
    m_panelsRow->setStretch(0, wide ? 1 : 0);
    m_panelsRow->setStretch(1, wide ? 2 : 0);
    m_panelsRow->setStretch(2, wide ? 1 : 0);
}

// The stored list replaces the one in memory as a whole. If it arrives during a load, render()
// shows only the spinner and the list is used at the next full render.
void DashboardScreen::readRecentSearches()
{
    m_pageContext->session()
        ->readRecentSearches(std::nullopt)
        .then(this, [this](const QStringList &list) {
            m_recentSearches = list;
            render();
        });
}

void DashboardScreen::submitSearch(const QString &text)
{
    // Recorded, then read back; no request, no filtering, the field keeps its text.
    m_pageContext->session()->pushRecentSearch(text, std::nullopt).then(this, [this] {
        readRecentSearches();
    });
}

void DashboardScreen::openSale(qint64 saleId)
{
    showSaleDetailSheet(this, m_pageContext, saleId);
}

void DashboardScreen::openNotifications()
{
    // Hands over the figures of the last good load, so opening the centre does not wait for a
    // dashboard request.
    showNotificationCenter(this, m_pageContext->api(), m_figures);
}

// Watches the canvas for resizes and the viewport for wheel turns. Except for the turn that starts
// a reload, events go on to their usual handling, so scrolling works as normal.
bool DashboardScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        arrange();
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int dy = wheel->angleDelta().y();
        // Only upward travel that starts at the very top adds up. After two notches of 120 the sum
        // is 240; one notch down sets it back to 0, and three more are needed to reach 360.
        if (dy > 0 && m_scroll->verticalScrollBar()->value() == 0) {
            m_pull += dy;
            if (m_pull >= pullToRefresh && view() == View::shown) {
                // Cleared before loading, so the next notch starts a new pull instead of asking
                // for another reload.
                m_pull = 0;
                load();
                return true;
            }
        } else {
            m_pull = 0;
        }
    }
    return QWidget::eventFilter(watched, event);
}
