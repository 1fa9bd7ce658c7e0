#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

class QFontMetricsF;

// Paints the cells of a table of server rows fast: each cell's text is laid out once (cut to
// the cell's width) and kept until its text or width changes, and colours come from the
// view's palette at paint, not from the style sheet, so a page-down over thousands of rows
// repaints without a style lookup per cell. Shaping Arabic text is what a new cell costs, so
// a text that surely fits is shaped once (not measured first), a long one is shortened to
// what the cell could ever show before it is shaped, and a shown text met before (the same
// name cut at the same place in another row) reuses its layout. Texts start at the leading
// edge.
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

    // What a cell shows of `text` in `width`: the text itself when it surely fits, else cut.
    QString shownText(const QString &text, const QFont &font, int width) const;
    // `shown` laid out in `font` and `direction`, from the layouts made before when it can be.
    QStaticText
    layOut(const QString &shown, const QFont &font, Qt::LayoutDirection direction) const;
    qreal advanceOf(QChar c, const QFontMetricsF &metrics) const;

    int m_padding = 10;
    mutable QHash<quint64, Cell> m_cells;
    // Each letter's advance on its own, for the font of the last cell laid out.
    mutable QHash<char16_t, qreal> m_advances;
    mutable QFont m_advanceFont;
    // Laid-out texts by what they show, for one font and direction.
    mutable QHash<QString, QStaticText> m_layouts;
    mutable QFont m_layoutFont;
    mutable Qt::LayoutDirection m_layoutDirection = Qt::LayoutDirectionAuto;
};
