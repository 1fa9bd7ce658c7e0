#pragma once

#include <QWidget>

// A card in the theme's card colour (dark in the dark mode, unlike PosSurface), with a light
// border and rounded corners, around one child. For lists whose rows paint their own colours
// from the theme.
class PosThemedCard : public QWidget
{
    Q_OBJECT

public:
    PosThemedCard(QWidget *child, const QMargins &padding, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
