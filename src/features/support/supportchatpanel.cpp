/*
 * Lays out the chat box and decides which of four pages fills it: a spinner, the ticket list, the
 * compose form or one conversation. The panel keeps no ticket data itself; render() reads the
 * shared state object and derives the title, header buttons, message bands and page from it.
 * Clicks go the other way, into the state, and the panel does not connect to its changed signal:
 * SupportChatOverlay receives that and calls render(). The state must therefore outlive the panel.
 */
#include "features/support/supportchatpanel.h"

#include "core/theme/postheme.h"
#include "features/support/supportchatstate.h"
#include "features/support/supportcomposeview.h"
#include "features/support/supportconversationview.h"
#include "features/support/supportlook.h"
#include "features/support/supportticketlistview.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posspinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Shared by the header widget's fixed height and the accent band in paintEvent(); the two must
// agree or the band would not line up with the header's controls.
constexpr int headerHeight = 68;

// Builds a message band, hidden until render() has text for it; a hidden label takes no height in
// the column. The colours come as functions, ground first, while follow() takes the text colour
// first.
QLabel *line(QColor (*ground)(), QColor (*text)())
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    // Plain text keeps a message that contains markup from being interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(PosTheme::font(13, QFont::Bold));
    label->setContentsMargins(14, 6, 14, 6);
    SupportLook::follow(label, text, ground);
    label->hide();
    return label;
}

// Works on a copy of the label's palette, so its other roles stay as they are; this setColor
// overload covers the active, inactive and disabled groups alike.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// The children start without a parent and get one when the layouts below take them in, so a widget
// created here but never added would not be deleted with the panel.
SupportChatPanel::SupportChatPanel(SupportChatState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_header(new QWidget)
    , m_back(new PosIconButton(QString()))
    , m_title(new QLabel)
    , m_newTicket(
          new PosFilledButton(QStringLiteral("جديدة"), QLatin1String(SupportLook::iconNewTicket)))
    , m_notice(line(SupportLook::noticeBand, SupportLook::noticeText))
    , m_error(line(SupportLook::errorBand, SupportLook::errorText))
    , m_body(new QStackedLayout)
    , m_spinnerPage(new QWidget)
    , m_spinner(new PosSpinner)
    , m_list(new SupportTicketListView(state))
    , m_compose(new SupportComposeView(state))
    , m_conversation(new SupportConversationView(state))
{
    m_newTicket->setObjectName(QStringLiteral("supportNewTicket"));
    m_back->setObjectName(QStringLiteral("supportBack"));
    m_title->setObjectName(QStringLiteral("supportTitle"));
    m_list->setObjectName(QStringLiteral("supportTicketListView"));
    m_notice->setObjectName(QStringLiteral("supportNotice"));
    m_error->setObjectName(QStringLiteral("supportError"));
    m_compose->setObjectName(QStringLiteral("supportCompose"));
    m_conversation->setObjectName(QStringLiteral("supportConversation"));
    // The overlay places the panel from these same constants, so its size must not depend on its
    // content.
    setFixedSize(panelWidth, panelHeight);
    // Clicks on the panel's empty parts stay here, not on the backdrop behind it.
    setAttribute(Qt::WA_NoMousePropagation);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header->setFixedHeight(headerHeight);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(10, 8, 14, 8);
    headerRow->setSpacing(6);
    m_back->setIconName(QLatin1String(layoutDirection() == Qt::RightToLeft
                                          ? SupportLook::iconBackRtl
                                          : SupportLook::iconBackLtr));
    m_back->setIconColor(PosTheme::colors().onBrand);
    m_back->setIconPixelSize(22);
    m_back->setToolTip(QStringLiteral("المحادثات"));
    m_back->setCursor(Qt::PointingHandCursor);
    // Only the state is told; the page on screen changes when render() next runs.
    connect(m_back, &PosIconButton::clicked, this, [this] { m_state->backToList(); });
    headerRow->addWidget(m_back);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title->setFont(PosTheme::font(16, QFont::ExtraBold));
    setTextColor(m_title, PosTheme::colors().onBrand);
    titles->addWidget(m_title);
    auto *subtitle = new QLabel(QStringLiteral("نحن هنا لمساعدتك"));
    subtitle->setFont(PosTheme::font(12));
    setTextColor(subtitle, PosTheme::withOpacity(PosTheme::colors().onBrand, 0.85));
    titles->addWidget(subtitle);
    headerRow->addLayout(titles, 1);

    m_newTicket->setFillColor(PosTheme::withOpacity(PosTheme::colors().onBrand, 0.18));
    m_newTicket->setForegroundColor(PosTheme::colors().onBrand);
    m_newTicket->setPadding(QMargins(12, 6, 12, 6));
    m_newTicket->setMinimumButtonHeight(36);
    m_newTicket->setRadius(12);
    m_newTicket->setLabelFont(PosTheme::font(13, QFont::Bold));
    connect(m_newTicket, &PosFilledButton::clicked, this, [this] { m_state->newTicket(); });
    headerRow->addWidget(m_newTicket);
    column->addWidget(m_header);

    column->addWidget(m_notice);
    column->addWidget(m_error);

    auto *spinnerLayout = new QVBoxLayout(m_spinnerPage);
    m_spinner->setColor(SupportLook::accent());
    m_spinner->setFixedSize(32, 32);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // A stacked layout shows its first page until told otherwise. render() selects pages by
    // widget, not by index, so their order here carries no meaning.
    m_body->addWidget(m_spinnerPage);
    m_body->addWidget(m_list);
    m_body->addWidget(m_compose);
    m_body->addWidget(m_conversation);
    // The body takes the height left over. As the panel's height is fixed, a visible notice or
    // error band shrinks the page instead of growing the panel.
    column->addLayout(m_body, 1);
    // Keeps the body inside the rounded lower corners.
    column->addSpacing(int(radius / 2));

    connect(state,
            &SupportChatState::scrollToEndRequested,
            m_conversation,
            &SupportConversationView::scrollToEnd);
    // Must stay last, since it uses all the pages and labels set up above.
    render();
}

// Reports the page chosen by the last render(), not the state as it is at this moment.
bool SupportChatPanel::showsSpinner() const
{
    return m_body->currentWidget() == m_spinnerPage;
}

void SupportChatPanel::render()
{
    using View = SupportChatState::View;
    const View view = m_state->view();
    const std::optional<QJsonObject> ticket = m_state->activeTicket();

    // A conversation shows both buttons, the list only the new-ticket one, and the compose form
    // only the back one.
    m_back->setVisible(view != View::list);
    m_newTicket->setVisible(view != View::compose);
    QString title;
    switch (view) {
    case View::chat: {
        title = ticket ? SupportChatState::text(ticket->value(QStringLiteral("ticket_number")))
                       : QString();
        // Covers both a chat with no active ticket yet and a ticket whose number gives no text.
        if (title.isEmpty())
            title = QStringLiteral("المحادثة");
        break;
    }
    case View::compose:
        title = QStringLiteral("تذكرة جديدة");
        break;
    case View::list:
        title = QStringLiteral("الدعم الفني");
        break;
    }
    m_title->setText(title);

    // The two bands are independent, so a notice and an error can show together.
    m_notice->setText(m_state->notice());
    m_notice->setVisible(!m_state->notice().isEmpty());
    m_error->setText(m_state->error());
    m_error->setVisible(!m_state->error().isEmpty());

    // Hidden pages are refreshed too, before the switch below, so the page that comes up already
    // matches the state.
    m_list->render();
    m_compose->render();
    m_conversation->render();

    // The spinner stands in only when there is nothing to show yet. Busy with 0 tickets in the
    // list view gives the spinner; busy with 3 tickets keeps the list on screen during the reload.
    // The compose form is exempt, so it stays visible while the state is busy.
    const bool firstLoad
        = m_state->isBusy() && !ticket && m_state->tickets().isEmpty() && view != View::compose;
    if (firstLoad)
        m_body->setCurrentWidget(m_spinnerPage);
    else if (view == View::list)
        m_body->setCurrentWidget(m_list);
    else if (view == View::compose)
        m_body->setCurrentWidget(m_compose);
    else
        m_body->setCurrentWidget(m_conversation);
}

void SupportChatPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath panel;
    panel.addRoundedRect(box, radius, radius);
    painter.fillPath(panel, SupportLook::panel());

    // The header's top corners follow the panel's.
    QPainterPath header;
    header.addRect(QRectF(box.left(), box.top(), box.width(), headerHeight));
    // Intersecting the two paths rounds the band's top corners but leaves its lower edge straight.
    painter.fillPath(panel.intersected(header), SupportLook::accent());
}

// Qt mirrors the rows by itself when the direction changes, but the back arrow is a named icon and
// has to be swapped by hand.
void SupportChatPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        m_back->setIconName(QLatin1String(layoutDirection() == Qt::RightToLeft
                                              ? SupportLook::iconBackRtl
                                              : SupportLook::iconBackLtr));
}
