#pragma once

#include <QWidget>

class QPainter;

// The play mark of the Android app store, 24 × 24: a triangle pointing to the right, inset
// from the square, in four coloured facets. Drawn from nothing but its size.
class GooglePlayGlyph : public QWidget
{
    Q_OBJECT

public:
    explicit GooglePlayGlyph(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(24, 24); }

    // Paints the mark into `square` (also used where no widget is wanted).
    static void paint(QPainter *painter, const QRectF &square);

protected:
    void paintEvent(QPaintEvent *event) override;
};
