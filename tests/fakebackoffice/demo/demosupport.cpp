// Support tickets of the demo store: the context, two tickets (one of them closed), and
// creating tickets and replies; a reply to a closed ticket is refused.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

namespace {

// What the support routes share: the context they answer with, the tickets with their messages,
// and the next id. Changes stay in memory and the fixture is not written back.
struct DemoSupport
{
    // Must stay above `context` and `tickets`: members are initialised in the order they are
    // declared, and both read from it.
    QJsonObject seed = DemoBackOffice::fixture(QStringLiteral("support.json"));
    QJsonObject context = seed.value(QStringLiteral("context")).toObject();
    QJsonArray tickets = seed.value(QStringLiteral("tickets")).toArray();
    // Has to stay above the ids in the fixture, because indexOf() returns the first match only.
    qint64 nextId = 3013;

    // Gives a position instead of a copy, because a reply has to write the changed ticket back to
    // its place. It holds only until the next ticket is created, which shifts the others by one.
    int indexOf(qint64 id) const
    {
        for (int i = 0; i < tickets.size(); ++i) {
            if (tickets.at(i).toObject().value(QStringLiteral("id")).toInteger() == id)
                return i;
        }
        return -1;
    }

    static QJsonObject summary(const QJsonObject &ticket)
    {
        QJsonObject row;
        // The list leaves out the messages; a client gets those from the route of a single ticket.
        // A key the ticket lacks is left out of the row too.
        for (const char *key : {"id", "subject", "ticket_number", "status_label", "is_locked"})
            row.insert(QLatin1String(key), ticket.value(QLatin1String(key)));
        return row;
    }

    static QJsonObject message(const QString &body)
    {
        return {{QStringLiteral("is_mine"), true},
                {QStringLiteral("sender_type"), QStringLiteral("pos")},
                {QStringLiteral("body"), body},
                {QStringLiteral("created_at"), QDateTime::currentDateTime().toString(Qt::ISODate)}};
    }
};

// The id is the third part in both routes. A part that is not a number gives 0 and is looked up as
// ticket 0.
qint64 ticketIdOf(const RecordedRequest &request)
{
    // "support/tickets/{id}" or "support/tickets/{id}/reply"
    return request.route.split(QLatin1Char('/')).value(2).toLongLong();
}

FakeReply notFound()
{
    return FakeReply::error(404, QStringLiteral("التذكرة غير موجودة"));
}

} // namespace

void DemoBackOffice::installSupport()
{
    // Each handler holds its own copy of the pointer, so the data lives as long as any of them
    // does and a ticket created by one is seen by the others.
    auto state = std::make_shared<DemoSupport>();

    m_server.on("GET", QStringLiteral("support/context"), [state](const RecordedRequest &) {
        return FakeReply::ok(state->context);
    });

    m_server.on("GET", QStringLiteral("support/tickets"), [state](const RecordedRequest &) {
        QJsonArray items;
        // Iterating as const keeps the loop from detaching the shared array, which would copy it
        // for a mere read.
        for (const QJsonValue &ticket : std::as_const(state->tickets))
            items.append(DemoSupport::summary(ticket.toObject()));
        return FakeReply::ok(QJsonObject{
            {QStringLiteral("items"), items},
            {QStringLiteral("meta"),
             QJsonObject{{QStringLiteral("current_page"), 1},
                         {QStringLiteral("last_page"), 1},
                         {QStringLiteral("total"), items.size()}}},
        });
    });

    m_server.on(
        "GET", QStringLiteral("support/tickets/*"), [state](const RecordedRequest &request) {
            const int index = state->indexOf(ticketIdOf(request));
            return index < 0 ? notFound() : FakeReply::ok(state->tickets.at(index));
        });

    m_server.on("POST", QStringLiteral("support/tickets"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        // Trimmed before the check, so a text of spaces is refused like an empty one.
        const QString text = body.value(QStringLiteral("body")).toString().trimmed();
        const QString category = body.value(QStringLiteral("category")).toString();
        if (text.isEmpty()) {
            return FakeReply::error(
                422,
                QStringLiteral("حقل المحتوى مطلوب."),
                {{QStringLiteral("body"), QJsonArray{QStringLiteral("حقل المحتوى مطلوب.")}}});
        }
        // An unknown or missing category is not refused: its key as sent stands in for the label.
        QString label = category;
        for (const QJsonValue &entry :
             state->context.value(QStringLiteral("categories")).toArray()) {
            if (entry.toObject().value(QStringLiteral("key")).toString() == category)
                label = entry.toObject().value(QStringLiteral("label")).toString();
        }
        const qint64 id = state->nextId++;
        // The subject is cut from the first 60 characters of the text, while the full text becomes
        // the first message. The first ticket made gets id 3013 and number TCK-3013.
        const QJsonObject ticket{
            {QStringLiteral("id"), id},
            {QStringLiteral("ticket_number"),
             QString(QStringLiteral("TCK-") + QString::number(id))},
            {QStringLiteral("subject"), text.left(60)},
            {QStringLiteral("category_label"), label},
            {QStringLiteral("status_label"), QStringLiteral("جديدة")},
            {QStringLiteral("is_locked"), false},
            {QStringLiteral("messages"), QJsonArray{DemoSupport::message(text)}},
        };
        // New tickets go on top, so the list shows them first.
        state->tickets.prepend(ticket);
        return FakeReply::ok(ticket,
                             QStringLiteral("تم إنشاء التذكرة، سيرد عليك فريق الدعم قريباً"));
    });

    m_server.on(
        "POST", QStringLiteral("support/tickets/*/reply"), [state](const RecordedRequest &request) {
            const int index = state->indexOf(ticketIdOf(request));
            if (index < 0)
                return notFound();
            QJsonObject ticket = state->tickets.at(index).toObject();
            // Checked before the text is read, so a locked ticket is left unchanged whatever was
            // sent.
            if (ticket.value(QStringLiteral("is_locked")).toBool())
                return FakeReply::error(422, QStringLiteral("التذكرة مغلقة"));
            const QString text
                = request.jsonBody().value(QStringLiteral("body")).toString().trimmed();
            QJsonArray messages = ticket.value(QStringLiteral("messages")).toArray();
            messages.append(DemoSupport::message(text));
            ticket.insert(QStringLiteral("messages"), messages);
            // `ticket` and `messages` are copies, since JSON values don't refer back to their
            // container. Without this the reply would show the new message but the next read would
            // not.
            state->tickets.replace(index, ticket);
            return FakeReply::ok(ticket, QStringLiteral("تم إرسال الرسالة"));
        });
}
