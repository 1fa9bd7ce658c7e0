#pragma once

#include <QWidget>

class PosElevationEffect;
class QVBoxLayout;

// A card in the mode's card colour (white in light): a border of 1 in the theme's card
// outline, rounded corners (18 by default), the small shadow, and padding around one child.
class PosSurface : public QWidget
{
    Q_OBJECT

public:
    explicit PosSurface(QWidget *parent = nullptr);
    PosSurface(QWidget *child, const QMargins &padding, QWidget *parent = nullptr);

    // Takes ownership of `child`; a previous child is deleted.
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }
    void setPadding(const QMargins &padding);
    QMargins padding() const;
    void setRadius(qreal radius);
    qreal radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child = nullptr;
    qreal m_radius = 18;
    QVBoxLayout *m_layout;
    PosElevationEffect *m_effect;
};
