/*
 * Shows one ticket's conversation: a spinner page while there is no ticket, otherwise a band with
 * category and status, the message bubbles, and either the reply row or the closed notice.
 * render() reads the state and builds new bubbles when the messages differ from those last drawn.
 * The reply is typed into the state's document, whose size changes drive fitReplyHeight().
 * scrollToEnd() puts its work off to the event loop, so that bubbles added by a render() in the
 * same turn are measured first.
 */
#include "features/support/supportconversationview.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posdate.h"
#include "features/support/supportchatstate.h"
#include "features/support/supportlook.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

// The outer width: with margins of 12 px a side, the text gets 256 at most.
constexpr int bubbleMaxWidth = 280;

// "HH:mm" in local time, or empty when `createdAt` is not a date and time.
QString localTime(const QString &createdAt)
{
    // A stamp with a zone is converted, so 10:00Z shows as 13:00 at UTC+3. One without a zone is
    // read as local time and keeps its hour.
    QDateTime stamp = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    if (!stamp.isValid())
        stamp = QDateTime::fromString(createdAt, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!stamp.isValid())
        return QString();
    return PosDate::timeShort(stamp.toLocalTime().time());
}

// A message: the store's own on the left in orange, the support team's on the right in
// indigo; the lower corner on its own side is the sharp one.
class Bubble : public QWidget
{
public:
    // The labels are filled once and the size is fixed at the end, so a bubble does not follow
    // later changes; a changed message gets a new one.
    Bubble(const QJsonObject &message, QWidget *parent)
        : QWidget(parent)
        , m_own(SupportChatState::isOwnMessage(message))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(2);
        auto *heading = new QLabel(m_own ? QStringLiteral("أنتم") : QStringLiteral("الدعم الفني"));
        heading->setFont(PosTheme::font(12, QFont::ExtraBold));
        SupportLook::follow(heading, m_own ? SupportLook::ownHeading : SupportLook::indigo);
        column->addWidget(heading);

        auto *body = new QLabel(SupportChatState::text(message.value(QStringLiteral("body"))));
        body->setObjectName(QStringLiteral("supportMessageBody"));
        body->setWordWrap(true);
        // Shown letter for letter: left to itself, a QLabel would take a message that looks like
        // markup for rich text and format it.
        body->setTextFormat(Qt::PlainText);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body->setFont(PosTheme::font(14));
        SupportLook::follow(body, SupportLook::ink);
        column->addWidget(body);

        const QString time
            = localTime(SupportChatState::text(message.value(QStringLiteral("created_at"))));
        // Without a readable time no label is added, so the bubble does not end in a blank line.
        if (!time.isEmpty()) {
            auto *stamp = new QLabel(time);
            stamp->setFont(PosTheme::font(11));
            SupportLook::follow(stamp, SupportLook::muted);
            column->addWidget(stamp);
        }
        // As wide as its longest line, at most 280, and as high as its wrapped text needs.
        int natural = 0;
        // Heading and time are measured along with the body, so a one-word message does not cut
        // off its heading. Lines are split first because horizontalAdvance() measures a text as
        // one line.
        for (int i = 0; i < column->count(); ++i) {
            if (auto *label = qobject_cast<QLabel *>(column->itemAt(i)->widget())) {
                const QFontMetrics metrics(label->font());
                const QStringList lines = label->text().split(QLatin1Char('\n'));
                for (const QString &line : lines)
                    natural = qMax(natural, metrics.horizontalAdvance(line) + 2);
            }
        }
        const QMargins margins = column->contentsMargins();
        // A longest line of 118 px gives 120 with the spare 2, and 144 with the margins. One of
        // 400 would give 426, is held at 280, and wraps.
        const int width = qMin(bubbleMaxWidth, natural + margins.left() + margins.right());
        // The height follows from the width because the body wraps, so it is asked for last, with
        // the labels in place and their fonts set.
        setFixedSize(width, column->totalHeightForWidth(width));
    }

    bool isOwn() const { return m_own; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        const qreal r = 14;
        const qreal sharp = 4;
        // Physical sides: the own message sits on the left, so its lower left is sharp.
        const qreal bottomLeft = m_own ? sharp : r;
        const qreal bottomRight = m_own ? r : sharp;
        // Runs clockwise from the top left. Angles count from three o'clock against the clock, so
        // each corner turns by -90.
        QPainterPath path;
        path.moveTo(box.left() + r, box.top());
        path.lineTo(box.right() - r, box.top());
        path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(box.right(), box.bottom() - bottomRight);
        // arcTo() takes the square around the whole circle, twice the radius a side: 28 px for a
        // round corner, 8 for the sharp one.
        path.arcTo(QRectF(box.right() - 2 * bottomRight,
                          box.bottom() - 2 * bottomRight,
                          2 * bottomRight,
                          2 * bottomRight),
                   0,
                   -90);
        path.lineTo(box.left() + bottomLeft, box.bottom());
        path.arcTo(
            QRectF(box.left(), box.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft),
            270,
            -90);
        path.lineTo(box.left(), box.top() + r);
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        path.closeSubpath();
        painter.fillPath(path, m_own ? SupportLook::accentTint() : SupportLook::indigoTint());
    }

private:
    bool m_own;
};

} // namespace

SupportConversationView::SupportConversationView(SupportChatState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_stack(new QStackedLayout(this))
    , m_spinner(new PosSpinner)
    , m_conversation(new QWidget)
    , m_band(new QLabel)
    , m_scroll(new QScrollArea)
    , m_closed(new QWidget)
    , m_closedNewTicket(new QPushButton(QStringLiteral("تذكرة جديدة")))
    , m_replyRow(new QWidget)
    , m_reply(new QPlainTextEdit)
    , m_send(new PosIconButton(QLatin1String(SupportLook::iconSend)))
    , m_scrollAnimation(new QVariantAnimation(this))
{
    m_band->setObjectName(QStringLiteral("supportBand"));
    m_scroll->setObjectName(QStringLiteral("supportMessages"));
    m_send->setObjectName(QStringLiteral("supportReplySend"));
    m_reply->setObjectName(QStringLiteral("supportReply"));
    m_replyRow->setObjectName(QStringLiteral("supportReplyRow"));
    m_closed->setObjectName(QStringLiteral("supportClosedNotice"));
    m_closedNewTicket->setObjectName(QStringLiteral("supportClosedNewTicket"));
    m_spinner->setColor(SupportLook::accent());
    m_spinner->setFixedSize(32, 32);
    // Added first, so it is page 0; render() and showsSpinner() rely on that index.
    m_stack->addWidget(new PosSpinnerPage(m_spinner));

    auto *column = new QVBoxLayout(m_conversation);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_band->setFont(PosTheme::font(12, QFont::DemiBold));
    m_band->setContentsMargins(14, 6, 14, 6);
    SupportLook::follow(m_band, SupportLook::ink, SupportLook::greyTint);
    column->addWidget(m_band);

    auto *content = new QWidget;
    m_bubbles = new QVBoxLayout(content);
    m_bubbles->setContentsMargins(12, 10, 12, 10);
    m_bubbles->setSpacing(8);
    // Takes the spare height, so a short conversation sits at the top. It must stay the last item:
    // rebuildBubbles() inserts in front of it and leaves it in place when clearing.
    m_bubbles->addStretch();
    m_scroll->setWidget(content);
    // After setWidget, which turns the filling on: the bubbles stand on the panel's colour.
    content->setAutoFillBackground(false);
    // The content becomes as wide as the viewport, which lets left and right aligned bubbles reach
    // the two edges.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    SupportLook::follow(m_closed, SupportLook::closedText, SupportLook::closedBand);
    auto *closedColumn = new QVBoxLayout(m_closed);
    closedColumn->setContentsMargins(14, 10, 14, 12);
    closedColumn->setSpacing(8);
    auto *closedText = new QLabel(QStringLiteral("تم إغلاق هذه المحادثة أو حل المشكلة.\n"
                                                 "لفتح طلب جديد اضغط «تذكرة جديدة»."));
    closedText->setAlignment(Qt::AlignCenter);
    closedText->setWordWrap(true);
    closedText->setFont(PosTheme::font(13, QFont::Bold));
    // Its own: a label under a style sheet does not take its parent's text colour.
    SupportLook::follow(closedText, SupportLook::closedText);
    closedColumn->addWidget(closedText);
    m_closedNewTicket->setProperty("posVariant", QStringLiteral("outlined"));
    // The icon in the outlined button's green text colour, again at each switch.
    const auto refreshIcon = [this] {
        m_closedNewTicket->setIcon(PosIcons::icon(QLatin1String(SupportLook::iconNewTicket),
                                                  PosTheme::colors().brandText));
    };
    refreshIcon();
    PosTheme::whenChanged(m_closedNewTicket, refreshIcon);
    m_closedNewTicket->setCursor(Qt::PointingHandCursor);
    closedColumn->addWidget(m_closedNewTicket, 0, Qt::AlignCenter);
    connect(m_closedNewTicket, &QPushButton::clicked, this, [this] {
        m_state->composeFromClosedTicket();
    });
    column->addWidget(m_closed);

    auto *replyLayout = new QHBoxLayout(m_replyRow);
    replyLayout->setContentsMargins(12, 8, 12, 10);
    replyLayout->setSpacing(8);
    // Attached before the connection below and the first fitReplyHeight(), so that both work on
    // the document the field really shows.
    m_reply->setDocument(state->replyDocument());
    m_reply->setPlaceholderText(QStringLiteral("اكتب رسالتك..."));
    m_reply->setTabChangesFocus(true);
    m_reply->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    replyLayout->addWidget(m_reply, 1);
    m_send->setSide(44);
    m_send->setRadius(22);
    m_send->setIconPixelSize(20);
    m_send->setFillColor(SupportLook::accent());
    m_send->setIconColor(PosTheme::colors().onBrand);
    m_send->setMirroredRightToLeft(true);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setToolTip(QStringLiteral("إرسال"));
    // Keeps the button at the lower edge while the field beside it grows to three lines.
    replyLayout->addWidget(m_send, 0, Qt::AlignBottom);
    connect(m_send, &PosIconButton::clicked, this, [this] { m_state->sendReply(); });
    // Its lines are counted once the field has laid them out at its width: a long line that
    // wraps counts as the lines it shows, and a wider or narrower field counts again.
    connect(state->replyDocument()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged,
            this,
            &SupportConversationView::fitReplyHeight);
    // Sets the first height without waiting for a size change; the document may already hold a
    // draft.
    fitReplyHeight();
    column->addWidget(m_replyRow);
    m_stack->addWidget(m_conversation);

    // One animation serves all scrolls, so a new one can stop the one still running.
    m_scrollAnimation->setDuration(250);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(
        m_scrollAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_scroll->verticalScrollBar()->setValue(value.toInt());
        });
}

bool SupportConversationView::showsSpinner() const
{
    return m_stack->currentIndex() == 0;
}

void SupportConversationView::fitReplyHeight()
{
    // One line, growing to three as the text does: the lines shown, wrapped ones included.
    int shown = 0;
    // A paragraph not laid out yet has no lines and counts as one. Paragraphs of 1 and 4 shown
    // lines make 5, held to 3 below; an empty document has one paragraph and gives one line.
    for (QTextBlock block = m_reply->document()->begin(); block.isValid(); block = block.next())
        shown
            += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    const int lines = qBound(1, shown, 3);
    const int lineHeight = QFontMetrics(m_reply->font()).lineSpacing();
    // Two lines of 20 px with a margin of 4 need 48. The margin is rounded up so that a fraction
    // does not clip the text.
    const int text = lines * lineHeight + 2 * int(std::ceil(m_reply->document()->documentMargin()));
    // Around the text: the field's frame and its style's padding, as they stand between the
    // field's edge and its viewport.
    m_reply->ensurePolished();
    // A field 44 px high with a viewport of 26 has 18 around its text, which makes 48 + 18 = 66 in
    // the example above. Twice the frame width is the least, for when the viewport gives a smaller
    // difference.
    const int chrome
        = std::max(m_reply->height() - m_reply->viewport()->height(), 2 * m_reply->frameWidth());
    m_reply->setFixedHeight(text + chrome);
}

void SupportConversationView::render()
{
    const std::optional<QJsonObject> ticket = m_state->activeTicket();
    if (!ticket) {
        m_stack->setCurrentIndex(0);
        // The bubbles of the ticket left go at once, so they do not flash up when the next one
        // arrives. With both already empty, further renders skip the work.
        if (!m_renderedMessages.isEmpty() || m_bubbleCount) {
            m_renderedMessages = {};
            rebuildBubbles({});
        }
        return;
    }
    m_stack->setCurrentWidget(m_conversation);
    const bool locked = SupportChatState::isLocked(*ticket);
    QString band = SupportChatState::text(ticket->value(QStringLiteral("category_label")))
                   + QStringLiteral(" · ")
                   + SupportChatState::text(ticket->value(QStringLiteral("status_label")));
    if (locked)
        band += QStringLiteral(" · مغلقة");
    m_band->setText(band);

    const QJsonArray messages
        = SupportChatState::objects(ticket->value(QStringLiteral("messages")));
    // Compared by content: a poll that brings nothing new leaves the bubbles standing, and with
    // them any text the user has selected.
    if (messages != m_renderedMessages) {
        m_renderedMessages = messages;
        rebuildBubbles(messages);
    }
    // The notice and the reply row exclude each other: a locked ticket offers a new one instead of
    // an answer.
    m_closed->setVisible(locked);
    m_replyRow->setVisible(!locked);
    // The field stays editable while a reply is on its way; only the button waits.
    m_send->setEnabled(!m_state->isBusy());
}

void SupportConversationView::rebuildBubbles(const QJsonArray &messages)
{
    // Keeps the reading position when the same conversation is laid out again.
    const int position = m_scroll->verticalScrollBar()->value();
    // All but the closing stretch.
    while (m_bubbles->count() > 1) {
        // takeAt() hands over the layout item but does not delete its widget, so the two are
        // disposed of separately, the widget first because it is reached through the item.
        QLayoutItem *item = m_bubbles->takeAt(0);
        PosDispose::widget(item->widget());
        delete item;
    }
    m_bubbleCount = 0;
    for (const QJsonValue &value : messages) {
        // Given its parent at once, so it is not a window of its own even for a moment.
        auto *bubble = new Bubble(value.toObject(), m_scroll->widget());
        // In front of the stretch, which keeps the order: the first goes to index 0, the second to
        // 1. AlignAbsolute stops Qt from swapping the sides in a right-to-left layout, where the
        // bubble's sharp corner would end up on the wrong side.
        m_bubbles->insertWidget(m_bubbles->count() - 1,
                                bubble,
                                0,
                                (bubble->isOwn() ? Qt::AlignLeft : Qt::AlignRight)
                                    | Qt::AlignAbsolute);
        ++m_bubbleCount;
    }
    // Places the new bubbles before the position is put back. The bar holds the value within its
    // range, so a position beyond it lands at the end.
    m_scroll->widget()->layout()->activate();
    m_scroll->verticalScrollBar()->setValue(position);
}

// Bound to this view, so the delayed call is dropped if the view is destroyed first.
void SupportConversationView::scrollToEnd(bool animated)
{
    // After the frame, once the new bubbles have their size.
    QTimer::singleShot(0, this, [this, animated] {
        // Checked when the delayed call runs, not when it was asked for: the panel may have closed
        // or the spinner page come forward in between.
        if (!m_scroll->isVisible())
            return;
        // A page just brought forward has not been laid out yet.
        m_stack->activate();
        // From the outside in: the page gets its size from the stack, the scroll area from the
        // page, and the bubbles from the scroll area.
        m_conversation->layout()->activate();
        m_scroll->widget()->layout()->activate();
        // The scroll area updates its range on such requests. Handled now instead of later, they
        // make maximum() count the new bubbles; otherwise the scroll would stop at the old end.
        QCoreApplication::sendPostedEvents(m_scroll->viewport(), QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(m_scroll, QEvent::LayoutRequest);
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // Before both ways of moving: an animation left running would pull the bar back from the
        // end on its next step.
        m_scrollAnimation->stop();
        if (!animated) {
            bar->setValue(bar->maximum());
            return;
        }
        // Starts where the reader is: from 300 with a maximum of 420, the bar covers 120 px in the
        // 250 ms. Already at the end, it stays there.
        m_scrollAnimation->setStartValue(bar->value());
        m_scrollAnimation->setEndValue(bar->maximum());
        m_scrollAnimation->start();
    });
}
