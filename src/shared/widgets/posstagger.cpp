#include "shared/widgets/posstagger.h"

#include "shared/widgets/poscurves.h"
#include "shared/widgets/poselevationeffect.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr qreal offsetUnit = 24;

void applyProgress(PosElevationEffect *effect, QPointF offset, qreal t)
{
    effect->setOpacity(t);
    effect->setTranslation(offset * offsetUnit * (1 - t));
}

// Waits for the item's first showing, starts its entrance and goes.
class EntranceOnShow : public QObject
{
public:
    EntranceOnShow(QWidget *item, PosElevationEffect *effect, int index, QPointF offset)
        : QObject(item)
        , m_effect(effect)
        , m_index(index)
        , m_offset(offset)
    {
        item->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            if (m_effect)
                PosStagger::run(m_effect, m_index, m_offset);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<PosElevationEffect> m_effect;
    int m_index;
    QPointF m_offset;
};

} // namespace

PosStagger::PosStagger(int index, QWidget *child, QWidget *parent)
    : PosStagger(index, defaultOffset, child, parent)
{}

PosStagger::PosStagger(int index, QPointF offset, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_offset(offset)
    , m_child(child)
    , m_effect(new PosElevationEffect(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    setGraphicsEffect(m_effect);
    prepare(m_effect, m_offset);
}

int PosStagger::durationMs(int index)
{
    return 280 + 35 * std::clamp(index, 0, 12);
}

void PosStagger::prepare(PosElevationEffect *effect, QPointF offset)
{
    applyProgress(effect, offset, 0);
}

void PosStagger::run(PosElevationEffect *effect, int index, QPointF offset)
{
    auto *animation = new QVariantAnimation(effect);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(durationMs(index));
    animation->setEasingCurve(PosCurves::easeOutCubic());
    QObject::connect(
        animation,
        &QVariantAnimation::valueChanged,
        effect,
        [effect, offset](const QVariant &value) { applyProgress(effect, offset, value.toReal()); });
    QObject::connect(animation, &QAbstractAnimation::finished, effect, [effect, offset] {
        applyProgress(effect, offset, 1);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PosStagger::enter(QWidget *item, int index, QPointF offset)
{
    if (!item)
        return;
    auto *effect = qobject_cast<PosElevationEffect *>(item->graphicsEffect());
    if (!effect) {
        if (item->graphicsEffect())
            return;
        effect = new PosElevationEffect(item);
        item->setGraphicsEffect(effect);
    }
    if (item->isVisible()) {
        run(effect, index, offset);
        return;
    }
    prepare(effect, offset);
    new EntranceOnShow(item, effect, index, offset);
}

qreal PosStagger::contentOpacity() const
{
    return m_effect->opacity();
}

void PosStagger::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    run(m_effect, m_index, m_offset);
}
