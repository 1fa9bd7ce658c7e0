#pragma once

#include "core/api/posjson.h"
#include "shared/widgets/pospaneldialog.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class PosApi;
class PosApiError;
class PosBusyButton;
class PosChoiceChips;
class PosFilledButton;
class PosOutlinedButton;
class PosRowModel;
class PosSpinner;
class PosSwitch;
class PosTextButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QWidget;

// "خدمة البريد الإلكتروني": the SMTP account through which the server sends the store's
// e-mails (provider presets, sender, account, host, port, encryption, extra recipients,
// on/off), a test e-mail, the service's state, its figures and log, a report sent at once and
// the automatic report mailings. The server keeps everything; every reload refills the form
// from it. The password is typed behind "•", lives only in its field while the hub is open,
// goes only in the save request and is never shown, logged or kept; the server tells only
// whether one is configured. The close button answers yes; Escape or a tap beside answer none.
class EmailHubScreen : public PosPanelDialog
{
    Q_OBJECT

public:
    static inline const QSize hubSize{860, 720};
    static constexpr int defaultPort = 587;

    EmailHubScreen(QWidget *window, PosApi *api, bool setupMode);
    ~EmailHubScreen() override;

    bool setupMode() const { return m_setupMode; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isTesting() const { return m_testing; }
    QString errorText() const { return m_error; }
    const QJsonObject &data() const { return m_data; }
    QString provider() const { return m_provider; }
    QString encryption() const { return m_encryption; }
    bool passwordConfigured() const { return m_passwordConfigured; }
    // The password field is shown (no password on the server, or "تغيير كلمة المرور").
    bool passwordShown() const { return !m_passwordConfigured || m_changePassword; }

    PosChoiceChips *providerChips() const { return m_providers; }
    QLineEdit *fromEmailEdit() const { return m_fromEmail; }
    QLineEdit *fromNameEdit() const { return m_fromName; }
    QLineEdit *usernameEdit() const { return m_username; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *recipientsEdit() const { return m_recipients; }
    QLineEdit *hostEdit() const { return m_host; }
    QLineEdit *portEdit() const { return m_port; }
    QComboBox *encryptionChoice() const { return m_encryptionChoice; }
    PosSwitch *enabledSwitch() const { return m_enabled; }
    QLineEdit *testEmailEdit() const { return m_testEmail; }
    PosBusyButton *saveButton() const { return m_save; }
    PosBusyButton *testButton() const { return m_test; }
    PosTextButton *changePasswordButton() const { return m_changePasswordButton; }
    PosOutlinedButton *logsButton() const { return m_logs; }
    PosTextButton *addScheduleButton() const { return m_addSchedule; }
    PosOutlinedButton *sendNowButton() const { return m_sendNow; }
    PosFilledButton *retryButton() const { return m_retry; }
    QListView *scheduleList() const { return m_scheduleList; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *lastTestLabel() const { return m_lastTest; }
    QLabel *figuresLabel() const { return m_figures; }
    QLabel *lastEmailLabel() const { return m_lastEmail; }
    QLabel *noSchedulesLabel() const { return m_noSchedules; }

    // The label and dot colour of a service state ("connected", "failed", ...).
    static QString statusLabelOf(const QString &status);
    static QColor statusColorOf(const QString &status);
    // A schedule row's title: report type, frequency and time as sent.
    static QString scheduleTitle(const QJsonObject &schedule);
    // The body of a save, from the form as it stands.
    PosJsonObject settingsBody() const;

    void load();
    void applyProviderPreset(const QString &code);
    void save();
    void test();
    void sendNow();
    void addSchedule();
    void deleteSchedule(qint64 id);
    void showLogs();

private:
    void reload(std::function<void()> done);
    void applySettings(const QJsonObject &settings);
    void saveThen(std::function<void()> done);
    void portEdited(const QString &text);
    void lockHost();
    void fitSchedules();
    QList<std::pair<QString, QString>> reportTypes() const;
    QString firstReportType() const;
    void render();
    void wipePassword();

    PosApi *m_api;
    bool m_setupMode;

    QJsonObject m_data;
    bool m_loading = true;
    bool m_saving = false;
    bool m_testing = false;
    QString m_error;
    QString m_provider = QStringLiteral("gmail");
    QString m_encryption = QStringLiteral("tls");
    bool m_changePassword = false;
    bool m_passwordConfigured = false;
    bool m_hostLocked = false;
    int m_loadSerial = 0;
    QSet<qint64> m_deletingSchedules; // one press, one request

    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QLabel *m_errorLabel;
    PosFilledButton *m_retry;
    QLabel *m_statusDot;
    QLabel *m_statusLabel;
    QLabel *m_lastTest;
    PosChoiceChips *m_providers;
    QLabel *m_gmailNote;
    QLineEdit *m_fromEmail;
    QLineEdit *m_fromName;
    QLineEdit *m_username;
    QWidget *m_passwordField;
    QLabel *m_passwordCaption;
    QLineEdit *m_password;
    QWidget *m_passwordSet;
    PosTextButton *m_changePasswordButton;
    QLineEdit *m_recipients;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QComboBox *m_encryptionChoice;
    PosSwitch *m_enabled;
    QLineEdit *m_testEmail;
    PosBusyButton *m_save;
    PosBusyButton *m_test;
    QLabel *m_figures;
    QLabel *m_lastEmail;
    PosOutlinedButton *m_logs;
    PosTextButton *m_addSchedule;
    QLabel *m_noSchedules;
    QListView *m_scheduleList;
    PosRowModel *m_schedules;
    PosOutlinedButton *m_sendNow;
};
