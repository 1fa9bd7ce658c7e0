#include "shared/widgets/pospagetransition.h"

#include "shared/widgets/poscurves.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/poselevationeffect.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr QPointF slideFraction{0.02, 0.03};

} // namespace

// Carries the transition's effect, so a page keeps any effect of its own.
class PosPageTransition::Holder : public QWidget
{
public:
    Holder(QWidget *page, QWidget *parent)
        : QWidget(parent)
        , m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        setPage(page);
    }

    QWidget *page() const { return m_page; }

    void setPage(QWidget *page)
    {
        // The page made afresh may be replacing one that asked for it from its own handler.
        PosDispose::widget(m_page);
        m_page = page;
        if (page)
            m_layout->addWidget(page);
    }

    void setProgress(qreal value)
    {
        if (qFuzzyCompare(value, 1.0)) {
            setGraphicsEffect(nullptr);
            m_effect = nullptr;
            return;
        }
        if (!m_effect) {
            m_effect = new PosElevationEffect(this);
            setGraphicsEffect(m_effect);
        }
        m_effect->setOpacity(value);
        m_effect->setTranslation(QPointF(width() * slideFraction.x(), height() * slideFraction.y())
                                 * (1 - value));
    }

    qreal progress() const { return m_effect ? m_effect->opacity() : 1.0; }

private:
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_page;
    PosElevationEffect *m_effect = nullptr;
};

PosPageTransition::PosPageTransition(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(durationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        applyProgress(value.toReal());
    });
    connect(m_animation, &QAbstractAnimation::finished, this, &PosPageTransition::finishTransition);
}

PosPageTransition::Holder *PosPageTransition::wrap(QWidget *page)
{
    auto *holder = new Holder(page, this);
    holder->setGeometry(rect());
    return holder;
}

void PosPageTransition::setPage(QWidget *page, const QVariant &pageKey)
{
    if (m_current && pageKey == m_key) {
        if (page != m_current->page())
            m_current->setPage(page);
        return;
    }
    const bool first = !m_current;
    m_key = pageKey;
    if (first) {
        m_current = wrap(page);
        m_current->show();
        updateGeometry();
        return;
    }
    // A change during a change: the page already leaving goes at once, the one arriving
    // leaves from where it stands.
    m_animation->stop();
    delete m_leaving;
    m_leaving = m_current;
    m_leavingFrom = m_leaving->progress();
    m_current = wrap(page);
    m_current->raise();
    m_current->setProgress(0);
    m_current->show();
    updateGeometry();
    m_animation->start();
}

void PosPageTransition::applyProgress(qreal t)
{
    if (m_current)
        m_current->setProgress(qMin<qreal>(PosCurves::easeOutCubic().valueForProgress(t), 0.9999));
    if (m_leaving)
        m_leaving->setProgress(m_leavingFrom * PosCurves::easeInCubic().valueForProgress(1 - t));
}

void PosPageTransition::finishTransition()
{
    if (m_current)
        m_current->setProgress(1);
    delete m_leaving;
    m_leaving = nullptr;
}

QWidget *PosPageTransition::currentPage() const
{
    return m_current ? m_current->page() : nullptr;
}

bool PosPageTransition::isTransitioning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize PosPageTransition::sizeHint() const
{
    return m_current ? m_current->sizeHint() : QWidget::sizeHint();
}

QSize PosPageTransition::minimumSizeHint() const
{
    return m_current ? m_current->minimumSizeHint() : QWidget::minimumSizeHint();
}

void PosPageTransition::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (Holder *holder : {m_current, m_leaving}) {
        if (holder)
            holder->setGeometry(rect());
    }
}
