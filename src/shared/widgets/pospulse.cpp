#include "shared/widgets/pospulse.h"

#include "shared/widgets/poselevationeffect.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

PosPulse::PosPulse(QWidget *child, bool active, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_effect(new PosElevationEffect(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    setGraphicsEffect(m_effect);
    setActive(active);
}

void PosPulse::ensureController()
{
    if (m_controller)
        return;
    // One run is a full breath, 0 → 1 → 0; the position in it follows the controller value.
    m_controller = new QVariantAnimation(this);
    m_controller->setDuration(2 * halfCycleMs);
    m_controller->setKeyValueAt(0, 0.0);
    m_controller->setKeyValueAt(0.5, 1.0);
    m_controller->setKeyValueAt(1, 0.0);
    m_controller->setLoopCount(-1);
    connect(m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_value = value.toReal();
        apply(m_value);
    });
}

void PosPulse::startFromCurrentValue()
{
    ensureController();
    if (m_controller->state() == QAbstractAnimation::Running)
        return;
    if (m_controller->state() == QAbstractAnimation::Paused) {
        m_controller->resume();
        return;
    }
    // Continue from where the value stands: rising from below 1, falling from 1.
    const qreal from = m_value;
    m_controller->start();
    m_controller->setCurrentTime(int(from * halfCycleMs));
}

void PosPulse::setActive(bool active)
{
    m_active = active;
    if (active) {
        startFromCurrentValue();
        apply(m_value);
    } else {
        if (m_controller && m_controller->state() != QAbstractAnimation::Stopped) {
            m_controller->stop();
            m_value = 1;
        }
        apply(m_value);
    }
}

bool PosPulse::isPulsing() const
{
    return m_controller && m_controller->state() == QAbstractAnimation::Running;
}

qreal PosPulse::contentOpacity() const
{
    return m_effect->opacity();
}

void PosPulse::apply(qreal value)
{
    m_effect->setOpacity(m_active ? 0.72 + 0.28 * value : 1.0);
}

void PosPulse::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_active)
        startFromCurrentValue();
}

void PosPulse::hideEvent(QHideEvent *event)
{
    // Nothing to see: keep the value, stop the ticking until shown again.
    if (m_controller && m_controller->state() == QAbstractAnimation::Running)
        m_controller->pause();
    QWidget::hideEvent(event);
}
