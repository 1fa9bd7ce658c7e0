#include "core/services/offlinesyncservice.h"

OfflineSyncService::OfflineSyncService(QObject *parent)
    : QObject(parent)
{}
