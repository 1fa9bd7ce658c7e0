// The demo store's messaging services. E-mail: a Gmail account already set up, three
// schedules, a log and report types; a test to an address holding "fail", a sender address
// without "@" and the report type "stock_alerts" are refused, so each failure can be shown.
// WhatsApp: not linked at first; connecting shows a QR code that the "phone" scans after a
// few reads of the overview, after which the link is connected. Templates, a log with a
// failed message that can be sent again, and the figures complete it.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

namespace {

// How many overview reads a shown QR code waits before the phone "scans" it.
constexpr int readsBeforeScan = 3;

// Everything the messaging routes can change lives here, and the initialisers are the state before
// the first request. The e-mail half and the WhatsApp half share no field. Rows that need the
// helper functions, such as schedules, logs, templates and messages, start empty and are filled in
// installMessaging.
struct MessagingState
{
    // Sent to the client as it stands in the e-mail overview, so the keys are the wire names.
    // additional_recipients is an array here, although a save delivers it as one comma-separated
    // string. The password itself has no key, only the password_configured flag.
    QJsonObject emailSettings{
        {QStringLiteral("provider"), QStringLiteral("gmail")},
        {QStringLiteral("from_email"), QStringLiteral("alnoor.pharmacy@gmail.com")},
        {QStringLiteral("from_name"), QStringLiteral("صيدلية النور")},
        {QStringLiteral("smtp_host"), QStringLiteral("smtp.gmail.com")},
        {QStringLiteral("smtp_port"), 587},
        {QStringLiteral("smtp_encryption"), QStringLiteral("tls")},
        {QStringLiteral("smtp_username"), QStringLiteral("alnoor.pharmacy@gmail.com")},
        {QStringLiteral("additional_recipients"),
         QJsonArray{QStringLiteral("owner@alnoor.iq"), QStringLiteral("accounts@alnoor.iq")}},
        {QStringLiteral("password_configured"), true},
        {QStringLiteral("is_enabled"), true},
        {QStringLiteral("last_tested_at"), QStringLiteral("2026-12-15 09:42:10")},
    };
    // Takes the values "connected", "failed" and "inactive". A test sets the first two, and saving
    // the settings with is_enabled off sets the third.
    QString emailStatus = QStringLiteral("connected");
    QJsonArray schedules;
    // The next free schedule id. It starts at 4 because the seeded schedules take 1 to 3, and it
    // only grows, so a deleted id is not handed out again.
    qint64 nextSchedule = 4;
    // Newest first: new entries are prepended, and the overview takes the first one as the last
    // e-mail.
    QJsonArray emailLogs;
    // Rises with each accepted test or report. The month and failure figures in the overview are
    // constants and do not follow it.
    int sentToday = 6;

    // Moves from "disconnected" to "waiting_qr" on connect or reconnect, then to "connected" after
    // enough overview reads. Disconnecting returns it to the start from either of the other two.
    QString linkStatus = QStringLiteral("disconnected");
    // Overview reads counted since the link last entered or restarted "waiting_qr". It means
    // nothing in the other states, because starting a link sets it back to zero.
    int readsWhileWaiting = 0;
    // Number of the code being shown. It rises when a link attempt begins or a new code is forced,
    // but not when connect is repeated while a code is already waiting.
    int qrSerial = 0;
    QString ownerPhone = QStringLiteral("07701234567");
    // Event code to on/off. Only codes that were seeded or sent by the client are present, so an
    // event listed in the overview may have no entry here.
    QJsonObject toggles{{QStringLiteral("debt_reminder"), false}};
    QJsonArray templates;
    QJsonArray messages;
};

// Builds a row with the same keys that a schedule posted by the client gets, so seeded and added
// rows look alike in the list. The text arguments are read as Latin-1 and must therefore be plain
// ASCII codes and times.
QJsonObject schedule(qint64 id, const char *type, const char *frequency, const char *at, bool on)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("report_type"), QString::fromLatin1(type)},
            {QStringLiteral("frequency"), QString::fromLatin1(frequency)},
            {QStringLiteral("send_time"), QString::fromLatin1(at)},
            {QStringLiteral("is_enabled"), on}};
}

// The subject is a QString because it holds Arabic text, while status and recipient go through
// fromLatin1 and are meant for ASCII. All text is copied into the object, so the pointers need to
// live only for the call.
QJsonObject emailLog(const QString &subject, const char *status, const char *recipient)
{
    return {{QStringLiteral("subject"), subject},
            {QStringLiteral("status"), QString::fromLatin1(status)},
            {QStringLiteral("recipient"), QString::fromLatin1(recipient)}};
}

// Local time in the same layout as the seeded timestamps, for example "2026-12-15 09:42:10", so
// fixed and live values can be shown side by side.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Builds the whole reply afresh from the state on each call, so a change made by another route
// shows in the next read. Settings, status, today's count, last e-mail and schedules are live;
// providers, report types and the other two figures are fixed.
QJsonObject emailOverview(const MessagingState &state)
{
    return {
        {QStringLiteral("settings"), state.emailSettings},
        {QStringLiteral("connection_status"), state.emailStatus},
        {QStringLiteral("providers"),
         QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("gmail")},
                                {QStringLiteral("host"), QStringLiteral("smtp.gmail.com")},
                                {QStringLiteral("port"), 587},
                                {QStringLiteral("encryption"), QStringLiteral("tls")}},
                    QJsonObject{{QStringLiteral("code"), QStringLiteral("outlook")},
                                {QStringLiteral("host"), QStringLiteral("smtp.office365.com")},
                                {QStringLiteral("port"), 587},
                                {QStringLiteral("encryption"), QStringLiteral("tls")}}}},
        {QStringLiteral("stats"),
         QJsonObject{{QStringLiteral("sent_today"), state.sentToday},
                     {QStringLiteral("sent_month"), 148},
                     {QStringLiteral("failed_30d"), 2}}},
        {QStringLiteral("last_email"),
         state.emailLogs.isEmpty() ? QJsonObject() : state.emailLogs.first().toObject()},
        {QStringLiteral("schedules"), state.schedules},
        {QStringLiteral("report_types"),
         QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("daily_sales")},
                                {QStringLiteral("label"), QStringLiteral("مبيعات اليوم")}},
                    QJsonObject{{QStringLiteral("code"), QStringLiteral("inventory")},
                                {QStringLiteral("label"), QStringLiteral("جرد المخزون")}},
                    QJsonObject{{QStringLiteral("code"), QStringLiteral("debts")},
                                {QStringLiteral("label"), QStringLiteral("ديون الزبائن")}},
                    QJsonObject{{QStringLiteral("code"), QStringLiteral("stock_alerts")},
                                {QStringLiteral("label"), QStringLiteral("تنبيهات النواقص")}}}},
    };
}

// Puts the picture into the reply itself as a data URL, so the client needs no second request to
// show it. Base64 is pure ASCII, which is why fromLatin1 loses nothing.
QString qrDataUrl(int serial)
{
    // One picture for every code: the demo has no QR encoder, and the phone is pretended.
    Q_UNUSED(serial)
    return QStringLiteral("data:image/png;base64,")
           + QString::fromLatin1(
               DemoBackOffice::fixtureBytes(QStringLiteral("images/whatsapp-qr.png")).toBase64());
}

// Describes the link for the client, with keys that depend on its status: the phone details appear
// only when connected and "qr" only while waiting. A client must therefore test for the keys or
// look at "status" first. It changes nothing, so calling it does not bring the pretended scan
// closer.
QJsonObject session(const MessagingState &state)
{
    QJsonObject session{{QStringLiteral("status"), state.linkStatus}};
    if (state.linkStatus == QLatin1String("connected")) {
        session.insert(QStringLiteral("status_label"), QStringLiteral("متصل"));
        session.insert(QStringLiteral("phone_number"), QStringLiteral("+9647701234567"));
        session.insert(QStringLiteral("display_name"), QStringLiteral("صيدلية النور"));
        session.insert(QStringLiteral("last_connected_at"), QStringLiteral("2026-12-16 10:04:51"));
        session.insert(QStringLiteral("last_seen_at"), now());
    } else if (state.linkStatus == QLatin1String("waiting_qr")) {
        session.insert(QStringLiteral("status_label"), QStringLiteral("بانتظار مسح الرمز"));
        session.insert(QStringLiteral("qr"), qrDataUrl(state.qrSerial));
    } else {
        // Reached for any status other than the two above, so a new status would be labelled as
        // not connected until it gets its own branch.
        session.insert(QStringLiteral("status_label"), QStringLiteral("غير متصل"));
    }
    return session;
}

// Combines the live session, owner phone and toggles with fixed event types and message figures.
// It does not count as a read towards the scan; the GET handler does that counting, so reconnect
// and disconnect can return this same overview without advancing it.
QJsonObject whatsappOverview(const MessagingState &state)
{
    QJsonArray events;
    const std::pair<const char *, const char *> kinds[] = {
        {"sale_receipt", "إيصال البيع للزبون"},
        {"debt_reminder", "تذكير بالديون"},
        {"low_stock", "تنبيه نقص المخزون"},
        {"daily_report", "التقرير اليومي للمالك"},
        {"shift_closed", "إغلاق الوردية"},
    };
    // The codes are ASCII, but the labels are Arabic bytes from the source and need fromUtf8;
    // fromLatin1 would turn each byte into a separate wrong character.
    for (const auto &[code, label] : kinds)
        events.append(QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)},
                                  {QStringLiteral("label"), QString::fromUtf8(label)}});
    // The figures know only two states, so while a code is waiting they say "not connected"
    // although the session part says it is waiting for the scan.
    const bool connected = state.linkStatus == QLatin1String("connected");
    return {
        {QStringLiteral("session"), session(state)},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("owner_notify_phone"), state.ownerPhone},
                     {QStringLiteral("notification_toggles"), state.toggles}}},
        {QStringLiteral("event_types"), events},
        {QStringLiteral("stats"),
         QJsonObject{{QStringLiteral("connection_status"),
                      connected ? QStringLiteral("متصل") : QStringLiteral("غير متصل")},
                     {QStringLiteral("messages_today"), 14},
                     {QStringLiteral("messages_month"), 412},
                     {QStringLiteral("sent_month"), 405},
                     {QStringLiteral("failed_month"), 7},
                     {QStringLiteral("avg_send_seconds"), 1.8},
                     {QStringLiteral("last_message_at"), QStringLiteral("2026-12-16 14:52:03")},
                     {QStringLiteral("sent_today"), 13},
                     {QStringLiteral("failed_today"), 1}}},
    };
}

// The label is Arabic and is decoded as UTF-8, unlike the ASCII event type. The event type also
// serves as the key under which a template is saved, so it must be unique among the templates.
QJsonObject waTemplate(const char *type, const char *label, const QString &body, bool active)
{
    return {{QStringLiteral("event_type"), QString::fromLatin1(type)},
            {QStringLiteral("event_label"), QString::fromUtf8(label)},
            {QStringLiteral("body"), body},
            {QStringLiteral("is_active"), active}};
}

// Derives the shown label from the status: "failed" gets the failure text and anything else the
// sent text. All messages share one fixed date, so only the time tells them apart.
QJsonObject waMessage(qint64 id,
                      const char *type,
                      const char *label,
                      const char *phone,
                      const char *time,
                      const char *status,
                      int attempts,
                      const QString &error = QString())
{
    QJsonObject message{
        {QStringLiteral("id"), id},
        {QStringLiteral("event_type"), QString::fromLatin1(type)},
        {QStringLiteral("event_label"), QString::fromUtf8(label)},
        {QStringLiteral("recipient_phone"), QString::fromLatin1(phone)},
        {QStringLiteral("date"), QStringLiteral("2026-12-16")},
        {QStringLiteral("time"), QString::fromLatin1(time)},
        {QStringLiteral("status"), QString::fromLatin1(status)},
        {QStringLiteral("status_label"),
         QString::fromLatin1(status) == QLatin1String("failed") ? QStringLiteral("فشل الإرسال")
                                                                : QStringLiteral("تم الإرسال")},
        {QStringLiteral("attempts"), attempts},
    };
    // A message without an error has no error_message key at all, rather than an empty one.
    // Resending keeps to this by removing the key.
    if (!error.isEmpty())
        message.insert(QStringLiteral("error_message"), error);
    return message;
}

// Linear search shared by schedules and messages; returns -1 when no row matches. A path segment
// that is not a number arrives here as 0, and since the ids in use start at 1, it ends as "not
// found" too.
int indexOfId(const QJsonArray &rows, qint64 id)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).toObject().value(QStringLiteral("id")).toInteger() == id)
            return i;
    }
    return -1;
}

} // namespace

// Seeds the state and registers the e-mail and WhatsApp routes on m_server. Each call creates a
// new state, so changes made through the routes last only as long as the handlers that hold it.
void DemoBackOffice::installMessaging()
{
    // The handlers run long after this function has returned, so they cannot refer to a local
    // object. Each lambda copies the shared pointer, which keeps the one state alive and lets a
    // write by one route be seen by the others.
    auto state = std::make_shared<MessagingState>();
    // The ids 1 to 3 must stay below the initial nextSchedule, or an added schedule would repeat
    // one and deletion would hit the wrong row.
    state->schedules = QJsonArray{schedule(1, "daily_sales", "daily", "23:00", true),
                                  schedule(2, "inventory", "weekly", "08:30", true),
                                  schedule(3, "debts", "monthly", "09:00", false)};
    // Listed newest first, to match the prepending done by the handlers.
    state->emailLogs = QJsonArray{
        emailLog(QStringLiteral("تقرير مبيعات اليوم — 15/12/2026"), "sent", "owner@alnoor.iq"),
        emailLog(QStringLiteral("جرد المخزون الأسبوعي"), "sent", "accounts@alnoor.iq"),
        emailLog(QStringLiteral("ديون الزبائن — نوفمبر"), "failed", "owner@alnoor.iq"),
        emailLog(QStringLiteral("رسالة اختبار"), "sent", "alnoor.pharmacy@gmail.com"),
    };
    // Names in braces are placeholders kept as plain text; nothing here fills them in. The event
    // type "shift_closed" has no template, so saving one for it is answered with 404.
    state->templates = QJsonArray{
        waTemplate("sale_receipt",
                   "إيصال البيع للزبون",
                   QStringLiteral("شكراً لتسوقك من {pharmacy_name}. فاتورتك رقم {invoice_number} "
                                  "بمبلغ {total}."),
                   true),
        waTemplate("debt_reminder",
                   "تذكير بالديون",
                   QStringLiteral("عزيزنا {customer_name}، نذكّرك بمبلغ {debt_amount} المستحق "
                                  "لدى {pharmacy_name}."),
                   false),
        waTemplate("low_stock",
                   "تنبيه نقص المخزون",
                   QStringLiteral("تنبيه: الصنف {product_name} وصل إلى {quantity} فقط."),
                   true),
        waTemplate("daily_report",
                   "التقرير اليومي للمالك",
                   QStringLiteral("مبيعات اليوم {total} من {invoice_count} فاتورة."),
                   true),
    };
    // Newest first. Message 500 is the failed one meant for trying a resend: it starts with two
    // attempts and an error text.
    state->messages = QJsonArray{
        waMessage(501, "sale_receipt", "إيصال البيع للزبون", "+9647709876543", "14:52", "sent", 1),
        waMessage(500,
                  "debt_reminder",
                  "تذكير بالديون",
                  "+9647801112233",
                  "13:10",
                  "failed",
                  2,
                  QStringLiteral("الرقم غير مسجل في واتساب")),
        waMessage(
            499, "daily_report", "التقرير اليومي للمالك", "+9647701234567", "09:00", "sent", 1),
    };

    m_server.on("GET", QStringLiteral("email/overview"), [state](const RecordedRequest &) {
        return FakeReply::ok(emailOverview(*state));
    });
    m_server.on("PUT", QStringLiteral("email/settings"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        const QString from = body.value(QStringLiteral("from_email")).toString();
        // Checked before anything is written, so a refused save leaves the settings as they were.
        // A missing from_email reads as an empty string and is refused as well. The third argument
        // ties the message to the field, so a form can show it there.
        if (!from.contains(QLatin1Char('@')))
            return FakeReply::error(422,
                                    QStringLiteral("البريد الإلكتروني غير صالح"),
                                    {{QStringLiteral("from_email"),
                                      QJsonArray{QStringLiteral("البريد الإلكتروني غير صالح")}}});
        // The body must carry all eight fields. QJsonObject::insert with an undefined value
        // removes the key, so a field left out would disappear from the settings instead of
        // keeping its old value.
        for (const char *key : {"provider",
                                "smtp_host",
                                "smtp_port",
                                "smtp_encryption",
                                "smtp_username",
                                "from_email",
                                "from_name",
                                "is_enabled"})
            state->emailSettings.insert(QString::fromLatin1(key),
                                        body.value(QString::fromLatin1(key)));
        QJsonArray recipients;
        for (const QString &address : body.value(QStringLiteral("additional_recipients"))
                                          .toString()
                                          .split(QLatin1Char(','))) {
            if (!address.trimmed().isEmpty())
                recipients.append(address.trimmed());
        }
        state->emailSettings.insert(QStringLiteral("additional_recipients"), recipients);
        // The demo keeps no password, only whether one was given.
        if (!body.value(QStringLiteral("smtp_password")).toString().isEmpty())
            state->emailSettings.insert(QStringLiteral("password_configured"), true);
        // Switching the account off makes it inactive, and a missing flag counts as off. Switching
        // it on keeps the present status, because only a test can report a connection.
        state->emailStatus = body.value(QStringLiteral("is_enabled")).toBool()
                                 ? state->emailStatus
                                 : QStringLiteral("inactive");
        return FakeReply::ok(QJsonObject(), QStringLiteral("تم الحفظ"));
    });
    m_server.on("POST", QStringLiteral("email/test"), [state](const RecordedRequest &request) {
        const QString to = request.jsonBody().value(QStringLiteral("test_email")).toString();
        // Set before the outcome is decided, so a refused test also updates the time of the last
        // test.
        state->emailSettings.insert(QStringLiteral("last_tested_at"), now());
        if (to.contains(QLatin1String("fail"))) {
            state->emailStatus = QStringLiteral("failed");
            return FakeReply::error(
                422, QStringLiteral("فشل الاتصال بخادم SMTP: بيانات الدخول غير صحيحة"));
        }
        state->emailStatus = QStringLiteral("connected");
        ++state->sentToday;
        // An empty address is logged as sent to the pharmacy's own one. The byte array from toUtf8
        // is a temporary, but it lives until the end of this whole statement, so the pointer is
        // still valid when emailLog copies the text.
        state->emailLogs.prepend(
            emailLog(QStringLiteral("رسالة اختبار"),
                     "sent",
                     to.isEmpty() ? "alnoor.pharmacy@gmail.com" : to.toUtf8().constData()));
        return FakeReply::ok(QJsonObject(), QStringLiteral("تم إرسال رسالة الاختبار بنجاح"));
    });
    m_server.on(
        "POST", QStringLiteral("email/send-report"), [state](const RecordedRequest &request) {
            const QString type = request.jsonBody().value(QStringLiteral("report_type")).toString();
            // Decided before the count and the log are touched, so a refused report leaves no
            // trace. Other types are not checked against the list in the overview.
            if (type == QLatin1String("stock_alerts"))
                return FakeReply::error(422, QStringLiteral("لا توجد بيانات لهذا التقرير بعد"));
            ++state->sentToday;
            // The entry is logged as "queued" and stays so, since nothing later updates it. The
            // subject holds the report code, not its Arabic label, giving a title that ends in
            // "daily_sales", for example.
            state->emailLogs.prepend(
                emailLog(QStringLiteral("تقرير ") + type, "queued", "owner@alnoor.iq"));
            return FakeReply::ok(QJsonObject(), QStringLiteral("تمت جدولة الإرسال"));
        });
    m_server.on("POST", QStringLiteral("email/schedules"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        // The server chooses the id and ignores any in the body. The first schedule added gets 4,
        // the next 5.
        QJsonObject row{{QStringLiteral("id"), state->nextSchedule++}};
        // Copies only these known fields, so extra keys in the body do not get into the list. The
        // finished row goes back in the reply, which is how the client learns the new id.
        for (const char *key : {"report_type", "frequency", "send_time", "is_enabled"})
            row.insert(QString::fromLatin1(key), body.value(QString::fromLatin1(key)));
        state->schedules.append(row);
        return FakeReply::ok(row, QStringLiteral("تمت إضافة الجدول"));
    });
    m_server.on(
        "DELETE", QStringLiteral("email/schedules/*"), [state](const RecordedRequest &request) {
            // Segment 2 is the part matched by the star: for "email/schedules/3" the segments are
            // "email", "schedules" and "3". Rows are found by id and not by position, because
            // positions shift after each deletion.
            const int index = indexOfId(state->schedules, request.segments().value(2).toLongLong());
            if (index < 0)
                return FakeReply::error(404, QStringLiteral("الجدول غير موجود"));
            state->schedules.removeAt(index);
            return FakeReply::ok(QJsonObject(), QStringLiteral("تم الحذف"));
        });
    m_server.on("GET", QStringLiteral("email/logs"), [state](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{QStringLiteral("items"), state->emailLogs}});
    });

    m_server.on("GET", QStringLiteral("whatsapp/overview"), [state](const RecordedRequest &) {
        // Only reads made while waiting are counted, because && skips the increment otherwise.
        // With readsBeforeScan at 3, the first three reads still show the code, and the fourth
        // raises the counter to 4, connects, and already reports the connected session in its own
        // reply.
        if (state->linkStatus == QLatin1String("waiting_qr")
            && ++state->readsWhileWaiting > readsBeforeScan)
            state->linkStatus = QStringLiteral("connected");
        return FakeReply::ok(whatsappOverview(*state));
    });
    // Shared by connect and reconnect. It puts the link into waiting from any status, so an
    // already connected link must be scanned again. The counter is reset each time: asking again
    // after two reads means that three more reads will show the code before the scan.
    const auto startLink = [state](bool newCode) {
        // Repeating a request while a code is waiting keeps its number, unless a new code is
        // forced. This must be tested before linkStatus is overwritten below, or each request
        // would look like a repeat.
        if (newCode || state->linkStatus != QLatin1String("waiting_qr"))
            ++state->qrSerial;
        state->linkStatus = QStringLiteral("waiting_qr");
        state->readsWhileWaiting = 0;
    };
    m_server.on("POST",
                QStringLiteral("whatsapp/connect"),
                [state, startLink](const RecordedRequest &request) {
                    // A missing or non-boolean force_new_qr reads as false and so keeps a waiting
                    // code.
                    startLink(request.jsonBody().value(QStringLiteral("force_new_qr")).toBool());
                    return FakeReply::ok(QJsonObject{{QStringLiteral("session"), session(*state)}});
                });
    m_server.on(
        "POST", QStringLiteral("whatsapp/reconnect"), [state, startLink](const RecordedRequest &) {
            startLink(false);
            // Returns the full overview, where connect returns only the session. Building it here
            // does not count as a read.
            return FakeReply::ok(
                QJsonObject{{QStringLiteral("overview"), whatsappOverview(*state)}});
        });
    m_server.on("POST", QStringLiteral("whatsapp/disconnect"), [state](const RecordedRequest &) {
        // The read counter may stay as it is, because it is ignored outside "waiting_qr" and
        // startLink clears it before the next wait.
        state->linkStatus = QStringLiteral("disconnected");
        return FakeReply::ok(QJsonObject{{QStringLiteral("overview"), whatsappOverview(*state)}});
    });
    m_server.on(
        "POST", QStringLiteral("whatsapp/toggles"), [state](const RecordedRequest &request) {
            const QJsonObject given
                = request.jsonBody().value(QStringLiteral("toggles")).toObject();
            // Merges into the stored toggles: events not mentioned keep their value, and new codes
            // are added. A value that is not a boolean is stored as false.
            for (auto it = given.begin(); it != given.end(); ++it)
                state->toggles.insert(it.key(), it.value().toBool());
            return FakeReply::ok(QJsonObject(), QStringLiteral("تم الحفظ"));
        });
    m_server.on(
        "POST", QStringLiteral("whatsapp/preferences"), [state](const RecordedRequest &request) {
            // Taken as given, without a format check; a missing field stores an empty number.
            state->ownerPhone
                = request.jsonBody().value(QStringLiteral("owner_notify_phone")).toString();
            return FakeReply::ok(QJsonObject(), QStringLiteral("تم الحفظ"));
        });
    m_server.on("GET", QStringLiteral("whatsapp/templates"), [state](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{QStringLiteral("items"), state->templates},
                                         {QStringLiteral("variables"),
                                          QJsonArray{QStringLiteral("pharmacy_name"),
                                                     QStringLiteral("customer_name"),
                                                     QStringLiteral("invoice_number"),
                                                     QStringLiteral("total"),
                                                     QStringLiteral("debt_amount")}}});
    });
    // Finds the template by its event type, taken from the path, and answers with the saved row.
    // The text is checked only after a match, so an unknown type gives 404 even when the body is
    // empty too.
    m_server.on(
        "PUT", QStringLiteral("whatsapp/templates/*"), [state](const RecordedRequest &request) {
            const QString key = request.segments().value(2);
            const QJsonObject body = request.jsonBody();
            for (int i = 0; i < state->templates.size(); ++i) {
                // toObject returns a separate object, so edits to it do not reach the array until
                // replace puts it back.
                QJsonObject row = state->templates.at(i).toObject();
                if (row.value(QStringLiteral("event_type")).toString() != key)
                    continue;
                // Text of only spaces counts as empty, and the refusal leaves the template
                // unchanged. Accepted text is stored untrimmed.
                if (body.value(QStringLiteral("body")).toString().trimmed().isEmpty())
                    return FakeReply::error(422, QStringLiteral("نص الرسالة مطلوب"));
                // Only the text and the active flag can be changed; the event type and its label
                // stay as seeded, which keeps the lookup key stable.
                row.insert(QStringLiteral("body"), body.value(QStringLiteral("body")));
                row.insert(QStringLiteral("is_active"), body.value(QStringLiteral("is_active")));
                state->templates.replace(i, row);
                return FakeReply::ok(row, QStringLiteral("تم حفظ القالب"));
            }
            return FakeReply::error(404, QStringLiteral("القالب غير موجود"));
        });
    m_server.on("GET", QStringLiteral("whatsapp/messages"), [state](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{QStringLiteral("items"), state->messages}});
    });
    // Resending succeeds for any message found, whatever its status, and updates the row in place
    // instead of adding one. Message 500 goes from "failed" with 2 attempts to "sent" with 3,
    // while its time and position stay the same. The failure figures in the overview are fixed and
    // do not drop.
    m_server.on("POST",
                QStringLiteral("whatsapp/messages/*/resend"),
                [state](const RecordedRequest &request) {
                    const int index
                        = indexOfId(state->messages, request.segments().value(2).toLongLong());
                    if (index < 0)
                        return FakeReply::error(404, QStringLiteral("الرسالة غير موجودة"));
                    QJsonObject row = state->messages.at(index).toObject();
                    // Status, label and error text must change together, since the label is stored
                    // in the row and not derived when the list is read.
                    row.insert(QStringLiteral("status"), QStringLiteral("sent"));
                    row.insert(QStringLiteral("status_label"), QStringLiteral("تم الإرسال"));
                    row.remove(QStringLiteral("error_message"));
                    row.insert(QStringLiteral("attempts"),
                               row.value(QStringLiteral("attempts")).toInt() + 1);
                    // The row edited above is a copy, so without this the reply would show the
                    // message as sent while the next list still showed the old one.
                    state->messages.replace(index, row);
                    return FakeReply::ok(row, QStringLiteral("أعيد الإرسال"));
                });
}
