#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class OfflineSyncService;
class PosApi;

// The server status poll: every 20 seconds from its creation (and once at once) it asks the
// server for its heartbeat and then its status, keeps the last status for the status bar,
// drives the connection state of OfflineSyncService, replays the queued sales when the server
// answers again, and holds the text of the banner shown above the shell.
//
// Polls are not awaited by the timer, so a slow one may overlap the next; each applies its
// outcome when it ends and the last to end wins. A replay is never started twice (see
// OfflineSyncService::synchronize).
class SystemStatusProvider : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultInterval = std::chrono::seconds(20);

    SystemStatusProvider(PosApi *api, OfflineSyncService *offline, QObject *parent = nullptr);
    SystemStatusProvider(PosApi *api,
                         OfflineSyncService *offline,
                         std::chrono::milliseconds interval,
                         QObject *parent = nullptr);

    static QString offlineBannerText();
    static QString syncedBannerText();

    // The "data" object of the last status answer, or its offline substitute after a failed
    // poll; none until the first poll has ended.
    std::optional<QJsonObject> data() const { return m_data; }
    // The banner text; empty while the banner is hidden.
    QString banner() const { return m_banner; }
    // What the cashier must know about the queued sales themselves: they could not be written
    // to disk, the queue file was found damaged, or the server refused some (kept aside).
    // Empty when all is well; shown in the banner as a warning until the cause is gone.
    QString storageNotice() const;
    // The status bar shows the server as disconnected exactly while the connection is offline.
    bool serverConnected() const;
    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }

    // One poll; `onFinished` runs once it has ended, whatever the outcome.
    void refresh(std::function<void()> onFinished = {});
    // Hides the banner (its close button); a later failed poll shows it again.
    void clearBanner();
    // Stops the poll. A poll already under way still completes, without notifying.
    void dispose();
    bool isDisposed() const { return m_disposed; }

signals:
    void changed();

private:
    void statusReceived(const QJsonObject &data, const std::function<void()> &finish);
    void pollFailed(const std::function<void()> &finish);
    void replay(const std::function<void()> &finish);
    void notify();

    PosApi *m_api;
    OfflineSyncService *m_offline;
    QTimer m_timer;
    std::optional<QJsonObject> m_data;
    QString m_banner;
    bool m_disposed = false;
};
