#pragma once

#include "core/theme/postint.h"

#include <QFont>
#include <QList>
#include <QStyledItemDelegate>

// A cell of texts one under the other (a product's name, then what the page says of it), each
// read from its own model role in its own font and colour, centred in the row.
class StockLinesDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Line
    {
        int role;
        QFont font;
        PosTint color;
    };

    StockLinesDelegate(QList<Line> lines, int rowHeight, QObject *parent = nullptr);

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // A thin divider under every row but the last, across the whole row of the view.
    void setDividers(bool on) { m_dividers = on; }

private:
    QList<Line> m_lines;
    int m_rowHeight;
    bool m_dividers = false;
};
