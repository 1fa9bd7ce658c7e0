#pragma once

#include "shared/widgets/posfilledbutton.h"

// The outlined twin of the filled button: no fill, a one-pixel border, label and icon in the
// accent orange; the same size, padding and veils.
class PosOutlinedButton : public PosFilledButton
{
    Q_OBJECT

public:
    PosOutlinedButton(const QString &text, const QString &iconName, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyTheme();
};
