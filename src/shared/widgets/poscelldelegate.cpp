#include "shared/widgets/poscelldelegate.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QPainter>

PosCellDelegate::PosCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

void PosCellDelegate::setPadding(int padding)
{
    m_padding = padding;
    m_cells.clear();
}

void PosCellDelegate::paint(QPainter *painter,
                            const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const QPalette &palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const bool alternate = option.features & QStyleOptionViewItem::Alternate;
    if (selected)
        painter->fillRect(option.rect, palette.brush(QPalette::Highlight));
    else if (alternate)
        painter->fillRect(option.rect, palette.brush(QPalette::AlternateBase));

    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const int width = std::max(0, option.rect.width() - 2 * m_padding);
    // Keyed by place; the model's rows are few enough for 32 bits each.
    const quint64 key = (quint64(quint32(index.row())) << 32) | quint32(index.column());
    if (m_cells.size() > 200000)
        m_cells.clear();
    Cell &cell = m_cells[key];
    if (cell.width != width || cell.text != text) {
        cell.text = text;
        cell.width = width;
        const QFontMetrics metrics(option.font);
        cell.shown = QStaticText(metrics.elidedText(text, Qt::ElideRight, width));
        cell.shown.setTextFormat(Qt::PlainText);
        QTextOption textOption;
        textOption.setTextDirection(option.direction);
        textOption.setWrapMode(QTextOption::NoWrap);
        cell.shown.setTextOption(textOption);
        cell.shown.setPerformanceHint(QStaticText::AggressiveCaching);
        cell.shown.prepare(QTransform(), option.font);
    }
    const QSizeF size = cell.shown.size();
    const qreal x = option.direction == Qt::RightToLeft
                        ? option.rect.right() + 1 - m_padding - size.width()
                        : option.rect.left() + m_padding;
    const qreal y = option.rect.top() + (option.rect.height() - size.height()) / 2;
    painter->setFont(option.font);
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawStaticText(QPointF(x, y), cell.shown);
}
