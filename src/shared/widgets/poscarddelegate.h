#pragma once

#include "shared/widgets/poscard.h"

#include <QHash>
#include <QJsonObject>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QAbstractItemView;

// Paints the rows of a PosRowModel (or any model with its RowRole) as cards: the page gives a
// function from a server row to the PosCard it shows. Hover and press follow the mouse, the
// card's action is a painted text button, and the laid-out texts of each card are cached by
// row key and width until the row changes (or invalidate() is called because something else
// the cards show has changed, such as the employee's rights). Colours are looked up at paint.
//
//     auto *delegate = new PosCardDelegate(view, [](const QJsonObject &row) {
//         PosCard card;
//         card.title.text = row.value(u"name").toString();
//         return card;
//     });
//     view->setItemDelegate(delegate);
//     connect(delegate, &PosCardDelegate::actionClicked, this, &Page::act);
class PosCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using Builder = std::function<PosCard(const QJsonObject &row)>;

    PosCardDelegate(QAbstractItemView *view, Builder builder);

    // Space around each card inside its row; the bottom margin is the gap to the next card.
    void setMargins(const QMargins &margins);
    QMargins margins() const { return m_margins; }
    // Drops every cached card and lays the view out again.
    void invalidate();

    // What a row shows now, and where its parts are, in viewport coordinates.
    PosCard card(const QModelIndex &index) const;
    QRect cardRect(const QModelIndex &index) const;
    QRect actionRect(const QModelIndex &index) const; // empty when the card has no action

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void actionClicked(const QModelIndex &index);
    void cardClicked(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool editorEvent(QEvent *event,
                     QAbstractItemModel *model,
                     const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct Line
    {
        QStaticText text;
        QPointF at; // left-to-right position inside the card
        PosTint color;
        QFont font;
    };
    // A card laid out for one width, left to right; painting mirrors it for right-to-left.
    struct Layout
    {
        QJsonObject row;
        PosCard card;
        int width = 0;
        int height = 0;
        QRect leading;
        QRect dot;
        QRect action;
        QRect chevron;
        QStaticText actionText;
        std::vector<Line> lines;
    };

    const Layout &layoutFor(const QModelIndex &index, int width) const;
    Layout buildLayout(const QJsonObject &row, int width) const;
    int rowWidth() const;
    QRect mirrored(const QRect &inCard, const QRect &card) const;
    QPixmap icon(const QString &name, const QColor &color, int size, qreal dpr) const;
    void setHover(const QModelIndex &index, bool onAction);

    QAbstractItemView *m_view;
    Builder m_builder;
    QMargins m_margins{0, 0, 0, 8};
    mutable QHash<QString, Layout> m_layouts;
    mutable QHash<QString, QPixmap> m_icons;
    QPersistentModelIndex m_hovered;
    bool m_hoverOnAction = false;
    QPersistentModelIndex m_pressed;
    bool m_pressOnAction = false;
};
