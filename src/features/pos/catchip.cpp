/*
 * Blends a category tile's colours between its plain and selected looks. setSelected stores the
 * new state and drives one animation, whose steps write m_progress and ask for a repaint;
 * paintEvent then derives the fill, icon and label colours from that one number. A click does not
 * change the selection here: whoever owns the tiles calls setSelected.
 */
#include "features/pos/catchip.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// Blends channel by channel, alpha included: t = 0 gives `from`, 1 gives `to`, and a channel going
// from 0.2 to 0.8 stands at 0.5 when t is 0.5. Keep t within 0 to 1, since fromRgbF expects
// channels in that range.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

CatChip::CatChip(const char *icon, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(QString::fromLatin1(icon))
    , m_animation(new QVariantAnimation(this))
{
    setText(label);
    setFont(PosTheme::font(12, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_animation->setDuration(transitionMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

void CatChip::setSelected(bool selected)
{
    // Selecting the same state again must not restart a transition that is already running.
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Stopped before m_progress is set by hand below, or a running animation would overwrite it on
    // its next step.
    m_animation->stop();
    // A hidden tile jumps straight to its end colours, so it does not appear halfway through a
    // change.
    if (!isVisible()) {
        m_progress = selected ? 1 : 0;
        update();
        return;
    }
    // Starting from the current progress keeps a reversal smooth: a tile deselected at 0.4 fades
    // from 0.4 to 0 instead of jumping to 1 first.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

QSize CatChip::sizeHint() const
{
    return QSize(96, 54);
}

void CatChip::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(path,
                     mix(PosTheme::isDark() ? colors.surfaceContainerHighest : colors.chip,
                         colors.accent,
                         m_progress));
    const QColor iconInk = mix(colors.muted, colors.onBrand, m_progress);
    const QColor labelInk
        = mix(PosTheme::isDark() ? colors.ink : colors.chipDelete, colors.onBrand, m_progress);
    const int iconSize = 20;
    const QRect iconRect((width() - iconSize) / 2, 7, iconSize, iconSize);
    painter.drawPixmap(iconRect, PosIcons::pixmap(m_icon, iconInk, iconSize, devicePixelRatioF()));
    painter.setPen(labelInk);
    painter.setFont(font());
    // QRect::bottom() is top + height - 1, here 7 + 20 - 1 = 26. The label therefore starts at y =
    // 29, and in a tile 54 high it gets 54 - 26 - 8 = 20 pixels, leaving 5 free below.
    painter.drawText(QRect(4, iconRect.bottom() + 3, width() - 8, height() - iconRect.bottom() - 8),
                     Qt::AlignHCenter | Qt::AlignTop,
                     text());
}
