#pragma once

#include <QImage>
#include <QRect>

class QPainter;

// A product thumbnail: a square with rounded corners on a very light orange with a light
// orange border, showing the image clipped to the shape, or the medication icon when there is
// no image (none given, still loading, or failed).
class Thumb
{
public:
    static void paint(QPainter *painter, const QRect &square, qreal radius, const QImage &image);
};
