/*
 * Holds what the hub's cards show and edit, and carries their requests to the server. One overview
 * read fills m_data and, from its settings, the editable form fields; the setters change those
 * fields and emit changed for the cards to redraw. A save sends the form and then reads the
 * overview back to take over the server's values; a test is a save followed by the test request
 * and another read. Messages go out through told, log rows through logsRead. While m_loading or
 * m_saving is up or m_error is set, no new save or test starts.
 */
#include "features/addons/emailhubstate.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/storage/posclientconfig.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"

#include <QJsonArray>
#include <QScopeGuard>

namespace {

QJsonObject objectOf(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

} // namespace

EmailHubState::EmailHubState(PosApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{}

// Cancels nothing: running requests go on, and readLogs() looks at the flag when its answer comes.
void EmailHubState::close()
{
    m_closed = true;
}

QList<std::pair<QString, QString>> EmailHubState::reportTypes() const
{
    QList<std::pair<QString, QString>> types;
    for (const QJsonObject &type : PosRow::objects(m_data.value(QLatin1String("report_types")))) {
        const QString code = PosRow::text(type.value(QLatin1String("code")));
        types.append({code, PosRow::text(type.value(QLatin1String("label")), code)});
    }
    return types;
}

QString EmailHubState::firstReportType() const
{
    const auto types = reportTypes();
    return types.isEmpty() ? QStringLiteral("daily") : types.first().first;
}

void EmailHubState::setField(Field which, const QString &text)
{
    // Stopping on equal text lets a widget that writes back what it was just given end there,
    // instead of emitting changed again without end. A field never set counts as empty.
    if (m_fields.value(which) == text)
        return;
    m_fields.insert(which, text);
    emit changed();
}

// The port picks the encryption that usually goes with it: typing 4, 46, 465 leaves the choice
// alone twice and then sets ssl, 587 sets tls, and other ports keep what was chosen. changed goes
// out even for the same text, so this must not be called straight from a changed handler.
void EmailHubState::typePort(const QString &text)
{
    m_fields.insert(Field::port, text);
    const QString port = text.trimmed();
    if (port == QLatin1String("465"))
        m_encryption = QStringLiteral("ssl");
    else if (port == QLatin1String("587"))
        m_encryption = QStringLiteral("tls");
    emit changed();
}

void EmailHubState::setEncryption(const QString &code)
{
    if (m_encryption == code)
        return;
    m_encryption = code;
    emit changed();
}

void EmailHubState::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    emit changed();
}

void EmailHubState::changePassword()
{
    // Stays on until settings are next applied, which turn it off again if a password is
    // configured.
    m_changePassword = true;
    emit changed();
}

void EmailHubState::load()
{
    reload({});
}

// done runs after changed on both paths, so saveThen() and test() can lower their own flags after
// a failed read too. m_data keeps the last good read when this one fails, while m_error then
// blocks saving.
void EmailHubState::reload(std::function<void()> done)
{
    // Only the latest load fills the form; an older one still running is dropped.
    m_loading = true;
    m_error.clear();
    emit changed();
    m_load.start(m_api->emailOverview())
        .then(
            // The form saves what it shows: a refused or malformed read is a failure, never a
            // preset that a save would send over the store's real settings.
            PosAccept::only(PosAnswer::Data::object, PosErrorText::unreadableAnswerText()),
            [this, done](const PosAnswer &envelope) {
                // m_data must be set first: with no saved settings, applySettings() falls back to
                // a preset and looks it up in the providers held there.
                m_data = *envelope.dataObject();
                applySettings(objectOf(m_data.value(QLatin1String("settings"))));
                m_loading = false;
                emit changed();
                if (done)
                    done();
            },
            [this, done](const PosApiError &error) {
                m_error = PosErrorText::ofMessageFirst(error);
                m_loading = false;
                emit changed();
                if (done)
                    done();
            });
}

void EmailHubState::applySettings(const QJsonObject &settings)
{
    if (settings.isEmpty()) {
        applyProviderPreset(QStringLiteral("gmail"));
        return;
    }
    m_provider = PosRow::text(settings.value(QLatin1String("provider")), QStringLiteral("gmail"));
    m_fields.insert(Field::fromEmail, PosRow::text(settings.value(QLatin1String("from_email"))));
    m_fields.insert(Field::host, PosRow::text(settings.value(QLatin1String("smtp_host"))));
    m_fields.insert(
        Field::port,
        PosRow::text(settings.value(QLatin1String("smtp_port")), QString::number(defaultPort)));
    m_encryption
        = PosRow::text(settings.value(QLatin1String("smtp_encryption")), QStringLiteral("tls"));
    m_fields.insert(Field::username, PosRow::text(settings.value(QLatin1String("smtp_username"))));
    m_fields.insert(Field::fromName, PosRow::text(settings.value(QLatin1String("from_name"))));
    // The field is one line of text: an array of "a" and "b" becomes "a, b", a lone text is taken
    // as it is, and entries without text are dropped. settingsBody() sends that line back as a
    // single string.
    QStringList recipients;
    const QJsonValue given = settings.value(QLatin1String("additional_recipients"));
    if (given.isArray()) {
        for (const QJsonValue &entry : given.toArray()) {
            if (const std::optional<QString> text = posText(entry))
                recipients.append(*text);
        }
    } else if (const std::optional<QString> text = posText(given)) {
        recipients.append(*text);
    }
    m_fields.insert(Field::recipients, recipients.join(QStringLiteral(", ")));
    // Only a JSON true counts as configured, while only a JSON false switches the service off:
    // with both keys missing, no password is configured and the service is enabled.
    m_passwordConfigured = settings.value(QLatin1String("password_configured")) == QJsonValue(true);
    m_enabled = settings.value(QLatin1String("is_enabled")) != QJsonValue(false);
    m_changePassword = !m_passwordConfigured;
    // Needs fromEmail filled above, and replaces a test address typed earlier.
    m_fields.insert(Field::testEmail, m_fields.value(Field::fromEmail));
    lockHost();
}

void EmailHubState::lockHost()
{
    // Judged when the form is filled, not on every keystroke, so typing into an empty host
    // of a preset provider does not take the field away mid-word.
    const bool preset
        = m_provider == QLatin1String("gmail") || m_provider == QLatin1String("outlook");
    m_hostLocked = preset && !m_fields.value(Field::host).isEmpty();
}

void EmailHubState::applyProviderPreset(const QString &code)
{
    m_provider = code;
    // The guard runs on every way out, so the lock is judged after the new host is in, and changed
    // goes out once with all the fields in step. The fields are written directly below, since
    // setField() would emit in between.
    const auto locked = qScopeGuard([this] {
        lockHost();
        emit changed();
    });
    for (const QJsonObject &preset : PosRow::objects(m_data.value(QLatin1String("providers")))) {
        if (PosRow::text(preset.value(QLatin1String("code"))) != code)
            continue;
        const std::optional<QString> host = posText(preset.value(QLatin1String("host")));
        // The server's entry comes first; one without a host ends the search and falls through to
        // the built-in host below.
        if (!host)
            break;
        m_fields.insert(Field::host, *host);
        m_fields.insert(
            Field::port,
            PosRow::text(preset.value(QLatin1String("port")), QString::number(defaultPort)));
        m_encryption
            = PosRow::text(preset.value(QLatin1String("encryption")), QStringLiteral("tls"));
        return;
    }
    const QString builtIn = PosClientConfig::smtpPresetHost(code);
    // With no built-in host either, only the provider changes: host, port and encryption stay as
    // they were.
    if (builtIn.isEmpty())
        return;
    m_fields.insert(Field::host, builtIn);
    m_fields.insert(Field::port, QString::number(defaultPort));
    m_encryption = QStringLiteral("tls");
}

PosJsonObject EmailHubState::settingsBody(const QString &password) const
{
    bool whole = false;
    // whole tells whether the entire text was a number: 2525 is sent as 2525, while an empty field
    // or 25x is sent as defaultPort.
    const qint64 port = field(Field::port).trimmed().toLongLong(&whole);
    const QString from = field(Field::fromEmail).trimmed();
    const QString username = field(Field::username).trimmed();
    PosJsonObject body{
        {QStringLiteral("provider"), m_provider},
        {QStringLiteral("smtp_host"), field(Field::host).trimmed()},
        {QStringLiteral("smtp_port"), whole ? port : qint64(defaultPort)},
        {QStringLiteral("smtp_encryption"), m_encryption},
        {QStringLiteral("smtp_username"), username.isEmpty() ? from : username},
        {QStringLiteral("from_email"), from},
        {QStringLiteral("from_name"), field(Field::fromName).trimmed()},
        {QStringLiteral("additional_recipients"), field(Field::recipients).trimmed()},
        {QStringLiteral("is_enabled"), m_enabled},
    };
    // Sent exactly as typed, and only while the field is shown.
    if (passwordShown())
        body.insert(QStringLiteral("smtp_password"), password);
    return body;
}

void EmailHubState::save(const QString &password)
{
    // Only a form filled from an accepted read is saved.
    if (m_saving || m_loading || !m_error.isEmpty())
        return;
    saveThen(password, {});
}

// Checks nothing itself, so save() and test() must do so before calling. After an accepted save
// m_saving stays up until the following read has ended, which keeps a second save from sending a
// form about to be refilled. done runs after a failed save as well.
void EmailHubState::saveThen(const QString &password, std::function<void()> done)
{
    m_saving = true;
    emit changed();
    m_api->emailUpdateSettings(settingsBody(password))
        .then(
            this,
            // A refused save is a failed one: the form keeps what was typed.
            PosAccept::unlessRefused(QStringLiteral("تعذر الحفظ")),
            [this, done](const QJsonObject &) {
                emit told(QStringLiteral("تم حفظ إعدادات البريد"));
                reload([this, done] {
                    m_saving = false;
                    emit changed();
                    if (done)
                        done();
                });
            },
            [this, done](const PosApiError &error) {
                // The form keeps what was typed: no reload.
                emit told(PosErrorText::ofMessageFirst(error));
                m_saving = false;
                emit changed();
                if (done)
                    done();
            });
}

void EmailHubState::test(const QString &password)
{
    if (m_testing || m_saving || m_loading || !m_error.isEmpty())
        return;
    m_testing = true;
    // Taken before the save, because the read that follows it sets the test field back to the
    // sender's address.
    const QString address = field(Field::testEmail).trimmed();
    // The test goes on after a failed save; the server tests what it holds.
    saveThen(password, [this, address] {
        m_testing = true;
        emit changed();
        // Either outcome of the test ends in a fresh read, and m_testing drops only once that is
        // over, so a second test cannot start in between.
        const auto tested = [this] {
            reload([this] {
                m_testing = false;
                emit changed();
            });
        };
        m_api->emailTest(address).then(
            this,
            PosAccept::unlessRefused(QStringLiteral("فشل الاختبار")),
            [this, tested](const PosAnswer &envelope) {
                emit told(envelope.message().value_or(QStringLiteral("تم الاختبار")));
                tested();
            },
            [this, tested](const PosApiError &error) {
                emit told(PosErrorText::ofMessageFirst(error));
                tested();
            });
    });
}

void EmailHubState::sendReport(const QString &reportType)
{
    m_api
        ->emailSendReport(PosJsonObject{{QStringLiteral("report_type"), reportType},
                                        {QStringLiteral("attach_csv"), true}})
        .then(
            this,
            PosAccept::unlessRefused(),
            [this](const QJsonObject &) { emit told(QStringLiteral("تمت جدولة إرسال التقرير")); },
            [this](const PosApiError &error) { emit told(PosErrorText::ofMessageFirst(error)); });
}

// The answer's content is not used: load() reads the whole overview again, which also refills the
// form. A refusal is only told, leaving the list and the form alone.
void EmailHubState::addSchedule(const QString &reportType,
                                const QString &frequency,
                                const QString &time)
{
    const PosJsonObject body{
        {QStringLiteral("report_type"), reportType},
        {QStringLiteral("frequency"), frequency},
        {QStringLiteral("send_time"), time.trimmed()},
        {QStringLiteral("is_enabled"), true},
        {QStringLiteral("attach_csv"), true},
    };
    m_api->emailCreateSchedule(body).then(
        this,
        PosAccept::unlessRefused(),
        [this](const QJsonObject &) { load(); },
        [this](const PosApiError &error) { emit told(PosErrorText::ofMessageFirst(error)); });
}

void EmailHubState::deleteSchedule(qint64 id)
{
    // A second press while the first delete runs sends nothing more.
    if (m_deletingSchedules.contains(id))
        return;
    m_deletingSchedules.insert(id);
    m_api->emailDeleteSchedule(id).then(
        this,
        PosAccept::unlessRefused(),
        [this, id](const QJsonObject &) {
            // The id leaves the set on both paths; one left behind would make later deletes of
            // that schedule return at once. Other schedules can be deleted meanwhile, as the set
            // is checked by id.
            m_deletingSchedules.remove(id);
            load();
        },
        [this, id](const PosApiError &error) {
            m_deletingSchedules.remove(id);
            // Said, then the list as the server holds it.
            emit told(PosErrorText::ofMessageFirst(error));
            load();
        });
}

void EmailHubState::readLogs()
{
    m_api->emailLogs().then(
        this,
        PosAccept::asIs(),
        [this](const QJsonObject &answer) {
            // The hub may have closed while the request ran, and logsRead would then still open
            // the log dialog.
            if (m_closed)
                return;
            emit logsRead(
                PosRow::objects(objectOf(PosAnswer(answer).data()).value(QLatin1String("items"))));
        },
        [this](const PosApiError &error) { emit told(PosErrorText::ofMessageFirst(error)); });
}
