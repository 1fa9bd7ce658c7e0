#pragma once

#include "shared/widgets/pospaneldialog.h"

#include <QJsonObject>
#include <QList>

#include <optional>

class PosApi;
class PosFilledButton;
class PosOutlinedButton;
class PosSpinner;
class PosSwitch;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

// "النسخ الاحتياطي": this store's backups on the server. It counts the completed ones, makes a
// new one under a passphrase, lists the saved ones and restores the chosen one once the user
// has ticked the confirmation and typed its passphrase again. The passphrases are shown only
// as "•", live only in their two fields (cleared after their request succeeds and when the hub
// closes), are sent in their one request and are never logged or kept. The close button
// answers yes (the store then reloads its catalogue); Escape or a tap beside answer none.
class BackupHubScreen : public PosPanelDialog
{
    Q_OBJECT

public:
    static inline const QSize hubSize{860, 680};
    static constexpr int minimumPassphrase = 8;

    BackupHubScreen(QWidget *window, PosApi *api);
    ~BackupHubScreen() override;

    bool isLoading() const { return m_loading; }
    bool isWorking() const { return m_busy; }
    QString errorText() const { return m_error; }
    int completedBackups() const;
    const QList<QJsonObject> &backups() const { return m_backups; }
    std::optional<qint64> selectedBackup() const { return m_selected; }

    // The text of a saved backup's card: its first line and its second part.
    static QString backupTitle(const QJsonObject &backup);
    static QString backupDetails(const QJsonObject &backup);

    void load();
    void select(qint64 backupId);
    void create();
    void restore();

private:
    void reload(std::function<void()> done);
    void finishWork(const QString &message);
    void render();
    void clearPassphrases();

    PosApi *m_api;
    std::optional<QJsonObject> m_overview;
    QList<QJsonObject> m_backups;
    bool m_loading = true;
    bool m_busy = false;
    QString m_error;
    std::optional<qint64> m_selected;

    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QLabel *m_errorLabel;
    QLabel *m_completed;
    QLineEdit *m_createPassphrase;
    PosSwitch *m_include;
    PosFilledButton *m_create;
    QVBoxLayout *m_list;
    QLabel *m_noBackups;
    QLineEdit *m_restorePassphrase;
    QCheckBox *m_confirm;
    PosOutlinedButton *m_restore;
};
