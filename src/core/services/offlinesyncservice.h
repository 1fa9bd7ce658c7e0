#pragma once

#include <QObject>

// The queue of sales whose posting failed, replayed when the server answers again.
class OfflineSyncService : public QObject
{
    Q_OBJECT

public:
    explicit OfflineSyncService(QObject *parent = nullptr);

signals:
    void changed();
};
