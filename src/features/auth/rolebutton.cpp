/*
 * Paints a role button by hand: a rounded coloured body with shadow, icon, two lines of text and
 * an arrow. Pointer and enabled-state events go through setHover(), which runs a short animation
 * whose value paintEvent() turns into a slightly larger body and a stronger shadow. Key and focus
 * events decide whether a focus ring is drawn. The widget's size includes a margin around the
 * body, so growth and shadow have room without moving the layout.
 */
#include "features/auth/rolebutton.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/auth/authlook.h"
#include "shared/widgets/posshadowpainter.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVariantAnimation>

namespace {

constexpr int bodyHeight = 58;
constexpr qreal radius = 14;
// Room around the body for the shadow and the hover growth.
constexpr QMargins room(8, 4, 8, 12);

} // namespace

RoleButton::RoleButton(const QString &title,
                       const QString &subtitle,
                       const QColor &color,
                       const QString &iconName,
                       QWidget *parent)
    : QAbstractButton(parent)
    , m_subtitle(subtitle)
    , m_color(color)
    , m_iconName(iconName)
    , m_grow(new QVariantAnimation(this))
{
    // The title is kept as the button's own text, which paintEvent() reads back through text().
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    m_grow->setStartValue(0.0);
    m_grow->setEndValue(1.0);
    m_grow->setDuration(140);
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QSize RoleButton::sizeHint() const
{
    // The height is 58 + 4 + 12 = 74: the body with its room above and below. The vertical policy
    // is Fixed, so a layout keeps to it.
    return QSize(320, bodyHeight + room.top() + room.bottom());
}

QSize RoleButton::minimumSizeHint() const
{
    return QSize(200, bodyHeight + room.top() + room.bottom());
}

void RoleButton::enterEvent(QEnterEvent *event)
{
    setHover(true);
    QAbstractButton::enterEvent(event);
}

void RoleButton::leaveEvent(QEvent *event)
{
    setHover(false);
    QAbstractButton::leaveEvent(event);
}

void RoleButton::changeEvent(QEvent *event)
{
    // A disabled button neither reacts nor stays grown.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setHover(false);
    QAbstractButton::changeEvent(event);
}

void RoleButton::setHover(bool hover)
{
    // A disabled button counts as not hovered, whatever the pointer does.
    hover = hover && isEnabled();
    // Repeated reports of the same state must not restart the animation.
    if (hover == m_hover)
        return;
    m_hover = hover;
    m_grow->stop();
    // Started from a stop, the animation begins at the end its direction calls for: 0 when
    // growing, 1 when shrinking.
    m_grow->setDirection(hover ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_grow->start();
}

void RoleButton::keyPressEvent(QKeyEvent *event)
{
    // Return and keypad Enter choose the role, as Space and a click do.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !event->isAutoRepeat()) {
        // Accepted so the key does not travel on to the parent. A held key's repeats skip this
        // branch, so holding Enter chooses the role once.
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
    // A click leaves the focus here without a ring; the first key handled afterwards brings the
    // ring up.
    if (!m_focusShown) {
        m_focusShown = true;
        update();
    }
}

void RoleButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // Shown when the keys brought the focus here; not after a click, nor for the focus a
    // window gives its first control as it becomes active.
    const Qt::FocusReason reason = event->reason();
    m_focusShown = reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason
                   && reason != Qt::PopupFocusReason;
    update();
}

void RoleButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    // m_focusShown keeps its value; the ring goes because painting also asks for hasFocus().
    update();
}

void RoleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // While the animation runs its value decides the growth; at rest the hover flag does, so the
    // body is exactly at full or resting size.
    const qreal grow = m_grow->state() == QAbstractAnimation::Running
                           ? m_grow->currentValue().toReal()
                           : (m_hover ? 1.0 : 0.0);
    const QRectF resting = QRectF(rect()).marginsRemoved(room);
    const qreal scale = 1.0 + 0.02 * grow;
    // Grown about its centre by up to 2 percent: a resting body of 300 × 58 becomes 306 × 59.16, 3
    // pixels more on each side, within the side room of 8.
    QRectF body(0, 0, resting.width() * scale, resting.height() * scale);
    body.moveCenter(resting.center());

    const PosShadow shadow{
        PosTheme::withOpacity(m_color, 0.2 + 0.2 * grow), QPointF(0, 5), 8 + 8 * grow};
    PosShadowPainter::paint(&painter, body, radius * scale, shadow);
    QPainterPath path;
    path.addRoundedRect(body, radius * scale, radius * scale);
    painter.fillPath(path, m_color);
    if (isDown())
        painter.fillPath(path, PosTheme::withOpacity(PosTheme::colors().onBrand, 30 / 255.0));
    // The button the keys act on is ringed, a little apart from its fill.
    if (hasFocus() && m_focusShown) {
        painter.setPen(QPen(PosTheme::colors().ink, 2));
        painter.setBrush(Qt::NoBrush);
        const qreal gap = 3;
        // The radius grows by the gap too, so the ring runs parallel to the body's corners: 14 + 3
        // = 17 at rest.
        painter.drawRoundedRect(
            body.adjusted(-gap, -gap, gap, gap), radius * scale + gap, radius * scale + gap);
    }

    // Laid out in reading order, then mirrored for right-to-left.
    painter.translate(body.topLeft());
    // From here on coordinates are those of the resting body, starting at 0,0; the painter's scale
    // makes icon, text and arrow grow with the body.
    painter.scale(scale, scale);
    const QRect inner(QPoint(0, 0), resting.size().toSize());
    const auto place = [&](const QRect &logical) {
        return QStyle::visualRect(layoutDirection(), inner, logical);
    };
    const int h = inner.height();
    // In a body 300 wide the icon starts at 14, or mirrored at 300 - 14 - 26 = 260.
    const QRect iconRect = place(QRect(14, (h - 26) / 2, 26, 26));
    painter.drawPixmap(
        iconRect,
        PosIcons::pixmap(m_iconName, PosTheme::colors().onBrand, 26, devicePixelRatioF()));

    // place() mirrors only the position, not the picture, so the arrow's direction is chosen here.
    const QString arrow = layoutDirection() == Qt::RightToLeft
                              ? QStringLiteral("arrow_back_ios")
                              : QStringLiteral("arrow_forward_ios");
    const QRect arrowRect = place(QRect(inner.width() - 12 - 14, (h - 14) / 2, 14, 14));
    painter.drawPixmap(arrowRect,
                       PosIcons::pixmap(arrow,
                                        PosTheme::withOpacity(PosTheme::colors().onBrand, 0.7),
                                        14,
                                        devicePixelRatioF()));

    const int textStart = 14 + 26 + 10;
    // The width leaves out the arrow, its margin of 12 and a gap of 8: with 300 the text runs from
    // 50 to 266 and the arrow starts at 274.
    const QRect textBox
        = place(QRect(textStart, 6, inner.width() - textStart - 14 - 12 - 8, h - 12));
    const QFont titleFont = AuthLook::font(17, QFont::Black);
    const QFont subtitleFont = AuthLook::font(11, QFont::DemiBold);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int subtitleHeight = QFontMetrics(subtitleFont).height();
    // Centres the two lines as one block: heights of 26 and 16 in a box 46 high starting at 6 give
    // 6 + (46 - 42) / 2 = 8.
    const int top = textBox.top() + (textBox.height() - titleHeight - subtitleHeight) / 2;
    // visualAlignment() turns this into right alignment in a right-to-left layout, so both lines
    // share an edge even when one is Arabic and the other Latin.
    const Qt::Alignment leading = Qt::AlignLeading | Qt::AlignVCenter;
    painter.setPen(PosTheme::colors().onBrand);
    painter.setFont(titleFont);
    painter.drawText(QRect(textBox.left(), top, textBox.width(), titleHeight),
                     int(QStyle::visualAlignment(layoutDirection(), leading)),
                     text());
    painter.setPen(PosTheme::withOpacity(PosTheme::colors().onBrand, 0.7));
    painter.setFont(subtitleFont);
    painter.drawText(QRect(textBox.left(), top + titleHeight, textBox.width(), subtitleHeight),
                     int(QStyle::visualAlignment(layoutDirection(), leading)),
                     m_subtitle);
}
