#pragma once

#include "shared/widgets/pospaneldialog.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class PosApi;
class PosFilledButton;
class PosOutlinedButton;
class PosRowModel;
class PosSpinner;
class PosSwitch;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTabBar;
class QTimer;
class QVBoxLayout;
class QWidget;

// "واتساب — ربط بالجوال": links the store's WhatsApp account to the server by QR code and
// sets what the server sends through it, in four tabs: the link and the sending preferences,
// the message templates, the log of sent messages, and the sending figures. The server owns
// the link state; the hub shows the last overview it applied and, only while the server waits
// for the code to be scanned, reads the overview again every 2 seconds. A poll is skipped
// while the previous read is still out, an answer older than the one applied is dropped, and
// the phone field and switches keep what the user changed until the next full load. The close
// button answers yes; Escape or a tap beside answer none.
class WhatsAppHubScreen : public PosPanelDialog
{
    Q_OBJECT

public:
    static inline const QSize hubSize{980, 760};
    static constexpr int pollMs = 2000;
    static constexpr int qrBoxSide = 260;

    enum Tab { connectionTab, templatesTab, messagesTab, statsTab };

    WhatsAppHubScreen(QWidget *window, PosApi *api);
    ~WhatsAppHubScreen() override;

    bool isLoading() const { return m_loading; }
    bool isWorking() const { return m_busy; }
    bool isPolling() const;
    QString errorText() const { return m_error; }
    // The link state's status, "disconnected" when the server gives none.
    QString status() const;
    const QJsonObject &overview() const { return m_overview; }
    const QJsonObject &session() const { return m_session; }
    const QList<QJsonObject> &templates() const { return m_templates; }
    const QList<QJsonObject> &messages() const { return m_messages; }
    const QStringList &variables() const { return m_variables; }
    // The switches' values, by event code, in the order of the server's event types.
    const QList<std::pair<QString, bool>> &toggles() const { return m_toggles; }

    QTabBar *tabBar() const { return m_tabBar; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *lastErrorLabel() const { return m_lastError; }
    // The four info rows' values, shown only while connected.
    QStringList infoValues() const;
    QWidget *qrBlock() const { return m_qrBlock; }
    QLabel *qrImageLabel() const { return m_qrImage; }
    PosFilledButton *connectButton() const { return m_connect; }
    PosOutlinedButton *newQrButton() const { return m_newQr; }
    PosOutlinedButton *reconnectButton() const { return m_reconnect; }
    PosOutlinedButton *disconnectButton() const { return m_disconnect; }
    QLineEdit *phoneEdit() const { return m_phone; }
    // The switch of an event code, null when there is none.
    PosSwitch *toggleSwitch(const QString &code) const;
    PosFilledButton *savePreferencesButton() const { return m_savePreferences; }
    PosFilledButton *retryButton() const { return m_retry; }
    QListView *templateList() const { return m_templateList; }
    QListView *messageList() const { return m_messageList; }
    QLabel *noMessagesLabel() const { return m_noMessages; }
    QStringList statValues() const;

    // The QR image of a data URL: the Base64 after its last comma, decoded strictly; none when
    // the text is not such an image.
    static std::optional<QImage> qrImage(const QString &dataUrl);
    // The nine figures of the statistics tab, in their order.
    static QStringList statValues(const QJsonObject &stats, const QJsonObject &session);
    // A log row's title and subtitle lines.
    static QString messageTitle(const QJsonObject &message);
    static QStringList messageLines(const QJsonObject &message);
    // "المتغيرات: " and every variable between braces, two spaces apart.
    static QString variablesLine(const QStringList &variables);

    void load();
    void connectLink(bool forceNewQr);
    void reconnectLink();
    void disconnectLink();
    void saveToggles();
    void editTemplate(const QJsonObject &templ);
    void resend(const QJsonObject &message);

private:
    QSet<qint64> m_resending; // messages whose resend is on its way
    void reload(std::function<void()> done);
    // Applies an overview read whose request went out as `serial`; false when the overview
    // is not of the expected shape. An answer older than the last applied one is dropped.
    bool syncFromOverview(const QJsonObject &overview, int serial, bool fromFullLoad);
    void applySession(const QJsonObject &session, int serial);
    void managePolling();
    void refreshOverviewQuiet();
    void linkAction(const char *which, bool forceNewQr);
    void setToggle(const QString &code, bool on);
    void rebuildSwitches(const QList<std::pair<QString, QString>> &events);
    void render();
    void stopPolling();

    PosApi *m_api;

    QJsonObject m_overview;
    QJsonObject m_session;
    QList<QJsonObject> m_templates;
    QList<QJsonObject> m_messages;
    QStringList m_variables;
    QList<std::pair<QString, bool>> m_toggles;
    bool m_loading = true;
    bool m_busy = false;
    QString m_error;
    QTimer *m_pollTimer;
    bool m_pollInFlight = false;
    int m_loadSerial = 0;    // the latest full load
    int m_readSerial = 0;    // every read of the link state, in the order sent
    int m_appliedSerial = 0; // the newest one applied
    bool m_phoneEdited = false;
    QSet<QString> m_togglesEdited;
    QStringList m_switchCodes;

    QTabBar *m_tabBar;
    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QLabel *m_errorLabel;
    PosFilledButton *m_retry;
    QStackedWidget *m_pages;
    QLabel *m_statusDot;
    QLabel *m_statusLabel;
    QWidget *m_infoRows;
    QList<QLabel *> m_infoValues;
    QLabel *m_lastError;
    QWidget *m_qrBlock;
    QLabel *m_qrImage;
    PosFilledButton *m_connect;
    PosOutlinedButton *m_newQr;
    PosOutlinedButton *m_reconnect;
    PosOutlinedButton *m_disconnect;
    QLineEdit *m_phone;
    QVBoxLayout *m_switches;
    QHash<QString, PosSwitch *> m_switchByCode;
    PosFilledButton *m_savePreferences;
    QListView *m_templateList;
    PosRowModel *m_templateModel;
    QStackedWidget *m_messagePages;
    QLabel *m_noMessages;
    QListView *m_messageList;
    PosRowModel *m_messageModel;
    QList<QLabel *> m_statLabels;
};
