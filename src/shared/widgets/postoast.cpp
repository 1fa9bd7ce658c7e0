/*
 * Lays out and paints one message bar whose height depends on its width. messageRect() fixes the
 * text column, heightForWidth() measures the wrapped text in it, and painting and the action
 * button centre themselves on the height the bar really has. Positions are worked out left to
 * right and mirrored last for right-to-left layouts. The message is cut before it is stored, so
 * measuring and painting share one text.
 */
#include "shared/widgets/postoast.h"

#include "core/theme/postheme.h"

#include "core/theme/posicons.h"
#include "shared/widgets/posiconnames.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postextpaint.h"
#include "shared/widgets/postextstyles.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

namespace {

constexpr int paddingStart = 16;
constexpr int paddingEnd = 16;
constexpr int paddingEndWithAction = 8;
constexpr int paddingVertical = 14;
constexpr int iconSize = 24;
constexpr int iconGap = 10;
constexpr int actionGap = 8;
constexpr qreal radius = 14;

QFont messageFont()
{
    return PosTextStyles::body(700);
}

} // namespace

PosToast::PosToast(PosToastKind kind,
                   const QString &message,
                   const QString &actionLabel,
                   QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_message(capped(message))
    , m_actionLabel(actionLabel)
{
    setAccessibleName(m_message);
    if (!actionLabel.isEmpty()) {
        // Owned by the bar as its child; without a label m_action stays null, which is what the
        // layout code tests.
        m_action = new PosTextButton(actionLabel, PosTheme::colors().onBrand, this);
        m_action->setObjectName(QStringLiteral("actionButton"));
        connect(m_action, &QAbstractButton::clicked, this, &PosToast::actionTriggered);
    }
}

QString PosToast::capped(const QString &message)
{
    if (message.size() <= maxMessageChars)
        return message;
    qsizetype cut = maxMessageChars;
    // Never between the two halves of a character outside the basic plane.
    if (message.at(cut - 1).isHighSurrogate())
        --cut;
    // At most 301 characters: 300 kept plus the ellipsis. Trimming sets the ellipsis against the
    // last word when the cut lands after a space.
    return message.left(cut).trimmed() + QChar(0x2026);
}

QColor PosToast::colorOf(PosToastKind kind)
{
    switch (kind) {
    case PosToastKind::success:
        return PosTheme::colors().brand;
    // Warning and error share a colour, so only the icon tells them apart.
    case PosToastKind::warning:
    case PosToastKind::error:
        return PosTheme::colors().accent;
    case PosToastKind::info:
        break;
    }
    return PosTheme::colors().secondary;
}

QString PosToast::iconOf(PosToastKind kind)
{
    switch (kind) {
    case PosToastKind::success:
        return QString::fromLatin1(PosIconNames::toastSuccess);
    case PosToastKind::warning:
        return QString::fromLatin1(PosIconNames::toastWarning);
    case PosToastKind::error:
        return QString::fromLatin1(PosIconNames::toastError);
    case PosToastKind::info:
        break;
    }
    return QString::fromLatin1(PosIconNames::toastInfo);
}

// The height is left 0 for callers to fill in. At width 480 without an action the text starts at
// 16 + 24 + 10 = 50 and is 480 - 50 - 16 = 414 wide; a very narrow bar gives 0, not a negative
// width.
QRectF PosToast::messageRect(int width) const
{
    // In absolute left-to-right terms; mirrored when painting right to left.
    const int end
        = m_action ? paddingEndWithAction + m_action->sizeHint().width() + actionGap : paddingEnd;
    const qreal left = paddingStart + iconSize + iconGap;
    return QRectF(left, paddingVertical, qMax<qreal>(0, width - left - end), 0);
}

int PosToast::heightForWidth(int width) const
{
    const QRectF text = messageRect(width);
    const qreal lines = PosTextPaint::wrappedHeight(m_message, messageFont(), text.width());
    // The icon sets the floor: text lower than 24 still gives 24 + 2 * 14 = 52.
    qreal height = qMax<qreal>(lines, iconSize) + 2 * paddingVertical;
    if (m_action)
        height = qMax<qreal>(height, m_action->sizeHint().height() + 8);
    return int(std::ceil(height));
}

QSize PosToast::sizeHint() const
{
    return QSize(480, heightForWidth(480));
}

void PosToast::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_action)
        return;
    const QSize size = m_action->sizeHint();
    QRect area(width() - paddingEndWithAction - size.width(),
               (height() - size.height()) / 2,
               size.width(),
               size.height());
    if (layoutDirection() == Qt::RightToLeft)
        area.moveLeft(paddingEndWithAction);
    m_action->setGeometry(area);
}

// Has to match the text placement in paintEvent(), since replaceMessage() repaints only this area
// and a mismatch would leave old glyphs behind.
QRectF PosToast::paintedMessageRect() const
{
    QRectF text = messageRect(width());
    const qreal textHeight = PosTextPaint::wrappedHeight(m_message, messageFont(), text.width());
    text.setHeight(textHeight);
    text.moveTop((height() - textHeight) / 2.0);
    if (layoutDirection() == Qt::RightToLeft)
        text.moveLeft(width() - text.right());
    return text;
}

bool PosToast::replaceMessage(const QString &message)
{
    if (m_action || heightForWidth(width()) != height())
        return false;
    const QString text = capped(message);
    if (text == m_message)
        return true;
    // Measured while the old text is still set; the update covers both areas, so a shorter message
    // leaves no tail of the longer one.
    const QRectF before = paintedMessageRect();
    // heightForWidth() reads m_message, so the new text must be in place to be measured; if the
    // height differs, the old text goes back.
    const QString shown = std::exchange(m_message, text);
    if (heightForWidth(width()) != height()) {
        m_message = shown;
        return false;
    }
    setAccessibleName(m_message);
    // The glyphs' ink may reach a little past the line box.
    update((before | paintedMessageRect()).toAlignedRect().adjusted(-2, -2, 2, 2));
    return true;
}

void PosToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, colorOf(m_kind));

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Mirrors a rectangle across the bar: at width 480 the icon at 16 to 40 moves to 440 to 464.
    auto visual = [&](QRectF r) {
        if (rtl)
            r.moveLeft(width() - r.right());
        return r;
    };
    QRectF text = messageRect(width());
    const qreal textHeight = PosTextPaint::wrappedHeight(m_message, messageFont(), text.width());
    text.setHeight(textHeight);
    text.moveTop((height() - textHeight) / 2.0);
    const QRectF icon(paddingStart, (height() - iconSize) / 2.0, iconSize, iconSize);
    painter.drawPixmap(
        visual(icon).topLeft(),
        PosIcons::pixmap(
            iconOf(m_kind), PosTheme::colors().onBrand, iconSize, devicePixelRatioF()));
    painter.setPen(PosTheme::colors().onBrand);
    PosTextPaint::paintWrapped(
        &painter, visual(text), m_message, messageFont(), 0, Qt::AlignLeading, layoutDirection());
}
