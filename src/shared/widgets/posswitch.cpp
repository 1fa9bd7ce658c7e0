/*
 * Measures and paints a switch, while QAbstractButton keeps the checked state and handles clicks
 * and keys. All constructors end in the one with title and description, where the title decides
 * the size policy. heightForWidth and paintEvent take their numbers from the same helpers
 * (padding, textWidth, titleHeight, descriptionHeight), so the texts are painted in the space that
 * was reserved for them. A change to one of these helpers therefore moves both the layout and the
 * painting.
 */
#include "shared/widgets/posswitch.h"

#include "core/theme/postheme.h"
#include "shared/widgets/postextstyles.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int boxPadding = 12;
constexpr int linePadding = 4;

QFont titleFont()
{
    return PosTextStyles::label(700);
}

QFont descriptionFont()
{
    return PosTextStyles::smallBody();
}

} // namespace

PosSwitch::PosSwitch(QWidget *parent)
    : PosSwitch(QString(), QString(), parent)
{}

PosSwitch::PosSwitch(const QString &title, QWidget *parent)
    : PosSwitch(title, QString(), parent)
{}

PosSwitch::PosSwitch(const QString &title, const QString &description, QWidget *parent)
    : QAbstractButton(parent)
    , m_description(description)
{
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    // Without a title both directions are fixed and the track keeps its hint. With one, the width
    // may vary and the height follows from it, since a narrower line wraps the texts further.
    QSizePolicy policy(title.isEmpty() ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                       QSizePolicy::Fixed);
    policy.setHeightForWidth(!title.isEmpty());
    setSizePolicy(policy);
}

void PosSwitch::setDescription(const QString &description)
{
    m_description = description;
    // A description changes the height, so the layout has to ask again; a repaint alone would draw
    // in the old height.
    updateGeometry();
    update();
}

void PosSwitch::setBoxed(bool boxed)
{
    m_boxed = boxed;
    // The box raises the padding from 4 to 12, which narrows the texts and can change the height.
    updateGeometry();
    update();
}

void PosSwitch::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

int PosSwitch::padding() const
{
    return m_boxed ? boxPadding : linePadding;
}

int PosSwitch::textWidth(int width) const
{
    // What is left beside the track: an unboxed line of 360 gives 360 - 8 - 40 - 12 = 300. The
    // floor of 40 keeps the wrapping width positive in a very narrow widget.
    return qMax(40, width - 2 * padding() - trackWidth - gap);
}

int PosSwitch::titleHeight(int width) const
{
    if (text().isEmpty())
        return 0;
    // The 10000 is just a height that wrapping will not reach; only the width limits the text.
    return QFontMetrics(titleFont())
        .boundingRect(QRect(0, 0, textWidth(width), 10000), Qt::TextWordWrap, text())
        .height();
}

int PosSwitch::descriptionHeight(int width) const
{
    if (m_description.isEmpty())
        return 0;
    // The 2 is the space between title and description, counted here so that the sum of both
    // heights includes it.
    return 2
           + QFontMetrics(descriptionFont())
                 .boundingRect(
                     QRect(0, 0, textWidth(width), 10000), Qt::TextWordWrap, m_description)
                 .height();
}

int PosSwitch::heightForWidth(int width) const
{
    const int texts = titleHeight(width) + descriptionHeight(width);
    // The taller of track and texts decides. Unboxed texts of 18 give 22 + 8 = 30, raised to 44 by
    // the titled minimum; texts of 60 give 68.
    const int content = qMax(trackHeight, texts) + 2 * padding();
    return text().isEmpty() ? content : qMax(lineHeight, content);
}

QSize PosSwitch::sizeHint() const
{
    if (text().isEmpty())
        return QSize(trackWidth + 2 * linePadding, trackHeight + 2 * linePadding);
    return QSize(360, heightForWidth(360));
}

QSize PosSwitch::minimumSizeHint() const
{
    if (text().isEmpty())
        return sizeHint();
    // Leaves 80 for the texts: 40 + 12 + 8 + 80 = 140 unboxed, 156 boxed.
    const int width = trackWidth + gap + 2 * padding() + 80;
    return QSize(width, heightForWidth(width));
}

void PosSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PosColors &colors = PosTheme::colors();
    const bool on = isChecked();
    const int pad = padding();

    if (m_boxed) {
        // The half pixel inset puts the pen of 1 on whole pixels and keeps it inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor tone = on ? colors.brand : colors.muted;
        painter.setPen(QPen(PosTheme::withOpacity(tone, 0.35), 1));
        painter.setBrush(PosTheme::withOpacity(tone, on ? 0.10 : 0.08));
        painter.drawRoundedRect(box, 12, 12);
    }
    // Set after the box is drawn, so only the texts, track and knob fade.
    if (!isEnabled())
        painter.setOpacity(0.5);

    // Laid out left to right with the texts first, then mirrored for right to left.
    if (!text().isEmpty()) {
        // Centres the texts as one block, but never above the padding: texts of 18 in a height of
        // 44 start at 13.
        const int textTop
            = qMax(pad, (height() - titleHeight(width()) - descriptionHeight(width())) / 2);
        const QRect title
            = QStyle::visualRect(layoutDirection(),
                                 rect(),
                                 QRect(pad, textTop, textWidth(width()), titleHeight(width())));
        // visualAlignment returns an absolute side, so drawText does not mirror it a second time.
        const int align = int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading))
                          | Qt::TextWordWrap | Qt::AlignTop;
        painter.setFont(titleFont());
        painter.setPen(m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText));
        painter.drawText(title, align, text());
        if (!m_description.isEmpty()) {
            // QRect::bottom() is the last row inside the title, so + 3 starts the description 2
            // pixels below it, matching descriptionHeight.
            const QRect description = QStyle::visualRect(
                layoutDirection(),
                rect(),
                QRect(pad, title.bottom() + 3, textWidth(width()), descriptionHeight(width())));
            painter.setFont(descriptionFont());
            painter.setPen(colors.muted);
            painter.drawText(description, align, m_description);
        }
    }

    const QRect trackLogical(
        width() - pad - trackWidth, (height() - trackHeight) / 2, trackWidth, trackHeight);
    // In an unboxed width of 360 the track starts at 316, or at 4 when mirrored.
    const QRectF track = QStyle::visualRect(layoutDirection(), rect(), trackLogical);
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? colors.brand : PosTheme::withOpacity(colors.muted, 0.45));
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    const qreal knob = trackHeight - 6;
    // On means the knob at the end side of the track as it reads.
    const bool knobAtRight = (layoutDirection() == Qt::LeftToRight) == on;
    // As a QRectF the track's right() is its true edge, so the knob of 16 starts 3 from the left
    // end or 40 - 3 - 16 = 21 from it.
    const qreal x = knobAtRight ? track.right() - 3 - knob : track.left() + 3;
    painter.setBrush(PosTheme::colors().onBrand);
    painter.drawEllipse(QRectF(x, track.top() + 3, knob, knob));

    if (m_keyboardFocus) {
        // Undoes the fade of the disabled state for the ring.
        painter.setOpacity(1);
        painter.setPen(QPen(PosTheme::withOpacity(colors.brand, 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        // A bare track has the ring close around it: 2 outwards plus half the pen makes 3, inside
        // the padding of 4.
        const QRectF ring = m_boxed || !text().isEmpty() ? QRectF(rect()).adjusted(1, 1, -1, -1)
                                                         : track.adjusted(-2, -2, 2, 2);
        painter.drawRoundedRect(ring, 11, 11);
    }
}

void PosSwitch::focusInEvent(QFocusEvent *event)
{
    // The ring shows for the keyboard only; a click needs no reminder of where it went.
    m_keyboardFocus
        = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // The base handler requests the repaint that shows or hides the ring.
    QAbstractButton::focusInEvent(event);
}

void PosSwitch::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}
