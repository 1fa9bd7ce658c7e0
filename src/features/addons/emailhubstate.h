#pragma once

#include "core/api/poscallslot.h"
#include "core/api/posjson.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>

class PosApi;

// What the e-mail hub holds and does: the server's overview, the SMTP form as it stands and
// the requests that read and change them. The cards read it and call its operations; it
// notifies `changed()` after every change and hands the lines for the message bar to
// `told()`. Every load refills the form from the server.
//
// The password is not held here: it lives only in its field, and the form hands it to save()
// and test(), which put it in the save request alone. Once close() has run, answers that open
// something are dropped.
class EmailHubState : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultPort = 587;

    // The form's text fields.
    enum class Field { fromEmail, fromName, username, recipients, host, port, testEmail };

    explicit EmailHubState(PosApi *api, QObject *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isTesting() const { return m_testing; }
    // The failure of the last load; empty once one succeeds.
    QString error() const { return m_error; }
    const QJsonObject &data() const { return m_data; }
    QString provider() const { return m_provider; }
    QString encryption() const { return m_encryption; }
    bool isEnabled() const { return m_enabled; }
    bool passwordConfigured() const { return m_passwordConfigured; }
    // The password field is shown (no password on the server, or "تغيير كلمة المرور").
    bool passwordShown() const { return !m_passwordConfigured || m_changePassword; }
    // A preset provider's host, once filled, is not typed over.
    bool hostLocked() const { return m_hostLocked; }
    QString field(Field which) const { return m_fields.value(which); }
    bool isClosed() const { return m_closed; }
    // The overview's report types as (code, label), and the code a dialog starts on.
    QList<std::pair<QString, QString>> reportTypes() const;
    QString firstReportType() const;

    // The form's controls. A port typed by the user moves the encryption with it
    // (465 is SSL, 587 TLS); one put in by the program does not.
    void setField(Field which, const QString &text);
    void typePort(const QString &text);
    void setEncryption(const QString &code);
    void setEnabled(bool on);
    void changePassword();
    void applyProviderPreset(const QString &code);

    // The body of a save, from the form as it stands and the password field's text.
    PosJsonObject settingsBody(const QString &password) const;

    void load();
    void save(const QString &password);
    // Saves, then sends the test e-mail to the test address as it stood when asked.
    void test(const QString &password);
    void sendReport(const QString &reportType);
    void addSchedule(const QString &reportType, const QString &frequency, const QString &time);
    void deleteSchedule(qint64 id);
    // Reads the log's first page; logsRead() carries its rows.
    void readLogs();
    // The hub has closed.
    void close();

signals:
    void changed();
    void told(const QString &text);
    void logsRead(const QList<QJsonObject> &rows);

private:
    void reload(std::function<void()> done);
    void applySettings(const QJsonObject &settings);
    void saveThen(const QString &password, std::function<void()> done);
    void lockHost();

    PosApi *m_api;
    QJsonObject m_data;
    bool m_loading = true;
    bool m_saving = false;
    bool m_testing = false;
    bool m_closed = false;
    QString m_error;
    QString m_provider = QStringLiteral("gmail");
    QString m_encryption = QStringLiteral("tls");
    QMap<Field, QString> m_fields{{Field::port, QString::number(defaultPort)}};
    bool m_enabled = true;
    bool m_changePassword = false;
    bool m_passwordConfigured = false;
    bool m_hostLocked = false;
    PosCallSlot m_load;
    QSet<qint64> m_deletingSchedules; // one press, one request
};
