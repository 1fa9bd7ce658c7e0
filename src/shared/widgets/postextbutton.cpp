/*
 * Paints a text button in layers: a veil for press, hover or keyboard focus, then the focus ring,
 * then the label. The focus handlers only keep m_keyboardFocus, which paintEvent reads with the
 * button's own pressed and hover state. Veil, ring and label share the one colour that color()
 * returns for that paint.
 */
#include "shared/widgets/postextbutton.h"

#include "core/theme/postheme.h"
#include "shared/widgets/postextstyles.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

PosTextButton::PosTextButton(const QString &text, QWidget *parent)
    : PosTextButton(text, PosTint(), parent)
{}

PosTextButton::PosTextButton(const QString &text, const PosTint &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_font(PosTextStyles::label(700))
{
    setText(text);
    // Makes Qt repaint when the pointer enters or leaves; without it the hover veil would appear
    // or vanish late.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PosTextButton::setColor(const PosTint &color)
{
    m_color = color;
    update();
}

QColor PosTextButton::color() const
{
    // Resolved on each call, so the theme's current colour is used when no valid tint is set.
    return m_color.isValid() ? m_color.color() : PosTheme::colors().brandText;
}

QSize PosTextButton::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // 12 free at each side, rounded up so a fraction is not cut off: a text of 50 gives 74, one of
    // 30 gives 54 and is raised to 64.
    return QSize(qMax(64, int(std::ceil(metrics.horizontalAdvance(text()) + 24))),
                 qMax(40, int(std::ceil(metrics.height()))));
}

void PosTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = color();
    // Pressed wins over focus and hover; at 0 no veil is drawn.
    const qreal veil = isDown() ? 0.12 : (m_keyboardFocus || underMouse()) ? 0.10 : 0;
    if (veil > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::withOpacity(ink, veil));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
    // Focus reached by the keys: a ring in the text's colour.
    if (m_keyboardFocus) {
        painter.setPen(QPen(ink, 2));
        painter.setBrush(Qt::NoBrush);
        // The inset of 1 keeps the pen of 2 inside the widget, and the radius shrinks with it: 19
        // at a height of 40.
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(1, 1, -1, -1), height() / 2.0 - 1, height() / 2.0 - 1);
    }
    painter.setPen(ink);
    painter.setFont(m_font);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void PosTextButton::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Focus through a shortcut counts as keyboard use too.
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                      || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PosTextButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}
