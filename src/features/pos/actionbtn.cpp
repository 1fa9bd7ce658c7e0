/*
 * Turns the base class's clicked signal into triggered, but only while the action is available,
 * and paints the whole button by hand. The click handler and the painter share the availability
 * flag, so an unavailable button neither emits triggered nor shows the pressed fill. sizeHint and
 * paintEvent build on the same metrics, which have to change together.
 */
#include "features/pos/actionbtn.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {
constexpr int kIconSize = 18;
constexpr int kHeight = 44;
constexpr int kPadding = 12;
constexpr int kGap = 6;
} // namespace

ActionBtn::ActionBtn(const char *icon, const QString &label, bool danger, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(QString::fromLatin1(icon))
    , m_danger(danger)
{
    setText(label);
    setFont(PosTheme::font(13, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus); // the keyboard works through the shortcuts
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_available)
            emit triggered();
    });
}

void ActionBtn::setActionAvailable(bool available)
{
    m_available = available;
}

QSize ActionBtn::sizeHint() const
{
    // A label 60 px wide gives 12 + 18 + 6 + 60 + 12 = 108 by 44.
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    return QSize(kPadding + kIconSize + kGap + textWidth + kPadding, kHeight);
}

void ActionBtn::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel, the 1 px outline falls on whole pixels and is not cut at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    painter.fillPath(path, isDown() && m_available ? colors.chip : colors.card);
    painter.setPen(QPen(colors.line, 1));
    painter.drawPath(path);

    const QColor ink
        = m_danger ? colors.accentText : (PosTheme::isDark() ? colors.ink : colors.chipDelete);
    const QRect content = rect().adjusted(kPadding, 0, -kPadding, 0);
    // Placed by kHeight, not by the real height: (44 - 18) / 2 = 13, so icon and label share a
    // centre line at the hinted height.
    const QRect iconRect = QStyle::visualRect(
        layoutDirection(),
        content,
        QRect(content.left(), (kHeight - kIconSize) / 2, kIconSize, kIconSize));
    painter.drawPixmap(iconRect, PosIcons::pixmap(m_icon, ink, kIconSize, devicePixelRatioF()));
    const QRect textRect = QStyle::visualRect(
        layoutDirection(), content, content.adjusted(kIconSize + kGap, 0, 0, 0));
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading, text());
}
