#include "shared/widgets/pospulse.h"

#include "core/theme/postheme.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The page's colour over the content, as strong as the content is faded.
class PulseVeil : public QWidget
{
public:
    explicit PulseVeil(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    void setOpacity(qreal contentOpacity)
    {
        m_strength = 1.0 - contentOpacity;
        setVisible(m_strength > 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), PosTheme::withOpacity(PosTheme::colors().page, m_strength));
    }

private:
    qreal m_strength = 0;
};

} // namespace

PosPulse::PosPulse(QWidget *child, bool active, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    m_veil = new PulseVeil(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    m_veil->hide();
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
        // Not while hidden: the breath starts when there is something to see.
        if (isVisible())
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
    return m_opacity;
}

void PosPulse::apply(qreal value)
{
    m_opacity = m_active ? 0.72 + 0.28 * value : 1.0;
    // Steps finer than this are not seen; the ends are always painted.
    const bool end = qFuzzyCompare(m_opacity, 1.0) || qFuzzyCompare(m_opacity, 0.72);
    if (!end && qAbs(m_opacity - m_paintedOpacity) < paintedStep)
        return;
    m_paintedOpacity = m_opacity;
    static_cast<PulseVeil *>(m_veil)->setOpacity(m_opacity);
}

void PosPulse::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_veil->setGeometry(rect());
    m_veil->raise();
}

bool PosPulse::event(QEvent *event)
{
    // A child added later (or raised) must not lie above the veil.
    if (m_veil && (event->type() == QEvent::ChildAdded || event->type() == QEvent::LayoutRequest))
        m_veil->raise();
    return QWidget::event(event);
}

void PosPulse::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_veil->setGeometry(rect());
    m_veil->raise();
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
