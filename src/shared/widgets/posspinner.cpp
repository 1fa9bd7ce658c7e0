/*
 * Draws one arc whose length and start angle both follow a single progress value that loops from 0
 * to 1. Showing the widget starts the loop and hiding it stops it. A value change only asks for a
 * repaint, and painting reads the current value back from the animation.
 */
#include "shared/widgets/posspinner.h"

#include "core/theme/postheme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int cycleMs = 1333;
constexpr qreal pi = 3.14159265358979323846;

} // namespace

PosSpinner::PosSpinner(QWidget *parent)
    : QWidget(parent)
    , m_color(PosTheme::colors().accent)
    , m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(cycleMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void PosSpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void PosSpinner::setStrokeWidth(qreal width)
{
    m_stroke = width;
    update();
}

bool PosSpinner::isSpinning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void PosSpinner::showEvent(QShowEvent *event)
{
    m_animation->start();
    QWidget::showEvent(event);
}

void PosSpinner::hideEvent(QHideEvent *event)
{
    m_animation->stop();
    QWidget::hideEvent(event);
}

void PosSpinner::paintEvent(QPaintEvent *)
{
    const qreal t = m_animation->currentValue().toReal();
    // The arc breathes between a short and a long sweep while the whole turns.
    const qreal sweep = 20 + 250 * (0.5 - 0.5 * std::cos(2 * pi * t));
    // Halfway, at t = 0.5, the sweep is 20 + 250 = 270 degrees and the start 270 + 180 = 450.
    const qreal start = 360 * t * 1.5 + 180 * (0.5 - 0.5 * std::cos(2 * pi * t));
    // Half the stroke falls outside the arc's box, so the box gives up one stroke width: 22 - 2.4
    // = 19.6.
    const qreal side = qMin(width(), height()) - m_stroke;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_stroke);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise; the minus signs turn this one
    // clockwise.
    painter.drawArc(box, int(-start * 16), int(-sweep * 16));
}
