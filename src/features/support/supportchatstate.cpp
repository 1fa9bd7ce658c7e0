/*
 * Runs the support chat as a set of operations over the server's API: each changes the fields,
 * tells the views through changed(), and lets the answer finish the work later. toggle() starts
 * the poll timer and bootstrap(), which loads the context and then the ticket list. openTicket()
 * and the timer both go through refreshActiveTicket(), loud for the first and silent for the
 * second. Two fields keep overlapping requests apart: m_busy holds back a second submit or reply,
 * and m_shownTicketId decides whether a late conversation answer may still land.
 */
#include "features/support/supportchatstate.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/utils/postext.h"
#include "shared/widgets/postextdirection.h"

#include <QGuiApplication>
#include <QPlainTextDocumentLayout>
#include <QTextDocument>
#include <QTimer>

namespace {

const QString loadFailed = QStringLiteral("تعذر تحميل الدعم الفني");
const QString openFailed = QStringLiteral("تعذر فتح المحادثة");
const QString ticketFailed = QStringLiteral("تعذر إرسال التذكرة");
const QString replyFailed = QStringLiteral("تعذر إرسال الرسالة — ربما أُغلقت التذكرة");
const QString noCategory = QStringLiteral("اختر نوع الرسالة");
const QString noBody = QStringLiteral("اكتب محتوى الرسالة");
const QString ticketClosed = QStringLiteral("التذكرة مغلقة. افتح تذكرة جديدة.");
const QString ticketReceived = QStringLiteral("تم استلام طلبك بنجاح");

// An answer without a data object reads as an empty one, so callers look up keys directly and get
// missing values instead of handling a failure.
QJsonObject dataObject(const QJsonObject &answer)
{
    return PosAnswer(answer).dataObject().value_or(QJsonObject());
}

// No ticket counts as 0, so the first load of a conversation with 3 messages already counts as
// growth and scrolls to the end.
int messageCount(const std::optional<QJsonObject> &ticket)
{
    return ticket ? SupportChatState::objects(ticket->value(QStringLiteral("messages"))).size() : 0;
}

// QPlainTextEdit accepts a document only with this kind of layout, so it is set before any view
// attaches. The parent owns the document, not the field that shows it.
QTextDocument *plainDocument(QObject *parent)
{
    auto *document = new QTextDocument(parent);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    // Shown by the views of the panel, which come and go: the document keeps the direction.
    PosTextDirection::direct(document, QGuiApplication::layoutDirection());
    return document;
}

} // namespace

SupportChatState::SupportChatState(PosApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_compose(plainDocument(this))
    , m_reply(plainDocument(this))
    , m_pollTimer(new QTimer(this))
{
    m_pollTimer->setInterval(defaultPollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &SupportChatState::pollTick);
}

SupportChatState::~SupportChatState()
{
    stopPoll();
}

// On a running timer Qt begins the wait again with the new interval.
void SupportChatState::setPollInterval(int ms)
{
    m_pollTimer->setInterval(ms);
}

int SupportChatState::pollInterval() const
{
    return m_pollTimer->interval();
}

bool SupportChatState::isPolling() const
{
    return m_pollTimer->isActive();
}

QString SupportChatState::text(const QJsonValue &value)
{
    return posText(value).value_or(QString());
}

// Just a JSON true locks: a missing value, 1 or the text "true" leaves the ticket open for
// replies.
bool SupportChatState::isLocked(const QJsonObject &ticket)
{
    const QJsonValue locked = ticket.value(QStringLiteral("is_locked"));
    return locked.isBool() && locked.toBool();
}

// A true is_mine settles it; otherwise the sender decides, so a message from "pos" with is_mine
// false or missing is still an own one.
bool SupportChatState::isOwnMessage(const QJsonObject &message)
{
    const QJsonValue mine = message.value(QStringLiteral("is_mine"));
    if (mine.isBool() && mine.toBool())
        return true;
    const QJsonValue sender = message.value(QStringLiteral("sender_type"));
    return sender == QJsonValue(QStringLiteral("pos"))
           || sender == QJsonValue(QStringLiteral("customer"));
}

// Keeps the order and drops what is not an object: [{…}, null, 3] gives one entry, and a value
// that is no array gives an empty list.
QJsonArray SupportChatState::objects(const QJsonValue &list)
{
    QJsonArray result;
    const QJsonArray array = list.toArray();
    for (const QJsonValue &entry : array) {
        if (entry.isObject())
            result.append(entry);
    }
    return result;
}

void SupportChatState::setError(const QString &error)
{
    m_error = error;
    emit changed();
}

// Closing keeps the view, the ticket and running requests. Reopening on a conversation shows it as
// it was; bootstrap() does not fetch it again, the first tick one interval later does.
void SupportChatState::toggle()
{
    m_open = !m_open;
    m_error.clear();
    m_notice.clear();
    emit changed();
    if (m_open) {
        startPoll();
        bootstrap();
    } else {
        stopPoll();
    }
}

void SupportChatState::startPoll()
{
    m_pollTimer->start();
}

void SupportChatState::stopPoll()
{
    m_pollTimer->stop();
}

void SupportChatState::pollTick()
{
    // The ticket list is never refreshed by the timer, only the conversation shown.
    if (m_open && m_view == View::chat && m_activeTicket)
        refreshActiveTicket(std::nullopt, true);
}

// The second request starts once the first has answered, and the fields are written together at
// the end, so a failure of either leaves the earlier lists in place.
void SupportChatState::bootstrap()
{
    m_busy = true;
    m_error.clear();
    emit changed();

    const auto failed = [this](const PosApiError &) {
        m_busy = false;
        setError(loadFailed);
    };
    m_api->supportContext().then(
        this,
        PosAccept::asIs(),
        [this, failed](const QJsonObject &contextAnswer) {
            const QJsonObject context = dataObject(contextAnswer);
            m_api->supportTickets().then(
                this,
                PosAccept::asIs(),
                [this, context](const QJsonObject &ticketsAnswer) {
                    m_pharmacyName = text(context.value(QStringLiteral("pharmacy_name")));
                    m_ownerName = text(context.value(QStringLiteral("owner_name")));
                    m_categories = objects(context.value(QStringLiteral("categories")));
                    m_tickets = objects(dataObject(ticketsAnswer).value(QStringLiteral("items")));
                    // Chosen once: a category picked by the user survives later loads. A first
                    // entry without a usable key leaves it unset, so the next load tries again.
                    if (!m_category) {
                        if (m_categories.isEmpty())
                            m_category = QStringLiteral("general");
                        else
                            m_category = posText(
                                m_categories.first().toObject().value(QStringLiteral("key")));
                    }
                    m_busy = false;
                    if (m_view == View::chat && !m_activeTicket)
                        m_view = View::list;
                    emit changed();
                },
                failed);
        },
        failed);
}

// Without an id it takes the one of the ticket in hand, and does nothing when that is no whole
// number. Silent leaves m_busy alone and drops errors, since the next tick asks again.
void SupportChatState::refreshActiveTicket(std::optional<qint64> id, bool silent)
{
    if (!id && m_activeTicket)
        id = posWholeNumber(m_activeTicket->value(QStringLiteral("id")));
    if (!id)
        return;
    const qint64 wanted = *id;
    if (!silent) {
        m_busy = true;
        emit changed();
    }
    m_api->supportTicket(wanted).then(
        this,
        PosAccept::asIs(),
        [this, wanted, silent](const QJsonObject &answer) {
            // Ticket 7 opened, then 9: the answer for 7 finds 9 here and is dropped. After a
            // return to the list the id is empty, which differs from any number too.
            if (m_shownTicketId != wanted)
                return;
            // Counted before the ticket is replaced. Going from 4 messages to 6 scrolls; an equal
            // count leaves the reader's position alone.
            const int before = messageCount(m_activeTicket);
            const QJsonObject ticket = dataObject(answer);
            m_activeTicket = ticket;
            // A background refresh must not end an action still running (a reply on its
            // way would otherwise become sendable twice).
            if (!silent)
                m_busy = false;
            emit changed();
            if (messageCount(ticket) > before)
                emit scrollToEndRequested(true);
        },
        [this, wanted, silent](const PosApiError &) {
            if (silent || m_shownTicketId != wanted)
                return;
            m_busy = false;
            setError(openFailed);
        });
}

void SupportChatState::openTicket(qint64 ticketId)
{
    m_busy = true;
    m_error.clear();
    m_notice.clear();
    m_view = View::chat;
    m_activeTicket.reset();
    // Set before the request, because its answer is compared with this id. The id is also passed
    // on below, as no ticket is in hand to take it from.
    m_shownTicketId = ticketId;
    emit changed();
    refreshActiveTicket(ticketId, false);
}

void SupportChatState::submitTicket()
{
    if (m_busy)
        return;
    // Trimmed, so a text of blanks and line breaks counts as empty.
    const QString body = m_compose->toPlainText().trimmed();
    if (!m_category || m_category->isEmpty())
        return setError(noCategory);
    if (body.isEmpty())
        return setError(noBody);

    m_busy = true;
    m_error.clear();
    m_notice.clear();
    emit changed();
    m_api->createSupportTicket(body, *m_category)
        .then(
            this,
            // A refused ticket is not sent: the text typed stays for another try.
            PosAccept::unlessRefused(ticketFailed),
            [this](const QJsonObject &answer) {
                m_compose->clear();
                const QJsonObject ticket = dataObject(answer);
                m_activeTicket = ticket;
                m_shownTicketId = posWholeNumber(ticket.value(QStringLiteral("id")));
                m_view = View::chat;
                m_busy = false;
                m_notice = PosAnswer(answer).message().value_or(ticketReceived);
                emit changed();
                // Brings the new ticket into the list. bootstrap() clears the error but not the
                // notice, so the confirmation stays, and the ticket set above keeps the chat view.
                bootstrap();
            },
            [this](const PosApiError &error) {
                m_busy = false;
                setError(error.isRefusal() ? PosErrorText::of(error) : ticketFailed);
            });
}

void SupportChatState::sendReply()
{
    if (m_busy || !m_activeTicket)
        return;
    const std::optional<qint64> id = posWholeNumber(m_activeTicket->value(QStringLiteral("id")));
    const QString body = m_reply->toPlainText().trimmed();
    if (!id || body.isEmpty())
        return;
    if (isLocked(*m_activeTicket))
        return setError(ticketClosed);

    m_busy = true;
    m_error.clear();
    emit changed();
    // The user may leave the ticket while the reply travels; the id kept here lets the answer
    // touch the conversation only if it is still the one shown.
    const qint64 replied = *id;
    m_api->replySupportTicket(replied, body)
        .then(
            this,
            PosAccept::unlessRefused(replyFailed),
            [this, replied](const QJsonObject &answer) {
                m_reply->clear();
                m_busy = false;
                if (m_shownTicketId == replied)
                    m_activeTicket = dataObject(answer);
                emit changed();
                if (m_shownTicketId == replied)
                    emit scrollToEndRequested(false);
            },
            [this, replied](const PosApiError &error) {
                // Lowered here because the silent refresh below does not do it; that refresh also
                // leaves the error line standing.
                m_busy = false;
                setError(error.isRefusal() ? PosErrorText::of(error) : replyFailed);
                // Shows the ticket as the server has it now, closed in the meantime perhaps.
                refreshActiveTicket(replied, true);
            });
}

void SupportChatState::chooseCategory(const QString &key)
{
    m_category = key;
    emit changed();
}

// Emptying the shown id makes a conversation still loading stale. Its dropped answer does not
// lower m_busy; the end of this bootstrap() does.
void SupportChatState::backToList()
{
    m_view = View::list;
    m_activeTicket.reset();
    m_shownTicketId.reset();
    m_error.clear();
    m_notice.clear();
    emit changed();
    bootstrap();
}

// Starts from an empty text, unlike the two compose operations below, which keep a draft already
// typed.
void SupportChatState::newTicket()
{
    m_view = View::compose;
    m_activeTicket.reset();
    m_shownTicketId.reset();
    m_error.clear();
    m_notice.clear();
    m_compose->clear();
    emit changed();
}

void SupportChatState::composeFromEmptyList()
{
    m_view = View::compose;
    emit changed();
}

void SupportChatState::composeFromClosedTicket()
{
    m_view = View::compose;
    m_activeTicket.reset();
    m_shownTicketId.reset();
    m_error.clear();
    emit changed();
}
