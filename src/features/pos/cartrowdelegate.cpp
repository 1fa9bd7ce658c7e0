/*
 * Draws a cart line straight from the model's PosCartLine and reports taps as signals that carry
 * the row. The static parts() works out where the stepper, its two buttons and the remove button
 * lie; painting, tap handling and the tooltip all use it with the view's rectangle and direction,
 * so the places drawn are the places that react. A new quantity shows up once the model reports
 * the change and the view paints the row again.
 */
#include "features/pos/cartrowdelegate.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "features/pos/cartcolumns.h"
#include "features/pos/cartmodel.h"
#include "features/pos/checkouticons.h"
#include "features/pos/poscartline.h"
#include "features/pos/thumb.h"
#include "features/pos/thumbimages.h"
#include "shared/widgets/posqtystepper.h"
#include "shared/widgets/postextpaint.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolTip>

namespace {

constexpr int thumbSize = 52;
constexpr int thumbRadius = 10;
constexpr int stepperHeight = 38;
constexpr int stepperButton = 30;
constexpr int removeIcon = 20;

// QRect::center() rounds down for even sizes, hence the + 1: in a 40 px cell starting at 0 the
// centre is 19, so a 32 px square starts at 19 - 16 + 1 = 4 and leaves 4 px on both sides.
QRect centred(const QRect &cell, int width, int height)
{
    return QRect(
        cell.center().x() - width / 2 + 1, cell.center().y() - height / 2 + 1, width, height);
}

} // namespace

CartRowDelegate::CartRowDelegate(ThumbImages *images, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_images(images)
{}

CartRowDelegate::Parts CartRowDelegate::parts(const QRect &rowRect, Qt::LayoutDirection direction)
{
    const QList<QRect> cells = CartColumns::cells(rowRect, false, direction);
    Parts parts;
    // The 140 px cell loses 6 px on both sides, which leaves a 128 px stepper; 4 px further in,
    // 120 by 30 remain, so the 30 px buttons fill the height and keep 60 px between them for the
    // number.
    const QRect quantity = cells.at(CartColumns::quantity).adjusted(6, 0, -6, 0);
    parts.stepper = QRect(quantity.left(),
                          rowRect.center().y() - stepperHeight / 2 + 1,
                          quantity.width(),
                          stepperHeight);
    const QRect inner = parts.stepper.adjusted(4, 4, -4, -4);
    const QRect leading(inner.left(), inner.top(), stepperButton, stepperButton);
    // QRect::right() is the last pixel inside, so the + 1 puts the 30 px button flush with the
    // inner edge.
    const QRect trailing(
        inner.right() - stepperButton + 1, inner.top(), stepperButton, stepperButton);
    // Minus at the reading start, plus at the end.
    parts.minus = direction == Qt::RightToLeft ? trailing : leading;
    parts.plus = direction == Qt::RightToLeft ? leading : trailing;
    // The tap area is 32 px square, larger than the 20 px icon painted in it.
    parts.remove = centred(cells.at(CartColumns::remove), 32, 32);
    return parts;
}

QSize CartRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Width 0 is enough because a vertical list stretches its rows to the viewport; the constant
    // height is what lets CartTable turn on uniform item sizes.
    return QSize(0, rowHeight);
}

void CartRowDelegate::paint(QPainter *painter,
                            const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CartModel *>(index.model());
    // Lines can be read from a CartModel only; with a proxy model in between the cast fails and
    // the rows stay blank.
    if (!model)
        return;
    const PosCartLine &line = model->line(index.row());
    const PosColors &colors = PosTheme::colors();
    const Qt::LayoutDirection direction = option.direction;
    const QRect row = option.rect;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(row, index.row() % 2 == 1 ? colors.surfaceContainerLow : colors.card);
    // bottom() is the row's own last pixel, so the separator does not reach into the next row.
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1),
                      PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.5));

    // false picks the wider quantity column of the lines, as parts() does; with different values
    // the stepper would not fit between its neighbours.
    const QList<QRect> cells = CartColumns::cells(row, false, direction);
    const QColor ink = colors.ink;
    const QColor grey = colors.muted;
    const auto text
        = [&](int column, const QString &value, const QFont &font, const QColor &color) {
              painter->setPen(color);
              PosTextPaint::paintElidedLine(painter,
                                            cells.at(column).adjusted(4, 0, -4, 0),
                                            value,
                                            font,
                                            Qt::AlignHCenter,
                                            direction);
          };

    text(CartColumns::number,
         QString::number(index.row() + 1),
         PosTheme::font(13, QFont::Bold),
         grey);

    // The item: thumbnail, name, profit.
    const QRect item = cells.at(CartColumns::item).adjusted(8, 0, -8, 0);
    // Mirrored inside the item cell: in right-to-left the thumbnail sits at the cell's right end
    // and the words take the space to its left.
    const QRect thumb = QStyle::visualRect(
        direction,
        item,
        QRect(item.left(), row.center().y() - thumbSize / 2 + 1, thumbSize, thumbSize));
    // The image is asked for at each paint, so one that arrives later appears with the next
    // repaint, which CartTable starts.
    Thumb::paint(painter,
                 thumb,
                 thumbRadius,
                 m_images ? m_images->image(line.image.value_or(QString())) : QImage());
    const QRect words = QStyle::visualRect(direction, item, item.adjusted(thumbSize + 10, 0, 0, 0));
    const QFont nameFont = PosTheme::font(14, QFont::Bold);
    // Without a positive unit cost the profit line is left out and its height counts as 0, so the
    // name is centred alone.
    const bool showProfit = line.unitCost > 0;
    const QFont profitFont = PosTheme::font(12, QFont::Bold);
    // The limit of 2 lines has to match the one given to paintWrapped below, as the profit is
    // placed by this height.
    const qreal nameHeight = PosTextPaint::wrappedHeight(line.name, nameFont, words.width(), 2);
    const qreal profitHeight = showProfit ? QFontMetricsF(profitFont).height() : 0;
    // Name and profit are centred as one block: in a row from y 0 to 71, a 40 px name and an 18 px
    // profit start at 35 - 29 = 6.
    const qreal top = row.center().y() - (nameHeight + profitHeight) / 2;
    painter->setPen(ink);
    PosTextPaint::paintWrapped(painter,
                               QRectF(words.left(), top, words.width(), nameHeight),
                               line.name,
                               nameFont,
                               2,
                               Qt::AlignLeading,
                               direction);
    if (showProfit) {
        painter->setPen(colors.brandText);
        PosTextPaint::paintElidedLine(
            painter,
            QRectF(words.left(), top + nameHeight, words.width(), profitHeight),
            QStringLiteral("ربح: ") + PosMoney::format(line.profit()),
            profitFont,
            Qt::AlignLeading,
            direction);
    }

    text(CartColumns::unit, line.unitLabel(), PosTheme::font(13, QFont::Bold), colors.secondary);
    const QString barcode = line.barcode.value_or(QString());
    text(CartColumns::barcode,
         barcode.isEmpty() ? QStringLiteral("—") : barcode,
         PosTheme::font(12, QFont::Medium),
         grey);
    text(CartColumns::price,
         PosMoney::formatNumber(line.unitPrice),
         PosTheme::font(13, QFont::DemiBold),
         ink);

    // The quantity stepper, drawn like PosQtyStepper.
    const Parts p = parts(row, direction);
    painter->setPen(QPen(PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.7), 1));
    painter->setBrush(colors.surfaceContainerLow);
    painter->drawRoundedRect(QRectF(p.stepper).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colors.card);
    painter->drawRoundedRect(p.minus, 9, 9);
    painter->setBrush(colors.accent);
    painter->drawRoundedRect(p.plus, 9, 9);
    // The icons are made for the device's pixel ratio so that they stay sharp on scaled screens.
    const qreal dpr = painter->device()->devicePixelRatioF();
    // The icon called "remove" belongs to the minus button; the button that removes the line uses
    // CheckoutIcons::remove.
    painter->drawPixmap(centred(p.minus, 18, 18),
                        PosIcons::pixmap(QStringLiteral("remove"), ink, 18, dpr));
    painter->drawPixmap(centred(p.plus, 18, 18),
                        PosIcons::pixmap(QStringLiteral("add"), colors.onBrand, 18, dpr));
    painter->setPen(ink);
    painter->setFont(PosTheme::font(15, QFont::Black));
    // Centring in the whole stepper also centres between the buttons, since both are equally wide
    // and equally far from the ends.
    painter->drawText(p.stepper, Qt::AlignCenter, PosQtyStepper::formatValue(line.qty));

    text(CartColumns::total,
         PosMoney::formatNumber(line.total()),
         PosTheme::font(14, QFont::ExtraBold),
         colors.accentText);
    painter->drawPixmap(
        centred(p.remove, removeIcon, removeIcon),
        PosIcons::pixmap(QLatin1String(CheckoutIcons::remove), colors.accent, removeIcon, dpr));
    painter->restore();
}

bool CartRowDelegate::editorEvent(QEvent *event,
                                  QAbstractItemModel *model,
                                  const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    // A second tap soon after the first comes as a double click, and the view hands the release
    // that follows it to no delegate: the double click is that second tap.
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *cart = qobject_cast<const CartModel *>(model);
    // The cast holds because only releases and double clicks get this far, and both are mouse
    // events.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (!cart || mouse->button() != Qt::LeftButton)
        return false;
    const Parts p = parts(option.rect, option.direction);
    const QPoint at = mouse->position().toPoint();
    const int row = index.row();
    // Copied before a signal goes out: a connected slot may change or remove the line at once, and
    // nothing here reads it afterwards.
    const double qty = cart->line(row).qty;
    if (p.minus.contains(at)) {
        // The signal carries the wanted quantity, not the step, and stops at 0: 2.5 asks for 1.5,
        // and 0.5 asks for 0.
        emit quantityRequested(row, std::max(0.0, qty - 1));
        return true;
    }
    if (p.plus.contains(at)) {
        emit quantityRequested(row, qty + 1);
        return true;
    }
    if (p.remove.contains(at)) {
        emit removeRequested(row);
        return true;
    }
    return false;
}

bool CartRowDelegate::helpEvent(QHelpEvent *event,
                                QAbstractItemView *view,
                                const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    // Both the rectangle and event->pos() are in viewport coordinates, so they compare directly;
    // elsewhere in the row the base class answers.
    if (event->type() == QEvent::ToolTip
        && parts(option.rect, option.direction).remove.contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("حذف"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
