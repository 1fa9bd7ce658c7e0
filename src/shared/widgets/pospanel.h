#pragma once

#include <QMargins>
#include <QWidget>

// A panel of a page in the theme's card colour, with a hairline border and rounded corners,
// around one child: it follows the light and dark modes (unlike PosSurface, white in both).
class PosPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal radius = 16;

    PosPanel(QWidget *child, const QMargins &padding, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child;
};
