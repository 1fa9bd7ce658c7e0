#pragma once

#include <QStyledItemDelegate>

// One returned sale: the return icon in orange at the start, the invoice number (800) over
// its creation time, the amount at the end, and a one-pixel divider under every row but the
// last.
class ReturnRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int rowHeight = 64;

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
