/*
 * Paints a payment method button by hand from the current theme colours: rounded background, icon,
 * then label. The selection is a flag of its own, apart from the button's checked state, and a
 * click does not change it; the owner listens for the click and calls setSelected(). Colours are
 * looked up at each paint, so an update() is enough after a theme change.
 */
#include "features/pos/paymentmethodchip.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/postextstyles.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {
constexpr int kIconSize = 16;
constexpr int kGap = 6;
constexpr int kPaddingX = 12;
constexpr int kHeight = 38;
} // namespace

PaymentMethodChip::PaymentMethodChip(const QString &key,
                                     const char *icon,
                                     const QString &label,
                                     QWidget *parent)
    : QAbstractButton(parent)
    , m_key(key)
    , m_icon(QString::fromLatin1(icon))
{
    setText(label);
    setFont(PosTextStyles::cairo(13, 700));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was, for example in the paid amount field.
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("paymentMethod-") + key);
}

void PaymentMethodChip::setSelected(bool selected)
{
    // The payment panel calls this for each chip on every render, so an unchanged chip must not
    // repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

// Padding, icon, gap, label, padding: a label 50 px wide gives 12 + 16 + 6 + 50 + 12 = 96 by 38
// px. paintEvent() uses the same constants, so the two must change together.
QSize PaymentMethodChip::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    return QSize(kPaddingX + kIconSize + kGap + textWidth + kPaddingX, kHeight);
}

void PaymentMethodChip::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half pixel inset keeps the 1 px border inside the widget and on pixel centres, so it is
    // drawn sharp and not cut off.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    if (m_selected) {
        painter.fillPath(path, colors.accent);
    } else {
        painter.fillPath(path, isDown() ? colors.chip : colors.card);
        painter.setPen(QPen(colors.line, 1));
        painter.drawPath(path);
    }
    const QColor iconColor = m_selected ? colors.onBrand : colors.muted;
    const QColor ink = m_selected ? colors.onBrand : colors.ink;
    const QRect content = rect().adjusted(kPaddingX, 0, -kPaddingX, 0);
    // The rectangle is worked out for left to right and mirrored inside `content` when the layout
    // runs right to left. In a chip 96 px wide the icon starts at x = 12, or at x = 68 when
    // mirrored.
    const QRect iconRect = QStyle::visualRect(
        layoutDirection(),
        content,
        QRect(content.left(), (height() - kIconSize) / 2, kIconSize, kIconSize));
    painter.drawPixmap(iconRect,
                       PosIcons::pixmap(m_icon, iconColor, kIconSize, devicePixelRatioF()));
    const QRect textRect = QStyle::visualRect(
        layoutDirection(), content, content.adjusted(kIconSize + kGap, 0, 0, 0));
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading, text());
}
