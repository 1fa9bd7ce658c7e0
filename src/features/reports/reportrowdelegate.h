#pragma once

#include "features/reports/reportrows.h"

#include <QStyledItemDelegate>

// One line of a classic report, laid out by the report's row layout: the icon (on a tinted
// disc for some layouts) at the start, the title in bold over the subtitle, the value at the
// end with its optional breakdown under it, and a one-pixel divider between lines. Lines are
// made from their row as they are painted, so a report of thousands of rows builds only what
// is on screen.
class ReportRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 68;

    explicit ReportRowDelegate(QObject *parent = nullptr);

    void setLayout(ReportRows::Layout layout) { m_layout = layout; }
    ReportRows::Layout layout() const { return m_layout; }

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ReportRows::Layout m_layout = ReportRows::Layout::invoice;
};
