#pragma once

#include <QObject>

class OfflineSyncService;
class PosApi;

// The server status poll and the banner shown above the shell.
class SystemStatusProvider : public QObject
{
    Q_OBJECT

public:
    SystemStatusProvider(PosApi *api, OfflineSyncService *offline, QObject *parent = nullptr);

    void dispose();

signals:
    void changed();

private:
    PosApi *m_api;
    OfflineSyncService *m_offline;
    bool m_disposed = false;
};
