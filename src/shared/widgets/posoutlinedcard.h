#pragma once

#include <QWidget>

// A card in the theme's card colour with a thin border in the line colour and rounded
// corners, painted at paint time so it follows the light and dark themes. It lays out
// nothing itself: give it a layout.
class PosOutlinedCard : public QWidget
{
    Q_OBJECT

public:
    explicit PosOutlinedCard(QWidget *parent = nullptr);

    void setRadius(qreal radius);
    qreal radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius = 14;
};
