#pragma once

#include "core/services/posprintsupport.h"

#include <QObject>

// The module's entry: the print preview, over QtPdf and Qt's printer support.
class PosPrintSupportModule final : public QObject, public PosPrintSupport
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PosPrintSupport_iid)
    Q_INTERFACES(PosPrintSupport)

public:
    bool openPreview(const QByteArray &pdf, QWidget *parent) override;
};
