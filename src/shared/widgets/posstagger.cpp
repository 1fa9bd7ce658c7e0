/*
 * Fades and slides a child into place by driving the opacity and translation of one graphics
 * effect from a single progress value. The constructor sets progress 0, so the content takes its
 * place in the layout but stays invisible until the first show event starts the animation. The
 * static functions do the same for an effect held elsewhere, prepare before run.
 */
#include "shared/widgets/posstagger.h"

#include "shared/widgets/poscurves.h"
#include "shared/widgets/poselevationeffect.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr qreal offsetUnit = 24;

void applyProgress(PosElevationEffect *effect, QPointF offset, qreal t)
{
    effect->setOpacity(t);
    // The default offset of 0.08 starts 1.92 pixels low and reaches 0 at t = 1.
    effect->setTranslation(offset * offsetUnit * (1 - t));
}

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
    // Index 3 takes 385 ms; 12 and above take 700, negative ones 280.
    return 280 + 35 * std::clamp(index, 0, 12);
}

void PosStagger::prepare(PosElevationEffect *effect, QPointF offset)
{
    applyProgress(effect, offset, 0);
}

void PosStagger::run(PosElevationEffect *effect, int index, QPointF offset)
{
    // As a child of the effect, the animation cannot outlive the pointer its lambdas hold.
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

qreal PosStagger::contentOpacity() const
{
    return m_effect->opacity();
}

void PosStagger::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hiding and showing the item again must not replay the entrance.
    if (m_started)
        return;
    m_started = true;
    run(m_effect, m_index, m_offset);
}
