/*
 * Slides a coloured segment across a tinted track, taking its position at each paint from an
 * endlessly looping animation that runs from 0 to 1. setRunning() and the show and hide events all
 * go through follow(), which starts the animation if the line is both running and visible and
 * stops it otherwise.
 */
#include "shared/widgets/posprogressline.h"

#include "core/theme/postheme.h"

#include <QPainter>
#include <QVariantAnimation>

PosProgressLine::PosProgressLine(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("posProgressLine"));
    setFixedHeight(lineHeight);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(1400);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void PosProgressLine::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    follow();
    update();
}

void PosProgressLine::follow()
{
    if (m_running && isVisible())
        m_animation->start();
    else
        m_animation->stop();
}

void PosProgressLine::paintEvent(QPaintEvent *)
{
    if (!m_running)
        return;
    const QColor accent = PosTheme::colors().accent;
    QPainter painter(this);
    painter.fillRect(rect(), PosTheme::withOpacity(accent, 0.16));
    const qreal t = m_animation->currentValue().toReal();
    const qreal segment = width() * 0.3;
    // The segment starts and ends wholly out of sight, so the loop restarts without a visible
    // jump. At a width of 100 it is 30 wide, and x goes from -30 at t = 0 to -30 + 130 = 100 at t
    // = 1.
    const qreal x = -segment + t * (width() + segment);
    painter.fillRect(QRectF(x, 0, segment, height()), accent);
}

void PosProgressLine::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
}

void PosProgressLine::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    follow();
}
