/*
 * Keeps the given service pointers and, once disposed, a flag that nothing resets.
 */
#include "features/system/systemstatusprovider.h"

SystemStatusProvider::SystemStatusProvider(PosApi *api, OfflineSyncService *offline, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_offline(offline)
{}

void SystemStatusProvider::dispose()
{
    m_disposed = true;
}
