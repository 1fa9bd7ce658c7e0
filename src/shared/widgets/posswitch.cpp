#include "shared/widgets/posswitch.h"

#include "core/theme/postheme.h"
#include "shared/widgets/postextstyles.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>

PosSwitch::PosSwitch(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(PosTextStyles::body(600));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PosSwitch::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

QSize PosSwitch::sizeHint() const
{
    const int label = fontMetrics().horizontalAdvance(text());
    return QSize(label + 16 + trackWidth + 8, lineHeight);
}

QSize PosSwitch::minimumSizeHint() const
{
    return QSize(trackWidth + 80, lineHeight);
}

QRectF PosSwitch::trackRect() const
{
    const QRect physical(
        width() - trackWidth - 4, (height() - trackHeight) / 2, trackWidth, trackHeight);
    return QStyle::visualRect(layoutDirection(), rect(), physical);
}

void PosSwitch::paintEvent(QPaintEvent *)
{
    // The off state is drawn from the widget's own text colour, so the line reads on a white
    // card in the dark mode as well as on the dark page.
    const QColor ink = m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText);
    const QColor brand = PosTheme::colors().brand;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QRectF track = trackRect();
    const bool on = isChecked();
    painter.setPen(on ? Qt::NoPen : QPen(PosTheme::withOpacity(ink, 0.45), 1.5));
    painter.setBrush(on ? brand : PosTheme::withOpacity(ink, 0.08));
    painter.drawRoundedRect(
        track.adjusted(0.75, 0.75, -0.75, -0.75), trackHeight / 2.0, trackHeight / 2.0);
    // The knob sits at the track's trailing end when on, in the reading direction.
    const bool knobRight = on != (layoutDirection() == Qt::RightToLeft);
    const qreal knob = on ? trackHeight - 6 : trackHeight - 10;
    const qreal inset = (trackHeight - knob) / 2.0;
    const QPointF centre(knobRight ? track.right() - inset - knob / 2.0
                                   : track.left() + inset + knob / 2.0,
                         track.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? QColor(Qt::white) : PosTheme::withOpacity(ink, 0.55));
    painter.drawEllipse(centre, knob / 2.0, knob / 2.0);
    if (isEnabled() && (underMouse() || m_keyboardFocus || isDown())) {
        painter.setBrush(PosTheme::withOpacity(on ? brand : ink, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(centre, 18, 18);
    }

    // The label fills the rest of the line from the leading edge.
    const QRect physicalText(0, 0, width() - trackWidth - 16, height());
    const QRect textRect = QStyle::visualRect(layoutDirection(), rect(), physicalText);
    painter.setPen(ink);
    painter.setFont(font());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, int(Qt::AlignVCenter | Qt::AlignLeading), shown);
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
