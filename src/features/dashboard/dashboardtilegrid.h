#pragma once

#include <QList>
#include <QWidget>

// Lays its tiles out in rows of equal-width columns, `gap` px apart across and down, in
// reading order (from the right in a right-to-left window). The owner sets how many stand in a
// row from the width it is given; a tile that grows (a text of two lines) tells it by
// updateGeometry().
class DashboardTileGrid : public QWidget
{
    Q_OBJECT

public:
    explicit DashboardTileGrid(int gap = 10, QWidget *parent = nullptr);

    // Takes the tiles as children; earlier tiles are deleted.
    void setTiles(const QList<QWidget *> &tiles);
    const QList<QWidget *> &tiles() const { return m_tiles; }
    void setColumns(int columns);
    int columns() const { return m_columns; }
    // The width of one tile at a given grid width.
    qreal tileWidth(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    // The tallest tile at the tile width of a grid `width` wide: a tile whose text wraps makes
    // its whole row taller, so the row stays even.
    int rowHeight(int width) const;

    QList<QWidget *> m_tiles;
    int m_gap;
    int m_columns = 1;
};
