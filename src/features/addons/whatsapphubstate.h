#pragma once

#include "core/api/poscallslot.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class PosApi;
class QTimer;

// What the WhatsApp hub holds and does: the server's link state and its overview, the
// templates, the first page of the log, the owner's phone and the notification switches,
// and the requests that read and change them. The tabs read it and call its operations; it
// notifies `changed()` after every change and hands the lines for the message bar to
// `told()`.
//
// The server owns the link state: the state shows the last overview it applied and, only
// while the server waits for the code to be scanned, reads the overview again every
// pollInterval(). A poll is skipped while the previous read is still out, an answer older
// than the one applied is dropped, and the phone and switches keep what the user changed
// until the next full load. Once close() has run, answers still out change nothing.
class WhatsAppHubState : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultPollIntervalMs = 2000;

    explicit WhatsAppHubState(PosApi *api, QObject *parent = nullptr);
    ~WhatsAppHubState() override;

    bool isLoading() const { return m_loading; }
    // A connection action or a save of the preferences is running.
    bool isBusy() const { return m_busy; }
    // The failure of the last full load; empty once one succeeds.
    QString error() const { return m_error; }
    // The link state's status, "disconnected" when the server gives none.
    QString status() const;
    const QJsonObject &overview() const { return m_overview; }
    const QJsonObject &session() const { return m_session; }
    const QList<QJsonObject> &templates() const { return m_templates; }
    const QList<QJsonObject> &messages() const { return m_messages; }
    const QStringList &variables() const { return m_variables; }
    // The server's event types as (code, label), in the order of their switches.
    const QList<std::pair<QString, QString>> &eventTypes() const { return m_eventTypes; }
    // The switches' values, by event code, in the order of the event types.
    const QList<std::pair<QString, bool>> &toggles() const { return m_toggles; }
    QString ownerPhone() const { return m_ownerPhone; }
    bool isClosed() const { return m_closed; }

    void setPollInterval(int ms);
    int pollInterval() const;
    bool isPolling() const;

    // Reads the overview, the templates and the log, one after the other.
    void load();
    void connectLink(bool forceNewQr);
    void reconnectLink();
    // Unlinks at once: asking first is the view's part.
    void disconnectLink();
    void saveToggles();
    // What the phone field holds; a text other than the state's is the user's, kept over
    // polls until the next full load.
    void setOwnerPhone(const QString &text);
    // The user turned a switch.
    void setToggle(const QString &code, bool on);
    void updateTemplate(const QString &key, const QString &body, bool active);
    void resend(const QJsonObject &message);
    // The hub has closed: the poll stops and no answer still out is applied.
    void close();

signals:
    void changed();
    void told(const QString &text);

private:
    void reload(std::function<void()> done);
    // The three reads of a full load, one after the other.
    void readOverview();
    void readTemplates();
    void readMessages();
    void failLoad(const QString &text);
    // Tells the callers of every load since the last one ended.
    void endLoad();
    // Applies an overview read whose request went out as `serial`; false when the overview
    // is not of the expected shape. An answer older than the last applied one is dropped.
    bool syncFromOverview(const QJsonObject &overview, int serial, bool fromFullLoad);
    void applySession(const QJsonObject &session, int serial);
    void managePolling();
    void refreshOverviewQuiet();
    void linkAction(const char *which, bool forceNewQr);

    PosApi *m_api;
    QJsonObject m_overview;
    QJsonObject m_session;
    QList<QJsonObject> m_templates;
    QList<QJsonObject> m_messages;
    QStringList m_variables;
    QList<std::pair<QString, QString>> m_eventTypes;
    QList<std::pair<QString, bool>> m_toggles;
    QString m_ownerPhone;
    bool m_loading = true;
    bool m_busy = false;
    bool m_closed = false;
    QString m_error;
    QTimer *m_pollTimer;
    bool m_pollInFlight = false;
    PosCallSlot m_load;                         // the latest full load, one read after the other
    QList<std::function<void()>> m_loadWaiters; // run once it ends, however it ends
    // The link state is read by loads, polls and the link's own writes, whose answers are
    // kept: they are ordered by when each was sent, and one older than the state applied
    // is dropped.
    int m_readSerial = 0;    // every read of the link state, in the order sent
    int m_appliedSerial = 0; // the newest one applied
    bool m_phoneEdited = false;
    QSet<QString> m_togglesEdited;
    QSet<qint64> m_resending; // messages whose resend is on its way
};
