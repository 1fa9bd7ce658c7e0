#pragma once

#include "core/services/posprintersettings.h"

#include <QObject>
#include <QPointer>

class PosApi;

// The one printer service: receipts, medication labels and the test page.
class PosPrinterService : public QObject
{
    Q_OBJECT

public:
    PosPrinterService(const PosPrinterSettings &settings, PosApi *api, QObject *parent = nullptr);

    PosApi *api() const { return m_api; }
    void setApi(PosApi *api) { m_api = api; }
    const PosPrinterSettings &settings() const { return m_settings; }

private:
    PosPrinterSettings m_settings;
    QPointer<PosApi> m_api;
};
