/*
 * Paints an icon, texts and an optional button straight onto one widget, without child widgets,
 * and does its own hit testing for the button. layoutFor() turns a size into a form, an unscaled
 * column, a scale and the button's scaled rectangle. Painting, mouse and key handling and the size
 * hint go through it, so no layout is cached that could go stale on a resize. Setters that can
 * affect size or focus end in contentChanged(), while the others just repaint. A press arms the
 * button, and a release inside it runs the stored action.
 */
#include "shared/widgets/posemptystate.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/poscurves.h"
#include "shared/widgets/posiconnames.h"
#include "shared/widgets/postextpaint.h"
#include "shared/widgets/postextstyles.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int fadeMs = 700;
// Column width for a compact or tiny layout measured without a width limit, where the space itself
// gives no usable width.
constexpr qreal unboundedContentWidth = 220;

// Sizes of one form before scaling; layoutFor() adds them up and paintEvent() walks through the
// same ones, so both must use them in the same order.
struct FormMetrics
{
    int circle;
    int icon;
    int gapUnderCircle;
    int padding;
    int messageGap;
    int messageLines; // 0: no message
};

FormMetrics metricsOf(PosEmptyState::Form form)
{
    switch (form) {
    case PosEmptyState::Form::tiny:
        return {36, 20, 6, 8, 0, 0};
    case PosEmptyState::Form::compact:
        return {48, 26, 8, 8, 4, 4};
    case PosEmptyState::Form::full:
        break;
    }
    return {88, 42, 16, 24, 8, 8};
}

QFont titleFont(PosEmptyState::Form form)
{
    return form == PosEmptyState::Form::full ? PosTextStyles::largeTitle(900)
                                             : PosTextStyles::smallTitle(800);
}

QFont messageFont()
{
    return PosTextStyles::smallBody();
}

// The action button: the filled button of the theme with an icon (a bolt by default).
constexpr int buttonGap = 14;
constexpr int buttonIcon = 18;
constexpr int buttonIconGap = 8;
constexpr int buttonPaddingX = 18;
constexpr int buttonPaddingY = 14;
constexpr int buttonMinHeight = 48;

QFont buttonFont()
{
    return PosTextStyles::label(800);
}

// With text up to 18 high the padding gives 28 + 18 = 46, which the minimum raises to 48; text 24
// high gives 52. Rounding up keeps the label from getting less than its measured width.
QSizeF buttonSize(const QString &label)
{
    const QFontMetricsF metrics(buttonFont());
    const qreal width
        = 2 * buttonPaddingX + buttonIcon + buttonIconGap + metrics.horizontalAdvance(label);
    const qreal height = qMax<qreal>(
        buttonMinHeight, 2 * buttonPaddingY + qMax<qreal>(metrics.height(), buttonIcon));
    return QSizeF(std::ceil(width), std::ceil(height));
}

} // namespace

PosEmptyState::PosEmptyState(QWidget *parent)
    : QWidget(parent)
    , m_iconName(QString::fromLatin1(PosIconNames::emptyList))
    , m_color(PosTheme::colors().brand)
    , m_actionIcon(QString::fromLatin1(PosIconNames::emptyStateAction))
    , m_fade(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, move events arrive only while a mouse button is held, and the hover state
    // would not follow the pointer.
    setMouseTracking(true);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(PosCurves::easeOut());
    // The animation only asks for repaints; paintEvent() reads the current value through
    // contentOpacity().
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

PosEmptyState::PosEmptyState(const QString &iconName,
                             const QString &title,
                             const QString &message,
                             const QColor &color,
                             QWidget *parent)
    : PosEmptyState(parent)
{
    // The fields are set directly: there is no action yet, so the focus policy needs no change,
    // and nothing has been painted.
    m_iconName = iconName;
    m_title = title;
    m_message = message;
    m_color = color;
}

void PosEmptyState::setIconName(const QString &iconName)
{
    m_iconName = iconName;
    contentChanged();
}

void PosEmptyState::setTitle(const QString &title)
{
    m_title = title;
    contentChanged();
}

void PosEmptyState::setMessage(const QString &message)
{
    m_message = message;
    contentChanged();
}

void PosEmptyState::setColor(const QColor &color)
{
    m_color = color;
    // The colour does not enter the layout, so a repaint is enough.
    update();
}

void PosEmptyState::setCompact(bool compact)
{
    m_compact = compact;
    contentChanged();
}

void PosEmptyState::setAction(const QString &label,
                              const QObject *context,
                              std::function<void()> onAction)
{
    m_actionLabel = label;
    m_onAction = PosAction(context, std::move(onAction));
    contentChanged();
}

void PosEmptyState::setActionLabel(const QString &label)
{
    m_actionLabel = label;
    contentChanged();
}

void PosEmptyState::setActionIcon(const QString &iconName)
{
    m_actionIcon = iconName;
    update();
}

void PosEmptyState::contentChanged()
{
    // A placeholder without a usable button stays out of the Tab order. The form is not considered
    // here, so keyPressEvent() checks it when a key arrives.
    setFocusPolicy(!m_actionLabel.isEmpty() && m_onAction.isSet() ? Qt::TabFocus : Qt::NoFocus);
    updateGeometry();
    update();
}

PosEmptyState::Form PosEmptyState::formFor(const QSize &space, bool forceCompact)
{
    // Height is tested first, so a forced compact placeholder 150 high is still tiny. A space of
    // 400 × 200 gives compact, and 400 × 300 gives full unless compact is forced.
    if (space.height() < 160)
        return Form::tiny;
    if (forceCompact || space.height() < 220 || space.width() < 260)
        return Form::compact;
    return Form::full;
}

PosEmptyState::Form PosEmptyState::form() const
{
    return formFor(size(), m_compact);
}

PosEmptyState::Layout PosEmptyState::currentLayout() const
{
    return layoutFor(size());
}

// Measures the column at its natural size first and then finds the scale that fits it into the
// space. Works for sizes other than the widget's own, which sizeHint() relies on.
PosEmptyState::Layout PosEmptyState::layoutFor(const QSize &space) const
{
    Layout layout;
    layout.form = formFor(space, m_compact);
    const FormMetrics m = metricsOf(layout.form);
    layout.circle = m.circle;
    layout.icon = m.icon;
    layout.message = m.messageLines > 0 && !m_message.isEmpty();
    layout.messageLines = m.messageLines;
    layout.button = layout.form == Form::full && !m_actionLabel.isEmpty() && m_onAction.isSet();

    const bool unbounded = space.width() >= QWIDGETSIZE_MAX;
    const qreal boxWidth = layout.form == Form::full ? qMin(space.width(), 420) : space.width();
    // The full column is 360 wide whatever the space, so a narrow space shrinks it. The other
    // forms take the width less 16, exactly their two paddings of 8, so there only a lack of
    // height shrinks the content.
    const qreal contentWidth = layout.form == Form::full ? 360
                               : unbounded               ? unboundedContentWidth
                                                         : qMax(0, space.width() - 16);

    // This sum must match the vertical steps in paintEvent(); otherwise the drawn button and
    // `buttonRect` would drift apart.
    qreal height = m.circle + m.gapUnderCircle + QFontMetricsF(titleFont(layout.form)).height();
    if (layout.message)
        height += m.messageGap
                  + PosTextPaint::wrappedHeight(
                      m_message, messageFont(), contentWidth, m.messageLines);
    QSizeF button;
    if (layout.button) {
        button = buttonSize(m_actionLabel);
        height += buttonGap + button.height();
    }

    // The box is centred in the space; the column is centred in the box's padded inside.
    const QRectF box((space.width() - boxWidth) / 2.0, 0, boxWidth, space.height());
    const QRectF inside = box.adjusted(m.padding, m.padding, -m.padding, -m.padding);
    layout.scale = 1;
    // The test avoids dividing by zero when the space is 16 wide or less. In the full form a width
    // of 300 leaves 252 inside the padding, and 252 / 360 gives a scale of 0.7. When the padding
    // exceeds the space the inside turns negative, and the bound makes the scale 0.
    if (contentWidth > 0 && height > 0)
        layout.scale
            = qBound<qreal>(0, qMin(inside.width() / contentWidth, inside.height() / height), 1);
    const QSizeF scaled(contentWidth * layout.scale, height * layout.scale);
    // The position comes from the scaled size but the stored size is unscaled, because
    // paintEvent() moves to this corner and then applies the scale itself.
    layout.content = QRectF(inside.center() - QPointF(scaled.width(), scaled.height()) / 2,
                            QSizeF(contentWidth, height));
    if (layout.button) {
        // The button sits at the bottom of the unscaled column; its offset and size are then
        // scaled to give widget coordinates that mouse positions can be tested against.
        const QRectF local((contentWidth - button.width()) / 2,
                           height - button.height(),
                           button.width(),
                           button.height());
        layout.buttonRect = QRectF(layout.content.topLeft() + local.topLeft() * layout.scale,
                                   local.size() * layout.scale);
    }
    return layout;
}

bool PosEmptyState::buttonShown() const
{
    return currentLayout().button;
}

qreal PosEmptyState::contentOpacity() const
{
    if (m_fade->state() == QAbstractAnimation::Running)
        return m_fade->currentValue().toReal();
    // Before the first show the content is transparent; once the fade has ended it stays opaque.
    return m_faded ? 1.0 : 0.0;
}

QSize PosEmptyState::sizeHint() const
{
    // The large height rules out the height limits, so the full form is measured unless compact is
    // forced. The 48 added below is the full form's padding of 24, above and below.
    const Layout full = layoutFor(QSize(420, 4096));
    return QSize(420, int(std::ceil(full.content.height())) + 48);
}

QSize PosEmptyState::minimumSizeHint() const
{
    // Equals the tiny form's circle of 36 plus its padding of 8 on both sides; the scale takes
    // care of the title that does not fit.
    return QSize(52, 52);
}

void PosEmptyState::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_faded)
        return;
    // Once per placeholder: new texts later do not fade again.
    m_faded = true;
    m_fade->start();
}

void PosEmptyState::paintEvent(QPaintEvent *)
{
    const Layout layout = currentLayout();
    const FormMetrics m = metricsOf(layout.form);
    const qreal width = layout.content.width();
    const Qt::LayoutDirection direction = layoutDirection();
    const PosColors &colors = PosTheme::colors();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(contentOpacity());
    // From here on everything is drawn in the column's unscaled coordinates, with its top left
    // corner at the origin.
    painter.translate(layout.content.topLeft());
    painter.scale(layout.scale, layout.scale);

    // The icon circle, tinted from left to right.
    const QRectF circle((width - layout.circle) / 2.0, 0, layout.circle, layout.circle);
    QLinearGradient tint(circle.topLeft(), circle.topRight());
    tint.setColorAt(0, PosTheme::withOpacity(m_color, 0.18));
    tint.setColorAt(1, PosTheme::withOpacity(m_color, 0.05));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(circle);
    // The pixmap is requested at the density it will have on screen: a ratio of 2 at scale 0.7
    // gives 1.4. Below 1 it is held at 1, and drawing shrinks it.
    const qreal dpr = devicePixelRatioF() * layout.scale;
    const QPixmap icon = PosIcons::pixmap(m_iconName, m_color, layout.icon, qMax<qreal>(1, dpr));
    painter.drawPixmap(QRectF(circle.center() - QPointF(layout.icon, layout.icon) / 2.0,
                              QSizeF(layout.icon, layout.icon)),
                       icon,
                       QRectF(icon.rect()));

    qreal y = circle.bottom() + m.gapUnderCircle;
    const QFont title = titleFont(layout.form);
    const qreal titleHeight = QFontMetricsF(title).height();
    painter.setPen(colors.ink);
    PosTextPaint::paintElidedLine(
        &painter, QRectF(0, y, width, titleHeight), m_title, title, Qt::AlignHCenter, direction);
    y += titleHeight;

    if (layout.message) {
        y += m.messageGap;
        // Measured with the same font, width and line limit as in layoutFor(), so the button below
        // lands where the layout placed it.
        const qreal messageHeight
            = PosTextPaint::wrappedHeight(m_message, messageFont(), width, layout.messageLines);
        painter.setPen(colors.muted);
        PosTextPaint::paintWrapped(&painter,
                                   QRectF(0, y, width, messageHeight),
                                   m_message,
                                   messageFont(),
                                   layout.messageLines,
                                   Qt::AlignHCenter,
                                   direction);
        y += messageHeight;
    }

    if (layout.button) {
        const QSizeF size = buttonSize(m_actionLabel);
        const QRectF button(
            (width - size.width()) / 2.0, y + buttonGap, size.width(), size.height());
        QPainterPath shape;
        shape.addRoundedRect(button, 14, 14);
        painter.fillPath(shape, colors.accent);
        // Pressed and focused share the stronger veil, and both take precedence over hover.
        const qreal veil = m_pressed ? 0.10 : hasFocus() ? 0.10 : m_hovered ? 0.08 : 0;
        if (veil > 0)
            painter.fillPath(shape, PosTheme::withOpacity(colors.onBrand, veil));
        // Icon first in reading order: on the right in right-to-left layouts.
        const QRectF inner = button.adjusted(buttonPaddingX, 0, -buttonPaddingX, 0);
        QRectF iconRect(
            inner.left(), button.center().y() - buttonIcon / 2.0, buttonIcon, buttonIcon);
        QRectF labelRect(inner.left() + buttonIcon + buttonIconGap,
                         button.top(),
                         inner.width() - buttonIcon - buttonIconGap,
                         button.height());
        // For a button from 0 to 160 the inside runs from 18 to 142. Left to right, the icon takes
        // 18 to 36 and the label 44 to 142; mirrored, the icon takes 124 to 142 and the label 18
        // to 116.
        if (direction == Qt::RightToLeft) {
            iconRect.moveRight(inner.right());
            labelRect.moveRight(inner.right() - buttonIcon - buttonIconGap);
        }
        const QPixmap glyph
            = PosIcons::pixmap(m_actionIcon, colors.onBrand, buttonIcon, qMax<qreal>(1, dpr));
        painter.drawPixmap(iconRect, glyph, QRectF(glyph.rect()));
        painter.setPen(colors.onBrand);
        painter.setFont(buttonFont());
        painter.drawText(labelRect, Qt::AlignCenter | Qt::TextSingleLine, m_actionLabel);
    }
}

void PosEmptyState::setHovered(bool hovered)
{
    // Moves arrive continuously, so the cursor and the painting are touched only when the state
    // flips.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void PosEmptyState::mouseMoveEvent(QMouseEvent *event)
{
    const Layout layout = currentLayout();
    setHovered(layout.button && layout.buttonRect.contains(event->position()));
    QWidget::mouseMoveEvent(event);
}

void PosEmptyState::mousePressEvent(QMouseEvent *event)
{
    const Layout layout = currentLayout();
    if (event->button() == Qt::LeftButton && layout.button
        && layout.buttonRect.contains(event->position())) {
        // Only arms the button; the action waits for the release, so dragging off before letting
        // go cancels it.
        m_pressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PosEmptyState::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The pressed state is cleared wherever the release lands, and before the action runs, so the
    // owner's code does not meet a button still held down.
    m_pressed = false;
    update();
    // The layout is computed afresh, since the size or texts may have changed since the press.
    const Layout layout = currentLayout();
    if (layout.button && layout.buttonRect.contains(event->position()))
        m_onAction.trigger();
}

void PosEmptyState::leaveEvent(QEvent *event)
{
    // No further move event comes once the pointer is outside, so the hover state has to be
    // dropped here.
    setHovered(false);
    QWidget::leaveEvent(event);
}

void PosEmptyState::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Focus can rest on a placeholder whose form has no button; the keys then go on to the base
    // class instead of running an action the user cannot see.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && buttonShown()) {
        m_onAction.trigger();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PosEmptyState::changeEvent(QEvent *event)
{
    // The text direction and the side of the button's icon are read while painting, so a repaint
    // is all that is needed.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}
