#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A rounded band of the brand colour, shaded along its diagonal: the header of a hub page.
// The colours are read from the theme at paint, so the band follows a live light/dark switch.
class PosBrandBand : public QWidget
{
public:
    // A shade of the brand colour, such as `[](QColor c) { return c.darker(135); }`.
    using Shade = std::function<QColor(const QColor &brand)>;

    explicit PosBrandBand(QWidget *parent = nullptr);

    // The gradient runs from the corner `from` (in `start`'s shade) to the opposite one (in
    // `end`'s). The default is the brand colour at the top left, darker by 35 % at the bottom
    // right.
    void setGradient(Qt::Corner from, Shade start, Shade end);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Corner m_from = Qt::TopLeftCorner;
    Shade m_start;
    Shade m_end;
};
