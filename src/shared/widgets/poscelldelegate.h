#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints the cells of a table of server rows fast: each cell's text is laid out once (cut to
// the cell's width) and kept until its text or width changes, and colours come from the
// view's palette at paint, not from the style sheet, so a page-down over thousands of rows
// repaints without a style lookup per cell. Texts start at the leading edge.
class PosCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PosCellDelegate(QObject *parent = nullptr);

    void setPadding(int padding);
    // Forgets every laid-out cell (after a font change, say).
    void clear() { m_cells.clear(); }

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    struct Cell
    {
        QString text;
        int width = 0;
        QStaticText shown;
    };

    int m_padding = 10;
    mutable QHash<quint64, Cell> m_cells;
};
