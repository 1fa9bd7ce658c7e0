#pragma once

#include <QWidget>

// A card in the theme's card colour with a light border and the small shadow, all painted by
// itself inside its own margins. Unlike a card carrying a graphics effect it can sit inside
// a widget that has one (a dialog fading in): Qt does not nest graphics effects.
// Lay the content out with a layout of the card's own; its margins add to the shadow's.
class PosShadowCard : public QWidget
{
    Q_OBJECT

public:
    explicit PosShadowCard(QWidget *parent = nullptr);

    void setRadius(qreal radius);
    qreal radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};
