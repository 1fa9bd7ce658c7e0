/*
 * Draws a button entirely by hand as a rounded pill, from the sizes in its metrics. sizeHint() and
 * paintEvent() add up the same padding, icon and gap, so a change to one must be made in the other
 * or the text is elided or off balance. The tappable flag decides whether pointer states alter the
 * tint.
 */
#include "app/shell/accentpill.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/postextpaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QtMath>

namespace {
constexpr int kGap = 6;
}

AccentPill::AccentPill(const Metrics &metrics, QWidget *parent)
    : QAbstractButton(parent)
    , m_metrics(metrics)
    , m_accent(PosTheme::colors().brand)
{
    // Makes Qt repaint when the pointer enters or leaves, which the hover tint needs.
    setAttribute(Qt::WA_Hover);
    // The flag is false already; the call brings the focus policy and cursor in line with it.
    setTappable(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AccentPill::setIconName(const QString &iconName)
{
    if (iconName == m_iconName)
        return;
    m_iconName = iconName;
    updateGeometry();
    update();
}

void AccentPill::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

void AccentPill::setLabel(const QString &text)
{
    if (text == this->text())
        return;
    setText(text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

void AccentPill::setTappable(bool tappable)
{
    m_tappable = tappable;
    // Tab reaches a tappable pill, but a click does not take the focus from the field being typed
    // in.
    setFocusPolicy(tappable ? Qt::TabFocus : Qt::NoFocus);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize AccentPill::sizeHint() const
{
    // Rounded up so a fractional text width is not elided. With padding 14, icon 18 and gap 6, a
    // text 50 wide gives 28 + 50 + 24 = 102.
    int width
        = 2 * m_metrics.padding + qCeil(QFontMetricsF(m_metrics.font).horizontalAdvance(text()));
    if (!m_iconName.isEmpty())
        width += m_metrics.iconSize + kGap;
    return {width, m_metrics.height};
}

void AccentPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width so the border is not cut at the widget's edge; a height of 36
    // leaves a box of 35 and a radius of 17.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    const bool pressed = m_tappable && isDown();
    const bool hovered = m_tappable && underMouse();
    // The accent's own colour for the text and icon, a lighter shade where it would not read.
    const QColor ink = PosTheme::readableOn(m_accent, PosTheme::colors().card);
    // Pressed is tested first, since the pointer is usually over the pill then too.
    painter.fillPath(shape, PosTheme::withOpacity(m_accent, pressed ? 0.2 : hovered ? 0.16 : 0.1));
    painter.setPen(QPen(PosTheme::withOpacity(m_accent, hasFocus() ? 0.9 : 0.35), 1));
    painter.drawPath(shape);

    // Laid out left to right from the start side, then mirrored for right-to-left.
    const Qt::LayoutDirection direction = layoutDirection();
    int x = m_metrics.padding;
    if (!m_iconName.isEmpty()) {
        const QRect iconRect(
            x, (height() - m_metrics.iconSize) / 2, m_metrics.iconSize, m_metrics.iconSize);
        painter.drawPixmap(
            QStyle::visualRect(direction, rect(), iconRect),
            PosIcons::pixmap(m_iconName, ink, m_metrics.iconSize, devicePixelRatioF()));
        x += m_metrics.iconSize + kGap;
    }
    // At width 102 with the icon, x is 38 and 50 remain for the text; the floor of 0 covers a pill
    // squeezed narrower than its padding.
    const QRect textRect(x, 0, qMax(0, width() - x - m_metrics.padding), height());
    painter.setPen(ink);
    PosTextPaint::paintElidedLine(&painter,
                                  QStyle::visualRect(direction, rect(), textRect),
                                  text(),
                                  m_metrics.font,
                                  Qt::AlignLeading,
                                  direction);
}
