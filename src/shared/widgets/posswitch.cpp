#include "shared/widgets/posswitch.h"

#include "core/theme/postheme.h"
#include "shared/widgets/postextstyles.h"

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
#include "shared/widgets/postextstyles.h"

#include <QFontMetrics>

namespace {

constexpr int padding = 12;
constexpr int trackWidth = 40;
constexpr int trackHeight = 22;
constexpr int gap = 12;

} // namespace

PosSwitch::PosSwitch(const QString &title, const QString &note, QWidget *parent)
    , m_note(note)
    , m_titleFont(PosTextStyles::label(700))
    , m_noteFont(PosTextStyles::smallBody())
    setText(title);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect PosSwitch::textRect(const QRect &box) const
    // The text at the leading edge, the track at the trailing one.
    const QRect logical(box.left() + padding,
                        box.top() + padding,
                        box.width() - 2 * padding - trackWidth - gap,
                        box.height() - 2 * padding);
    return QStyle::visualRect(layoutDirection(), box, logical);

int PosSwitch::heightForWidth(int width) const
    const int textWidth = qMax(40, width - 2 * padding - trackWidth - gap);
    const QFontMetrics title(m_titleFont);
    const QFontMetrics note(m_noteFont);
    const int noteHeight
        = m_note.isEmpty()
              ? 0
              : 2 + note.boundingRect(0, 0, textWidth, 1000, Qt::TextWordWrap, m_note).height();
    return qMax(trackHeight, title.height() + noteHeight) + 2 * padding;

QSize PosSwitch::sizeHint() const
    return QSize(360, heightForWidth(360));

QSize PosSwitch::minimumSizeHint() const
    return QSize(160, heightForWidth(160));

QFont titleFont()
    return PosTheme::font(14, QFont::DemiBold);

QFont descriptionFont()
    return PosTheme::font(12);

PosSwitch::PosSwitch(const QString &title, QWidget *parent)
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(title);

void PosSwitch::setDescription(const QString &description)
    m_description = description;
    updateGeometry();
    update();

QRect PosSwitch::textRect(int width) const
    const int textWidth = qMax(40, width - trackWidth - gap);
    const QFontMetrics title(titleFont());
    return title.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text());

QRect PosSwitch::descriptionRect(int width) const
    if (m_description.isEmpty())
        return {};
    const QFontMetrics metrics(descriptionFont());
    return metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_description);

    const int texts = textRect(width).height()
                      + (m_description.isEmpty() ? 0 : 2 + descriptionRect(width).height());
    return qMax(trackHeight, texts) + 8;

    const int width = 360;
    return QSize(width, heightForWidth(width));

    return QSize(trackWidth + gap + 80, trackHeight + 8);
PosSwitch::PosSwitch(const QString &text, QWidget *parent)
    setText(text);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setFont(PosTextStyles::body(600));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

void PosSwitch::setTextColor(const QColor &color)
    m_textColor = color;

    const int label = fontMetrics().horizontalAdvance(text());
    return QSize(label + 16 + trackWidth + 8, lineHeight);

    return QSize(trackWidth + 80, lineHeight);

QRectF PosSwitch::trackRect() const
    const QRect physical(
        width() - trackWidth - 4, (height() - trackHeight) / 2, trackWidth, trackHeight);
    return QStyle::visualRect(layoutDirection(), rect(), physical);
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
    // The off state is drawn from the widget's own text colour, so the line reads on a white
    // card in the dark mode as well as on the dark page.
    const QColor ink = m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText);
    const QColor brand = PosTheme::colors().brand;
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
    painter.setBrush(on ? QColor(Qt::white) : PosTheme::withOpacity(ink, 0.55));
    painter.drawEllipse(centre, knob / 2.0, knob / 2.0);
    if (isEnabled() && (underMouse() || m_keyboardFocus || isDown())) {
        painter.setBrush(PosTheme::withOpacity(on ? brand : ink, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(centre, 18, 18);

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

void PosSwitch::focusOutEvent(QFocusEvent *event)
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
    const bool on = isChecked();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor tone = on ? colors.brand : colors.muted;
    painter.setPen(QPen(PosTheme::withOpacity(tone, 0.35), 1));
    painter.setBrush(PosTheme::withOpacity(tone, on ? 0.10 : 0.08));
    painter.drawRoundedRect(box, 12, 12);

    const QRect text = textRect(rect());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(m_titleFont);
    const QFontMetrics title(m_titleFont);
    const QRect titleRect(text.left(), text.top(), text.width(), title.height());
    painter.drawText(titleRect, Qt::AlignLeading | Qt::AlignVCenter, this->text());
    if (!m_note.isEmpty()) {
        painter.setPen(colors.muted);
        painter.setFont(m_noteFont);
        painter.drawText(QRect(text.left(), titleRect.bottom() + 3, text.width(), 1000),
                         Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap,
                         m_note);

    // The track at the trailing edge, centred in height; its knob at the end while on.
    const QRect trackLogical(
        width() - padding - trackWidth, (height() - trackHeight) / 2, trackWidth, trackHeight);
    const QRectF track = QStyle::visualRect(layoutDirection(), rect(), trackLogical);
    painter.setBrush(on ? colors.brand : PosTheme::withOpacity(colors.muted, 0.45));
        painter.setOpacity(0.5);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    const qreal knob = trackHeight - 6;
    // Right to left, "on" sits at the left end, as the track reads from its start.
    const bool knobAtRight = (layoutDirection() == Qt::LeftToRight) == on;
    const qreal x = knobAtRight ? track.right() - 3 - knob : track.left() + 3;
    painter.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
    if (hasFocus()) {
        painter.setOpacity(1);
        painter.setPen(QPen(PosTheme::withOpacity(colors.brand, 0.6), 2));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 11, 11);
    const qreal dim = isEnabled() ? 1.0 : 0.45;

    // The track at the start side, the texts after it, both laid out left to right and
    // mirrored for right-to-left.
    const QRect area = rect().adjusted(0, 4, 0, -4);
    QRect track(0, area.top(), trackWidth, trackHeight);
    QRect texts(trackWidth + gap, area.top(), width() - trackWidth - gap, area.height());
    track = QStyle::visualRect(layoutDirection(), rect(), track);
    texts = QStyle::visualRect(layoutDirection(), rect(), texts);

    painter.setOpacity(dim);
    painter.setBrush(on ? colors.brand : PosTheme::withOpacity(colors.muted, 0.35));
    const int knob = trackHeight - 6;
    // On means the knob at the end side.
    const bool knobRight = on != (layoutDirection() == Qt::RightToLeft);
    const int x = knobRight ? track.right() - 2 - knob : track.left() + 3;
    painter.drawEllipse(QRect(x, track.top() + 3, knob, knob));

    const int align
        = int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading)) | Qt::TextWordWrap;
    painter.setFont(titleFont());
    painter.setPen(colors.ink);
    const QRect title = textRect(width());
    painter.drawText(
        QRect(texts.left(), texts.top(), texts.width(), title.height()), align, text());
    if (!m_description.isEmpty()) {
        painter.setFont(descriptionFont());
        painter.drawText(QRect(texts.left(),
                               texts.top() + title.height() + 2,
                               texts.width(),
                               descriptionRect(width()).height()),
                         align,
                         m_description);
}

{
}
