#pragma once

#include <QByteArray>
#include <QIODevice>

// The body of a request that must reach the server at most once (anything but GET). The
// network layer rewinds an upload to send it again when a connection breaks after the
// request went out; this device can be rewound only before its first byte was read, so such a
// resend fails instead of posting a sale or a sign-in twice.
class PosOneShotBody : public QIODevice
{
    Q_OBJECT

public:
    explicit PosOneShotBody(const QByteArray &data, QObject *parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 position) override;
    bool reset() override { return seek(0); }
    bool atEnd() const override { return m_offset >= m_data.size(); }
    qint64 bytesAvailable() const override;

    // The request has gone out whole; from now on it cannot be sent again.
    void markSent() { m_sent = true; }
    // Whether the network layer asked to send the body again and was refused.
    bool resendRefused() const { return m_resendRefused; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_offset = 0;
    bool m_started = false;
    bool m_sent = false;
    bool m_resendRefused = false;
};
