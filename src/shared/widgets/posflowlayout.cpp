/*
 * Places items in wrapping rows and derives the height from the width. arrange() does both jobs:
 * heightForWidth() runs it as a dry run and setGeometry() runs it to move the items, so the
 * measured and the applied rows agree.
 */
#include "shared/widgets/posflowlayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

PosFlowLayout::PosFlowLayout(QWidget *parent, int gap)
    : QLayout(parent)
    , m_gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and has to delete them itself.
PosFlowLayout::~PosFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void PosFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *PosFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int PosFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize PosFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void PosFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int PosFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Qt::LayoutDirection direction
        = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // right() is x + width - 1, hence the + 1. In an area 100 wide with a gap of 6, items of
        // 40 and 50 end at 96 and fit; a third of 30 would end at 132 and wraps. The first item of
        // a row never wraps, however wide it is.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QStyle::visualRect(direction, area, QRect(QPoint(x, y), hint)));
        x += hint.width() + m_gap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}
