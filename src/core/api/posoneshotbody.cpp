#include "core/api/posoneshotbody.h"

#include <cstring>

PosOneShotBody::PosOneShotBody(const QByteArray &data, QObject *parent)
    : QIODevice(parent)
    , m_data(data)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool PosOneShotBody::seek(qint64 position)
{
    // Rewinding before anything went out is harmless; afterwards it means a second
    // transmission. An empty body is never read, and the network layer only ever rewinds it
    // to send it again.
    if (m_started || m_sent || m_data.isEmpty() || position != 0) {
        m_resendRefused = true;
        return false;
    }
    return QIODevice::seek(0);
}

qint64 PosOneShotBody::bytesAvailable() const
{
    return (m_data.size() - m_offset) + QIODevice::bytesAvailable();
}

qint64 PosOneShotBody::readData(char *data, qint64 maxSize)
{
    m_started = true;
    const qint64 count = qMin(maxSize, qint64(m_data.size()) - m_offset);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_data.constData() + m_offset, size_t(count));
    m_offset += count;
    return count;
}
