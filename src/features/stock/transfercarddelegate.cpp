/*
 * Paints each transfer as a card and finds which painted button a click hit. The card is rebuilt
 * from the row's JSON through the builder whenever it is needed, for painting, measuring and
 * clicks alike, so there is no copy to go stale. The buttons are no widgets: paint(),
 * editorEvent() and actionRect() take their rectangles from buttons(), which keeps the clickable
 * area on the drawn one. sizeHint() repeats the vertical layout of paint() in numbers, so a change
 * of spacing has to be made in both.
 */
#include "features/stock/transfercarddelegate.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextstyles.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int gap = 10; // between cards
constexpr int padding = 16;
constexpr int titleHeight = 30;
constexpr int lineHeight = 22;
constexpr int buttonHeight = 34;

QFont titleFont()
{
    return PosTextStyles::label(900);
}
QFont lineFont()
{
    return PosTextStyles::smallBody();
}
QFont buttonFont()
{
    return PosTextStyles::label(800);
}

} // namespace

TransferCardDelegate::TransferCardDelegate(QAbstractItemView *view, Builder builder)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_builder(std::move(builder))
{}

TransferCard TransferCardDelegate::card(const QModelIndex &index) const
{
    return m_builder(index.data(PosRowModel::RowRole).toJsonObject());
}

void TransferCardDelegate::invalidate()
{
    // An invalid index asks the view to lay out all its items again, needed because a card with
    // buttons is taller than one without. The update below repaints cards whose size stays the
    // same.
    emit sizeHintChanged({});
    m_view->viewport()->update();
}

// The gap lies inside the item, below the card, so a click there misses the buttons.
QRect TransferCardDelegate::cardRect(const QRect &itemRect) const
{
    return itemRect.adjusted(0, 0, 0, -gap);
}

// Lays the buttons out left to right as logical rectangles, then mirrors each within the card when
// the view runs right to left. The box must be the card's rectangle without the gap, or the
// buttons shift down.
QList<TransferCardDelegate::Button> TransferCardDelegate::buttons(const TransferCard &card,
                                                                  const QRect &box) const
{
    QList<Button> list;
    const QFontMetrics metrics(buttonFont());
    int x = padding; // from the start edge
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A card 170 high
    // starting at 0 has bottom 169, so the buttons start at 120 and end 16 above its edge.
    const int y = box.bottom() + 1 - padding - buttonHeight;
    for (const TransferCard::Action &action : card.actions) {
        // The label is drawn centred, so the 36 leaves 18 on each side. A label 40 wide makes a
        // button of 76, and the next one starts at 16 + 76 + 8 = 100.
        const int width = metrics.horizontalAdvance(action.label) + 36;
        const QRect logical(box.left() + x, y, width, buttonHeight);
        list.append({action, QStyle::visualRect(m_view->layoutDirection(), box, logical)});
        x += width + 8;
    }
    return list;
}

QRect TransferCardDelegate::actionRect(const QModelIndex &index, const QString &key) const
{
    const QRect box = cardRect(m_view->visualRect(index));
    for (const Button &button : buttons(card(index), box)) {
        if (button.action.key == key)
            return button.rect;
    }
    return {};
}

void TransferCardDelegate::paint(QPainter *painter,
                                 const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const PosColors &colors = PosTheme::colors();
    const TransferCard shown = card(index);
    const QRect box = cardRect(option.rect);
    const Qt::LayoutDirection direction = option.direction;
    painter->save();
    // Leading alignment follows the row, also when the view is drawn through an effect
    // (a dialog card), where the painter does not start in the widget's direction.
    painter->setLayoutDirection(option.direction);
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres; without it antialiasing
    // would smear the line over two pixels.
    shape.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter->fillPath(shape, colors.card);
    painter->setPen(QPen(PosTheme::withOpacity(colors.line, 0.7), 1));
    painter->drawPath(shape);

    const QRect inner = box.adjusted(padding, padding - 2, -padding, -padding);
    // The status chip at the end of the title's line.
    const QFont chipFont = PosTextStyles::smallBody(700);
    const QFontMetrics chipMetrics(chipFont);
    // The chip grows with its text, 12 on each side, and the title below gets what is left less a
    // gap of 12, so a long title is elided before it reaches the chip.
    const int chipWidth = chipMetrics.horizontalAdvance(shown.status) + 24;
    const QRect chipLogical(inner.right() + 1 - chipWidth, inner.top() + 3, chipWidth, 24);
    const QRect chip = QStyle::visualRect(direction, inner, chipLogical);
    painter->setPen(Qt::NoPen);
    painter->setBrush(PosTheme::withOpacity(shown.statusColor, 0.15));
    painter->drawRoundedRect(QRectF(chip), 12, 12);
    painter->setFont(chipFont);
    painter->setPen(shown.statusColor);
    painter->drawText(chip, Qt::AlignCenter, shown.status);

    const QRect titleArea = QStyle::visualRect(
        direction,
        inner,
        QRect(inner.left(), inner.top(), inner.width() - chipWidth - 12, titleHeight));
    painter->setFont(titleFont());
    painter->setPen(colors.ink);
    painter->drawText(
        titleArea,
        Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(titleFont()).elidedText(shown.title, Qt::ElideRight, titleArea.width()));

    painter->setFont(lineFont());
    const QFontMetrics lineMetrics(lineFont());
    int y = inner.top() + titleHeight + 2;
    for (const QString &line : shown.lines) {
        painter->setPen(colors.bodyInk);
        painter->drawText(QRect(inner.left(), y, inner.width(), lineHeight),
                          Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                          lineMetrics.elidedText(line, Qt::ElideRight, inner.width()));
        y += lineHeight;
    }

    painter->setFont(buttonFont());
    // Uses the same card and box as the click test, so the order and widths agree.
    for (const Button &button : buttons(shown, box)) {
        const bool outlined = button.action.kind == TransferCard::ActionKind::outlined;
        const QColor color = outlined ? colors.brandText : PosTheme::colors().cancelRed;
        if (outlined) {
            painter->setPen(QPen(PosTheme::withOpacity(color, 0.6), 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(button.rect).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        }
        painter->setPen(color);
        painter->drawText(button.rect, Qt::AlignCenter, button.action.label);
    }
    painter->restore();
}

QSize TransferCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const TransferCard shown = card(index);
    // Follows paint() from top to bottom. Three lines without actions give 14 + 30 + 2 + 66 + 16 =
    // 128; a button row adds 42 for 170, and the gap makes the item 180 high. That leaves 8
    // between the last line, ending at 112, and the buttons at 120.
    int height = padding - 2 + titleHeight + 2 + int(shown.lines.size()) * lineHeight + padding;
    if (!shown.actions.isEmpty())
        height += 8 + buttonHeight;
    return QSize(200, height + gap);
}

bool TransferCardDelegate::editorEvent(QEvent *event,
                                       QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    // Acts on the release of the left button, and returning true ends the handling there. Clicks
    // elsewhere on the card go on to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            for (const Button &button : buttons(card(index), cardRect(option.rect))) {
                if (button.rect.contains(mouse->position().toPoint())) {
                    emit actionClicked(index, button.action.key);
                    return true;
                }
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
