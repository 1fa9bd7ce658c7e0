/*
 * Draws a flat icon button by hand: an optional fill, a translucent veil for its state, then the
 * centred icon. The setters store a value and schedule a repaint, while setSide() also fixes the
 * widget's size. The focus handlers record whether focus came from the keyboard, which
 * paintEvent() shows with the same veil as hovering.
 */
#include "shared/widgets/posiconbutton.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

PosIconButton::PosIconButton(const QString &iconName, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_iconColor(PosTheme::colors().ink)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(m_side, m_side);
}

void PosIconButton::setIconName(const QString &iconName)
{
    m_iconName = iconName;
    update();
}

void PosIconButton::setIconColor(const QColor &color)
{
    m_iconColor = color;
    update();
}

void PosIconButton::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void PosIconButton::setIconPixelSize(int size)
{
    m_iconSize = size;
    update();
}

void PosIconButton::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void PosIconButton::setSide(int side)
{
    m_side = side;
    setFixedSize(side, side);
}

void PosIconButton::setMirroredRightToLeft(bool mirrored)
{
    m_mirroredRightToLeft = mirrored;
    update();
}

void PosIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    if (m_fill.alpha() > 0)
        painter.fillPath(shape, m_fill);
    // Pressed wins over hover and keyboard focus, so a hovered button darkens from 0.08 to 0.12
    // while held down.
    const qreal veil = isDown() ? 0.12 : (underMouse() || m_keyboardFocus) ? 0.08 : 0;
    if (veil > 0)
        painter.fillPath(shape, PosTheme::withOpacity(m_iconColor, veil));
    // Moving the origin to the right edge before flipping maps x to width - x: in a width of 40,
    // 10 lands at 30. Without the move the icon would fall outside the widget.
    if (m_mirroredRightToLeft && layoutDirection() == Qt::RightToLeft) {
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    const QPointF topLeft((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0);
    painter.drawPixmap(topLeft,
                       PosIcons::pixmap(m_iconName, m_iconColor, m_iconSize, devicePixelRatioF()));
}

void PosIconButton::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Focus gained by other means, such as a setFocus() call with its default reason, leaves the
    // veil off.
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                      || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PosIconButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}
