#pragma once

#include "shared/widgets/pospaneldialog.h"

#include <QJsonObject>

class PosFilledButton;

// The details of one add-on: its state, version and long description, with "Enable" or
// "Disable" at the bottom. Each button closes the dialog first and then asks for its step.
class AddonDetailDialog : public PosPanelDialog
{
    Q_OBJECT

public:
    static inline const QSize maxDialogSize{720, 640};

    AddonDetailDialog(QWidget *window, const QJsonObject &item);

signals:
    void enableRequested(const QJsonObject &item);
    void disableRequested(const QJsonObject &item);

private:
    QJsonObject m_item;
    PosFilledButton *m_main;
};
