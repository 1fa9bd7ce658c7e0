#include "features/support/supportticketlistview.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/support/supportchatstate.h"
#include "features/support/supportlook.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posspinner.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// How far the list must be pulled past its top to load again.
constexpr int pullThreshold = 72;

// One ticket summary as a card: badge, subject, number and status, chevron.
class TicketRow : public QAbstractButton
{
public:
    TicketRow(const QJsonObject &ticket, QWidget *parent)
        : QAbstractButton(parent)
        , m_locked(SupportChatState::isLocked(ticket))
        , m_subject(SupportChatState::text(ticket.value(QStringLiteral("subject"))))
        , m_meta(posIsolateLtr(SupportChatState::text(ticket.value(QStringLiteral("ticket_number")))) + QStringLiteral(" · ")
                 + SupportChatState::text(ticket.value(QStringLiteral("status_label"))))
    {
        setText(m_subject);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(68);
        setAttribute(Qt::WA_Hover);
    }

    bool isLocked() const { return m_locked; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor ground = SupportLook::panel();
        if (underMouse() || isDown())
            ground = isDown() ? SupportLook::accentTint().darker(104) : SupportLook::accentTint();
        painter.setPen(QPen(PosTheme::withOpacity(PosTheme::colors().line, 0.7), 1));
        painter.setBrush(ground);
        painter.drawRoundedRect(card, 14, 14);

        const QRect inner = rect().adjusted(12, 0, -12, 0);
        const QRect badge = QStyle::visualRect(layoutDirection(), inner,
                                               QRect(inner.left(), (height() - 40) / 2, 40, 40));
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_locked ? SupportLook::greyTint() : SupportLook::accentTint().darker(103));
        painter.drawEllipse(badge);
        const QColor badgeColor = m_locked ? SupportLook::muted() : SupportLook::accent();
        const QString badgeIcon = QLatin1String(m_locked ? SupportLook::iconClosedTicket
                                                         : SupportLook::iconOpenTicket);
        painter.drawPixmap(badge.adjusted(10, 10, -10, -10),
                           PosIcons::pixmap(badgeIcon, badgeColor, 20, devicePixelRatioF()));

        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRect chevron = QStyle::visualRect(layoutDirection(), inner,
                                                 QRect(inner.right() - 20, (height() - 20) / 2, 20, 20));
        painter.drawPixmap(chevron,
                           PosIcons::pixmap(QLatin1String(rtl ? SupportLook::iconChevronRtl
                                                              : SupportLook::iconChevronLtr),
                                            SupportLook::muted(), 20, devicePixelRatioF()));

        const QRect text = QStyle::visualRect(layoutDirection(), inner,
                                              QRect(inner.left() + 52, 10, inner.width() - 52 - 28,
                                                    height() - 20));
        const QFont subjectFont = PosTheme::font(14, QFont::Bold);
        painter.setFont(subjectFont);
        painter.setPen(SupportLook::ink());
        const QRect subjectRect(text.left(), text.top(), text.width(), text.height() / 2 + 2);
        painter.drawText(subjectRect, Qt::AlignLeading | Qt::AlignVCenter,
                         QFontMetrics(subjectFont).elidedText(m_subject, Qt::ElideRight, text.width()));
        const QFont metaFont = PosTheme::font(12);
        painter.setFont(metaFont);
        painter.setPen(SupportLook::muted());
        const QRect metaRect(text.left(), subjectRect.bottom(), text.width(), text.height() / 2);
        painter.drawText(metaRect, Qt::AlignLeading | Qt::AlignVCenter,
                         QFontMetrics(metaFont).elidedText(m_meta, Qt::ElideRight, text.width()));
    }

private:
    bool m_locked;
    QString m_subject;
    QString m_meta;
};

} // namespace

SupportTicketListView::SupportTicketListView(SupportChatState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_stack(new QStackedLayout(this))
    , m_placeholder(new PosEmptyState(QLatin1String(SupportLook::iconConversations),
                                      QStringLiteral("لا توجد محادثات سابقة"),
                                      QStringLiteral("افتح تذكرة جديدة للتواصل مع الدعم"),
                                      SupportLook::muted()))
    , m_listPage(new QWidget)
    , m_pullSpinner(new PosSpinner)
    , m_scroll(new QScrollArea)
{
    m_placeholder->setAction(QStringLiteral("تذكرة جديدة"), this, [this] {
        m_state->composeFromEmptyList();
    });
    m_placeholder->setActionIcon(QLatin1String(SupportLook::iconAdd));
    m_stack->addWidget(m_placeholder);

    auto *page = new QVBoxLayout(m_listPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_pullSpinner->setColor(SupportLook::accent());
    m_pullSpinner->setFixedSize(24, 24);
    m_pullSpinner->hide();
    page->addWidget(m_pullSpinner, 0, Qt::AlignHCenter);

    auto *content = new QWidget;
    m_rowsLayout = new QVBoxLayout(content);
    m_rowsLayout->setContentsMargins(14, 12, 14, 12);
    m_rowsLayout->setSpacing(8);
    m_rowsLayout->addStretch();
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    m_scroll->viewport()->installEventFilter(this);
    page->addWidget(m_scroll, 1);
    m_stack->addWidget(m_listPage);
}

void SupportTicketListView::render()
{
    const QJsonArray tickets = m_state->tickets();
    if (tickets != m_rendered || m_rows.size() != tickets.size()) {
        m_rendered = tickets;
        rebuildRows();
    }
    m_stack->setCurrentWidget(tickets.isEmpty() ? static_cast<QWidget *>(m_placeholder) : m_listPage);
    if (m_pulling && !m_state->isBusy())
        m_pulling = false;
    m_pullSpinner->setVisible(m_pulling);
}

void SupportTicketListView::rebuildRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const QJsonValue &value : std::as_const(m_rendered)) {
        const QJsonObject ticket = value.toObject();
        auto *row = new TicketRow(ticket, m_scroll->widget());
        const QJsonValue id = ticket.value(QStringLiteral("id"));
        connect(row, &QAbstractButton::clicked, this, [this, id] {
            if (const std::optional<qint64> ticketId = posWholeNumber(id))
                m_state->openTicket(*ticketId);
        });
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        m_rows.append(row);
    }
}

void SupportTicketListView::pullToRefresh()
{
    m_pulling = true;
    m_pullSpinner->show();
    m_state->bootstrap();
}

bool SupportTicketListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_scroll->viewport())
        return QWidget::eventFilter(watched, event);
    const bool atTop = m_scroll->verticalScrollBar()->value() == m_scroll->verticalScrollBar()->minimum();
    switch (event->type()) {
    case QEvent::Wheel: {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (atTop && delta > 0) {
            m_pullDistance += delta / 4;
            if (m_pullDistance >= pullThreshold && !m_pulling) {
                m_pullDistance = 0;
                pullToRefresh();
            }
        } else {
            m_pullDistance = 0;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        m_dragStartY = atTop ? static_cast<QMouseEvent *>(event)->position().toPoint().y() : -1;
        break;
    case QEvent::MouseMove:
        if (m_dragStartY >= 0 && !m_pulling
            && static_cast<QMouseEvent *>(event)->position().y() - m_dragStartY >= pullThreshold) {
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
