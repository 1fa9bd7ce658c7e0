#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// The Apple mark of the iOS app store, 24 × 24, in one colour: the apple with its bite and its
// leaf. The icon font has no such mark, so it is drawn from nothing but its size.
class AppleGlyph : public QWidget
{
    Q_OBJECT

public:
    explicit AppleGlyph(const QColor &color, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(24, 24); }

    // Paints the mark into `square` (also used where no widget is wanted).
    static void paint(QPainter *painter, const QRectF &square, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
