/*
 * Lists pending purchase invoices as cards and opens a receipt page for the one whose action is
 * clicked. load() passes the API call to the list body and turns each outcome into showRows();
 * card() turns a row into what the delegate paints. A click travels from the delegate through the
 * row's JSON to open(), which puts a ReceiveShipmentScreen in an overlay on the window. When that
 * overlay closes, load() runs again, so the list reflects what was received. m_receipt tracks the
 * overlay and keeps a second one from opening over it.
 */
#include "features/stock/pendingreceivingscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "features/stock/receiveshipmentscreen.h"
#include "features/stock/stockicons.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/poslistpage.h"
#include "shared/widgets/pospageoverlay.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextstyles.h"

#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The one tint of this page, shared by the icon, badge, action, empty state and spinner; it is
// whatever the theme's accent is at the time of the call.
QColor orange()
{
    return PosTheme::colors().accent;
}

// The fallback is used when posText() yields no text for the value, so each caller picks what a
// gap looks like: a dash for names and dates, "0" for the item count, nothing for the invoice
// number.
QString textOr(const QJsonObject &row, const char *key, const QString &fallback)
{
    return posText(row.value(QLatin1String(key))).value_or(fallback);
}

} // namespace

PosCard PendingReceivingScreen::card(const QJsonObject &row)
{
    const QString dash = QStringLiteral("—");
    PosCard card;
    card.icon = QLatin1String(StockIcons::deliveryTruck);
    card.iconColor = PosTint(orange());
    card.iconSize = 24;
    card.badge = 44;
    card.badgeFill = PosTint(orange(), 0.14);
    card.title.text = posIsolateLtrRuns(textOr(row, "invoice_number", QString()));
    card.title.font = PosTextStyles::label(800);
    PosCard::Text where;
    where.text = textOr(row, "depot_name", dash) + QStringLiteral(" • ")
                 + textOr(row, "supplier_name", dash);
    where.font = PosTextStyles::smallBody();
    where.color = PosTint(&PosColors::bodyInk);
    where.gapAbove = 4;
    // Starts as a copy of the line above to take over its font, so that line must be complete by
    // here; the gap, colour and text are then replaced.
    PosCard::Text when = where;
    when.gapAbove = 2;
    when.color = PosTint(&PosColors::muted);
    // The date and the count are isolated as left-to-right runs so that the Arabic text around
    // them does not reorder their characters.
    when.text = QStringLiteral("التاريخ: ") + posIsolateLtr(textOr(row, "invoice_date", dash))
                + QStringLiteral(" • الأصناف: ")
                + posIsolateLtr(textOr(row, "items_count", QStringLiteral("0")));
    card.lines = {where, when};
    card.trailingText.text
        = PosMoney::formatWhole(posDouble(row.value(QStringLiteral("total_amount"))));
    card.trailingText.font = PosTextStyles::label(900);
    card.action = QStringLiteral("استلام");
    card.actionColor = PosTint(orange());
    card.actionFilled = true;
    card.minHeight = 92;
    return card;
}

PendingReceivingScreen::PendingReceivingScreen(PosApi *api,
                                               BranchProvider *branches,
                                               QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_branches(branches)
    , m_page(new PosListPage(QStringLiteral("استلام المشتريات")))
{
    setObjectName(QStringLiteral("pendingReceivingScreen"));
    m_page->setObjectName(QStringLiteral("pendingListPage"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_page);

    // The page's refresh, the empty state's button and the timer at the end of this constructor
    // all lead to the same load().
    connect(m_page, &PosListPage::refreshRequested, this, &PendingReceivingScreen::load);
    PosEmptyState *empty = m_page->body()->emptyState();
    empty->setIconName(QLatin1String(StockIcons::deliveryTruckOutline));
    empty->setTitle(emptyTitle());
    empty->setMessage(QStringLiteral("عند تسليم طلب من لونيث ستظهر فاتورة الاستلام هنا فوراً."));
    empty->setColor(orange());
    empty->setAction(QStringLiteral("تحديث"), this, [this] { load(); });
    m_page->body()->setSpinnerTint(PosTint(orange()));

    QListView *list = listView();
    list->setObjectName(QStringLiteral("pendingList"));
    // The list measures one item and uses that size for the rest. This holds because card() gives
    // every row the same title, two lines and minimum height; a line that only some rows had would
    // break it.
    list->setUniformItemSizes(true);
    m_cards = new PosCardDelegate(list, &PendingReceivingScreen::card);
    m_cards->setMargins(QMargins(0, 4, 0, 4));
    list->setItemDelegate(m_cards);
    // The row's whole JSON object travels with the index, so open() needs no lookup in the model.
    connect(m_cards, &PosCardDelegate::actionClicked, this, [this](const QModelIndex &index) {
        open(index.data(PosRowModel::RowRole).toJsonObject());
    });

    // Runs from the event loop once the constructor has returned, with the page fully wired.
    QTimer::singleShot(0, this, &PendingReceivingScreen::load);
}

bool PendingReceivingScreen::isLoading() const
{
    return m_page->body()->isLoading();
}

bool PendingReceivingScreen::isEmptyShown() const
{
    return m_page->body()->state() == PosListBody::State::empty;
}

QList<QJsonObject> PendingReceivingScreen::rows() const
{
    return m_page->body()->model()->rows();
}

QListView *PendingReceivingScreen::listView() const
{
    return m_page->body()->listView();
}

// m_receipt is a QPointer: it turns null if the overlay was destroyed earlier, for example along
// with the window, and deleting null does nothing.
PendingReceivingScreen::~PendingReceivingScreen()
{
    // The receipt lies over the window, not inside this page: it goes with the page (at
    // sign-out, say), never left over what comes next.
    delete m_receipt;
}

// Null when there is no overlay or when it is no longer open, even if the overlay object still
// exists. open() relies on this to allow the next receipt.
ReceiveShipmentScreen *PendingReceivingScreen::receiptPage() const
{
    return m_receipt && m_receipt->isOpen()
               ? qobject_cast<ReceiveShipmentScreen *>(m_receipt->page())
               : nullptr;
}

void PendingReceivingScreen::load()
{
    // No branch parameter: the pending invoices are the same in every branch.
    m_page->body()
        ->load(m_api->pendingInvoices())
        .then(
            PosAccept::asIs(),
            [this](const QJsonObject &answer) {
                // An answer without a row list is shown as an empty list, the same as a failed
                // read.
                m_page->body()->showRows(PosAnswer(answer).rows().value_or(QList<QJsonObject>()));
            },
            // A failed read looks like an empty list, whose refresh button retries.
            [this](const PosApiError &) { m_page->body()->showRows({}); });
}

void PendingReceivingScreen::open(const QJsonObject &row)
{
    // A second overlay would overwrite m_receipt, and the destructor could then no longer delete
    // the first one.
    if (receiptPage())
        return;
    auto *page
        = new ReceiveShipmentScreen(m_api, m_branches, posInt(row.value(QStringLiteral("id"))));
    m_receipt = new PosPageOverlay(window(), page);
    // A finished receipt only asks the overlay to close; the reload hangs on the overlay's closed
    // signal, so closing without confirming refreshes the list too. Both connections are made
    // before open() so that no signal is missed.
    connect(page, &ReceiveShipmentScreen::finished, m_receipt, &PosPageOverlay::closePage);
    connect(m_receipt, &PosPageOverlay::closed, this, &PendingReceivingScreen::load);
    m_receipt->open();
}
