/*
 * Paints a side-bar button whose selected look is driven by two animated numbers: m_look fades the
 * ground, the shadow and the colours, and m_iconScale sizes the icon. setSelected decides where
 * both should end and either starts the animations or, for an entry that is not visible, writes
 * the end values directly. Each animation step stores its value and asks for a repaint, and
 * paintEvent works everything out afresh from those numbers and the flags. setWide changes only
 * what is painted and the tooltip, never the size hints, so the width has to come from the
 * surrounding layout.
 */
#include "app/shell/sidebarentry.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/poscurves.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/postextpaint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVariantAnimation>

namespace {

constexpr int kIconSize = 22;
constexpr int kPadding = 14;
// In the wide layout the label starts at 14 + 22 + 12 = 48 pixels from the leading edge.
constexpr int kGap = 12;
constexpr qreal kRadius = 14;
// A selected icon is painted 22 * 1.08 = 23.76 pixels wide, which stays within the padding around
// it.
constexpr qreal kSelectedScale = 1.08;

QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

SidebarEntry::SidebarEntry(const QString &label,
                           const QString &icon,
                           const QString &selectedIcon,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_selectedIcon(selectedIcon)
    , m_lookAnimation(new QVariantAnimation(this))
    , m_scaleAnimation(new QVariantAnimation(this))
    , m_effect(new PosElevationEffect(this))
{
    setText(label);
    setAccessibleName(label);
    // Makes Qt repaint the entry when the mouse enters or leaves; the tint in paintEvent depends
    // on it.
    setAttribute(Qt::WA_Hover);
    // A click does not take the focus, so the focus outline is kept for people moving with the Tab
    // key.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The same radius as the painted shape, so that the shadow follows its corners.
    m_effect->setRadius(kRadius);
    setGraphicsEffect(m_effect);

    m_lookAnimation->setDuration(lookMs);
    m_lookAnimation->setEasingCurve(PosCurves::easeOut());
    connect(m_lookAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_look = value.toReal();
        // The shadow fades together with the ground: halfway, at 0.5, its opacity is 0.15.
        m_effect->setShadow(PosShadow{
            PosTheme::withOpacity(PosTheme::colors().accent, 0.3 * m_look), QPointF(0, 4), 12});
        update();
    });
    m_scaleAnimation->setDuration(iconScaleMs);
    m_scaleAnimation->setEasingCurve(PosCurves::easeOut());
    connect(
        m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_iconScale = value.toReal();
            update();
        });
}

void SidebarEntry::setSelected(bool selected)
{
    // Without this, repeating the current state would restart both animations.
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    // Each run starts from the value on screen, so a change halfway does not jump: deselecting at
    // a look of 0.6 fades from 0.6 to 0.
    const auto animate = [](QVariantAnimation *animation, qreal from, qreal to) {
        animation->stop();
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->start();
    };
    // Shown selected at once when not on screen yet, so a new side bar does not animate in.
    if (!isVisible()) {
        m_look = selected ? 1 : 0;
        m_iconScale = selected ? kSelectedScale : 1;
        m_effect->setShadow(PosShadow{
            PosTheme::withOpacity(PosTheme::colors().accent, 0.3 * m_look), QPointF(0, 4), 12});
        update();
        return;
    }
    animate(m_lookAnimation, m_look, selected ? 1.0 : 0.0);
    animate(m_scaleAnimation, m_iconScale, selected ? kSelectedScale : 1.0);
}

void SidebarEntry::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    // The narrow layout has no label, so the tooltip names the entry there.
    setToolTip(wide ? QString() : text());
    update();
}

// The label is left out of the hint on purpose: a long one is cut with an ellipsis instead of
// widening the bar.
QSize SidebarEntry::sizeHint() const
{
    return {kPadding * 2 + kIconSize, entryHeight};
}

QSize SidebarEntry::minimumSizeHint() const
{
    return {kIconSize, entryHeight};
}

void SidebarEntry::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);

    // At rest nothing is filled, and whatever lies behind the entry shows through.
    if (m_look > 0) {
        QLinearGradient ground(box.topLeft(), box.topRight());
        QColor start = colors.accent.lighter(115);
        QColor end = colors.accent;
        start.setAlphaF(m_look);
        end.setAlphaF(m_look);
        ground.setColorAt(0, start);
        ground.setColorAt(1, end);
        painter.fillPath(shape, ground);
    }
    // The tint gives way as the selected ground comes in: pressed at a look of 0.5 it has 0.14 *
    // 0.5 = 0.07 opacity, and at 1 it is skipped.
    if (m_look < 1 && (underMouse() || isDown()))
        painter.fillPath(
            shape, PosTheme::withOpacity(colors.accent, (isDown() ? 0.14 : 0.08) * (1 - m_look)));
    if (hasFocus() && !m_selected) {
        painter.setPen(QPen(PosTheme::withOpacity(colors.accent, 0.6), 1.5));
        painter.drawPath(shape);
    }

    const QColor iconColor = mix(colors.muted, PosTheme::colors().onBrand, m_look);
    const QColor labelColor = mix(colors.ink, PosTheme::colors().onBrand, m_look);
    // The icon's shape switches at once with the flag, while its colour and size follow the
    // animations.
    const QString icon = m_selected ? m_selectedIcon : m_icon;
    const qreal iconSide = kIconSize * m_iconScale;
    const Qt::LayoutDirection direction = layoutDirection();

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Asked for at twice the nominal size, so the enlarged icon is scaled down rather than up and
    // stays sharp.
    const QPixmap glyph = PosIcons::pixmap(icon, iconColor, kIconSize * 2, devicePixelRatioF());
    // The icon grows about its own centre: in the middle when narrow, at the start when wide.
    QRectF iconRect(0, 0, iconSide, iconSide);
    if (!m_wide) {
        iconRect.moveCenter(box.center());
        painter.drawPixmap(iconRect, glyph, QRectF(glyph.rect()));
        return;
    }
    // Mirrored for right-to-left: in an entry 226 pixels wide the slot moves from x = 14 to x =
    // 226 - 14 - 22 = 190.
    const QRect slot = QStyle::visualRect(
        direction, rect(), QRect(kPadding, (height() - kIconSize) / 2, kIconSize, kIconSize));
    iconRect.moveCenter(QRectF(slot).center());
    painter.drawPixmap(iconRect, glyph, QRectF(glyph.rect()));
    const QFont font = PosTheme::font(14, m_selected ? QFont::Bold : QFont::Medium);
    // Below 62 pixels of width the subtraction would go negative, hence the floor at zero.
    const QRect textRect(kPadding + kIconSize + kGap,
                         0,
                         qMax(0, width() - 2 * kPadding - kIconSize - kGap),
                         height());
    painter.setPen(labelColor);
    PosTextPaint::paintElidedLine(&painter,
                                  QStyle::visualRect(direction, rect(), textRect),
                                  text(),
                                  font,
                                  Qt::AlignLeading,
                                  direction);
}
