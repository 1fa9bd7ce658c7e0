#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The way a refused second start hands the keys back to the copy already running. The holder
// of the data folder listens; a start refused because of it rings once its refusal has been
// read and closed, and the holder brings its window forward and active, so the cashier types
// on without a click. Ringing carries no data and asks nothing: the holder only raises itself.
class PosInstanceBell : public QObject
{
    Q_OBJECT

public:
    explicit PosInstanceBell(const QString &dataFolder, QObject *parent = nullptr);
    ~PosInstanceBell() override;

    // Starts listening; false when the channel cannot be opened (the start goes on without).
    bool listen();
    // Rings the holder of `dataFolder`; false when none answered within `timeoutMs`.
    static bool ring(const QString &dataFolder, int timeoutMs = 1000);
    // The local channel's name: one per data folder and user.
    static QString channelName(const QString &dataFolder);

signals:
    void rung();

private:
    QString m_name;
    QLocalServer *m_server;
};
