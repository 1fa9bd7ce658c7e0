#include "core/services/posprinterservice.h"

#include "core/api/posapi.h"

PosPrinterService::PosPrinterService(const PosPrinterSettings &settings,
                                     PosApi *api,
                                     QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_api(api)
{}
