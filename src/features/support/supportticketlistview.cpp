/*
 * Shows the chat state's tickets as painted cards and turns a pull past the top into a reload.
 * render() hands the state's tickets to the list body as rows, the delegate gets their look from
 * ticketCard(), and a click reads the id back from the row and asks the state to open it. The
 * viewport's events pass through eventFilter(), which measures wheel and drag pulls; m_pulling
 * then blocks a second pull until a render() finds the state no longer busy.
 */
#include "features/support/supportticketlistview.h"

#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/support/supportchatstate.h"
#include "features/support/supportlook.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/posspinner.h"

#include <QEvent>
#include <QJsonArray>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// How far the list must be pulled past its top to load again.
constexpr int pullThreshold = 72;

// One ticket summary as a card: badge, subject, number and status, chevron. The support
// chat's own colours are read when the card is laid out, and laid out again on a theme switch.
PosCard ticketCard(const QJsonObject &ticket)
{
    const bool locked = SupportChatState::isLocked(ticket);
    PosCard card;
    card.clickable = true;
    card.chevron = true;
    card.minHeight = 68;
    card.padding = QMargins(12, 10, 12, 10);
    card.spacing = 12;
    card.fill = SupportLook::panel();
    card.hoverFill = SupportLook::accentTint();
    card.pressFill = SupportLook::accentTint().darker(104);
    card.badge = 40;
    card.badgeFill = locked ? SupportLook::greyTint() : SupportLook::accentTint().darker(103);
    card.icon = QLatin1String(locked ? SupportLook::iconClosedTicket : SupportLook::iconOpenTicket);
    card.iconColor = locked ? SupportLook::muted() : SupportLook::accent();
    card.iconSize = 20;
    card.title.text = SupportChatState::text(ticket.value(QStringLiteral("subject")));
    card.title.font = PosTheme::font(14, QFont::Bold);
    // A pointer to the theme role, unlike the fills above, which are colours already resolved and
    // go stale on a theme switch.
    card.title.color = &PosColors::ink;
    PosCard::Text meta;
    // The number is isolated as left-to-right text so the Arabic around it cannot reorder it.
    meta.text = posIsolateLtr(SupportChatState::text(ticket.value(QStringLiteral("ticket_number"))))
                + QStringLiteral(" · ")
                + SupportChatState::text(ticket.value(QStringLiteral("status_label")));
    meta.font = PosTheme::font(12);
    meta.color = &PosColors::muted;
    card.lines.append(meta);
    return card;
}

} // namespace

SupportTicketListView::SupportTicketListView(SupportChatState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_pullSpinner(new PosSpinner)
    , m_body(new PosListBody)
    , m_placeholder(new PosEmptyState(QLatin1String(SupportLook::iconConversations),
                                      QStringLiteral("لا توجد محادثات سابقة"),
                                      QStringLiteral("افتح تذكرة جديدة للتواصل مع الدعم"),
                                      SupportLook::muted()))
{
    m_placeholder->setObjectName(QStringLiteral("supportTicketPlaceholder"));
    m_body->setObjectName(QStringLiteral("supportTicketBody"));
    m_placeholder->setAction(
        QStringLiteral("تذكرة جديدة"), this, [this] { m_state->composeFromEmptyList(); });
    m_placeholder->setActionIcon(QLatin1String(SupportLook::iconAdd));

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_pullSpinner->setColor(SupportLook::accent());
    m_pullSpinner->setFixedSize(24, 24);
    m_pullSpinner->hide();
    page->addWidget(m_pullSpinner, 0, Qt::AlignHCenter);
    page->addWidget(m_body, 1);

    // The chat state loads the tickets; the body only shows them, or the placeholder.
    m_body->setEmptyWidget(m_placeholder);
    QListView *list = m_body->listView();
    list->setObjectName(QStringLiteral("supportTicketList"));
    // The view takes one row's size for all rows, so the cards must not differ in height:
    // ticketCard() gives each the same two lines, paddings and minimum.
    list->setUniformItemSizes(true);
    m_cards = new PosCardDelegate(list, ticketCard);
    m_cards->setMargins(QMargins(14, 4, 14, 4));
    list->setItemDelegate(m_cards);
    connect(m_cards, &PosCardDelegate::cardClicked, this, [this](const QModelIndex &index) {
        const QJsonObject ticket = index.data(PosRowModel::RowRole).toJsonObject();
        // A ticket without a whole number as its id is still listed, but a click on it does
        // nothing.
        if (const std::optional<qint64> id = posWholeNumber(ticket.value(QStringLiteral("id"))))
            m_state->openTicket(*id);
    });
    // A scroll area gets its wheel and mouse events on the viewport, not on the list itself.
    list->viewport()->installEventFilter(this);
    render();
}

void SupportTicketListView::render()
{
    QList<QJsonObject> tickets;
    const QJsonArray list = m_state->tickets();
    tickets.reserve(list.size());
    for (const QJsonValue &ticket : list)
        tickets.append(ticket.toObject());
    // A diff: rows that did not change keep their place under the pointer.
    m_body->setRows(tickets);
    // A pull ends at the first render() that finds the state idle; one that comes during the load
    // keeps the spinner.
    if (m_pulling && !m_state->isBusy())
        m_pulling = false;
    m_pullSpinner->setVisible(m_pulling && !tickets.isEmpty());
}

void SupportTicketListView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The cards, the spinner and the placeholder were given resolved colours, so each needs the
    // new ones.
    if (event->type() == QEvent::PaletteChange) {
        m_cards->invalidate();
        m_pullSpinner->setColor(SupportLook::accent());
        m_placeholder->setColor(SupportLook::muted());
    }
}

void SupportTicketListView::pullToRefresh()
{
    // Set before the load, so a render() that runs from within bootstrap() already sees the pull.
    m_pulling = true;
    m_pullSpinner->show();
    m_state->bootstrap();
}

// Only watches: each event goes on to the base class, so the list still scrolls and takes clicks.
bool SupportTicketListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_body->listView()->viewport())
        return QWidget::eventFilter(watched, event);
    const bool atTop = m_body->listView()->verticalScrollBar()->value()
                       == m_body->listView()->verticalScrollBar()->minimum();
    switch (event->type()) {
    case QEvent::Wheel: {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (atTop && delta > 0) {
            // A usual wheel notch is 120, which adds 30 here: the third notch brings 90 and passes
            // the threshold of 72.
            m_pullDistance += delta / 4;
            if (m_pullDistance >= pullThreshold && !m_pulling) {
                m_pullDistance = 0;
                pullToRefresh();
            }
        } else {
            // Any other wheel event starts the count anew, so only upward turns in a row at the
            // top add up.
            m_pullDistance = 0;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // -1 stands for no drag. A press made below the top never becomes a pull, even if the list
        // reaches its top during the drag.
        m_dragStartY = atTop ? static_cast<QMouseEvent *>(event)->position().toPoint().y() : -1;
        break;
    case QEvent::MouseMove:
        if (m_dragStartY >= 0 && !m_pulling
            && static_cast<QMouseEvent *>(event)->position().y() - m_dragStartY >= pullThreshold) {
            // One drag starts at most one load; the next needs a new press.
            m_dragStartY = -1;
            pullToRefresh();
        }
        break;
    case QEvent::MouseButtonRelease:
        m_dragStartY = -1;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
