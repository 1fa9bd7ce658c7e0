/*
 * Keeps the hub's copy of the server's data and runs the requests that read or change it. A full
 * load chains overview, templates and messages, each read starting from the previous one's
 * success, and ends in readMessages() or failLoad(), which both release the waiting callers.
 * Overview answers from loads, polls and link actions meet in syncFromOverview(), where the serial
 * taken at sending decides whether an answer is still new enough. The session applied there, or by
 * applySession(), then decides whether the poll timer runs. Link actions and the preferences save
 * share m_busy, so they exclude each other.
 */
#include "features/addons/whatsapphubstate.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/api/posjson.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"

#include <QJsonArray>
#include <QTimer>

namespace {

// A value that is absent or null counts as absent; an object or list where one is expected.
bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

bool objectOrAbsent(const QJsonValue &value)
{
    return absent(value) || value.isObject();
}

bool listOrAbsent(const QJsonValue &value)
{
    return absent(value) || value.isArray();
}

// A wrong type becomes an empty object, so lookups on it simply find nothing. That hides the
// mistake, which is why the readers also test the raw value with objectOrAbsent().
QJsonObject objectOf(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

QString unreadableText()
{
    return PosErrorText::unreadableAnswerText();
}

} // namespace

// The timer is only prepared here; managePolling() starts it once an applied session says the
// server is waiting for a scan.
WhatsAppHubState::WhatsAppHubState(PosApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_pollTimer(new QTimer(this))
{
    m_pollTimer->setInterval(defaultPollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &WhatsAppHubState::refreshOverviewQuiet);
}

WhatsAppHubState::~WhatsAppHubState()
{
    m_pollTimer->stop();
}

void WhatsAppHubState::setPollInterval(int ms)
{
    m_pollTimer->setInterval(ms);
}

int WhatsAppHubState::pollInterval() const
{
    return m_pollTimer->interval();
}

bool WhatsAppHubState::isPolling() const
{
    return m_pollTimer->isActive();
}

QString WhatsAppHubState::status() const
{
    return PosRow::text(m_session.value(QLatin1String("status")), QStringLiteral("disconnected"));
}

// m_closed is never set back, so managePolling() cannot start the timer again, and the answers of
// polls and link actions return early on it.
void WhatsAppHubState::close()
{
    m_closed = true;
    m_pollTimer->stop();
}

void WhatsAppHubState::load()
{
    reload({});
}

void WhatsAppHubState::reload(std::function<void()> done)
{
    // Only the latest full load fills the hub; an older one still running is dropped, and its
    // caller hears that it ended when the latest one ends.
    if (done)
        m_loadWaiters.append(std::move(done));
    m_loading = true;
    m_error.clear();
    emit changed();
    readOverview();
}

void WhatsAppHubState::endLoad()
{
    // The list is emptied before the callbacks run, so one that starts another load adds its
    // waiter to a fresh list instead of changing the one being walked.
    for (const std::function<void()> &done : std::exchange(m_loadWaiters, {}))
        done();
}

// Parts applied before the failure stay: if the messages cannot be read, the new overview and
// templates are kept. The waiters run here too, so a save whose reload fails still gives up
// m_busy.
void WhatsAppHubState::failLoad(const QString &text)
{
    m_error = text;
    m_loading = false;
    emit changed();
    endLoad();
}

void WhatsAppHubState::readOverview()
{
    // Taken before the request goes out, so serials follow the order of sending and not the order
    // of the answers.
    const int read = ++m_readSerial;
    m_load.start(m_api->whatsappOverview())
        .then(
            // The toggles and the phone are saved as shown: a refused or malformed read is a
            // failure, never defaults that a save would send over the real settings.
            PosAccept::only(PosAnswer::Data::object, unreadableText()),
            [this, read](const PosAnswer &envelope) {
                if (!syncFromOverview(*envelope.dataObject(), read, true))
                    return failLoad(unreadableText());
                emit changed();
                readTemplates();
            },
            [this](const PosApiError &error) { failLoad(PosErrorText::ofMessageFirst(error)); });
}

void WhatsAppHubState::readTemplates()
{
    m_load.start(m_api->whatsappTemplates())
        .then(
            PosAccept::only(PosAnswer::Data::object, unreadableText()),
            [this](const PosAnswer &envelope) {
                const QJsonValue data = envelope.data();
                const QJsonObject object = objectOf(data);
                const QJsonValue items = object.value(QLatin1String("items"));
                const QJsonValue variables = object.value(QLatin1String("variables"));
                if (!objectOrAbsent(data) || !listOrAbsent(items) || !listOrAbsent(variables))
                    return failLoad(unreadableText());
                // Both lists are built aside and assigned together at the end, so one bad item
                // fails the load and leaves the previous templates and variables whole.
                QList<QJsonObject> templates;
                for (const QJsonValue &item : items.toArray()) {
                    if (!item.isObject())
                        return failLoad(unreadableText());
                    templates.append(item.toObject());
                }
                QStringList names;
                for (const QJsonValue &name : variables.toArray())
                    names.append(PosRow::text(name));
                m_templates = templates;
                m_variables = names;
                readMessages();
            },
            [this](const PosApiError &error) { failLoad(PosErrorText::ofMessageFirst(error)); });
}

// The last read of the chain, and the one whose success clears m_loading. Absent data or absent
// items count as an empty log, while an entry that is not an object fails the load.
void WhatsAppHubState::readMessages()
{
    m_load.start(m_api->whatsappMessages())
        .then(
            PosAccept::asIs(),
            [this](const QJsonObject &answer) {
                const QJsonValue data = PosAnswer(answer).data();
                const QJsonValue rows = objectOf(data).value(QLatin1String("items"));
                if (!objectOrAbsent(data) || !listOrAbsent(rows))
                    return failLoad(unreadableText());
                QList<QJsonObject> messages;
                for (const QJsonValue &item : rows.toArray()) {
                    if (!item.isObject())
                        return failLoad(unreadableText());
                    messages.append(item.toObject());
                }
                m_messages = messages;
                m_loading = false;
                emit changed();
                endLoad();
            },
            [this](const PosApiError &error) { failLoad(PosErrorText::ofMessageFirst(error)); });
}

// The shape is checked before any member changes and before the serial is compared, so a malformed
// answer returns false even when it is also outdated. A dropped outdated answer returns true,
// because it is no error to report.
bool WhatsAppHubState::syncFromOverview(const QJsonObject &overview, int serial, bool fromFullLoad)
{
    const QJsonValue session = overview.value(QLatin1String("session"));
    const QJsonValue settingsValue = overview.value(QLatin1String("settings"));
    const QJsonValue events = overview.value(QLatin1String("event_types"));
    const QJsonObject settings = objectOf(settingsValue);
    const QJsonValue given = settings.value(QLatin1String("notification_toggles"));
    if (!objectOrAbsent(session) || !objectOrAbsent(settingsValue) || !listOrAbsent(events)
        || !objectOrAbsent(given) || !objectOrAbsent(overview.value(QLatin1String("stats"))))
        return false;
    QList<std::pair<QString, QString>> eventList;
    for (const QJsonValue &entry : events.toArray()) {
        if (!entry.isObject())
            return false;
        const QJsonObject event = entry.toObject();
        const QString code = PosRow::text(event.value(QLatin1String("code")));
        // An event without a label is shown by its code.
        eventList.append({code, PosRow::text(event.value(QLatin1String("label")), code)});
    }
    // A read sent before the one already applied says nothing newer: drop it.
    if (serial < m_appliedSerial)
        return true;
    // If a poll went out as 4 and a connect as 5, and the connect's answer came first, this holds
    // 5 and the poll's later answer is dropped.
    m_appliedSerial = serial;
    m_overview = overview;
    m_session = objectOf(session);
    // The user's edits are given up only here, once the answer has proved well formed and new
    // enough; a rejected load keeps them.
    if (fromFullLoad) {
        m_phoneEdited = false;
        m_togglesEdited.clear();
    }
    if (!m_phoneEdited)
        m_ownerPhone = PosRow::text(settings.value(QLatin1String("owner_notify_phone")));
    const QJsonObject server = objectOf(given);
    QList<std::pair<QString, bool>> toggles;
    for (const auto &[code, label] : std::as_const(eventList)) {
        // Only an explicit false turns a switch off. With events a and b and the toggles {"a":
        // false}, a is off and b, which is missing, is on.
        bool on = server.value(code) != QJsonValue(false);
        if (m_togglesEdited.contains(code)) {
            // The edited value comes from the old list, so m_toggles must not be replaced until
            // the new one is complete. An edited code that the old list lacks takes the server's
            // value.
            for (const auto &[oldCode, oldValue] : std::as_const(m_toggles)) {
                if (oldCode == code)
                    on = oldValue;
            }
        }
        toggles.append({code, on});
    }
    m_toggles = toggles;
    m_eventTypes = eventList;
    // Must follow the assignment of m_session, from which status() reads.
    managePolling();
    return true;
}

// Replaces the session alone; the overview, the phone and the switches stay. It obeys the same
// serial rule as a full overview.
void WhatsAppHubState::applySession(const QJsonObject &session, int serial)
{
    if (serial < m_appliedSerial)
        return;
    m_appliedSerial = serial;
    m_session = session;
    managePolling();
}

// Text equal to the state's is ignored, so filling the field from the state neither counts as an
// edit nor sets off another round of changed().
void WhatsAppHubState::setOwnerPhone(const QString &text)
{
    if (text == m_ownerPhone)
        return;
    m_ownerPhone = text;
    m_phoneEdited = true;
    emit changed();
}

void WhatsAppHubState::setToggle(const QString &code, bool on)
{
    m_togglesEdited.insert(code);
    for (auto &entry : m_toggles) {
        if (entry.first == code)
            entry.second = on;
    }
    emit changed();
}

// Runs after each applied session. A running timer is left alone, since starting it again would
// restart its interval and put off the next tick.
void WhatsAppHubState::managePolling()
{
    const bool waiting = status() == QLatin1String("waiting_qr");
    if (waiting && !m_pollTimer->isActive() && !m_closed)
        m_pollTimer->start();
    else if (!waiting)
        m_pollTimer->stop();
}

void WhatsAppHubState::refreshOverviewQuiet()
{
    // On a slow server the ticks would pile reads up: wait for the one that is out.
    if (m_pollInFlight || m_closed)
        return;
    // Both outcomes must clear this flag, or later ticks would be skipped for good. The poll does
    // not go through m_load, so it never displaces a full load, and its failures stay silent until
    // the next tick tries again.
    m_pollInFlight = true;
    const int read = ++m_readSerial;
    m_api->whatsappOverview().then(
        this,
        PosAccept::only(PosAnswer::Data::object),
        [this, read](const PosAnswer &envelope) {
            m_pollInFlight = false;
            if (m_closed)
                return;
            if (syncFromOverview(*envelope.dataObject(), read, false))
                emit changed();
        },
        [this](const PosApiError &) { m_pollInFlight = false; });
}

void WhatsAppHubState::connectLink(bool forceNewQr)
{
    linkAction("connect", forceNewQr);
}

void WhatsAppHubState::reconnectLink()
{
    linkAction("reconnect", false);
}

void WhatsAppHubState::disconnectLink()
{
    linkAction("disconnect", false);
}

// A name other than "connect" or "reconnect" leads to a disconnect, so a new action needs its own
// branch here.
void WhatsAppHubState::linkAction(const char *which, bool forceNewQr)
{
    if (m_busy)
        return;
    const QLatin1String action(which);
    m_busy = true;
    emit changed();
    // The answer may carry the link state, so the action takes a serial like a read does, and a
    // poll sent earlier cannot overwrite its result.
    const int read = ++m_readSerial;
    const PosCall<QJsonObject> call
        = action == QLatin1String("connect")     ? m_api->whatsappConnect(forceNewQr)
          : action == QLatin1String("reconnect") ? m_api->whatsappReconnect()
                                                 : m_api->whatsappDisconnect();
    const bool isConnect = action == QLatin1String("connect");
    call.then(
        this,
        PosAccept::unlessRefused(),
        [this, read, isConnect](const PosAnswer &envelope) {
            m_busy = false;
            if (m_closed)
                return;
            // A whole overview is preferred; a bare session is used only after a connect. With
            // neither, the held state stays as it is until a later read.
            const QJsonObject data = objectOf(envelope.data());
            const QJsonValue overview = data.value(QLatin1String("overview"));
            const QJsonValue session = data.value(QLatin1String("session"));
            if (overview.isObject()) {
                if (!syncFromOverview(overview.toObject(), read, false))
                    emit told(unreadableText());
            } else if (isConnect && session.isObject()) {
                applySession(session.toObject(), read);
            }
            emit changed();
        },
        [this](const PosApiError &error) {
            m_busy = false;
            if (m_closed)
                return;
            emit told(PosErrorText::ofMessageFirst(error));
            emit changed();
        });
}

// Sends the switches, then the phone, then reloads, each step waiting for the one before. A
// failure stops the chain and frees m_busy; if the phone fails, the switches are already stored on
// the server.
void WhatsAppHubState::saveToggles()
{
    // Only switches filled from an accepted read are saved.
    if (m_busy || m_loading || !m_error.isEmpty())
        return;
    m_busy = true;
    emit changed();
    PosJsonObject toggles;
    for (const auto &[code, on] : std::as_const(m_toggles))
        toggles.insert(code, on);
    // Switches and phone are both captured at the press, so the second request sends the phone as
    // it stood then.
    const QString phone = m_ownerPhone.trimmed();
    const auto failed = [this](const PosApiError &error) {
        m_busy = false;
        if (m_closed)
            return;
        emit told(PosErrorText::ofMessageFirst(error));
        emit changed();
    };
    // Runs from endLoad(), so m_busy lasts through the reload, and through a newer load if one
    // replaces it.
    const auto reloaded = [this] {
        m_busy = false;
        if (m_closed)
            return;
        emit told(QStringLiteral("تم الحفظ"));
        emit changed();
    };
    const PosAccept saved = PosAccept::unlessRefused(QStringLiteral("تعذر الحفظ"));
    // The helpers are captured by value because they run after this function has returned.
    const auto savePhone = [this, phone, saved, failed, reloaded] {
        m_api->whatsappSavePreferences(PosJsonObject{{QStringLiteral("owner_notify_phone"), phone}})
            .then(
                this, saved, [this, reloaded](const QJsonObject &) { reload(reloaded); }, failed);
    };
    m_api->whatsappSaveToggles(toggles).then(
        this, saved, [savePhone](const QJsonObject &) { savePhone(); }, failed);
}

// The held template is not touched; the new text appears through the full load that follows
// success, which also replaces unsaved phone and switch edits with the server's values.
void WhatsAppHubState::updateTemplate(const QString &key, const QString &body, bool active)
{
    m_api
        ->whatsappUpdateTemplate(
            key,
            PosJsonObject{{QStringLiteral("body"), body}, {QStringLiteral("is_active"), active}})
        .then(
            this,
            PosAccept::unlessRefused(),
            [this](const QJsonObject &) { load(); },
            [this](const PosApiError &error) { emit told(PosErrorText::ofMessageFirst(error)); });
}

void WhatsAppHubState::resend(const QJsonObject &message)
{
    const std::optional<qint64> id = posWholeNumber(message.value(QLatin1String("id")));
    if (!id) {
        emit told(QStringLiteral("تعذر إعادة الإرسال: رقم الرسالة غير صالح"));
        return;
    }
    // One press, one message: a press while its resend runs is ignored.
    if (m_resending.contains(*id))
        return;
    // Tracked by id, so different messages can be resent side by side. Both outcomes remove the
    // id, or that message could not be sent again.
    m_resending.insert(*id);
    const qint64 messageId = *id;
    m_api->whatsappResend(*id).then(
        this,
        PosAccept::unlessRefused(),
        [this, messageId](const QJsonObject &) {
            m_resending.remove(messageId);
            load();
        },
        [this, messageId](const PosApiError &error) {
            m_resending.remove(messageId);
            emit told(PosErrorText::ofMessageFirst(error));
        });
}
