/*
 * Measures, lays out and paints a rounded push button from a label font, padding, colours and an
 * optional icon. sizeHint() and contentGeometry() add up the same icon, gap and padding widths, so
 * a change to one has to be matched in the other. Both ask showsIconSlot() whether an icon takes
 * room, which lets a subclass reserve the slot by overriding it. Colours are resolved at paint
 * time by currentFill() and currentForeground(). The keyboard-focus flag is set by the focus
 * events, drawn by paintEvent() and carried across a disabled spell by setEnabledKeepingFocus().
 */
#include "shared/widgets/posfilledbutton.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/postextstyles.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <QPainterPath>
#include <QStyle>
#include <algorithm>

#include <cmath>

namespace {

constexpr int iconGap = 8;
constexpr int buttonMinimumWidth = 48;

} // namespace

// The accent fill and the foreground are copied from the theme here, so a later theme change
// reaches them only through the setters; the default disabled colours are read from the theme at
// each paint.
PosFilledButton::PosFilledButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_labelFont(PosTextStyles::label(800))
    , m_fill(PosTheme::colors().accent)
    , m_foreground(PosTheme::colors().onBrand)
{
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint on enter and leave; the hover veil in paintEvent() depends on it.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    refreshCursor();
}

PosFilledButton::PosFilledButton(const QString &text, const QString &iconName, QWidget *parent)
    : PosFilledButton(parent)
{
    setText(text);
    m_iconName = iconName;
}

void PosFilledButton::setIconName(const QString &iconName)
{
    m_iconName = iconName;
    updateGeometry();
    update();
}

void PosFilledButton::setIconPixelSize(int size)
{
    m_iconSize = size;
    updateGeometry();
    update();
}

void PosFilledButton::setLabelFont(const QFont &font)
{
    m_labelFont = font;
    updateGeometry();
    update();
}

void PosFilledButton::setRadius(qreal radius)
{
    // The radius plays no part in sizeHint(), so a repaint is enough.
    m_radius = radius;
    update();
}

void PosFilledButton::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void PosFilledButton::setForegroundColor(const QColor &color)
{
    m_foreground = color;
    update();
}

void PosFilledButton::setDisabledFillColor(const QColor &color)
{
    m_disabledFill = color;
    update();
}

void PosFilledButton::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateGeometry();
}

void PosFilledButton::setMinimumButtonHeight(int height)
{
    m_minimumHeight = height;
    updateGeometry();
}

// With the default padding, a label 60 wide and 22 high and an 18 px icon give 18 + 18 + 60 + 18 +
// 8 = 122 by 14 + 14 + 22 = 50. Fractions round up so the text is not cut, and the gap counts only
// when there is a label beside the icon.
QSize PosFilledButton::sizeHint() const
{
    const QFontMetricsF metrics(m_labelFont);
    qreal width = m_padding.left() + m_padding.right() + metrics.horizontalAdvance(text());
    if (showsIconSlot())
        width += m_iconSize + (text().isEmpty() ? 0 : iconGap);
    const qreal height = m_padding.top() + m_padding.bottom()
                         + qMax<qreal>(metrics.height(), showsIconSlot() ? m_iconSize : 0);
    return QSize(qMax(buttonMinimumWidth, int(std::ceil(width))),
                 qMax(m_minimumHeight, int(std::ceil(height))));
}

QSize PosFilledButton::minimumSizeHint() const
{
    // The width may shrink below the label, which paintEvent() then elides; the height may not.
    return QSize(buttonMinimumWidth, sizeHint().height());
}

// Centres icon and label as one group between the side paddings. In a button 200 wide with an 18
// px icon and a 60 px label, the inner width is 164 and the group 86, so it starts at 18 + 39 =
// 57: icon 57 to 75, label 83 to 143. Right to left, the mirror puts the icon at 125 to 143 and
// the label at 57 to 117.
PosFilledButton::Geometry PosFilledButton::contentGeometry() const
{
    const QFontMetricsF metrics(m_labelFont);
    const QRectF inner = QRectF(rect()).adjusted(m_padding.left(), 0, -m_padding.right(), 0);
    const bool withIcon = showsIconSlot();
    const qreal iconWidth = withIcon ? m_iconSize + (text().isEmpty() ? 0 : iconGap) : 0;
    const qreal labelWidth = qMin(metrics.horizontalAdvance(text()), inner.width() - iconWidth);
    const qreal total = iconWidth + labelWidth;
    // Laid out left to right in absolute terms, then mirrored so the icon leads in RTL.
    const qreal left = inner.left() + (inner.width() - total) / 2;
    QRectF icon
        = withIcon ? QRectF(left, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize) : QRectF();
    QRectF label(left + iconWidth, 0, labelWidth, height());
    if (layoutDirection() == Qt::RightToLeft) {
        // Mirrors across the whole widget, so with uneven padding the left value ends up on the
        // right side.
        auto mirror = [this](const QRectF &r) {
            return QRectF(width() - r.right(), r.top(), r.width(), r.height());
        };
        icon = withIcon ? mirror(icon) : icon;
        label = mirror(label);
    }
    return {icon, label};
}

QRectF PosFilledButton::iconRect() const
{
    return contentGeometry().icon;
}

QColor PosFilledButton::currentFill() const
{
    if (isEnabled())
        return m_fill;
    // An invalid colour means that no disabled fill was set.
    return m_disabledFill.isValid() ? m_disabledFill
                                    : PosTheme::withOpacity(PosTheme::colors().ink, 0.12);
}

QColor PosFilledButton::currentForeground() const
{
    // A custom disabled fill keeps the full foreground colour; only the default pale fill gets the
    // faded ink.
    if (isEnabled() || m_disabledFill.isValid())
        return m_foreground;
    return PosTheme::withOpacity(PosTheme::colors().ink, 0.38);
}

void PosFilledButton::paintIcon(QPainter *painter, const QRectF &rect, const QColor &color)
{
    const qreal dpr = devicePixelRatioF();
    painter->drawPixmap(rect.topLeft(), PosIcons::pixmap(m_iconName, color, m_iconSize, dpr));
}

void PosFilledButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(shape, currentFill());
    if (isEnabled()) {
        // One veil at most: pressed wins over keyboard focus, and focus over hover.
        qreal veil = 0;
        if (isDown())
            veil = 0.10;
        else if (m_keyboardFocus)
            veil = 0.10;
        else if (underMouse())
            veil = 0.08;
        if (veil > 0)
            painter.fillPath(shape, PosTheme::withOpacity(m_foreground, veil));
        // Focus reached by the keys: a ring in the label's colour just inside the edge.
        if (m_keyboardFocus) {
            // The ring's radius shrinks by the same inset, 14 to 11 by default, so its corners run
            // parallel to the button's.
            const qreal inset = 3;
            painter.setPen(QPen(PosTheme::withOpacity(m_foreground, 0.9), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                    std::max<qreal>(0, m_radius - inset),
                                    std::max<qreal>(0, m_radius - inset));
        }
    }
    const Geometry geometry = contentGeometry();
    const QColor foreground = currentForeground();
    if (showsIconSlot())
        paintIcon(&painter, geometry.icon, foreground);
    painter.setPen(foreground);
    painter.setFont(m_labelFont);
    // The spare pixel keeps rounding from eliding a label that fits exactly.
    const QString label
        = QFontMetricsF(m_labelFont).elidedText(text(), Qt::ElideRight, geometry.label.width() + 1);
    painter.drawText(geometry.label, Qt::AlignCenter | Qt::TextSingleLine, label);
}

void PosFilledButton::changeEvent(QEvent *event)
{
    // This event also arrives when a parent is enabled or disabled, so the cursor follows that
    // too.
    if (event->type() == QEvent::EnabledChange)
        refreshCursor();
    QAbstractButton::changeEvent(event);
}

void PosFilledButton::refreshCursor()
{
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PosFilledButton::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                      || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PosFilledButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void PosFilledButton::setEnabledKeepingFocus(bool enabled)
{
    // Asks the window for its focus widget instead of using hasFocus(), which is false while the
    // window is inactive.
    if (!enabled && isEnabled() && window()->focusWidget() == this) {
        m_focusParked = true;
        // Saved before clearFocus(), whose focus-out event resets m_keyboardFocus. Both steps come
        // before setEnabled(false), where Qt would move the focus on.
        m_parkedKeyboardFocus = m_keyboardFocus;
        clearFocus();
    }
    setEnabled(enabled);
    if (!enabled || !m_focusParked)
        return;
    // Dropped even if the focus is not given back below, so a later call cannot pull it away from
    // where the user has gone.
    m_focusParked = false;
    // The Tab reason makes focusInEvent() show the ring again; the other reason leaves it off.
    if (!window()->focusWidget() && isVisible())
        setFocus(m_parkedKeyboardFocus ? Qt::TabFocusReason : Qt::OtherFocusReason);
}
