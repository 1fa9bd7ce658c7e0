/*
 * Draws a product row with a check box, its name and, if it has one, its barcode, and lets a click
 * anywhere on the row switch the check. The checked state lives in the model: paint() reads it
 * through Qt::CheckStateRole and editorEvent() writes the opposite back under the same role. The
 * delegate keeps nothing itself, so the tick follows whatever the model accepted.
 */
#include "features/stock/transferproductdelegate.h"

#include "core/theme/postheme.h"
#include "features/stock/transferproductsmodel.h"
#include "shared/widgets/postextstyles.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

void TransferProductDelegate::paint(QPainter *painter,
                                    const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const PosColors &colors = PosTheme::colors();
    painter->save();
    // Leading alignment follows the row, also when the view is drawn through an effect
    // (a dialog card), where the painter does not start in the widget's direction.
    painter->setLayoutDirection(option.direction);
    const QVariant background = index.data(Qt::BackgroundRole);
    // A row for which the model gives no background keeps what the view has already drawn behind
    // it.
    if (background.canConvert<QBrush>())
        painter->fillRect(option.rect, background.value<QBrush>());
    painter->setRenderHint(QPainter::Antialiasing);

    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QRect area = option.rect.adjusted(10, 0, -10, 0);
    // A square of 20 at the leading edge, centred in the row's height and mirrored for
    // right-to-left rows.
    const QRect box = QStyle::visualRect(
        option.direction, area, QRect(area.left(), area.center().y() - 10, 20, 20));
    painter->setPen(QPen(checked ? colors.brand : colors.muted, 2));
    painter->setBrush(checked ? colors.brand : Qt::transparent);
    painter->drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 4, 4);
    if (checked) {
        painter->setPen(QPen(colors.onBrand, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QRectF b(box);
        // The points are offsets within the box already placed, so the tick moves with the box but
        // is not mirrored itself.
        painter->drawPolyline(QPolygonF{QPointF(b.left() + 5, b.center().y()),
                                        QPointF(b.left() + 9, b.bottom() - 6),
                                        QPointF(b.right() - 5, b.top() + 6)});
    }

    // The 32 is the box's 20 plus a gap of 12.
    const QRect texts
        = QStyle::visualRect(option.direction,
                             area,
                             QRect(area.left() + 32, area.top(), area.width() - 32, area.height()));
    const QString barcode = index.data(TransferProductsModel::BarcodeRole).toString();
    const QFont nameFont = PosTextStyles::label(800);
    const QFont codeFont = PosTextStyles::smallBody();
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics codeMetrics(codeFont);
    // The texts are centred as one block. In a row 60 high, a name of 20 and a barcode of 16 start
    // 12 from the top; a name alone starts at 20 and leaves no hole below it.
    const int height = nameMetrics.height() + (barcode.isEmpty() ? 0 : codeMetrics.height());
    int y = texts.top() + (texts.height() - height) / 2;
    painter->setFont(nameFont);
    painter->setPen(colors.ink);
    painter->drawText(
        QRect(texts.left(), y, texts.width(), nameMetrics.height()),
        Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
        nameMetrics.elidedText(index.data().toString(), Qt::ElideRight, texts.width()));
    if (!barcode.isEmpty()) {
        y += nameMetrics.height();
        painter->setFont(codeFont);
        painter->setPen(colors.muted);
        painter->drawText(QRect(texts.left(), y, texts.width(), codeMetrics.height()),
                          Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                          barcode);
    }
    painter->restore();
}

QSize TransferProductDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(200, rowHeight);
}

bool TransferProductDelegate::editorEvent(QEvent *event,
                                          QAbstractItemModel *model,
                                          const QStyleOptionViewItem &,
                                          const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The position is not tested, so the whole row acts as the check box.
        model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }
    // Presses and double clicks are taken without changing anything. A fast double click still
    // brings two releases, so it switches the check twice and ends where it began. The base class
    // is not called, which keeps its own check-box handling from toggling a second time.
    return event->type() == QEvent::MouseButtonPress
           || event->type() == QEvent::MouseButtonDblClick;
}
