#pragma once

#include <QStyledItemDelegate>

class ThumbImages;

// Paints one cart line in the fixed columns of the cart and turns taps on its stepper and its
// remove button into requests; the line itself is never changed here.
class CartRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 72;

    explicit CartRowDelegate(ThumbImages *images, QObject *parent = nullptr);

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event,
                     QAbstractItemModel *model,
                     const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event,
                   QAbstractItemView *view,
                   const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the parts of a line are, for `rowRect` in `direction`.
    struct Parts
    {
        QRect minus;
        QRect plus;
        QRect stepper;
        QRect remove;
    };
    static Parts parts(const QRect &rowRect, Qt::LayoutDirection direction);

signals:
    void quantityRequested(int row, double qty);
    void removeRequested(int row);

private:
    ThumbImages *m_images;
};
