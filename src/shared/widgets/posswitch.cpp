#include "shared/widgets/posswitch.h"

#include "core/theme/postheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace {

QFont titleFont()
{
    return PosTheme::font(14, QFont::DemiBold);
}

QFont descriptionFont()
{
    return PosTheme::font(12);
}

} // namespace

PosSwitch::PosSwitch(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void PosSwitch::setDescription(const QString &description)
{
    m_description = description;
    updateGeometry();
    update();
}

QRect PosSwitch::textRect(int width) const
{
    const int textWidth = qMax(40, width - trackWidth - gap);
    const QFontMetrics title(titleFont());
    return title.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text());
}

QRect PosSwitch::descriptionRect(int width) const
{
    if (m_description.isEmpty())
        return {};
    const int textWidth = qMax(40, width - trackWidth - gap);
    const QFontMetrics metrics(descriptionFont());
    return metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_description);
}

int PosSwitch::heightForWidth(int width) const
{
    const int texts = textRect(width).height()
                      + (m_description.isEmpty() ? 0 : 2 + descriptionRect(width).height());
    return qMax(trackHeight, texts) + 8;
}

QSize PosSwitch::sizeHint() const
{
    const int width = 360;
    return QSize(width, heightForWidth(width));
}

QSize PosSwitch::minimumSizeHint() const
{
    return QSize(trackWidth + gap + 80, trackHeight + 8);
}

void PosSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PosColors &colors = PosTheme::colors();
    const bool on = isChecked();
    const qreal dim = isEnabled() ? 1.0 : 0.45;

    // The track at the start side, the texts after it, both laid out left to right and
    // mirrored for right-to-left.
    const QRect area = rect().adjusted(0, 4, 0, -4);
    QRect track(0, area.top(), trackWidth, trackHeight);
    QRect texts(trackWidth + gap, area.top(), width() - trackWidth - gap, area.height());
    track = QStyle::visualRect(layoutDirection(), rect(), track);
    texts = QStyle::visualRect(layoutDirection(), rect(), texts);

    painter.setOpacity(dim);
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? colors.brand : PosTheme::withOpacity(colors.muted, 0.35));
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    const int knob = trackHeight - 6;
    // On means the knob at the end side.
    const bool knobRight = on != (layoutDirection() == Qt::RightToLeft);
    const int x = knobRight ? track.right() - 2 - knob : track.left() + 3;
    painter.setBrush(Qt::white);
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
        painter.setPen(colors.muted);
        painter.drawText(QRect(texts.left(),
                               texts.top() + title.height() + 2,
                               texts.width(),
                               descriptionRect(width()).height()),
                         align,
                         m_description);
    }
}
