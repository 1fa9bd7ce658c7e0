#include "shared/widgets/posswitch.h"

#include "core/theme/postheme.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>

PosSwitch::PosSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PosSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PosColors &colors = PosTheme::colors();
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    const qreal r = track.height() / 2;
    QColor fill = isChecked() ? colors.brand : PosTheme::withOpacity(colors.muted, 0.35);
    if (!isEnabled())
        fill = PosTheme::withOpacity(fill, 0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, r, r);
    if (m_keyboardFocus && hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(PosTheme::withOpacity(colors.brand, 0.5), 2));
        painter.drawRoundedRect(track.adjusted(-2, -2, 2, 2), r + 2, r + 2);
        painter.setPen(Qt::NoPen);
    }
    const qreal side = track.height() - 6;
    // On lies at the end edge in reading order: the right when left to right, the left when
    // right to left.
    const bool atRight = isChecked() != (layoutDirection() == Qt::RightToLeft);
    const qreal x = atRight ? track.right() - 3 - side : track.left() + 3;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 3, side, side));
}

void PosSwitch::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus
        = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PosSwitch::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}
