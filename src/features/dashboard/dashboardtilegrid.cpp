/*
 * Places its tiles by hand, without a QLayout, in columns of equal width and rows of one common
 * height. New tiles, another column count, a resize or a layout request from a tile each lead to
 * arrange(), which sets the geometries. heightForWidth uses the same rowHeight, so the height
 * reported to the parent is the one the tiles fill.
 */
#include "features/dashboard/dashboardtilegrid.h"

#include "shared/widgets/posdispose.h"

#include <QEvent>

#include <cmath>

DashboardTileGrid::DashboardTileGrid(int gap, QWidget *parent)
    : QWidget(parent)
    , m_gap(gap)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DashboardTileGrid::setTiles(const QList<QWidget *> &tiles)
{
    for (QWidget *tile : std::as_const(m_tiles))
        PosDispose::widget(tile);
    m_tiles = tiles;
    for (QWidget *tile : m_tiles) {
        tile->setParent(this);
        // setParent() hides a widget, so each tile has to be shown again.
        tile->show();
    }
    updateGeometry();
    arrange();
}

void DashboardTileGrid::setColumns(int columns)
{
    // At least one, because the tile width, the row count and the positions are all divided or
    // indexed by it.
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    updateGeometry();
    arrange();
}

qreal DashboardTileGrid::tileWidth(int width) const
{
    return (width - qreal(m_gap) * (m_columns - 1)) / m_columns;
}

// Looks at all tiles, not those of one row, so one wrapped footer raises every row. The tile width
// is cut to whole pixels, so text is never measured wider than arrange() makes the tile.
int DashboardTileGrid::rowHeight(int width) const
{
    const int tile = std::max(0, int(tileWidth(width)));
    int height = 0;
    for (const QWidget *at : m_tiles)
        height = std::max(
            height, at->hasHeightForWidth() ? at->heightForWidth(tile) : at->sizeHint().height());
    return height;
}

int DashboardTileGrid::heightForWidth(int width) const
{
    if (m_tiles.isEmpty())
        return 0;
    // Rounds up: 7 tiles in 3 columns make 3 rows, and at 142 px with gaps of 10 the grid is 446
    // px high.
    const auto rows = (m_tiles.size() + m_columns - 1) / m_columns;
    return int(rows * rowHeight(width) + (rows - 1) * m_gap);
}

QSize DashboardTileGrid::sizeHint() const
{
    return QSize(600, heightForWidth(600));
}

QSize DashboardTileGrid::minimumSizeHint() const
{
    return QSize(0, heightForWidth(0));
}

bool DashboardTileGrid::event(QEvent *event)
{
    // A tile asked for another height.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange();
    }
    return QWidget::event(event);
}

void DashboardTileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DashboardTileGrid::arrange()
{
    const qreal w = tileWidth(width());
    const int h = rowHeight(width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const auto row = int(i / m_columns);
        const auto column = int(i % m_columns);
        // Whole pixels at both edges so equal tiles stay equal and the gaps exact.
        const int left = int(std::round(column * (w + m_gap)));
        const int right = int(std::round(column * (w + m_gap) + w));
        QRect box(left, row * (h + m_gap), right - left, h);
        if (rtl)
            box.moveLeft(width() - box.right() - 1);
        m_tiles[i]->setGeometry(box);
    }
}
