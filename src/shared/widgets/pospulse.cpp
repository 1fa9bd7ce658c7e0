#include "shared/widgets/pospulse.h"

#include "core/theme/postheme.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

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

int PosPulse::phaseMs() const
{
    return int((m_phaseStartMs + m_clock.elapsed()) % (2 * halfCycleMs));
}

void PosPulse::tick()
{
    // One breath is 0 → 1 → 0 over two half cycles, evenly.
    const int phase = phaseMs();
    m_value = phase < halfCycleMs ? qreal(phase) / halfCycleMs : 2.0 - qreal(phase) / halfCycleMs;
    apply(m_value);
}

void PosPulse::startFromCurrentValue()
{
    if (!m_ticker) {
        m_ticker = new QTimer(this);
        m_ticker->setInterval(tickMs);
        connect(m_ticker, &QTimer::timeout, this, &PosPulse::tick);
    }
    if (m_ticker->isActive())
        return;
    // A paused breath goes on where it stopped; a new one rises from where the value stands.
    if (!m_paused)
        m_phaseStartMs = int(m_value * halfCycleMs);
    m_paused = false;
    m_clock.start();
    m_ticker->start();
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
        if (isPulsing() || m_paused) {
            m_ticker->stop();
            m_paused = false;
            m_value = 1;
        }
        apply(m_value);
    }
}

bool PosPulse::isPulsing() const
{
    return m_ticker && m_ticker->isActive();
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
    if (!end && qAbs(m_opacity - m_paintedOpacity) < paintedStep / 2)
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
    if (isPulsing()) {
        m_phaseStartMs = phaseMs();
        m_paused = true;
        m_ticker->stop();
    }
    QWidget::hideEvent(event);
}
