#pragma once

#include <QJsonObject>
#include <QList>
#include <QTime>
#include <QWidget>

#include <functional>

class AccentPill;
class AuthProvider;
class OfflineSyncService;
class PosRegistry;
class SystemStatusProvider;

// The strip along the bottom of the shell: the server, database, sync and backup state from
// the status poll, the last sync, the employee, the shift and the time. It has no timer: the
// clock advances whenever one of its sources notifies, which the poll does twice a round.
class SystemStatusBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 42;

    explicit SystemStatusBar(PosRegistry *registry, QWidget *parent = nullptr);

    // The eight chips, in order.
    QList<AccentPill *> chips() const { return m_chips; }

    // Colour rule of the database chip: a missing value, or one whose text contains "ok" or
    // "online" in any letter case, is healthy.
    static bool databaseHealthy(const QJsonValue &value);
    // "HH:mm:ss" in local time of a date-time text; empty when it is not one.
    static QString localTimeOf(const QJsonValue &value);

    // Test seam: where the time of the clock chip comes from (tests and the snapshot tool set
    // a fixed one).
    void setClockForTesting(std::function<QTime()> clock);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    AuthProvider *m_auth;
    OfflineSyncService *m_offline;
    SystemStatusProvider *m_status;
    std::function<QTime()> m_clock;
    QList<AccentPill *> m_chips;
};
