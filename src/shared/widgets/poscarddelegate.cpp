/*
 * Lays out and paints the cards of an item view and turns mouse presses into card or action
 * clicks. A builder makes a PosCard from a row's JSON, buildLayout() places its parts, and
 * layoutFor() keeps the result for sizing, painting and hit tests alike, so all three agree.
 * Layouts are in left-to-right card coordinates; they are mirrored only when painted or hit
 * tested. Hover arrives through an event filter on the viewport, clicks through editorEvent(), and
 * both only record state that paint() reads. Whatever changes a card without changing its row or
 * width needs a call to invalidate().
 */
#include "shared/widgets/poscarddelegate.h"

#include "core/theme/posicons.h"
#include "shared/widgets/posboxpatch.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextstyles.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int dotSide = 8;
constexpr int chevronSide = 20;
constexpr int actionHeight = 34;
constexpr int actionIconSide = 20;

QFont actionFont()
{
    return PosTextStyles::label(800);
}

// Wrapping is off because wrapped() has already split the text into single lines.
QTextOption textOption(Qt::LayoutDirection direction)
{
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

// Plain text keeps any markup characters in the data visible as typed. Preparing with the font
// makes size() usable during layout; painting has to set the same font, which is why each Line
// carries its own.
QStaticText staticText(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    QStaticText result(text);
    result.setTextFormat(Qt::PlainText);
    result.setTextOption(textOption(direction));
    result.setPerformanceHint(QStaticText::AggressiveCaching);
    result.prepare(QTransform(), font);
    return result;
}

// The lines of `text` wrapped to `width`, at most `maxLines`, the last one cut with an
// ellipsis when text is left over.
QStringList wrapped(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const QFontMetricsF metrics(font);
    // One allowed line, or a text that already fits, needs no text layout; eliding leaves a
    // fitting text as it is.
    if (maxLines <= 1 || metrics.horizontalAdvance(text) <= width)
        return {metrics.elidedText(text, Qt::ElideRight, width)};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes all that remains and elides it. With maxLines 2 the first
        // pass finds an empty list and adds a plain line; the second finds one line, adds the rest
        // of the text cut to the width, and stops.
        if (lines.size() == maxLines - 1) {
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // The space at which a line breaks belongs to that line, so it is trimmed off.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

// Tracking makes the viewport report moves with no button held, which the hover over an action
// depends on; the filter is where those moves are read.
PosCardDelegate::PosCardDelegate(QAbstractItemView *view, Builder builder)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_builder(std::move(builder))
{
    m_view->setMouseTracking(true);
    m_view->viewport()->setAttribute(Qt::WA_Hover);
    m_view->viewport()->installEventFilter(this);
}

void PosCardDelegate::setMargins(const QMargins &margins)
{
    m_margins = margins;
    invalidate();
}

// Drops every layout, since a cached one is checked only against its row and width and would not
// notice new margins or a builder that now answers differently.
void PosCardDelegate::invalidate()
{
    m_layouts.clear();
    // Heights may have changed: the view asks the sizes again.
    emit sizeHintChanged({});
    m_view->viewport()->update();
}

int PosCardDelegate::rowWidth() const
{
    return std::max(0, m_view->viewport()->width() - m_margins.left() - m_margins.right());
}

// A cached layout counts only while both the width and the row's data are unchanged; otherwise it
// is built again under the same key. The reference points into the cache, so it must not be kept
// across another call, which may insert or clear.
const PosCardDelegate::Layout &PosCardDelegate::layoutFor(const QModelIndex &index, int width) const
{
    const QString key = index.data(PosRowModel::KeyRole).toString();
    const QJsonObject row = index.data(PosRowModel::RowRole).toJsonObject();
    auto found = m_layouts.find(key);
    if (found != m_layouts.end() && found->width == width && found->row == row)
        return *found;
    // Rows that left the model leave their layouts behind; start over before it grows.
    if (m_layouts.size() > 2 * index.model()->rowCount() + 64)
        m_layouts.clear();
    return *m_layouts.insert(key, buildLayout(row, width));
}

// Works in two passes. The first measures every column, from which the card's height follows; the
// second moves the parts to their final heights, which can't be known earlier. All positions count
// from the card's own top left corner as if it ran left to right.
PosCardDelegate::Layout PosCardDelegate::buildLayout(const QJsonObject &row, int width) const
{
    Layout layout;
    layout.row = row;
    layout.width = width;
    layout.card = m_builder(row);
    const PosCard &card = layout.card;
    const Qt::LayoutDirection direction = m_view->layoutDirection();

    const int left = card.padding.left();
    const int right = width - card.padding.right();
    const int leadSide = card.badge > 0 ? card.badge : card.icon.isEmpty() ? 0 : card.iconSize;

    int trailing = 0;
    int trailingHeight = 0;
    if (!card.action.isEmpty()) {
        // A glyph action is a square of 34, which its rounding turns into a circle.
        int actionWidth = actionHeight;
        if (card.actionIcon.isEmpty()) {
            layout.actionText = staticText(card.action, actionFont(), direction);
            // Twelve px on each side of the label, but at least 64 in all: a label 50.2 wide gives
            // 51 + 24 = 75, one 30 wide gives 64 rather than 54.
            actionWidth = std::max(64, int(std::ceil(layout.actionText.size().width())) + 24);
        }
        // Only the size is settled here; the position waits for the card's height.
        layout.action = QRect(0, 0, actionWidth, actionHeight);
        if (card.actionPlace == PosCard::ActionPlace::trailing) {
            trailing = actionWidth;
            trailingHeight = actionHeight;
        }
    }
    const bool trailingAction
        = !card.action.isEmpty() && card.actionPlace == PosCard::ActionPlace::trailing;
    int trailingTextHeight = 0;
    qreal trailingTextWidth = 0;
    if (!card.trailingText.text.isEmpty()) {
        const QFontMetricsF metrics(card.trailingText.font);
        trailingTextWidth = std::ceil(metrics.horizontalAdvance(card.trailingText.text));
        trailingTextHeight = int(std::ceil(metrics.height()));
        // The text stands above the action, so widths compete while heights add up: a text of 80
        // by 20 over an action of 64 by 34 takes 80 by 20 + 4 + 34 = 58.
        trailing = std::max(trailing, int(trailingTextWidth));
        trailingHeight += trailingTextHeight + (trailingAction ? 4 : 0);
    }
    if (card.chevron) {
        trailing = std::max(trailing, chevronSide);
        trailingHeight = std::max(trailingHeight, chevronSide);
    }

    // The texts beside the action: a column as wide as its widest line, inward of it.
    qreal besideWidth = 0;
    qreal besideHeight = 0;
    for (const PosCard::Text &text : card.trailing) {
        if (text.text.isEmpty())
            continue;
        const QFontMetricsF metrics(text.font);
        besideWidth = std::max(besideWidth, metrics.horizontalAdvance(text.text));
        besideHeight += text.gapAbove + metrics.height();
    }
    const int trailingTexts = int(std::ceil(besideWidth));
    // Each column that exists also costs one spacing. With a width of 400, padding 16, spacing 14
    // and an action of 64, right is 384 and this is 384 - 78 = 306. A column of 50 beside the
    // action ends the texts at 306 - 64 = 242, and an icon of 28 starts them at 16 + 42 = 58.
    const int trailingEnd = right - (trailing > 0 ? trailing + card.spacing : 0);

    const int textLeft = left + (leadSide > 0 ? leadSide + card.spacing : 0);
    const int textRight = trailingEnd - (trailingTexts > 0 ? trailingTexts + card.spacing : 0);
    // The minimum of 20 keeps the width for eliding and wrapping positive on a very narrow card.
    const qreal textWidth = std::max(20, textRight - textLeft);

    qreal y = 0;
    auto addText = [&](const PosCard::Text &text, qreal lineWidth) {
        // An empty title still takes up its line, and so does an empty text allowed several lines;
        // other empty texts take no room, not even their gap.
        if (text.text.isEmpty() && text.maxLines <= 1 && &text != &card.title)
            return;
        y += text.gapAbove;
        const QFontMetricsF metrics(text.font);
        // A line step never falls below the font's own height. At 14 px and a factor of 1.5 the
        // step is 21; if the font is 17 high, the line is set 2 px lower to centre it in the step.
        // A font sized in points reports a pixel size of -1, so its own height wins.
        const qreal step = text.lineHeight > 0
                               ? std::max(metrics.height(), text.font.pixelSize() * text.lineHeight)
                               : metrics.height();
        const QStringList lines = wrapped(text.text, text.font, lineWidth, text.maxLines);
        for (const QString &line : lines) {
            Line shown{staticText(line, text.font, direction),
                       QPointF(textLeft, y + (step - metrics.height()) / 2),
                       text.color,
                       text.font};
            layout.lines.push_back(std::move(shown));
            y += step;
        }
    };
    // Room for the dot and 8 px before it, taken from the title alone; the other lines keep the
    // full width.
    const qreal titleWidth = textWidth - (card.dot.isValid() ? dotSide + 8 : 0);
    addText(card.title, titleWidth);
    // Taken before the other lines are added, because the dot is centred on the title only.
    const qreal titleHeight = y;
    for (const PosCard::Text &text : card.lines)
        addText(text, textWidth);
    if (!card.action.isEmpty() && card.actionPlace == PosCard::ActionPlace::underText) {
        y += 2;
        // A text action has 12 px beside its label, so starting it 12 px further out lines the
        // label up with the texts above, unless the minimum width has widened it.
        layout.action.moveTo(textLeft - 12, int(y));
        y += actionHeight;
    }

    const int textHeight = int(std::ceil(y));
    const int trailingBlock = int(std::ceil(besideHeight));
    // The tallest column decides the height: with texts of 40, a trailing part of 58 and padding
    // of 12 above and below, the card is 82 high, or minHeight if that is more.
    const int content = std::max({textHeight, leadSide, trailingHeight, trailingBlock});
    layout.height = std::max(card.minHeight, card.padding.top() + content + card.padding.bottom());

    // Texts centred in the card unless the icon sits on top; shift everything laid out so far.
    const int textTop = card.leadingOnTop ? card.padding.top() : (layout.height - textHeight) / 2;
    // Must run before the trailing texts join the same list, as those are added with their final
    // height in the card.
    for (Line &line : layout.lines)
        line.at.ry() += textTop;
    qreal trailingY = (layout.height - trailingBlock) / 2;
    for (const PosCard::Text &text : card.trailing) {
        if (text.text.isEmpty())
            continue;
        trailingY += text.gapAbove;
        const QFontMetricsF metrics(text.font);
        const QString shown = metrics.elidedText(text.text, Qt::ElideRight, besideWidth);
        Line line{staticText(shown, text.font, direction), QPointF(), text.color, text.font};
        // Placed by its own width from the shared end edge, so texts of different widths line up
        // at their ends.
        line.at = QPointF(trailingEnd - line.text.size().width(), trailingY);
        layout.lines.push_back(std::move(line));
        trailingY += metrics.height();
    }
    // This action was placed below the texts, so it moves down with them; a trailing one is
    // centred in the card, and placed anew below when a text stands over it.
    if (card.actionPlace == PosCard::ActionPlace::underText)
        layout.action.translate(0, textTop);
    else if (!card.action.isEmpty())
        layout.action.moveTo(right - layout.action.width(), (layout.height - actionHeight) / 2);
    if (trailingTextHeight > 0) {
        // The trailing text and the action under it, centred together.
        const int blockTop = (layout.height - trailingHeight) / 2;
        Line shown{staticText(card.trailingText.text, card.trailingText.font, direction),
                   QPointF(right - trailingTextWidth, blockTop),
                   card.trailingText.color,
                   card.trailingText.font};
        layout.lines.push_back(std::move(shown));
        if (trailingAction)
            layout.action.moveTo(right - layout.action.width(), blockTop + trailingTextHeight + 4);
    }
    if (leadSide > 0) {
        const int top = card.leadingOnTop ? card.padding.top() : (layout.height - leadSide) / 2;
        layout.leading = QRect(left, top, leadSide, leadSide);
    }
    if (card.dot.isValid()) {
        // Ends where the text column ends, in the strip the title was kept out of.
        layout.dot = QRect(
            textRight - dotSide, textTop + int(titleHeight - dotSide) / 2, dotSide, dotSide);
    }
    if (card.chevron)
        layout.chevron = QRect(
            right - chevronSide, (layout.height - chevronSide) / 2, chevronSide, chevronSide);
    return layout;
}

// The margins taken off for the layout are added back here, so the row spans the viewport and the
// space between cards belongs to the rows.
QSize PosCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int width = rowWidth();
    return QSize(width + m_margins.left() + m_margins.right(),
                 layoutFor(index, width).height + m_margins.top() + m_margins.bottom());
}

// Returns a copy, so the caller may keep it while the layout cache changes. An invalid index gives
// a default card, which is not clickable and has no action.
PosCard PosCardDelegate::card(const QModelIndex &index) const
{
    return index.isValid() ? layoutFor(index, rowWidth()).card : PosCard();
}

QRect PosCardDelegate::cardRect(const QModelIndex &index) const
{
    return index.isValid() ? m_view->visualRect(index).marginsRemoved(m_margins) : QRect();
}

// Moves a layout rectangle into the view, flipping it for right-to-left. In a card at x 100 and
// 300 wide, an icon of 28 at 16 lands at 100 + 300 - 16 - 28 = 356, so its right edge is again 16
// from the card's.
QRect PosCardDelegate::mirrored(const QRect &inCard, const QRect &card) const
{
    if (inCard.isNull())
        return {};
    if (m_view->layoutDirection() == Qt::RightToLeft)
        return QRect(card.left() + card.width() - inCard.left() - inCard.width(),
                     card.top() + inCard.top(),
                     inCard.width(),
                     inCard.height());
    return inCard.translated(card.topLeft());
}

// Empty for a card without an action, so a hit test against it fails with no further check.
QRect PosCardDelegate::actionRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const QRect card = cardRect(index);
    return mirrored(layoutFor(index, card.width()).action, card);
}

QPixmap PosCardDelegate::icon(const QString &name, const QColor &color, int size, qreal dpr) const
{
    // Everything that alters the pixels is in the key, so a theme switch or a screen with another
    // pixel ratio gets its own pixmap rather than a stale one.
    const QString key = name + QLatin1Char('|') + QString::number(color.rgba(), 16)
                        + QLatin1Char('|') + QString::number(size) + QLatin1Char('|')
                        + QString::number(dpr);
    auto found = m_icons.constFind(key);
    if (found != m_icons.constEnd())
        return *found;
    if (m_icons.size() > 256)
        m_icons.clear();
    return *m_icons.insert(key, PosIcons::pixmap(name, color, size, dpr));
}

void PosCardDelegate::paint(QPainter *painter,
                            const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const QRect box = option.rect.marginsRemoved(m_margins);
    // If the painted row has another width than the one used for its size, layoutFor() builds the
    // layout again for this width.
    const Layout &layout = layoutFor(index, box.width());
    const PosCard &card = layout.card;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool pressed = m_pressed == index;
    // The view's state tells only that the mouse is over the row; whether it is over the action
    // comes from the last setHover().
    const bool onAction = hovered && m_hovered == index && m_hoverOnAction;
    const qreal dpr = painter->device()->devicePixelRatioF();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The card
    PosTint fill = card.fill;
    // A press on the action leaves the card's own press tint off, so only the part that will react
    // shows it.
    if (card.clickable && pressed && !m_pressOnAction && card.pressFill.isValid())
        fill = card.pressFill;
    else if (card.clickable && hovered && card.hoverFill.isValid())
        fill = card.hoverFill;
    PosBoxPatch::paint(
        painter,
        box,
        {qreal(card.radius), fill.color(), card.border.isValid() ? card.border.color() : QColor()});
    // The card the keys act on shows it: Return opens what a tap would.
    if (card.clickable && (option.state & QStyle::State_HasFocus)) {
        painter->setPen(QPen(PosTheme::colors().brand, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), card.radius, card.radius);
    }
    if (card.divider && index.row() + 1 < index.model()->rowCount()) {
        painter->fillRect(QRect(box.left(), option.rect.bottom(), box.width(), 1),
                          PosTheme::withOpacity(PosTheme::colors().line, 0.5));
    }

    // Leading icon
    if (!layout.leading.isNull()) {
        const QRect lead = mirrored(layout.leading, box);
        const QColor iconColor = card.iconColor.color();
        if (card.badge > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(card.badgeFill.isValid() ? card.badgeFill.color()
                                                       : PosTheme::withOpacity(iconColor, 0.12));
            painter->drawEllipse(QRectF(lead));
        }
        if (!card.icon.isEmpty()) {
            const QPointF corner(lead.left() + (lead.width() - card.iconSize) / 2.0,
                                 lead.top() + (lead.height() - card.iconSize) / 2.0);
            painter->drawPixmap(corner, icon(card.icon, iconColor, card.iconSize, dpr));
        }
    }

    // Texts. A coloured text given in a hue meant for fills (the brand orange) takes its
    // nearest shade that reads on the card, so every line reaches 4.5 : 1.
    const QColor ground = fill.color().alpha() == 255 ? fill.color() : PosTheme::colors().card;
    const auto readable
        = [&ground](const QColor &ink) { return PosTheme::readableOn(ink, ground); };
    const bool rtl = m_view->layoutDirection() == Qt::RightToLeft;
    for (const Line &line : layout.lines) {
        // Mirrored by the line's real width: in a box at 0 and 400 wide, a line at 58 that is 100
        // wide starts at 400 - 58 - 100 = 242 and ends 58 from the right edge.
        const qreal width = line.text.size().width();
        const qreal x
            = rtl ? box.left() + box.width() - line.at.x() - width : box.left() + line.at.x();
        painter->setFont(line.font);
        painter->setPen(readable(line.color.color()));
        painter->drawStaticText(QPointF(x, box.top() + line.at.y()), line.text);
    }
    if (!layout.dot.isNull()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(card.dot.color());
        painter->drawEllipse(QRectF(mirrored(layout.dot, box)));
    }

    // Action: a text or glyph button, veiled under the mouse and while pressed.
    if (!card.action.isEmpty()) {
        const QRect action = mirrored(layout.action, box);
        const QColor color = card.actionEnabled
                                 ? card.actionColor.color()
                                 : PosTheme::withOpacity(PosTheme::colors().muted, 0.6);
        // Disabled comes first and gets no veil at all; a press outranks hover, so the deeper tint
        // holds while the button is down.
        const qreal veil = !card.actionEnabled          ? 0
                           : pressed && m_pressOnAction ? 0.16
                           : onAction                   ? 0.10
                                                        : 0;
        const qreal round = action.height() / 2.0;
        if (card.actionFilled) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawRoundedRect(QRectF(action), round, round);
            // On a filled button a veil in its own colour would not show, so the label's colour is
            // used.
            if (veil > 0) {
                painter->setBrush(PosTheme::withOpacity(PosTheme::colors().onBrand, veil));
                painter->drawRoundedRect(QRectF(action), round, round);
            }
        } else if (veil > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(PosTheme::withOpacity(color, veil));
            painter->drawRoundedRect(QRectF(action), round, round);
        }
        if (!card.actionIcon.isEmpty()) {
            const QPointF corner(action.left() + (action.width() - actionIconSide) / 2.0,
                                 action.top() + (action.height() - actionIconSide) / 2.0);
            painter->drawPixmap(corner, icon(card.actionIcon, color, actionIconSide, dpr));
        } else {
            painter->setFont(actionFont());
            painter->setPen(card.actionFilled ? PosTheme::colors().onBrand : readable(color));
            const QSizeF size = layout.actionText.size();
            painter->drawStaticText(QPointF(action.left() + (action.width() - size.width()) / 2,
                                            action.top() + (action.height() - size.height()) / 2),
                                    layout.actionText);
        }
    }
    if (card.chevron) {
        // Right-to-left moves the chevron to the other end and also needs the opposite glyph.
        const QRect chevron = mirrored(layout.chevron, box);
        painter->drawPixmap(chevron.topLeft(),
                            icon(QLatin1String(rtl ? "chevron_left" : "chevron_right"),
                                 PosTheme::colors().muted,
                                 chevronSide,
                                 dpr));
    }
    painter->restore();
}

// Repaints the row that was left as well as the one entered, and does nothing while the mouse
// moves within the same part of a row.
void PosCardDelegate::setHover(const QModelIndex &index, bool onAction)
{
    if (m_hovered == index && m_hoverOnAction == onAction)
        return;
    if (m_hovered.isValid())
        m_view->update(m_hovered);
    m_hovered = index;
    m_hoverOnAction = onAction;
    if (index.isValid())
        m_view->update(index);
    const bool hand = index.isValid() && (onAction || card(index).clickable);
    m_view->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool PosCardDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // A view being destroyed still sends its viewport a leave or two from its QWidget part,
    // when it is no item view any more: nothing of it may be called then.
    if (!qobject_cast<QAbstractItemView *>(static_cast<QObject *>(parent())))
        return false;
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            const QModelIndex index = m_view->indexAt(pos);
            const PosCard shown = card(index);
            // A disabled action doesn't count as hovered, so it shows neither the veil nor a hand
            // of its own.
            setHover(index,
                     index.isValid() && shown.actionEnabled && actionRect(index).contains(pos));
        } else if (event->type() == QEvent::Leave) {
            // An invalid index ends the hover, repaints the last row and brings back the arrow
            // cursor.
            setHover({}, false);
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

// A click takes a left press and a release on the same row. The press records the row and whether
// it hit the action; the release compares with that. Returning false leaves the event to the view.
bool PosCardDelegate::editorEvent(QEvent *event,
                                  QAbstractItemModel *,
                                  const QStyleOptionViewItem &,
                                  const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint pos = mouse->position().toPoint();
    const PosCard shown = card(index);
    const bool onAction
        = !shown.action.isEmpty() && shown.actionEnabled && actionRect(index).contains(pos);
    const bool onCard = cardRect(index).contains(pos);

    if (event->type() == QEvent::MouseButtonPress) {
        // A press that hits neither an enabled action nor a clickable card is not recorded, so its
        // release can't become a click.
        if (!onAction && !(shown.clickable && onCard))
            return false;
        m_pressed = index;
        m_pressOnAction = onAction;
        m_view->update(index);
        return true;
    }
    // Both are read before the reset below, which comes before the signals so that a slot finds no
    // press still pending.
    const bool wasPressed = m_pressed == index;
    const bool pressedAction = m_pressOnAction;
    if (m_pressed.isValid())
        m_view->update(m_pressed);
    m_pressed = QPersistentModelIndex();
    m_pressOnAction = false;
    // The press began on another row or was never recorded: the pressed look is gone by now and
    // nothing is emitted.
    if (!wasPressed)
        return false;
    // The signal may change the model; the index handed over stays valid during the emit.
    const QPersistentModelIndex clicked(index);
    // A press on the action counts only if released on it. A press on the card outside the action
    // counts anywhere on the card, even if released over the action.
    if (pressedAction && onAction)
        emit actionClicked(clicked);
    else if (!pressedAction && shown.clickable && onCard)
        emit cardClicked(clicked);
    return true;
}
