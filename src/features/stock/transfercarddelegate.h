#pragma once

#include "features/stock/transfercard.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

// Paints the transfers as cards (title with the status chip, the lines, the administrator's
// buttons) and turns a click on a button into actionClicked.
class TransferCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using Builder = std::function<TransferCard(const QJsonObject &row)>;

    TransferCardDelegate(QAbstractItemView *view, Builder builder);

    TransferCard card(const QModelIndex &index) const;
    // Where an action's button is painted, in viewport coordinates; empty when none.
    QRect actionRect(const QModelIndex &index, const QString &key) const;
    // Drops nothing cached; lays the view out again (the rights changed).
    void invalidate();

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void actionClicked(const QModelIndex &index, const QString &key);

protected:
    bool editorEvent(QEvent *event,
                     QAbstractItemModel *model,
                     const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct Button
    {
        TransferCard::Action action;
        QRect rect;
    };
    QRect cardRect(const QRect &itemRect) const;
    QList<Button> buttons(const TransferCard &card, const QRect &box) const;

    QAbstractItemView *m_view;
    Builder m_builder;
};
