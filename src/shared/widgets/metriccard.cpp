/*
 * Paints a tile with an icon, a title, a value and an optional subtitle, and animates its scale,
 * shadow and tints under the pointer. setHovered() is the one way into the hover state: it flips
 * m_hovered and sends three progress animations toward 0 or 1, whose ticks update the effect or
 * ask for a repaint. paintEvent() reads the progress back through progressOf() and paints directly
 * or from a cached pixmap. Scale, shadow and entrance share one PosElevationEffect, since a widget
 * holds a single graphics effect.
 */
#include "shared/widgets/metriccard.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/poscurves.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posiconnames.h"
#include "shared/widgets/posshadowpainter.h"
#include "shared/widgets/posstagger.h"
#include "shared/widgets/postextpaint.h"
#include "shared/widgets/postextstyles.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Sizes in logical pixels, shared by the size hints, widthFor() and paintFace(), so that the space
// asked for matches what is drawn.
constexpr qreal radius = 18;
constexpr int cardMinimumHeight = 118;
constexpr int padding = 16;
constexpr int iconBox = 52;
constexpr int iconBoxRadius = 14;
constexpr int iconSize = 26;
constexpr int iconGap = 14;

// The animation belongs to `parent` and is returned stopped; drive() sets new ends before each
// run.
QVariantAnimation *makeProgress(QObject *parent, int ms, const QEasingCurve &curve)
{
    auto *animation = new QVariantAnimation(parent);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    return animation;
}

// Only a running animation is asked for its value. Once it is stopped, the hover flag alone
// decides, so a card that was never hovered reads 0 although no animation has run yet.
qreal progressOf(const QVariantAnimation *animation, bool hovered)
{
    if (animation->state() == QAbstractAnimation::Running)
        return animation->currentValue().toReal();
    return hovered ? 1.0 : 0.0;
}

// Runs `animation` toward the hovered (1) or resting (0) end from where it stands.
void drive(QVariantAnimation *animation, bool hovered)
{
    // The caller has already flipped the state, so !hovered is the end the card rests at when
    // nothing runs. This has to be read before stop(), after which progressOf() would give that
    // end instead of the value reached. Reversed at 0.4, the card goes from 0.4 to 0, and takes
    // the full duration for it.
    const qreal from = progressOf(animation, !hovered);
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(hovered ? 1.0 : 0.0);
    animation->start();
}

qreal lerp(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

// Blends each channel on its own, alpha included: t = 0 gives `a`, t = 1 gives `b`.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF(), t)),
                            float(lerp(a.greenF(), b.greenF(), t)),
                            float(lerp(a.blueF(), b.blueF(), t)),
                            float(lerp(a.alphaF(), b.alphaF(), t)));
}

QFont labelFont()
{
    return PosTextStyles::smallBody();
}

QFont valueFont()
{
    return PosTextStyles::largeTitle(900);
}

} // namespace

MetricCard::MetricCard(QWidget *parent)
    : QWidget(parent)
    , m_iconName(QString::fromLatin1(PosIconNames::toastInfo))
    , m_color(PosTheme::colors().brand)
    , m_effect(new PosElevationEffect(this))
    , m_scale(makeProgress(this, 140, PosCurves::easeOut()))
    , m_card(makeProgress(this, 180, QEasingCurve(QEasingCurve::Linear)))
    , m_text(makeProgress(this, 160, QEasingCurve(QEasingCurve::Linear)))
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_effect->setRadius(radius);
    setGraphicsEffect(m_effect);
    // Pairs with PosStagger::run() in showEvent(), which must be given the same offset.
    PosStagger::prepare(m_effect, PosStagger::defaultOffset);
    connect(m_scale, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_effect->setScale(lerp(1.0, hoverScale, value.toReal()));
    });
    // The shadow lives in the effect and the tints in paintFace(), but both follow m_card, so each
    // tick has to refresh both.
    connect(m_card, &QVariantAnimation::valueChanged, this, [this] {
        refreshShadow();
        update();
    });
    connect(m_text, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

MetricCard::MetricCard(const QString &title,
                       const QString &value,
                       const QString &iconName,
                       const QColor &color,
                       int index,
                       QWidget *parent)
    : MetricCard(parent)
{
    // Set directly, as the card is not shown yet. The new colour needs no refreshShadow() either,
    // because the shadow's opacity is 0 at rest.
    m_title = title;
    m_value = value;
    m_iconName = iconName;
    m_color = color;
    m_index = index;
}

void MetricCard::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void MetricCard::setValue(const QString &value)
{
    m_value = value;
    update();
}

void MetricCard::setSubtitle(const QString &subtitle)
{
    m_subtitle = subtitle;
    // The subtitle adds a line to contentHeight(), so the layout must ask for the size again.
    // Title and value are elided into the width they get and do not change the hints.
    updateGeometry();
    update();
}

void MetricCard::setIconName(const QString &iconName)
{
    m_iconName = iconName;
    update();
}

void MetricCard::setColor(const QColor &color)
{
    m_color = color;
    refreshShadow();
    update();
}

void MetricCard::setOnTap(const QObject *context, std::function<void()> onTap)
{
    m_onTap = PosAction(context, std::move(onTap));
    // Without an action the card offers neither the hand cursor nor a stop for the Tab key.
    const bool tappable = m_onTap.isSet();
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // TabFocus leaves out focus by click, so a tap with the mouse does not move the keyboard
    // focus.
    setFocusPolicy(tappable ? Qt::TabFocus : Qt::NoFocus);
}

qreal MetricCard::currentScale() const
{
    return m_effect->scale();
}

// Adds up the same parts as the column in paintFace(): 4 between title and value, 2 above the
// subtitle. A change to one must be made in the other. The icon box sets the floor of 52.
qreal MetricCard::contentHeight() const
{
    qreal column = QFontMetricsF(labelFont()).height() + 4 + QFontMetricsF(valueFont()).height();
    if (!m_subtitle.isEmpty())
        column += 2 + QFontMetricsF(labelFont()).height();
    return qMax<qreal>(iconBox, column);
}

// The card width at which `value` fits without being elided. A value 80 wide gives 80 + 32 + 52 +
// 14 + 4 = 182, of which paintFace() has 84 left for the text; the 4 is slack.
int MetricCard::widthFor(const QString &value)
{
    return int(std::ceil(QFontMetricsF(valueFont()).horizontalAdvance(value))) + 2 * padding
           + iconBox + iconGap + 4;
}

QSize MetricCard::sizeHint() const
{
    // Content up to 86 high keeps the minimum, since 86 + 32 = 118; only taller content makes the
    // card grow.
    const int height = qMax(cardMinimumHeight, int(std::ceil(contentHeight())) + 2 * padding);
    return QSize(260, height);
}

QSize MetricCard::minimumSizeHint() const
{
    // Leaves 60 for the texts, which makes 158 in all; longer texts are elided there.
    return QSize(2 * padding + iconBox + iconGap + 60, sizeHint().height());
}

void MetricCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The entrance runs at the first show only; hiding the card and showing it again does not
    // replay it.
    if (m_entered)
        return;
    m_entered = true;
    PosStagger::run(m_effect, m_index, PosStagger::defaultOffset);
}

void MetricCard::refreshShadow()
{
    // Both the height and the opacity of the shadow grow with the progress: halfway they are 1.5
    // and 0.125, at rest both are 0.
    const qreal t = progressOf(m_card, m_hovered);
    m_effect->setShadow(
        PosShadowPainter::elevation(3 * t, PosTheme::withOpacity(m_color, 0.25 * t)));
}

void MetricCard::setHovered(bool hovered)
{
    // A repeated call with the same state would otherwise start the animations again from the
    // wrong end, because drive() assumes that the state has just flipped.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    drive(m_scale, hovered);
    drive(m_card, hovered);
    drive(m_text, hovered);
}

void MetricCard::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void MetricCard::leaveEvent(QEvent *event)
{
    setHovered(false);
    // A press does not outlive the pointer's stay on the card.
    m_pressed = false;
    QWidget::leaveEvent(event);
}

void MetricCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isTappable()) {
        m_pressed = true;
        // An accepted press stays with the card and is not passed to the parent.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MetricCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        // The card keeps the mouse while the button is held, so the release can come from outside
        // it. Dragging off the card before letting go thus cancels the tap.
        if (rect().contains(event->position().toPoint()))
            m_onTap.trigger();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MetricCard::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Return is the main key, Enter the one on the keypad.
    if (isTappable() && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        m_onTap.trigger();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MetricCard::paintEvent(QPaintEvent *)
{
    const qreal card = progressOf(m_card, m_hovered);
    const qreal text = progressOf(m_text, m_hovered);
    QPainter painter(this);
    // A tile at rest shows the same face paint after paint (a section shown again, a
    // scroll): its paths, gradient and shaped texts are drawn once into a pixmap. While its
    // tints move, it is painted directly.
    const bool moving = m_card->state() == QAbstractAnimation::Running
                        || m_text->state() == QAbstractAnimation::Running;
    if (moving) {
        // Each tick changes the tints, so the stored face would be out of date; it is drawn anew
        // once both animations rest.
        m_face = QPixmap();
        paintFace(&painter, card, text);
        return;
    }
    const PosColors &colors = PosTheme::colors();
    // Holds every value that paintFace() draws from. Anything new it reads must be added here, or
    // a resting tile keeps showing its old face.
    FaceKey key{size(),
                devicePixelRatioF(),
                colors.card.rgba(),
                colors.ink.rgba(),
                m_color.rgba(),
                card,
                text,
                m_title,
                m_value,
                m_subtitle,
                m_iconName,
                labelFont(),
                valueFont(),
                layoutDirection()};
    if (m_face.isNull() || !(key == m_faceKey)) {
        // Sized in device pixels: 260 by 118 at a ratio of 1.5 makes 390 by 177. Setting the ratio
        // on the pixmap lets paintFace() go on working in logical units.
        m_face = QPixmap((QSizeF(size()) * key.dpr).toSize());
        m_face.setDevicePixelRatio(key.dpr);
        // A new pixmap has undefined content, and the corners outside the rounded card are never
        // painted over.
        m_face.fill(Qt::transparent);
        QPainter facePainter(&m_face);
        paintFace(&facePainter, card, text);
        m_faceKey = std::move(key);
    }
    painter.drawPixmap(0, 0, m_face);
}

void MetricCard::paintFace(QPainter *painterPointer, qreal card, qreal text) const
{
    const PosColors &colors = PosTheme::colors();
    const Qt::LayoutDirection direction = layoutDirection();
    QPainter &painter = *painterPointer;
    painter.setRenderHint(QPainter::Antialiasing);

    // The card: its colour, a tint from the top right fading out to the bottom left, a
    // coloured border that thickens under the pointer.
    const qreal borderWidth = lerp(1.0, 1.4, card);
    // The pen is centred on the path, so the path is inset by half its width to keep the border
    // inside the widget. The radius shrinks along with it: at 1.4 the path has 17.3 and the
    // border's outer edge is 18 again.
    const QRectF box = QRectF(rect()).adjusted(
        borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius - borderWidth / 2, radius - borderWidth / 2);
    painter.fillPath(shape, colors.card);
    QLinearGradient tint(box.topRight(), box.bottomLeft());
    tint.setColorAt(0, PosTheme::withOpacity(m_color, lerp(0.04, 0.10, card)));
    tint.setColorAt(1, PosTheme::withOpacity(m_color, 0));
    painter.fillPath(shape, tint);
    painter.setPen(QPen(PosTheme::withOpacity(m_color, lerp(0.18, 0.45, card)), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);

    // The row: icon box at the start, then the texts.
    const QRectF inner = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    // Both rectangles are placed for left-to-right first and then moved to the mirrored side
    // below; their sizes stay the same.
    QRectF iconRect(inner.left(), inner.center().y() - iconBox / 2.0, iconBox, iconBox);
    QRectF textRect(inner.left() + iconBox + iconGap,
                    inner.top(),
                    inner.width() - iconBox - iconGap,
                    inner.height());
    if (direction == Qt::RightToLeft) {
        iconRect.moveRight(inner.right());
        textRect.moveRight(inner.right() - iconBox - iconGap);
    }
    QPainterPath iconShape;
    iconShape.addRoundedRect(iconRect, iconBoxRadius, iconBoxRadius);
    painter.fillPath(iconShape, PosTheme::withOpacity(m_color, lerp(0.12, 0.20, card)));
    // The card's colour as it reads on the card: 3 : 1 for the icon, 4.5 : 1 for its texts.
    const QColor iconColor = PosTheme::readableOn(m_color, colors.card, 3.0);
    const QColor textColor = PosTheme::readableOn(m_color, colors.card);
    const QPixmap glyph
        = PosIcons::pixmap(m_iconName, iconColor, iconSize, devicePixelRatioF() * 1.05);
    // The whole pixmap is fitted into the 26 by 26 target, so its own pixel size has no effect on
    // the layout.
    painter.drawPixmap(
        QRectF(iconRect.center() - QPointF(iconSize, iconSize) / 2.0, QSizeF(iconSize, iconSize)),
        glyph,
        QRectF(glyph.rect()));

    const qreal titleHeight = QFontMetricsF(labelFont()).height();
    const qreal valueHeight = QFontMetricsF(valueFont()).height();
    const qreal columnHeight
        = titleHeight + 4 + valueHeight + (m_subtitle.isEmpty() ? 0 : 2 + titleHeight);
    // Centres the column as a whole, so title and value move up when a subtitle is added.
    qreal y = textRect.center().y() - columnHeight / 2;
    painter.setPen(colors.ink);
    PosTextPaint::paintElidedLine(&painter,
                                  QRectF(textRect.left(), y, textRect.width(), titleHeight),
                                  m_title,
                                  labelFont(),
                                  Qt::AlignLeading,
                                  direction);
    y += titleHeight + 4;
    // The value turns from ink to the card's readable colour with m_text's progress, while the
    // title stays ink and the subtitle has that colour from the start.
    painter.setPen(mix(colors.ink, textColor, text));
    PosTextPaint::paintElidedLine(&painter,
                                  QRectF(textRect.left(), y, textRect.width(), valueHeight),
                                  m_value,
                                  valueFont(),
                                  Qt::AlignLeading,
                                  direction);
    y += valueHeight;
    if (!m_subtitle.isEmpty()) {
        y += 2;
        painter.setPen(textColor);
        PosTextPaint::paintElidedLine(&painter,
                                      QRectF(textRect.left(), y, textRect.width(), titleHeight),
                                      m_subtitle,
                                      labelFont(),
                                      Qt::AlignLeading,
                                      direction);
    }
}
