#pragma once

#include <QList>
#include <QWidget>

// Lays its tiles out in rows of equal-width columns, `gap` px apart across and down, in
// reading order (from the right in a right-to-left window). The owner sets how many stand in a
// row from the width it is given.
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
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    int rowHeight() const;

    QList<QWidget *> m_tiles;
    int m_gap;
    int m_columns = 1;
};
